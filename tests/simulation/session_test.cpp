// Sessions: the text form reads back exactly what was written, hand-written files read as people
// write them, cuts and resets leave the actions the user ended with, a bad file is refused whole
// with its line and reason, a recording survives being cut short, and a session starts its world
// where it was recorded or not at all.

#include "simulation/session.h"
#include "simulation/session_recorder.h"
#include "simulation/session_start.h"
#include "simulation/snapshot.h"
#include "simulation/timeline.h"
#include "simulation/world.h"
#include "tests/simulation/world_checks.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace antsim;

namespace {

constexpr const char* kHeader = "antsim-session 1\n";

TAction Parsed(const std::string& text)
{
    const TResult<TAction> action = ParseAction(text);
    EXPECT_TRUE(action) << text << ": " << action.Message();
    return action ? *action : TAction{};
}

TSession Read(const std::string& text)
{
    TSession session;
    const TStatus status = ParseSession(text, "test.antsession", session);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return session;
}

std::vector<std::string> Formatted(const std::vector<TAction>& actions)
{
    std::vector<std::string> texts;
    for (const TAction& action : actions)
        texts.push_back(FormatAction(action));
    return texts;
}

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// --- The text form --------------------------------------------------------------------------------

TEST(SessionTest, WrittenSessionReadsBackExactly)
{
    TSession session;
    session.Fingerprint = std::string("\x00\x01\xfe\xff", 4) + std::string(28, '\x5a');
    session.Seed = 4294967295u;
    session.Start = " states/a\\b c.antstate ";
    session.End = 90;
    TAction tab = Parsed("5:count:x");
    tab.Text = "1\t2\\3\r\n";
    TAction notUtf8 = Parsed("6:speed:x");
    notUtf8.Text = std::string("\xff\xc3", 2) + "۱٫۵ \x7f";
    session.Events = {TSessionEvent::Applied(Parsed("0:stone:360,250")), TSessionEvent::Applied(tab),
                      TSessionEvent::Applied(notUtf8),                    TSessionEvent::Cut(3),
                      TSessionEvent::Applied(Parsed("3:craziness:")),     TSessionEvent::Reset(),
                      TSessionEvent::Applied(Parsed("1:track:-5,7"))};

    const std::string text = FormatSession(session);
    EXPECT_EQ(text, "antsim-session 1\n"
                    "pictures 0001feff5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a\n"
                    "seed 4294967295\n"
                    "start \\x20states/a\\x5cb c.antstate\\x20\n"
                    "end 90\n"
                    "0:stone:360,250\n"
                    "5:count:1\\x092\\x5c3\\x0d\\x0a\n"
                    "6:speed:\\xff\\xc3۱٫۵ \\x7f\n"
                    "3:cut\n"
                    "3:craziness:\n"
                    "0:reset\n"
                    "1:track:-5,7\n");
    const TSession back = Read(text);
    EXPECT_EQ(back.Fingerprint, session.Fingerprint);
    EXPECT_EQ(back.Seed, session.Seed);
    EXPECT_EQ(back.Start, session.Start);
    EXPECT_EQ(back.End, session.End);
    EXPECT_EQ(back.Events, session.Events);
    EXPECT_EQ(back.Events[6].Line, 12) << "events know their lines";
}

// Two futures of one run: their common past, where they forked, and each one's own events. A
// future read on its own is the common past, a cut at the fork for the second (what the first did
// beyond the fork is not its past), then its own events.
TEST(SessionTest, AForkedSessionReadsBackAndSplitsIntoItsTwoFutures)
{
    const std::string text = "antsim-session 2\n"
                             "seed 3\n"
                             "end 900\n"
                             "0:food:300,300\n"
                             "500:stone:10,10\n"
                             "400:fork\n"
                             "620:count:500\n"
                             "[2] 400:stone:360,250\n"
                             "[2] 450:cut\n"
                             "[2] 450:scare:380,260\n";
    const TSession session = Read(text);
    ASSERT_TRUE(session.Fork);
    EXPECT_EQ(session.Fork->Frame, 400);
    EXPECT_EQ(session.Fork->At, 2u);
    EXPECT_EQ(FormatSession(session), text) << "written as read";

    EXPECT_EQ(Formatted(session.Branch(1).Actions()),
              (std::vector<std::string>{"0:food:300,300", "500:stone:10,10", "620:count:500"}));
    EXPECT_EQ(Formatted(session.Branch(2).Actions()),
              (std::vector<std::string>{"0:food:300,300", "400:stone:360,250", "450:scare:380,260"}));
    EXPECT_FALSE(session.Branch(2).Fork);
    EXPECT_EQ(FormatSession(session.Branch(1)).rfind("antsim-session 1\n", 0), 0u) << "a future alone is version 1";
    EXPECT_EQ(Formatted(session.Actions()), Formatted(session.Branch(1).Actions()))
        << "read as one run, a forked session is its first future";

    // Forked at the very start, or after everything either did.
    for (const std::string edge : {"antsim-session 2\nseed 0\n0:fork\n[2] 0:nest:5,5\n", "antsim-session 2\nseed 0\n0:food:1,1\n9:fork\n"}) {
        const TSession read = Read(edge);
        EXPECT_EQ(FormatSession(read), edge);
    }
}

TEST(SessionTest, ReadsFilesAsPeopleWriteThem)
{
    // A byte order mark, CRLF line ends, comments, blank lines, upper-case hexadecimal, spaces
    // around values, no fingerprint, and the end after the events.
    const TSession session = Read("\xEF\xBB\xBF" "antsim-session 1\r\n"
                                  "# made by hand\r\n"
                                  "\r\n"
                                  "seed\t  +12 \r\n"
                                  "   # indented comment\n"
                                  "0:count:5 \r\n"
                                  "7:craziness:\\x5C\\x5c\n"
                                  "end 20\n"
                                  "\n");
    EXPECT_TRUE(session.Fingerprint.empty());
    EXPECT_EQ(session.Seed, 12u);
    EXPECT_EQ(session.End, 20);
    ASSERT_EQ(session.Events.size(), 2u);
    EXPECT_EQ(session.Events[0].Action.Text, "5 ") << "an entry text is taken as typed";
    EXPECT_EQ(session.Events[1].Action.Text, "\\\\");
    EXPECT_EQ(session.Events[1].Line, 7);
}

TEST(SessionTest, WithoutAnEndTheLastEventEndsIt)
{
    EXPECT_EQ(Read(kHeader).EndFrame(), 0);
    EXPECT_EQ(Read(kHeader).EndFrame(40), 40) << "never before the start";
    EXPECT_EQ(Read(std::string(kHeader) + "5:food:300,300\n30:cut\n").EndFrame(), 30);
    EXPECT_EQ(Read(std::string(kHeader) + "5:food:300,300\n0:reset\n").EndFrame(), 0);
    EXPECT_EQ(Read(std::string(kHeader) + "end 9\n5:food:300,300\n").EndFrame(), 9);
}

TEST(SessionTest, CutsAndResetsLeaveTheActionsTheUserEndedWith)
{
    struct Case {
        std::string Name;
        std::string Events;
        std::vector<std::string> Standing;
    };
    const Case cases[] = {
        {"no going back keeps everything in order",
         "0:food:1,1\n0:nest:2,2\n5:count:3\n5:count:4\n",
         {"0:food:1,1", "0:nest:2,2", "5:count:3", "5:count:4"}},
        {"a cut drops what lies after its frame, not what lies at it",
         "0:food:1,1\n5:count:3\n6:speed:2\n9:nest:2,2\n5:cut\n7:stone:3,3\n",
         {"0:food:1,1", "5:count:3", "7:stone:3,3"}},
        {"acting at the cut's frame comes after what stood there",
         "2:food:1,1\n4:nest:2,2\n2:cut\n2:stone:3,3\n",
         {"2:food:1,1", "2:stone:3,3"}},
        {"a later cut reaches back past an earlier one",
         "1:food:1,1\n5:nest:2,2\n8:cut\n9:stone:3,3\n3:cut\n4:count:10\n",
         {"1:food:1,1", "4:count:10"}},
        {"a reset drops everything before it",
         "1:food:1,1\n5:nest:2,2\n0:reset\n2:stone:3,3\n",
         {"2:stone:3,3"}},
        {"refused entries stay: they are part of what happened",
         "3:count:abc\n3:speed:0\n",
         {"3:count:abc", "3:speed:0"}},
        {"what going back dropped may lie past the end",
         "0:food:1,1\n500:nest:2,2\n100:cut\n100:stone:3,3\nend 300\n",
         {"0:food:1,1", "100:stone:3,3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSession session = Read(kHeader + c.Events);
        EXPECT_EQ(Formatted(session.Actions()), c.Standing);
        EXPECT_EQ(session.ActionLines().size(), c.Standing.size());
    }
    const TSession session = Read(std::string(kHeader) + "1:food:1,1\n5:nest:2,2\n3:cut\n4:count:10\n");
    EXPECT_EQ(session.ActionLines(), (std::vector<int64_t>{2, 5}));
}

TEST(SessionTest, BadFilesAreRefusedWithTheLineAndTheReason)
{
    const std::string fingerprint = "pictures " + std::string(64, 'a') + "\n";
    struct Case {
        std::string Text;
        int Line; // 0: the message names no line
        std::string Words;
    };
    const Case cases[] = {
        {"", 0, "empty"},
        {"antsim-session 3\n", 1, "version 3; this program reads versions 1 and 2"},
        // Two futures.
        {std::string(kHeader) + "5:fork\n", 2, "a fork needs format version 2"},
        {"antsim-session 2\n5:fork\n6:fork\n", 3, "a second fork (the first is on line 2)"},
        {"antsim-session 2\n[2] 5:food:1,1\n", 2, "before the fork"},
        {"antsim-session 2\n5:fork\n[2]5:food:1,1\n", 3, "followed by a blank"},
        {"antsim-session 2\n5:fork\n[2] 5:fork\n", 3, "not an event"},
        {"antsim-session 2\n5:fork\n[2] seed 4\n", 3, "not an event"},
        {"antsim-session 2\n5:fork\n[2] 4:food:1,1\n", 3, "frames out of order: frame 4 after frame 5 on line 2"},
        {"antsim-session 2\n5:fork\nseed 4\n", 3, "'seed' must come before the first event"},
        {"antsim-session 2\nend 10\n12:fork\n", 3, "frame 12 is past the end"},
        {"antsim-session 2\nend 10\n5:fork\n[2] 11:food:1,1\n", 4, "frame 11 is past the end"},
        {"antsim-session 2\n400:fork\n[2] 100:cut\n[2] 100:stone:5,5\n", 3,
         "the second future goes back to frame 100, before its fork at frame 400 (line 2)"},
        {"antsim-session 2\n400:fork\n[2] 450:food:1,1\n[2] 399:cut\n", 4, "before its fork at frame 400"},
        {"antsim-session 2\n400:fork\n[2] 0:reset\n", 3, "the second future goes back to frame 0, before its fork"},
        {"antsim-session one\n", 1, "version 'one'"},
        {"antsim-sessions 1\n", 1, "first line must be 'antsim-session 1'"},
        {"0:food:1,1\n", 1, "first line must be"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3, "binary data"},
        {std::string(kHeader) + "0:count:\xc3\x28\n", 2, "not UTF-8 text (byte 0xc3 at column 9)"},
        {std::string(kHeader) + "0:count:\xed\xa0\x80\n", 2, "not UTF-8"}, // a surrogate
        {std::string(kHeader) + "0:count:" + std::string(kMaxSessionLineBytes, '1') + "\n", 2, "longer than"},
        {std::string(kHeader) + "0:fly:1,1\n", 2, "unknown action 'fly'"},
        {std::string(kHeader) + "0:food:1\n", 2, "X,Y"},
        {std::string(kHeader) + "1e3:food:1,1\n", 2, "frame '1e3'"},
        {std::string(kHeader) + "-1:cut\n", 2, "frame '-1'"},
        {std::string(kHeader) + "99999999999999999999:food:1,1\n", 2, "99999999999999999999"},
        {std::string(kHeader) + "seed -1\n", 2, "seed '-1'"},
        {std::string(kHeader) + "seed 4294967296\n", 2, "seed '4294967296'"},
        {std::string(kHeader) + "end 1.5\n", 2, "end frame '1.5'"},
        {std::string(kHeader) + "pictures abc\n", 2, "64 hexadecimal digits"},
        {std::string(kHeader) + "pictures " + std::string(63, 'a') + "g\n", 2, "64 hexadecimal digits"},
        {std::string(kHeader) + "seed\n", 2, "'seed' needs a value"},
        {std::string(kHeader) + "seed 1\nseed 2\n", 3, "'seed' is given twice (first on line 2)"},
        {std::string(kHeader) + "0:food:1,1\n" + fingerprint, 3, "'pictures' must come before the first event"},
        {std::string(kHeader) + "speed 2\n", 2, "unknown key 'speed'"},
        {std::string(kHeader) + "5:food:1,1\n3:nest:1,1\n", 3, "frames out of order: frame 3 after frame 5 on line 2"},
        {std::string(kHeader) + "5:cut\n4:nest:1,1\n", 3, "frames out of order"},
        {std::string(kHeader) + "5:reset\n", 2, "written '0:reset'"},
        {std::string(kHeader) + "end 10\n11:food:1,1\n", 3, "frame 11 is past the end of the session (10, line 2)"},
        {std::string(kHeader) + "12:cut\nend 10\n", 2, "past the end"},
        {std::string(kHeader) + "end 10\n50:food:1,1\n5:cut\n5:nest:1,1\n11:stone:1,1\n", 6, "frame 11 is past"},
        {std::string(kHeader) + "0:count:a\tb\n", 2, "control character (0x09)"},
        {std::string(kHeader) + "0:count:a\\b\n", 2, "backslash"},
        {std::string(kHeader) + "0:count:\\x4\n", 2, "backslash"},
        {std::string(kHeader) + "start a\\q\n", 2, "backslash"},
        // Frames past the last one a run may reach, which would overflow or run for ever.
        {std::string(kHeader) + "1000000000001:food:1,1\n", 2, "past the last frame a run may reach (1000000000000)"},
        {std::string(kHeader) + "end 9223372036854775807\n", 2, "end frame '9223372036854775807' is not a whole number from 0 to 1000000000000"},
        {std::string(kHeader) + "9223372036854775807:cut\n", 2, "frame '9223372036854775807'"},
        // Line ends of CR alone; control characters are never echoed as they are.
        {"antsim-session 1\rseed 3\r0:food:1,1\r", 1, "carriage return (CR) that does not end the line"},
        {std::string(kHeader) + "seed 3\n4:cut\rx\n", 3, "carriage return"},
        {std::string(kHeader) + "\x1b[2J 5\n", 2, "unknown key '\\x1b[2J'"},
        {"antsim-session 1", 0, "its first line has no line feed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 80));
        TSession session;
        session.Seed = 77;
        const TStatus status = ParseSession(c.Text, "bad.antsession", session);
        ASSERT_FALSE(status.IsOk());
        const std::string& message = status.Message();
        EXPECT_EQ(message.rfind("Cannot read the session \"bad.antsession\": ", 0), 0u) << message;
        if (c.Line > 0) {
            EXPECT_NE(message.find(": line " + std::to_string(c.Line) + ": "), std::string::npos) << message;
        }
        EXPECT_NE(message.find(c.Words), std::string::npos) << message;
        EXPECT_TRUE(std::none_of(message.begin(), message.end(), [](char ch) { return ch >= 0 && ch < 0x20; }))
            << "no control character reaches the terminal: " << message;
        EXPECT_EQ(session.Seed, 77u) << "nothing of a refused file is taken";
    }
}

// A recording cut short by a full disk ends in a line without its line feed, which may say
// something else than was meant (2730:count:1272 cut to 273:count:127): it is left out, and the
// session says so. Everything before it stands.
TEST(SessionTest, ALastLineWithoutItsLineFeedIsLeftOutAndSaidSo)
{
    for (const std::string& cut : {std::string("273:count:127"), std::string("273:count:127\r"), std::string("e")}) {
        SCOPED_TRACE(cut);
        const TSession session = Read(std::string(kHeader) + "10:food:1,1\n" + cut);
        EXPECT_EQ(Formatted(session.Actions()), (std::vector<std::string>{"10:food:1,1"}));
        EXPECT_EQ(session.EndFrame(), 10);
        EXPECT_NE(session.CutShort.find("line 3 has no line feed"), std::string::npos) << session.CutShort;
        EXPECT_NE(session.CutShort.find("left out"), std::string::npos) << session.CutShort;
    }
    EXPECT_EQ(Read(std::string(kHeader) + "10:food:1,1\n").CutShort, "");
}

TEST(SessionTest, ReadingAFileRefusesWhatIsNotOne)
{
    TTempDir dir;
    dir.Write("ok.antsession", std::string(kHeader) + "end 3\n");
    {
        std::ofstream huge(dir.path() / "huge.antsession", std::ios::binary);
        huge << kHeader;
    }
    // One line of a gigabyte: refused by its size before anything is read.
    std::filesystem::resize_file(dir.path() / "huge.antsession", 1LL << 30);
    struct Case {
        std::string Name;
        std::string Words;
    };
    // A file the system makes as it is read claims to be empty; what it holds is read all the same.
    const Case cases[] = {{"missing.antsession", "file not found"},
                          {"huge.antsession", "too large"},
                          {"", "folder"},
                          {"/proc/self/status", "first line must be 'antsim-session 1'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = (dir.path() / c.Name).string();
        TSession session;
        const TStatus status = ReadSession(path, session);
        ASSERT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find("\"" + path + "\""), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.Words), std::string::npos) << status.Message();
    }
    TSession session;
    ASSERT_TRUE(ReadSession((dir.path() / "ok.antsession").string(), session).IsOk());
    EXPECT_EQ(session.Path, (dir.path() / "ok.antsession").string());
    EXPECT_EQ(session.End, 3);
}

// --- Recording ------------------------------------------------------------------------------------

TEST(SessionWriterTest, EachEventIsInTheFileTheMomentItIsAdded)
{
    TTempDir dir;
    const std::filesystem::path path = dir.path() / "rec.antsession";
    TSession head;
    head.Seed = 3;
    head.End = 999; // an end given up front is left for Finish to write
    head.Events = {TSessionEvent::Applied(Parsed("0:food:300,300"))};
    {
        TSessionWriter writer;
        ASSERT_TRUE(writer.Open(path.string(), head).IsOk());
        ASSERT_TRUE(writer.Add(TSessionEvent::Applied(Parsed("4:count:\n"))).IsOk());
        ASSERT_TRUE(writer.Add(TSessionEvent::Cut(2)).IsOk());

        // As a process killed here would leave it: a session that ends at its last event.
        const TSession sofar = Read(ReadWhole(path));
        EXPECT_EQ(sofar.Seed, 3u);
        EXPECT_FALSE(sofar.End);
        EXPECT_EQ(sofar.EndFrame(), 2);
        ASSERT_EQ(sofar.Events.size(), 3u);
        EXPECT_EQ(sofar.Events[1].Action.Text, "\n");

        ASSERT_TRUE(writer.Add(TSessionEvent::Applied(Parsed("2:nest:420,300"))).IsOk());
        ASSERT_TRUE(writer.Finish(17).IsOk());
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_TRUE(writer.Add(TSessionEvent::Reset()).IsOk()) << "nothing to do once finished";
    }
    const TSession done = Read(ReadWhole(path));
    EXPECT_EQ(done.End, 17);
    EXPECT_EQ(Formatted(done.Actions()), (std::vector<std::string>{"0:food:300,300", "2:nest:420,300"}));

    TSessionWriter writer;
    const std::string unwritable = (dir.path() / "no-such-folder" / "rec.antsession").string();
    const TStatus status = writer.Open(unwritable, head);
    ASSERT_FALSE(status.IsOk());
    EXPECT_NE(status.Message().find(unwritable), std::string::npos) << status.Message();
    EXPECT_FALSE(writer.IsOpen());
}

// --- Starting a world -----------------------------------------------------------------------------

class SessionStartTest : public ::testing::Test {
protected:
    /// A world created and run for `frames` frames with a heap, saved into the temporary folder.
    std::string SaveStateAt(int frames)
    {
        TWorld world;
        world.Create(GeneratedPictures(), 5);
        world.MouseDown(kToolFood, 300, 300);
        for (int i = 0; i < frames; ++i)
            world.Step();
        const std::string path = (dir.path() / "begin.antstate").string();
        EXPECT_TRUE(world.Save(path).IsOk());
        return path;
    }
    TSession Session(const std::string& text)
    {
        TSession session = Read(kHeader + text);
        session.Path = (dir.path() / "s.antsession").string();
        return session;
    }
    /// A world at its start-up with seed 0 and one frame done, to see whether it was touched.
    void Prepare(TWorld& world)
    {
        world.Create(GeneratedPictures());
        world.Step();
    }

    TTempDir dir;
};

TEST_F(SessionStartTest, StartsFromTheStartUpWithItsSeedOrFromItsSavedState)
{
    TWorld world;
    Prepare(world);
    ASSERT_TRUE(StartSession(Session("seed 9\n"), world).IsOk());
    EXPECT_EQ(world.Frame, 0);
    EXPECT_EQ(world.StartSeed, 9u);
    TWorld fresh;
    fresh.Create(GeneratedPictures(), 9);
    EXPECT_EQ(world.SaveState(), fresh.SaveState());

    SaveStateAt(12);
    ASSERT_TRUE(StartSession(Session("start begin.antstate\n12:nest:420,300\nend 20\n"), world).IsOk());
    EXPECT_EQ(world.Frame, 12);
    EXPECT_EQ(world.StartSeed, 5u);
    EXPECT_EQ(world.Landmarks().size(), 1u);
}

TEST_F(SessionStartTest, ARefusedStartLeavesTheWorldAsItWas)
{
    SaveStateAt(12);
    dir.Write("broken.antstate", "ANTSTATE and nothing else");
    struct Case {
        std::string Text;
        std::string Words;
    };
    const Case cases[] = {
        {"pictures " + std::string(64, '0') + "\n", "other pictures"},
        {"start missing.antstate\n", "file not found"},
        {"start broken.antstate\n", "broken.antstate"},
        {"start begin.antstate\n11:nest:420,300\n", "line 3: frame 11 is before the frame of the saved state"},
        {"start begin.antstate\nend 5\n", "end frame 5 is before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TWorld world;
        Prepare(world);
        const std::string before = world.SaveState();
        const TStatus status = StartSession(Session(c.Text), world);
        ASSERT_FALSE(status.IsOk());
        EXPECT_NE(status.Message().find("s.antsession"), std::string::npos) << status.Message();
        EXPECT_NE(status.Message().find(c.Words), std::string::npos) << status.Message();
        EXPECT_EQ(world.SaveState(), before);
    }
    // A reset goes back to the start, whatever frame that is.
    TWorld world;
    Prepare(world);
    EXPECT_TRUE(StartSession(Session("start begin.antstate\n0:reset\n"), world).IsOk());
}

// --- A timeline recorded as it goes ----------------------------------------------------------------

/// The state `session` ends in, replayed as the runner replays it: its start, then its actions at
/// their frames up to its end.
std::string Replayed(const TSession& session)
{
    TWorld world;
    world.Pictures = GeneratedPictures();
    const TStatus status = StartSession(session, world);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    const std::vector<TAction> actions = session.Actions();
    size_t next = 0;
    for (const int64_t end = session.EndFrame(world.Frame);; world.Step()) {
        while (next < actions.size() && actions[next].Frame == world.Frame)
            world.Apply(actions[next++]);
        if (world.Frame >= end)
            break;
    }
    return world.SaveState();
}

class SessionRecorderTest : public ::testing::Test {
protected:
    SessionRecorderTest()
    {
        world.Create(GeneratedPictures());
        timeline.Observer = [this](const TTimelineEvent& event) { EXPECT_TRUE(recorder.Observe(event).IsOk()); };
        timeline.Restart();
        EXPECT_TRUE(recorder.Begin(world).IsOk());
    }
    void Act(const std::string& text) { timeline.Record(Parsed("0:" + text)); }
    void StepTo(int64_t frame)
    {
        while (world.Frame < frame)
            timeline.StepForward();
    }
    /// The history as saved now and read back: it must replay to the state the world is in.
    void ExpectReplaysToTheWorld()
    {
        const std::string path = (dir.path() / "saved.antsession").string();
        ASSERT_TRUE(recorder.Save(path, world.Frame).IsOk());
        TSession session;
        ASSERT_TRUE(ReadSession(path, session).IsOk());
        EXPECT_EQ(session.EndFrame(), world.Frame);
        EXPECT_TRUE(Replayed(session) == world.SaveState());
    }

    TTempDir dir;
    TWorld world;
    TTimeline timeline{world};
    TSessionRecorder recorder;
};

// Acting, refused entries, going back and acting again, going back without acting, a reset: the
// session saved at any of these moments replays to the state the world is in.
TEST_F(SessionRecorderTest, SavedHistoryReplaysToTheStateTheWorldIsIn)
{
    Act("food:300,300");
    Act("nest:420,300");
    StepTo(10);
    Act("count:1500");
    Act("speed:abc");
    StepTo(20);
    timeline.GoTo(12);
    Act("stone:360,250"); // drops what came after frame 12
    StepTo(25);
    Act("scare:400,300");
    ExpectReplaysToTheWorld();

    timeline.GoTo(22); // back without acting: the session ends here, with a cut
    ExpectReplaysToTheWorld();
    EXPECT_EQ(FormatSessionEvent(recorder.SessionFor("x", world.Frame).Events.back()), "22:cut");

    timeline.Reset();
    Act("food:200,200");
    StepTo(6);
    ExpectReplaysToTheWorld();
    std::vector<std::string> lines;
    for (const TSessionEvent& event : recorder.Events())
        lines.push_back(FormatSessionEvent(event));
    EXPECT_EQ(lines, (std::vector<std::string>{"0:food:300,300", "0:nest:420,300", "10:count:1500", "10:speed:abc",
                                               "12:cut", "12:stone:360,250", "25:scare:400,300", "0:reset",
                                               "0:food:200,200"}));
}

// A history begun from a saved state starts there, named relative to the session file; a reset
// goes back to the start-up, so the history begins anew from there.
TEST_F(SessionRecorderTest, HistoryFromASavedStateStartsThereUntilAReset)
{
    Act("food:300,300");
    StepTo(8);
    std::filesystem::create_directories(dir.path() / "states");
    const std::string state = (dir.path() / "states" / "begin.antstate").string();
    ASSERT_TRUE(world.Save(state).IsOk());
    ASSERT_TRUE(world.Load(state).IsOk());
    timeline.Restart();
    ASSERT_TRUE(recorder.Begin(world, state).IsOk());
    Act("nest:420,300");
    StepTo(14);
    EXPECT_EQ(recorder.SessionFor((dir.path() / "x.antsession").string(), 14).Start, "states/begin.antstate");
    ExpectReplaysToTheWorld();

    timeline.Reset();
    Act("stone:360,250");
    StepTo(3);
    EXPECT_TRUE(recorder.SessionFor("x", 3).Start.empty());
    ExpectReplaysToTheWorld();
}

// Recording to a file: the history so far first, each event as it happens, the end on Finish;
// a Begin (a session or state opened) writes the file anew.
TEST_F(SessionRecorderTest, RecordedFileHoldsEveryEventAsItHappens)
{
    Act("food:300,300");
    const std::string path = (dir.path() / "rec.antsession").string();
    ASSERT_TRUE(recorder.RecordTo(path).IsOk());
    StepTo(5);
    Act("count:1700");
    EXPECT_EQ(ReadWhole(path).substr(ReadWhole(path).find("\n0:food")), "\n0:food:300,300\n5:count:1700\n");
    StepTo(9);
    timeline.GoTo(7);
    ASSERT_TRUE(recorder.Finish(world.Frame).IsOk());
    EXPECT_FALSE(recorder.Recording());
    TSession session;
    ASSERT_TRUE(ReadSession(path, session).IsOk());
    EXPECT_EQ(session.End, 7);
    EXPECT_TRUE(Replayed(session) == world.SaveState());

    ASSERT_TRUE(recorder.RecordTo(path).IsOk());
    ASSERT_TRUE(recorder.Begin(world).IsOk());
    EXPECT_EQ(ReadWhole(path).find("0:food"), std::string::npos) << ReadWhole(path);
}

// A write that fails (a file size limit stands in for a full disk) cuts the line it was writing
// and stops the recording; the failure is reported again at the end, so that a broken recording
// never passes for a whole one, and the cut line is left out when the file is read.
TEST(SessionRecorderFailureTest, AFailedWriteIsReportedAgainAtTheEnd)
{
    TTempDir dir;
    TWorld world;
    world.Create(GeneratedPictures());
    TSessionRecorder recorder;
    ASSERT_TRUE(recorder.Begin(world).IsOk());
    const std::string path = (dir.path() / "rec.antsession").string();
    ASSERT_TRUE(recorder.RecordTo(path).IsOk());
    const auto record = [&](const std::string& text) {
        return recorder.Observe({TTimelineEvent::TKind::Record, 0, Parsed(text)});
    };
    ASSERT_TRUE(record("10:food:300,300").IsOk());

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    full.rlim_cur = rlim_t(std::filesystem::file_size(path) + 9); // "2730:coun" fits
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const TStatus failed = record("2730:count:1272");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_FALSE(failed.IsOk());
    EXPECT_TRUE(record("2800:count:5").IsOk()) << "once stopped, recording goes on in memory only";

    const TStatus end = recorder.Finish(2900);
    ASSERT_FALSE(end.IsOk()) << "the broken recording is reported again at its end";
    EXPECT_NE(end.Message().find(path), std::string::npos) << end.Message();
    EXPECT_NE(end.Message().find("incomplete"), std::string::npos) << end.Message();
    EXPECT_NE(end.Message().find(failed.Message()), std::string::npos) << end.Message();

    TSession session;
    ASSERT_TRUE(ReadSession(path, session).IsOk());
    EXPECT_EQ(Formatted(session.Actions()), (std::vector<std::string>{"10:food:300,300"}));
    EXPECT_NE(session.CutShort.find("'2730:coun'"), std::string::npos) << session.CutShort;
}

} // namespace
