#pragma once
// A session: what a user did to a world, as plain UTF-8 text that people can read, write and
// diff. The start (start-up with a seed, or a saved state), every action with the frame before
// which it applied, the user going back in time, and the frame it all ends at:
//
//   antsim-session 1                 the header: the format and its version
//   pictures 5e0c…(64 hex digits)    the pictures' fingerprint; when given, they must match
//   seed 0                           the start-up's seed (default 0)
//   start begin.antstate             optional: a saved state to start from instead of the
//                                    start-up, relative to the session file's folder
//   end 1200                         the frame the session ends at; may also come last; without
//                                    it (a recording cut short) the last event's frame
//   0:food:300,300                   then the events in order, one a line: an action in the
//   0:nest:420,300                   runner's T:ACTION form (action.h) ...
//   150:count:500
//   400:cut                          ... T:cut, the user went back to frame T and acted: every
//   400:stone:360,250                action so far after frame T is dropped ...
//   0:reset                          ... 0:reset, back to the start: every action so far is
//                                    dropped
//
// Between two cuts or resets the frames never decrease, and nothing since the last cut or reset
// lies beyond the end (what came before may have: going back dropped it). Lines starting with
// '#' and blank lines are ignored; a CR before the line feed is allowed. Keys come before the
// first event, except `end`. A CR alone (not before a line feed) is refused. A last line without
// its line feed is incomplete (a recording cut short by a full disk, say): it is left out, and
// TSession::CutShort says so. Frames lie from 0 to kMaxFrame. In the texts of count, craziness and speed, control characters, the
// backslash and bytes that are not UTF-8 are written as \xNN (two hexadecimal digits) and read
// back exactly, and so in the start's file name; nothing else is escaped.
//
// A session may hold two futures of one run (version 2): the line T:fork says the run was forked
// at frame T, the lines after it are the first future's, and lines starting "[2] " the second's:
//
//   antsim-session 2
//   seed 0
//   end 900
//   0:food:300,300                   both futures: what was done before the fork
//   400:fork                         forked at frame 400
//   620:count:500                    the first future
//   [2] 400:stone:360,250            the second future, which starts with a cut at 400 (what the
//   [2] 500:scare:380,260            first had done beyond 400 is not its past)
//
// Branch(1) and Branch(2) make a session of one future each. Sessions without a fork are written
// as version 1.
//
// A session file is read and checked whole before any of it is used.

#include "raster/output_file.h"
#include "raster/status.h"
#include "simulation/action.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace antsim {

inline constexpr std::string_view kSessionMagic = "antsim-session";
inline constexpr int kSessionVersion = 1;
/// The version of a session that holds two futures.
inline constexpr int kForkedSessionVersion = 2;
/// The file extension the window offers for sessions.
inline constexpr const char* kSessionExtension = ".antsession";
/// Larger files and longer lines are refused before they are read or parsed.
inline constexpr int64_t kMaxSessionBytes = 64LL * 1024 * 1024;
inline constexpr size_t kMaxSessionLineBytes = 256 * 1024;
/// The pictures' fingerprint in bytes (it is written as twice as many hexadecimal digits).
inline constexpr size_t kSessionFingerprintBytes = 32;

/// One line of a session's history.
struct TSessionEvent {
    enum class TKind { Action, Cut, Reset };

    TKind Kind = TKind::Action;
    /// Action: the action. Cut: only Frame, the frame gone back to. Reset: Frame 0.
    TAction Action;
    /// Where it was read (1 for the first line); 0 for an event made in memory.
    int64_t Line = 0;

    static TSessionEvent Applied(TAction action) { return {TKind::Action, std::move(action), 0}; }
    static TSessionEvent Cut(int64_t frame);
    static TSessionEvent Reset() { return {TKind::Reset, TAction{}, 0}; }
    int64_t Frame() const { return Action.Frame; }
    /// Lines do not take part.
    bool operator==(const TSessionEvent& other) const { return Kind == other.Kind && Action == other.Action; }
};

/// Where a session's run was forked into two futures, and the second future's own events.
struct TSessionFork {
    int64_t Frame = 0;
    /// The events of the session before it: the two futures' common past.
    size_t At = 0;
    std::vector<TSessionEvent> Second;
    /// Where it was read; 0 when made in memory.
    int64_t Line = 0;

    bool operator==(const TSessionFork& other) const
    {
        return Frame == other.Frame && At == other.At && Second == other.Second;
    }
};

struct TSession {
    /// The pictures' fingerprint (kSessionFingerprintBytes bytes); empty when not given.
    std::string Fingerprint;
    uint32_t Seed = 0;
    /// The saved state it starts from, as written; empty: the start-up.
    std::string Start;
    /// The end frame as written; nothing when the file has none.
    std::optional<int64_t> End;
    std::vector<TSessionEvent> Events;
    /// The file it was read from, for messages and for finding Start; empty when made in memory.
    std::string Path;
    /// When the file's last line had no line feed (cut short as it was written) and was left
    /// out: a note saying so, for the user; empty otherwise.
    std::string CutShort;
    /// That line's number; 0 when nothing was left out.
    int64_t CutShortLine = 0;
    /// Two futures: the fork; Events then are the first future's.
    std::optional<TSessionFork> Fork;

    /// End, or else the last event's frame (a recording cut short), and never before `startFrame`.
    int64_t EndFrame(int64_t startFrame = 0) const;
    /// The actions that stand at the end: every cut and reset carried out, in the order they apply.
    std::vector<TAction> Actions() const;
    /// The line of each of Actions(), in the same order.
    std::vector<int64_t> ActionLines() const;
    /// Start as a path: relative to the folder of Path; empty without a start.
    std::string StartPath() const;
    /// Future 1 or 2 of a forked session as a session of its own, without a fork; a session
    /// without a fork is its own future 1.
    TSession Branch(int branch) const;
};

/// Reads session text; `name` starts every message. On failure the message names the line and
/// the reason, and `out` is untouched. Frames before a saved start are checked later, by
/// CheckSessionStart, once its frame is known.
TStatus ParseSession(std::string_view text, const std::string& name, TSession& out);
/// Reads and checks the whole file `path` (at most kMaxSessionBytes); `out.Path` is `path`.
TStatus ReadSession(const std::string& path, TSession& out);
/// Ok when every event and the end lie at or after `startFrame` (the frame of the saved state the
/// session starts from; resets aside), else an error naming the first line that does not.
TStatus CheckSessionStart(const TSession& session, int64_t startFrame);

/// The whole session as text: header, keys (end among them), events; ParseSession gives it back.
std::string FormatSession(const TSession& session);
/// One event's line, without the line feed.
std::string FormatSessionEvent(const TSessionEvent& event);
/// `text` with control characters, backslashes and bytes that are not UTF-8 as \xNN.
std::string EscapeSessionText(std::string_view text);
/// `path` as a session written to `sessionFile` names it (its `start`): relative to the session
/// file's folder when it can be, else absolute.
std::string SessionRelativePath(const std::string& path, const std::string& sessionFile);

/// A session written line by line as it happens: each line goes to the file the moment it is
/// added, so a process that is killed loses nothing it had already added.
class TSessionWriter {
public:
    /// Writes the header and the keys of `session` but its end, then its events, into the plain
    /// file `path` (through its symbolic links), replacing it once they are all written (anything
    /// else, a named pipe say, is refused without waiting). On failure the message names the file,
    /// nothing is open and the file keeps what it had.
    TStatus Open(const std::string& path, const TSession& session);
    bool IsOpen() const;
    const std::string& Path() const { return path_; }
    /// Appends one event; nothing when not open.
    TStatus Add(const TSessionEvent& event);
    /// Appends the end frame and closes the file; nothing when not open.
    TStatus Finish(int64_t endFrame);

private:
    TStatus WriteLine(const std::string& line);

    std::string path_;
    std::unique_ptr<TOutputFile> file_;
};

} // namespace antsim
