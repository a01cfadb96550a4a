// The run controller without any widget: pacing on a made-up clock, pausing, moving in time,
// playing a session back, what its listeners hear, and failures.

#include "app/run_controller.h"

#include "simulation/playback.h"
#include "simulation/session.h"
#include "tests/test_support.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace antsim;

namespace {

using namespace std::chrono_literals;

TWorldPicturesPtr TRunControllerTestPictures()
{
    static const TWorldPicturesPtr pictures = [] {
        TWorldPicturesPtr loaded;
        EXPECT_TRUE(LoadWorldPictures(GeneratedDataDir().string(), loaded).IsOk());
        return loaded;
    }();
    return pictures;
}

// Everything the controller says, in order, as short words.
class TRecordingListener : public TRunListener {
public:
    std::vector<std::string> heard;
    std::vector<TStatus> failures;
    bool throwOnStep = false;

    void FrameStepped(const TWorld& world) override
    {
        heard.push_back("step " + std::to_string(world.Frame));
        if (throwOnStep) {
            throwOnStep = false;
            throw std::runtime_error("a listener failed");
        }
    }
    void Moved(const TWorld& world) override { heard.push_back("moved " + std::to_string(world.Frame)); }
    void Acted(const TWorld&, const TAction& action, bool taken) override
    {
        heard.push_back(FormatAction(action) + (taken ? "" : " refused"));
    }
    void FrameShown(const TWorld& world) override { heard.push_back("shown " + std::to_string(world.Frame)); }
    void Notice(TRunNotice notice, int64_t frame) override
    {
        heard.push_back(std::string(notice == TRunNotice::SessionOpened     ? "opened "
                                    : notice == TRunNotice::SessionReplayed ? "replayed "
                                    : notice == TRunNotice::SessionCutShort ? "cut short at line "
                                                                            : "last frame ") +
                        std::to_string(frame));
    }
    void Failed(const TStatus& status) override { failures.push_back(status); }
};

class RunControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.Clock = [this] { return now; };
        run.AddListener(&listener);
        ASSERT_TRUE(run.Create(GeneratedDataDir().string()).IsOk());
        listener.heard.clear();
    }

    TAction Press(int tool, int x, int y)
    {
        TAction press;
        press.Tool = tool;
        press.X = x;
        press.Y = y;
        return press;
    }

    TAction Entry(TAction::TKind kind, std::string text)
    {
        TAction entry;
        entry.Kind = kind;
        entry.Text = std::move(text);
        return entry;
    }

    TRunController::TClock::time_point now{};
    TRunController run;
    TRecordingListener listener;
};

TEST_F(RunControllerTest, TurnsStepTheFramesDueAtTheRateAndComposeOnlyWhenWanted)
{
    EXPECT_EQ(run.Rate(), kDefaultRunRate);
    // The pace started at Create; nothing is due until a period has passed.
    EXPECT_EQ(run.Turn(true).Stepped, 0);
    now += 50ms; // three frames at 60 a second, two of them caught up at most
    const TRunController::TTurn turn = run.Turn(false);
    EXPECT_EQ(turn.Stepped, kMaxCatchUpFrames);
    ASSERT_TRUE(turn.Wait.has_value());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"step 1", "step 2"})) << "nothing composed unwanted";
    now += 17ms;
    EXPECT_EQ(run.Turn(true).Stepped, 1);
    EXPECT_EQ(listener.heard.back(), "shown 3");
    EXPECT_EQ(run.FramesStepped(), 3u);

    run.SetPaused(true);
    now += 1s;
    const TRunController::TTurn paused = run.Turn(true);
    EXPECT_EQ(paused.Stepped, 0);
    EXPECT_FALSE(paused.Wait.has_value()) << "a paused run asks for no further turn";
    EXPECT_EQ(run.World().Frame, 3);

    // As fast as possible: back to back until the next picture is due, on the clock.
    run.SetPaused(false);
    run.SetRate(kAsFastAsPossible);
    int64_t calls = 0;
    run.Clock = [this, &calls] { return now + (++calls >= 5 ? 1s : 0s); };
    EXPECT_GE(run.Turn(true).Stepped, 1);
    EXPECT_TRUE(run.Turn(true).Wait.has_value());
}

TEST_F(RunControllerTest, MovesInTimeAreOnlyForAPausedRunAndTellWhereTheyLand)
{
    run.StepForwardOnce();
    EXPECT_EQ(run.World().Frame, 0) << "no single steps while the frames run";
    run.SetPaused(true);
    listener.heard.clear();
    run.StepForwardOnce();
    run.StepForwardOnce();
    run.StepBackOnce();
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"step 1", "moved 1", "shown 1", "step 2", "moved 2", "shown 2", "moved 1",
                                        "shown 1"}));
    run.GoTo(40);
    EXPECT_EQ(run.World().Frame, 40);
    EXPECT_EQ(run.Timeline().LastFrame(), 40);
    const std::string at40 = run.World().SaveState();
    run.GoTo(10);
    run.GoTo(40);
    EXPECT_TRUE(run.World().SaveState() == at40);
    run.Reset();
    EXPECT_EQ(run.World().Frame, 0);
    EXPECT_TRUE(run.Paused()) << "a reset keeps the run paused";
}

TEST_F(RunControllerTest, ActionsAreTakenAtTheFrameShownAndRefusedEntriesChangeNothing)
{
    run.SetPaused(true);
    run.GoTo(5);
    listener.heard.clear();
    TAction stone = Press(kToolObstacle, 300, 300);
    stone.Frame = 999; // ignored: it applies now
    EXPECT_TRUE(run.Act(stone));
    EXPECT_FALSE(run.Act(Entry(TAction::TKind::Count, "abc")));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"5:stone:300,300", "shown 5", "5:count:abc refused", "shown 5"}));
    EXPECT_EQ(run.World().Landmarks().size(), 1u);
    EXPECT_EQ(run.World().Ants.size(), size_t(kInitialAntCount));
}

TEST_F(RunControllerTest, ASessionPlaysBackAtItsFramesAndPausesAtItsEnd)
{
    TTempDir dir;
    const std::string path = (dir.path() / "s.antsession").string();
    {
        // What a user did: a heap at 0, a count at 20, the end at 30.
        run.SetPaused(true);
        ASSERT_TRUE(run.Act(Press(kToolFood, 300, 300)));
        run.GoTo(20);
        ASSERT_TRUE(run.Act(Entry(TAction::TKind::Count, "500")));
        run.GoTo(30);
        ASSERT_TRUE(run.SaveSession(path).IsOk());
    }
    const std::string end = run.World().SaveState();
    run.Reset();
    run.SetPaused(false);
    listener.heard.clear();

    ASSERT_TRUE(run.OpenSession(path).IsOk());
    EXPECT_TRUE(run.Replaying());
    EXPECT_EQ(listener.heard.at(1), "opened 30");
    // The loop runs it on as the pace allows; at the end it pauses, where the session ended.
    for (int i = 0; i < 100 && run.Running(); ++i) {
        now += 40ms;
        run.Turn(false);
    }
    EXPECT_FALSE(run.Replaying());
    EXPECT_TRUE(run.Paused());
    EXPECT_EQ(run.World().Frame, 30);
    EXPECT_TRUE(run.World().SaveState() == end);
    EXPECT_EQ(listener.heard.back(), "replayed 30");

    // Acting before the end stops the playback there: what was still to come is dropped.
    ASSERT_TRUE(run.OpenSession(path).IsOk());
    run.GoTo(10);
    EXPECT_TRUE(run.Replaying());
    run.Act(Press(kToolObstacle, 200, 200));
    EXPECT_FALSE(run.Replaying());
    run.GoTo(30);
    EXPECT_EQ(run.World().Ants.size(), size_t(kInitialAntCount)) << "the count at 20 never came";

    // A last line cut short (a full disk) is left out, and the listeners hear which line it was.
    {
        std::ofstream cut(path, std::ios::app);
        cut << "31:count:12";
    }
    listener.heard.clear();
    ASSERT_TRUE(run.OpenSession(path).IsOk());
    EXPECT_NE(std::find_if(listener.heard.begin(), listener.heard.end(),
                           [](const std::string& h) { return h.starts_with("cut short at line "); }),
              listener.heard.end())
        << ::testing::PrintToString(listener.heard);
}

TEST_F(RunControllerTest, AFailedFrameStopsTheFramesUntilResumed)
{
    listener.throwOnStep = true;
    now += 20ms;
    const TRunController::TTurn turn = run.Turn(true);
    EXPECT_FALSE(turn.Wait.has_value());
    EXPECT_FALSE(run.Running());
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].Message(), "a listener failed");
    run.Resume();
    EXPECT_TRUE(run.Running());
    now += 20ms;
    EXPECT_EQ(run.Turn(true).Stepped, 1);
}

TEST_F(RunControllerTest, ARecordingThatFailedFailsAgainWhenFinished)
{
    TTempDir dir;
    const std::string path = (dir.path() / "r.antsession").string();
    ASSERT_TRUE(run.RecordTo(path).IsOk());
    run.SetPaused(true);
    run.Act(Press(kToolFood, 300, 300));
    EXPECT_TRUE(listener.failures.empty());
    {
        // The disk is full from here on: no file of this process may grow.
        const auto size = rlim_t(std::filesystem::file_size(path));
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        full.rlim_cur = size;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        run.Act(Press(kToolNest, 400, 300));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, oldHandler);
    }
    ASSERT_EQ(listener.failures.size(), 1u) << "the user hears of it at once";
    run.Act(Press(kToolNest, 420, 300));
    const TStatus finished = run.FinishRecording();
    EXPECT_FALSE(finished.IsOk()) << "and again at the end, whatever came after";
    EXPECT_EQ(finished.Message(), listener.failures[0].Message());
}

// The picture of the last frame beside a recording: on a full disk the earlier picture keeps every
// byte and the failure says why.
TEST_F(RunControllerTest, TheLastFramesPictureOnAFullDiskKeepsTheEarlierOneAndSaysWhy)
{
    TTempDir dir;
    const std::string path = (dir.path() / "r.antsession").string();
    dir.Write("r.antsession.png", "earlier");
    ASSERT_TRUE(run.RecordTo(path).IsOk());
    run.SetPaused(true);
    run.Act(Press(kToolFood, 300, 300));
    TStatus finished = TStatus::Ok();
    {
        // Room for the recording's end line, not for a picture.
        const TFullDisk full(rlim_t(std::filesystem::file_size(path)) + 64);
        finished = run.FinishRecording();
    }
    EXPECT_FALSE(finished.IsOk());
    EXPECT_NE(finished.Message().find(path + ".png"), std::string::npos) << finished.Message();
    EXPECT_NE(finished.Message().find("File too large"), std::string::npos) << finished.Message();
    EXPECT_EQ(FileBytes(dir.path() / "r.antsession.png"), "earlier");
}

// Forked at frame 60 and run in lockstep, each future ends exactly where a straight run with its
// own actions ends, whichever pane was acted on and however the time controls went meanwhile.
TEST_F(RunControllerTest, TwoFuturesInLockstepEachEndAsAStraightRunWithTheirActions)
{
    run.SetPaused(true);
    ASSERT_TRUE(run.Act(Press(kToolFood, 300, 300)));
    ASSERT_TRUE(run.Act(Press(kToolNest, 420, 300)));
    run.GoTo(60);
    TRunController other;
    TRecordingListener otherHeard;
    other.AddListener(&otherHeard);
    ASSERT_TRUE(other.ForkFrom(run).IsOk());
    EXPECT_TRUE(other.World().SaveState() == run.World().SaveState());
    EXPECT_TRUE(other.Paused());
    run.Pair(&other);

    run.GoTo(70);
    EXPECT_EQ(other.World().Frame, 70) << "the partner follows every move";
    ASSERT_TRUE(other.Act(Entry(TAction::TKind::Count, "1500")));
    run.GoTo(80);
    ASSERT_TRUE(run.Act(Press(kToolObstacle, 360, 300)));
    for (int i = 0; i < 3; ++i)
        run.StepForwardOnce();
    run.StepBackOnce();
    run.GoTo(65); // behind both branches' actions, which each timeline replays on the way back
    run.GoTo(10);
    EXPECT_EQ(run.World().Frame, 60) << "not back before the fork";
    EXPECT_EQ(other.World().Frame, 60);
    run.GoTo(100);
    ASSERT_TRUE(other.Act(Press(kToolScare, 350, 300)));
    run.SetPaused(false);
    EXPECT_FALSE(other.Paused());
    while (run.World().Frame < 150) {
        now += 16ms;
        run.Turn(true);
    }
    run.SetPaused(true);
    run.GoTo(150);
    EXPECT_EQ(other.World().Frame, 150);
    EXPECT_NE(otherHeard.heard.size(), 0u) << "the partner's listeners hear its own frames";

    const auto straight = [](std::vector<std::string> script) {
        TWorld world;
        world.Create(TRunControllerTestPictures());
        std::vector<TAction> actions;
        for (const std::string& text : script) {
            actions.push_back(*ParseAction(text));
        }
        TPlayback playback(actions);
        EXPECT_TRUE(PlayTo(world, playback, 150).IsOk());
        return world.SaveState();
    };
    EXPECT_TRUE(run.World().SaveState() == straight({"0:food:300,300", "0:nest:420,300", "80:stone:360,300"}));
    EXPECT_TRUE(other.World().SaveState() ==
                straight({"0:food:300,300", "0:nest:420,300", "70:count:1500", "100:scare:350,300"}));
    run.Pair(nullptr);
}

TEST_F(RunControllerTest, FramesSteppedOffTheThreadTakeActionsBetweenFramesAsAStraightRunDoes)
{
    // The window's way: each frame steps off this thread while this thread acts. An entry waits
    // for the frame under way and applies before the next; a press is posted and applies there
    // too, without waiting. The run ends as a straight run (and a replay of its session) with the
    // same actions at the frames recorded, and so does its second future.
    std::atomic<int> ended{0};
    run.StepOffThread([&ended] { ++ended; });
    run.SetRate(kAsFastAsPossible);
    TRunController other;
    TRecordingListener otherHeard;
    other.AddListener(&otherHeard);
    struct TStep {
        uint64_t afterFrames;
        TRunController* run; // the second future when it is forked at frame 60
        TAction action;
    };
    const std::vector<TStep> script = {
        {5, &run, Press(kToolFood, 300, 300)},
        {6, &run, Press(kToolNest, 420, 300)},
        {20, &run, Entry(TAction::TKind::Count, "1500")},
        {40, &run, Press(kToolObstacle, 360, 300)},
        {70, &other, Entry(TAction::TKind::Speed, "3")},
        {75, &run, Press(kToolScare, 350, 300)},
        {90, &other, Press(kToolObstacle, 330, 310)},
    };
    size_t next = 0;
    while (next < script.size() || run.FramesStepped() < 120) {
        run.Turn(true);
        if (run.FramesStepped() >= 60 && !run.Partner()) {
            ASSERT_TRUE(other.ForkFrom(run).IsOk());
            run.Pair(&other);
            continue;
        }
        if (next == script.size() || !run.Stepping() || run.FramesStepped() < script[next].afterFrames)
            continue;
        const uint64_t underWay = run.FramesStepped() + 1; // no moves in time: frames stepped = frame
        if (script[next].action.Kind == TAction::TKind::Press) {
            script[next].run->Post(script[next].action);
            EXPECT_TRUE(run.Stepping()) << "a posted press waits for nothing";
            run.Settle();
        } else {
            ASSERT_TRUE(script[next].run->Act(script[next].action));
        }
        TAction expected = script[next].action;
        expected.Frame = int64_t(underWay);
        const TRecordingListener& heard = script[next].run == &run ? listener : otherHeard;
        EXPECT_EQ(heard.heard.back(), FormatAction(expected)) << "taken after the frame under way";
        ++next;
    }
    run.SetPaused(true);
    EXPECT_FALSE(run.Stepping());
    EXPECT_GE(ended, 120);
    run.GoTo(150);
    ASSERT_EQ(other.World().Frame, 150);

    const auto taken = [](const TRecordingListener& heard) {
        std::vector<TAction> actions;
        for (const std::string& text : heard.heard)
            if (TResult<TAction> action = ParseAction(text))
                actions.push_back(*action);
        return actions;
    };
    const auto straight = [](std::vector<TAction> actions) {
        TWorld world;
        world.Create(TRunControllerTestPictures());
        TPlayback playback(actions);
        EXPECT_TRUE(PlayTo(world, playback, 150).IsOk());
        return world.SaveState();
    };
    std::vector<TAction> firstActions = taken(listener);
    ASSERT_EQ(firstActions.size(), 5u);
    std::vector<TAction> secondActions(firstActions.begin(), firstActions.begin() + 4); // the shared past
    for (const TAction& action : taken(otherHeard))
        secondActions.push_back(action);
    EXPECT_TRUE(run.World().SaveState() == straight(firstActions));
    EXPECT_TRUE(other.World().SaveState() == straight(secondActions));

    // Its session, replayed on this thread, ends there too.
    TTempDir dir;
    const std::string path = (dir.path() / "off.antsession").string();
    ASSERT_TRUE(run.SaveSession(path).IsOk());
    TRunController replay;
    replay.Clock = [this] { return now; };
    replay.Create(TRunControllerTestPictures());
    replay.SetRate(kAsFastAsPossible);
    ASSERT_TRUE(replay.OpenSession(path).IsOk());
    while (replay.Running())
        replay.Turn(false);
    EXPECT_EQ(replay.World().Frame, 150);
    EXPECT_TRUE(replay.World().SaveState() == run.World().SaveState());
    run.Pair(nullptr);
}

} // namespace
