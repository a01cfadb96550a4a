/*
 * Reads and writes the text form of a session: a header line, keys, then events by frame, which a
 * fork may split into two futures. TSessionParser checks the text and fills a session that reaches
 * the caller only on success; the methods of TSession then reduce its events to the actions still
 * standing after cuts and resets. FormatSession writes a whole session back, while TSessionWriter
 * writes the head once and then appends one line per event. Reader and writer must stay in step:
 * what one escapes, leaves out or orders, the other expects.
 */
#include "simulation/session.h"

#include "raster/file_bytes.h"
#include "simulation/integer_text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace antsim {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// The parser and the formatting functions share these words, so a change here changes both sides
// of the format.
constexpr std::string_view kKeyPictures = "pictures";
constexpr std::string_view kKeySeed = "seed";
constexpr std::string_view kKeyStart = "start";
constexpr std::string_view kKeyEnd = "end";
constexpr std::string_view kEventCut = "cut";
constexpr std::string_view kEventReset = "reset";
constexpr std::string_view kEventFork = "fork";
// Starts each line of a forked session's second future.
constexpr std::string_view kSecondFuturePrefix = "[2]";

// The tab counts as a control character too: ReadKey exempts it by hand, ReadEvent refuses it.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Quoted for a message: control characters (a stray CR among them) and bytes that are not
// UTF-8 are shown as \xNN (EscapeSessionText), never echoed raw to a terminal.
std::string Quoted(std::string_view text) { return "'" + EscapeSessionText(text) + "'"; }

// Two lower-case digits, the high half first: 0x0A gives "0a".
std::string HexByte(unsigned char byte)
{
    return {kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
}

// Takes digits of either case, though HexByte writes lower case; −1 tells the callers that `c` is
// no digit.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The length of the well-formed UTF-8 sequence starting at `at` (1 for ASCII), or 0 when the
/// bytes there are not one: no overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t Utf8SequenceLength(std::string_view text, size_t at)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
    // range tests below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms of ASCII. They end in the last branch, as do
    // continuation bytes without a lead (0x80 to 0xBF) and 0xF5 to 0xFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would encode something under U+0800, which fits in
        // two bytes; after 0xED one above 0x9F would be a surrogate. The four-byte branch narrows
        // its range in the same way, for U+10000 and U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that a sequence cut off by the end of the text is refused
    // before its missing bytes are read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

// Gives nothing for text that is no integer, for a negative number and for one above kMaxFrame;
// callers complete their message with FrameExpected.
std::optional<int64_t> ParseFrame(std::string_view text)
{
    const std::optional<int64_t> frame = ParseInteger<int64_t>(text);
    if (!frame || *frame < 0 || *frame > kMaxFrame)
        return std::nullopt;
    return frame;
}

std::string FrameExpected() { return "is not a whole number from 0 to " + std::to_string(kMaxFrame); }

/// `text` with its \xNN escapes replaced by their bytes; nothing when a backslash starts anything
/// else.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Three characters must follow the backslash: in a text of four with i at 0, i + 3 is 3
        // and passes, while a text of three is refused.
        if (i + 3 >= text.size() || text[i + 1] != 'x')
            return std::nullopt;
        const int high = HexValue(text[i + 2]), low = HexValue(text[i + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For \x5c the digits are 5 and 12, and 5 * 16 + 12 is 92, the backslash itself.
        out += static_cast<char>(high * 16 + low);
        // The loop's own step passes the fourth character of the escape.
        i += 3;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same text, so it lives no longer than the text does. Only spaces
// and tabs are removed.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Reads one session's lines; every check that needs only the file lives here.
class TSessionParser {
public:
    // Keeps a view of the text and a reference to the name, so both must outlive the parser.
    TSessionParser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    // Goes over the text as a whole first, then line by line, and checks the end frame last. It
    // serves for one call only, because it moves its session away at the end; until then `out` is
    // untouched, so a failure leaves it as it was.
    TStatus Parse(TSession& out)
    {
        if (text_.empty())
            return Fail("the file is empty");
        if (const size_t nul = text_.find('\0'); nul != std::string_view::npos)
            return Fail("line " + std::to_string(LineOf(nul)) + ": it holds binary data (a NUL byte), not text");
        // The mark holds no line feed, so the line numbers found later stay right without it.
        if (text_.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
            text_.remove_prefix(kUtf8ByteOrderMark.size());
        // A CR alone (a file with old Mac line ends, say); one at the very end belongs to a last
        // line cut short.
        for (size_t cr = text_.find('\r'); cr != std::string_view::npos; cr = text_.find('\r', cr + 1))
            if (cr + 1 < text_.size() && text_[cr + 1] != '\n') {
                line_ = LineOf(cr);
                return FailLine("a carriage return (CR) that does not end the line: lines must end in LF or CR LF");
            }
        // A last line without its line feed was cut short as it was written (a full disk, a
        // writer killed): it may say something else than was meant, so it is left out.
        if (const size_t last = text_.rfind('\n') + 1; last < text_.size()) {
            // When there is no line feed at all, rfind gives npos and npos + 1 wraps to 0, so the
            // whole text is the cut line. For "a\nb" the last line starts at 2, and LineOf(2) is
            // 2.
            session_.CutShortLine = LineOf(last);
            session_.CutShort = "line " + std::to_string(session_.CutShortLine) + " has no line feed at its end (the file was "
                                "cut short as it was written) and is left out: " + Quoted(text_.substr(last, 80));
            // Every line left now ends in a line feed, so the search for one in the loop below
            // cannot fail.
            text_.remove_suffix(text_.size() - last);
            if (text_.empty())
                return Fail("its first line has no line feed at its end (the file was cut short)");
        }

        size_t at = 0;
        for (line_ = 1; at < text_.size(); ++line_) {
            const size_t end = text_.find('\n', at);
            std::string_view line = text_.substr(at, end - at);
            at = end + 1;
            // The length counts a CR before the line feed, but not the line feed itself.
            if (line.size() > kMaxSessionLineBytes)
                return FailLine("the line is longer than " + std::to_string(kMaxSessionLineBytes) + " bytes");
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (std::string why = CheckUtf8(line); !why.empty())
                return FailLine(why);
            if (line_ == 1) {
                // The header must be the very first line: not even a comment or a blank line may
                // come before it.
                if (TStatus status = ReadHeader(line); !status)
                    return status;
                continue;
            }
            if (Trim(line).empty() || Trim(line).front() == '#')
                continue;
            if (line.substr(0, kSecondFuturePrefix.size()) == kSecondFuturePrefix) {
                if (TStatus status = ReadSecondFuture(line.substr(kSecondFuturePrefix.size())); !status)
                    return status;
                continue;
            }
            // Only the text before the first blank decides: "12:cut" is an event, while "start
            // a:b" is a key whose value holds a colon. An indented line has an empty head and is
            // refused by ReadKey as an unknown key.
            const std::string_view head = line.substr(0, std::min(line.find(' '), line.find('\t')));
            TStatus status = head.find(':') != std::string_view::npos ? ReadEvent(line, first_) : ReadKey(line);
            if (!status)
                return status;
        }
        // This waits until all lines are read, because the end may be given before the events, as
        // FormatSession writes it, or after them, as TSessionWriter does.
        if (session_.End) {
            if (TStatus status = CheckWithinEnd(session_.Events); !status)
                return status;
            if (session_.Fork) {
                if (session_.Fork->Frame > *session_.End) {
                    line_ = session_.Fork->Line;
                    return PastTheEnd(session_.Fork->Frame);
                }
                // Branch puts a cut at the fork in front of the second future, so CheckWithinEnd
                // looks back no further than that cut and does not judge the first future again.
                if (TStatus status = CheckWithinEnd(session_.Branch(2).Events); !status)
                    return status;
            }
        }
        // The path is the caller's, not something the text tells, so it is carried over before
        // `out` is replaced.
        session_.Path = out.Path;
        out = std::move(session_);
        return TStatus::Ok();
    }

private:
    TStatus Fail(const std::string& why) const
    {
        return TStatus::Error("Cannot read the session \"" + name_ + "\": " + why);
    }
    TStatus FailLine(const std::string& why) const { return Fail("line " + std::to_string(line_) + ": " + why); }

    // Counts the line feeds before `offset`, which must be an offset into text_ as it is now. This
    // reads the text from its start, so it serves messages and not the line loop, which counts for
    // itself.
    int64_t LineOf(size_t offset) const
    {
        return 1 + std::count(text_.begin(), text_.begin() + std::ptrdiff_t(offset), '\n');
    }

    // Gives an empty string for a good line. The column counts bytes, not characters.
    static std::string CheckUtf8(std::string_view line)
    {
        for (size_t i = 0; i < line.size();) {
            const size_t length = Utf8SequenceLength(line, i);
            if (length == 0)
                return "not UTF-8 text (byte 0x" + HexByte(static_cast<unsigned char>(line[i])) + " at column " +
                       std::to_string(i + 1) + ")";
            i += length;
        }
        return {};
    }

    // The run ends at or after every event since the last time it went back; what came before
    // may have lain further on, and was dropped by going back.
    TStatus CheckWithinEnd(const std::vector<TSessionEvent>& events)
    {
        // Walks back to the last cut or reset and checks from there. With the end at 50 and the
        // events 10, 80, cut 40, 45, `from` goes from 4 to 3 and then to 2: only the cut and 45
        // are checked, and the dropped 80 does no harm. Without a cut or reset it reaches 0 and
        // all events are checked.
        size_t from = events.size();
        while (from > 0 && events[from - 1].Kind == TSessionEvent::TKind::Action)
            --from;
        if (from > 0)
            --from; // the cut itself lies within the end too
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].Frame() > *session_.End) {
                line_ = events[i].Line;
                return PastTheEnd(events[i].Frame());
            }
        return TStatus::Ok();
    }

    // Needs End to be set, and line_ to be moved to the offending event first, since FailLine
    // names that line.
    TStatus PastTheEnd(int64_t frame) const
    {
        return FailLine("frame " + std::to_string(frame) + " is past the end of the session (" +
                        std::to_string(*session_.End) + ", line " + std::to_string(endLine_) + ")");
    }

    TStatus ReadHeader(std::string_view line)
    {
        const std::string expected = std::string(kSessionMagic) + " " + std::to_string(kSessionVersion);
        std::string_view rest = Trim(line);
        // The size test guards the index after it: the line is trimmed, so equal sizes mean that
        // no version follows. The blank test refuses a longer word that merely begins with the
        // magic.
        if (rest.substr(0, kSessionMagic.size()) != kSessionMagic || rest.size() == kSessionMagic.size() ||
            !IsBlank(rest[kSessionMagic.size()]))
            return FailLine("not a session of this program (the first line must be " + Quoted(expected) + ")");
        rest = Trim(rest.substr(kSessionMagic.size()));
        const std::optional<int> version = ParseInteger<int>(rest);
        if (!version)
            return FailLine("the format version " + Quoted(rest) + " is not a whole number");
        if (*version != kSessionVersion && *version != kForkedSessionVersion)
            return FailLine("it is of format version " + std::to_string(*version) + "; this program reads versions " +
                            std::to_string(kSessionVersion) + " and " + std::to_string(kForkedSessionVersion));
        // Kept for ReadFork, which allows a fork only from kForkedSessionVersion on.
        version_ = *version;
        return TStatus::Ok();
    }

    TStatus ReadKey(std::string_view line)
    {
        const size_t split = std::min(line.find(' '), line.find('\t'));
        const std::string_view key = line.substr(0, split);
        const std::string_view value = split == std::string_view::npos ? std::string_view() : Trim(line.substr(split));
        // The pointer serves two tests: null means the key is unknown, and a line number other
        // than 0 means it was given before. Lines count from 1, so 0 is free to mean "not given".
        int64_t* seenOn = key == kKeyPictures ? &picturesLine_
                          : key == kKeySeed   ? &seedLine_
                          : key == kKeyStart  ? &startLine_
                          : key == kKeyEnd    ? &endLine_
                                              : nullptr;
        if (!seenOn)
            return FailLine("unknown key " + Quoted(key) + " (pictures, seed, start, end) and not an event (T:ACTION)");
        if (*seenOn != 0)
            return FailLine(Quoted(key) + " is given twice (first on line " + std::to_string(*seenOn) + ")");
        *seenOn = line_;
        // The fork is tested as well, since it may come before any event and then leaves Events
        // empty. The end alone may follow events.
        if (key != kKeyEnd && (!session_.Events.empty() || session_.Fork))
            return FailLine(Quoted(key) + " must come before the first event");
        if (value.empty())
            return FailLine(Quoted(key) + " needs a value");
        for (const char c : value)
            if (IsControl(static_cast<unsigned char>(c)) && c != '\t')
                return FailLine("a control character (0x" + HexByte(static_cast<unsigned char>(c)) +
                                "); write it as \\x" + HexByte(static_cast<unsigned char>(c)));

        if (key == kKeyPictures) {
            // Two digits make one byte. Checking the exact size first also keeps value[i + 1]
            // within the value in the loop below.
            if (value.size() != 2 * kSessionFingerprintBytes)
                return FailLine("the fingerprint must be " + std::to_string(2 * kSessionFingerprintBytes) +
                                " hexadecimal digits");
            std::string bytes;
            for (size_t i = 0; i < value.size(); i += 2) {
                const int high = HexValue(value[i]), low = HexValue(value[i + 1]);
                if (high < 0 || low < 0)
                    return FailLine("the fingerprint must be " + std::to_string(2 * kSessionFingerprintBytes) +
                                    " hexadecimal digits");
                bytes += static_cast<char>(high * 16 + low);
            }
            session_.Fingerprint = std::move(bytes);
        } else if (key == kKeySeed) {
            const std::optional<uint32_t> seed = ParseInteger<uint32_t>(value);
            if (!seed)
                return FailLine("the seed " + Quoted(value) + " is not a whole number from 0 to 4294967295");
            session_.Seed = *seed;
        } else if (key == kKeyStart) {
            // Unescaping comes after the trim, so a blank written as \x20 at either end of the
            // name survives.
            std::optional<std::string> start = Unescape(value);
            if (!start)
                return FailBackslash();
            session_.Start = std::move(*start);
        } else {
            // Only the end key is left here, because an unknown key has already been refused.
            const std::optional<int64_t> end = ParseFrame(value);
            if (!end)
                return FailLine("the end frame " + Quoted(value) + " " + FrameExpected());
            session_.End = *end;
        }
        return TStatus::Ok();
    }

    TStatus FailBackslash() const
    {
        return FailLine("a backslash must start an escape \\xNN (a backslash itself is \\x5c)");
    }

    // A future's events as they are read: where they go, and the frame no later event may go
    // before with the line that set it.
    struct TFuture {
        // Points into session_, so it is good only until Parse moves the session out. It is null
        // for the second future until ReadFork sets it.
        std::vector<TSessionEvent>* Events;
        int64_t Floor = 0;
        // 0 means that no event has set the floor yet; the message about the order then says "the
        // start".
        int64_t FloorLine = 0;
    };

    TStatus ReadSecondFuture(std::string_view rest)
    {
        if (!session_.Fork)
            return FailLine("a line of the second future (" + Quoted(kSecondFuturePrefix) +
                            ") before the fork (T:fork)");
        if (rest.empty() || !IsBlank(rest.front()))
            return FailLine(Quoted(kSecondFuturePrefix) + " must be followed by a blank and an event");
        rest = Trim(rest);
        // ReadEvent splits at the colon and needs one to be there. A fork is refused here, so the
        // second future cannot split again.
        if (rest.find(':') == std::string_view::npos || rest.substr(rest.find(':') + 1) == kEventFork)
            return FailLine("the second future's line " + Quoted(rest) + " is not an event (T:ACTION, T:cut)");
        return ReadEvent(rest, second_);
    }

    TStatus ReadFork(int64_t frame)
    {
        // The header decides, not the content: a fork under the lower version is an error even if
        // the rest of the text is sound.
        if (version_ < kForkedSessionVersion)
            return FailLine("a fork needs format version " + std::to_string(kForkedSessionVersion) +
                            " (the first line " + Quoted(std::string(kSessionMagic) + " " +
                                                        std::to_string(kForkedSessionVersion)) + ")");
        if (session_.Fork)
            return FailLine("a second fork (the first is on line " + std::to_string(session_.Fork->Line) + ")");
        // The number of events read so far marks where the fork stands among them, and Branch cuts
        // the list there. Fork is set only once, so the pointer to its Second list taken next
        // stays good while the rest is read.
        session_.Fork = TSessionFork{frame, session_.Events.size(), {}, line_};
        // The second future begins at the fork.
        second_ = TFuture{&session_.Fork->Second, frame, line_};
        return TStatus::Ok();
    }

    // Both callers have made sure that the line holds a colon. Cuts, resets and forks are
    // recognised here; the rest goes to ParseAction. Each accepted event then sets the floor for
    // the next one of the same future.
    TStatus ReadEvent(std::string_view line, TFuture& future)
    {
        // This looks at the raw line, before any escape is resolved, so a control character
        // written as \xNN passes.
        for (const char c : line)
            if (IsControl(static_cast<unsigned char>(c)))
                return FailLine("a control character (0x" + HexByte(static_cast<unsigned char>(c)) +
                                "); in an entry text write it as \\x" + HexByte(static_cast<unsigned char>(c)));
        const size_t colon = line.find(':');
        const std::string_view what = line.substr(colon + 1);
        TSessionEvent event;
        event.Line = line_;
        if (what == kEventCut || what == kEventReset || what == kEventFork) {
            const std::optional<int64_t> frame = ParseFrame(line.substr(0, colon));
            if (!frame)
                return FailLine("the frame " + Quoted(line.substr(0, colon)) + " " + FrameExpected());
            // A fork is not an event of the first future and leaves its floor alone: the next line
            // without a prefix goes on from the last event before the fork. Like a cut, the fork
            // may lie before that event.
            if (what == kEventFork)
                return ReadFork(*frame);
            // The frame is fixed at 0, which is also what FormatSessionEvent writes for a reset.
            if (what == kEventReset && *frame != 0)
                return FailLine("a reset goes back to the start and is written '0:reset'");
            event.Kind = what == kEventCut ? TSessionEvent::TKind::Cut : TSessionEvent::TKind::Reset;
            event.Action.Frame = *frame;
            // The second future has no past of its own before the fork: it cannot go back there.
            if (&future == &second_ && *frame < session_.Fork->Frame)
                return FailLine("the second future goes back to frame " + std::to_string(*frame) +
                                ", before its fork at frame " + std::to_string(session_.Fork->Frame) + " (line " +
                                std::to_string(session_.Fork->Line) + ")");
        } else {
            TResult<TAction> action = ParseAction(line);
            if (!action)
                return FailLine(action.Message());
            // The text of a Press is taken as it stands. FormatSessionEvent likewise writes it
            // without escaping, so both must change together.
            if (action->Kind != TAction::TKind::Press) {
                std::optional<std::string> text = Unescape(action->Text);
                if (!text)
                    return FailBackslash();
                action->Text = std::move(*text);
            }
            event.Action = std::move(*action);
            // Only an earlier frame is refused, so several actions may share one frame.
            if (event.Frame() < future.Floor)
                return FailLine("frames out of order: frame " + std::to_string(event.Frame()) + " after " +
                                (future.FloorLine == 0 ? std::string("the start")
                                                       : "frame " + std::to_string(future.Floor) + " on line " +
                                                             std::to_string(future.FloorLine)) +
                                "; only a cut or a reset goes back");
        }
        // Cuts and resets skip the test above but move the floor too: after 10, 80 and a cut to 40
        // the floor is 40, so 45 is accepted and 30 is not.
        future.Floor = event.Frame();
        future.FloorLine = line_;
        future.Events->push_back(std::move(event));
        return TStatus::Ok();
    }

    std::string_view text_;
    const std::string& name_;
    TSession session_;
    int64_t line_ = 0;
    int version_ = kSessionVersion;
    // ReadEvent tells the two futures apart by the address of these members, so they must be
    // passed by reference and never copied.
    TFuture first_{&session_.Events};
    TFuture second_{nullptr};
    // Where each key was given; 0: not given.
    int64_t picturesLine_ = 0, seedLine_ = 0, startLine_ = 0, endLine_ = 0;
};

} // namespace

// The line is 0 because the event comes from no file; Branch fills in the line of the fork.
TSessionEvent TSessionEvent::Cut(int64_t frame)
{
    TSessionEvent event{TKind::Cut, TAction{}, 0};
    event.Action.Frame = frame;
    return event;
}

// Never before `startFrame`. Without a given end it is the frame of the last event, which need not
// be the highest: after 10, 80 and a cut to 40 the session ends at 40.
int64_t TSession::EndFrame(int64_t startFrame) const
{
    if (End)
        return std::max(*End, startFrame);
    return std::max(Events.empty() ? 0 : Events.back().Frame(), startFrame);
}

namespace {

/// The events that stand at the end, as indices into `events`.
std::vector<size_t> StandingActions(const std::vector<TSessionEvent>& events)
{
    // Works as a stack. For the events 10, 80, cut 40, 45 it holds the indices 0 and 1, drops 1 at
    // the cut because 80 is after 40, then adds 3: the actions at 10 and 45 stand. An action
    // exactly at the frame of the cut stays, and a reset empties the list.
    std::vector<size_t> standing;
    for (size_t i = 0; i < events.size(); ++i) {
        const TSessionEvent& event = events[i];
        switch (event.Kind) {
        case TSessionEvent::TKind::Action: standing.push_back(i); break;
        case TSessionEvent::TKind::Reset: standing.clear(); break;
        case TSessionEvent::TKind::Cut:
            // The standing actions are in frame order (below), so those after the cut end the list.
            while (!standing.empty() && events[standing.back()].Frame() > event.Frame())
                standing.pop_back();
            break;
        }
    }
    // Already in the order they apply: after a cut at T the standing actions lie at or before T
    // and the later events at or after it (the reader sees to that).
    return standing;
}

} // namespace

std::vector<TAction> TSession::Actions() const
{
    std::vector<TAction> actions;
    for (const size_t i : StandingActions(Events))
        actions.push_back(Events[i].Action);
    return actions;
}

// Entry by entry the lines of what Actions returns; the two match because both go through
// StandingActions.
std::vector<int64_t> TSession::ActionLines() const
{
    std::vector<int64_t> lines;
    for (const size_t i : StandingActions(Events))
        lines.push_back(Events[i].Line);
    return lines;
}

std::string TSession::StartPath() const
{
    // Without this an empty Start would give the session's folder instead of nothing.
    if (Start.empty())
        return {};
    const std::filesystem::path folder = std::filesystem::path(Path).parent_path();
    // Start is taken relative to the folder of the session file: with the path "runs/a" and the
    // start "b" this gives "runs/b". An absolute Start replaces the folder, as the path operator
    // defines it.
    return (folder / Start).string();
}

// A copy with no fork in it. Any number but 2 gives the first future, and so does 2 when there is
// no fork.
TSession TSession::Branch(int branch) const
{
    TSession one = *this;
    one.Fork.reset();
    if (branch == 2 && Fork) {
        one.Events.resize(std::min(Fork->At, Events.size()));
        // The fork becomes a cut, so that StandingActions drops the shared events beyond it. With
        // the events 10 and 80, a fork at 40 and 45 in the second future, the list is 10, 80, cut
        // 40, 45, of which 10 and 45 stand.
        TSessionEvent cut = TSessionEvent::Cut(Fork->Frame);
        cut.Line = Fork->Line;
        one.Events.push_back(cut);
        one.Events.insert(one.Events.end(), Fork->Second.begin(), Fork->Second.end());
    }
    return one;
}

TStatus ParseSession(std::string_view text, const std::string& name, TSession& out)
{
    return TSessionParser(text, name).Parse(out);
}

TStatus ReadSession(const std::string& path, TSession& out)
{
    const TResult<std::string> bytes = ReadFileBytes(path, kMaxSessionBytes);
    if (!bytes)
        return TStatus::Error("Cannot read the session \"" + path + "\": " + bytes.Message());
    // Parsed into a local, so that `out` keeps its old content on failure. The path is set before
    // parsing because the parser carries it over. A last line cut short is no failure: it is told
    // in CutShort of the result.
    TSession session;
    session.Path = path;
    if (TStatus status = ParseSession(*bytes, path, session); !status)
        return status;
    out = std::move(session);
    return TStatus::Ok();
}

// Kept apart from the parser because the start frame is not in the text. Resets are exempt, since
// they are written with frame 0. Actions dropped by a later cut are checked all the same.
TStatus CheckSessionStart(const TSession& session, int64_t startFrame)
{
    const auto fail = [&](int64_t line, const std::string& why) {
        return TStatus::Error("Cannot read the session \"" + session.Path + "\": line " + std::to_string(line) +
                              ": " + why);
    };
    const std::string start = "the frame of the saved state it starts from (" + std::to_string(startFrame) + ")";
    for (const TSessionEvent& event : session.Events)
        if (event.Kind != TSessionEvent::TKind::Reset && event.Frame() < startFrame)
            return fail(event.Line, "frame " + std::to_string(event.Frame()) + " is before " + start);
    if (session.End && *session.End < startFrame)
        return TStatus::Error("Cannot read the session \"" + session.Path + "\": the end frame " +
                              std::to_string(*session.End) + " is before " + start);
    return TStatus::Ok();
}

std::string EscapeSessionText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = Utf8SequenceLength(text, i);
        // The backslash is escaped as well, or Unescape could not tell it from the start of an
        // escape. Of a bad sequence only one byte is escaped before the next is tried: 0xC3
        // followed by "A" becomes \xc3A, and the letter stays readable.
        if (length == 0 || IsControl(byte) || byte == '\\') {
            out += "\\x" + HexByte(byte);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string SessionRelativePath(const std::string& path, const std::string& sessionFile)
{
    namespace fs = std::filesystem;
    std::error_code code;
    // The calls with an error code report failure through it instead of throwing.
    const fs::path absolute = fs::absolute(path, code);
    const fs::path relative = fs::relative(absolute, fs::absolute(sessionFile, code).parent_path(), code);
    // Falls back to the absolute path when no relative one exists, which StartPath can still
    // resolve.
    return (code || relative.empty() ? absolute : relative).string();
}

std::string FormatSessionEvent(const TSessionEvent& event)
{
    switch (event.Kind) {
    case TSessionEvent::TKind::Cut: return std::to_string(event.Frame()) + ":" + std::string(kEventCut);
    case TSessionEvent::TKind::Reset: return "0:" + std::string(kEventReset);
    case TSessionEvent::TKind::Action: break;
    }
    // ReadEvent does not unescape the text of a Press, so an escape written here would come back
    // as literal characters.
    if (event.Action.Kind == TAction::TKind::Press)
        return FormatAction(event.Action);
    // The event is constant, so the escaped text goes into a copy.
    TAction escaped = event.Action;
    escaped.Text = EscapeSessionText(event.Action.Text);
    return FormatAction(escaped);
}

namespace {

/// The header and the keys but the end, one line each.
std::vector<std::string> HeadLines(const TSession& session)
{
    // The higher version is written only when a fork needs it, since ReadFork refuses one under
    // the lower version.
    const int version = session.Fork ? kForkedSessionVersion : kSessionVersion;
    std::vector<std::string> lines{std::string(kSessionMagic) + " " + std::to_string(version)};
    // An empty fingerprint is left out altogether, because ReadKey refuses a key without a value;
    // the same goes for Start below.
    if (!session.Fingerprint.empty()) {
        std::string hex;
        for (const char c : session.Fingerprint)
            hex += HexByte(static_cast<unsigned char>(c));
        lines.push_back(std::string(kKeyPictures) + " " + hex);
    }
    lines.push_back(std::string(kKeySeed) + " " + std::to_string(session.Seed));
    if (!session.Start.empty()) {
        // The reader trims the blanks around a value: those that belong to the name are escaped.
        std::string start = EscapeSessionText(session.Start);
        // Tabs have become \x09 by now, so only spaces are left to treat. A name that is a single
        // space becomes \x20 here, and its last character is then 0, so it is not replaced twice.
        if (start.front() == ' ')
            start.replace(0, 1, "\\x20");
        if (start.back() == ' ')
            start.replace(start.size() - 1, 1, "\\x20");
        lines.push_back(std::string(kKeyStart) + " " + start);
    }
    return lines;
}

std::string EndLine(int64_t frame) { return std::string(kKeyEnd) + " " + std::to_string(frame); }

} // namespace

std::string FormatSession(const TSession& session)
{
    std::vector<std::string> lines = HeadLines(session);
    if (session.End)
        lines.push_back(EndLine(*session.End));
    // Runs one step past the last event, so that a fork after all events is written too: with two
    // events and At equal to 2, it comes at i = 2.
    for (size_t i = 0; i <= session.Events.size(); ++i) {
        if (session.Fork && i == session.Fork->At)
            lines.push_back(std::to_string(session.Fork->Frame) + ":" + std::string(kEventFork));
        if (i < session.Events.size())
            lines.push_back(FormatSessionEvent(session.Events[i]));
    }
    // The second future follows the whole first one. The prefix tells the reader which future a
    // line belongs to, so the two need not be interleaved by frame.
    if (session.Fork)
        for (const TSessionEvent& event : session.Fork->Second)
            lines.push_back(std::string(kSecondFuturePrefix) + " " + FormatSessionEvent(event));
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

TStatus TSessionWriter::Open(const std::string& path, const TSession& session)
{
    file_ = std::make_unique<TOutputFile>();
    path_ = path;
    // The head and the events so far are written beside the file and put in place whole: a
    // recording that cannot start leaves the earlier file as it was. From then on each line goes
    // straight into the file.
    std::string text;
    for (const std::string& line : HeadLines(session))
        text += line + '\n';
    // An End in the session is not written here: Finish adds it as the last line, and the reader
    // refuses the key when it is given twice.
    for (const TSessionEvent& event : session.Events)
        text += FormatSessionEvent(event) + '\n';
    TStatus status = file_->Create(path);
    // Each step runs only if the one before it succeeded, and the first failure is the one
    // reported.
    if (status)
        status = file_->Append(text);
    if (status)
        status = file_->CommitAndKeepOpen();
    if (!status) {
        // Without the file IsOpen is false, so later calls of Add and Finish do nothing.
        file_.reset();
        return TStatus::Error("Cannot record the session to \"" + path + "\": " + status.Message());
    }
    return TStatus::Ok();
}

bool TSessionWriter::IsOpen() const { return file_ && file_->IsOpen(); }

TStatus TSessionWriter::Add(const TSessionEvent& event)
{
    // Adding without an open file is no error, so callers need not ask first whether a recording
    // is running.
    if (!IsOpen())
        return TStatus::Ok();
    return WriteLine(FormatSessionEvent(event));
}

TStatus TSessionWriter::Finish(int64_t endFrame)
{
    if (!IsOpen())
        return TStatus::Ok();
    TStatus status = WriteLine(EndLine(endFrame));
    // WriteLine has already let go of the file when it fails, so there is nothing left to close.
    if (!status)
        return status;
    status = file_->Close();
    // Released whether or not closing succeeded: the recording is over either way, and a second
    // Finish does nothing.
    file_.reset();
    if (!status)
        return TStatus::Error("Cannot finish recording the session to \"" + path_ + "\": " + status.Message());
    return TStatus::Ok();
}

TStatus TSessionWriter::WriteLine(const std::string& line)
{
    // One write per line, straight to the system: nothing waits in a buffer of this process.
    if (TStatus status = file_->Append(line + '\n'); !status) {
        // A failed write ends the recording, so the failure is reported once and later events are
        // passed over. If part of the line reached the file, it has no line feed, and the parser
        // leaves such a last line out.
        file_.reset();
        return TStatus::Error("Cannot record the session to \"" + path_ + "\": " + status.Message());
    }
    return TStatus::Ok();
}

} // namespace antsim
