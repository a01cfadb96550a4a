// One scenario, one pinned hash, every way there is to reach the scenario's end. Whatever path a
// run takes (straight, cut by a saved state, replayed from a session, moved about on the timeline,
// on another thread, watched by every overlay, as one run of a sweep, driven by the window's run
// controller, or by the runner's process), it must end in the same state to the last bit.
//
// Every tool and every entry over 2000 frames, with a food heap and a nest close enough for ants
// to carry food home (about 2000 loads arrive). The hash pins where it all ends on this platform
// (x86-64, the distribution's compiler and C library).
//
// When behaviour changes on purpose, take the new values from this test's failure messages, or
// run from the build folder, all on one line,
//   bin/antsim-run --data bin --ticks 2000 --dump d.csv --landmarks l.csv --save-state s.antstate
//     --at 0:food:300,300 --at 0:nest:420,300 --at 0:stone:360,250 --at 0:food:60,60
//     --at 150:track:400,300 --at 150:scare:360,300 --at 300:count:2600 --at 300:craziness:0.3
//     --at 500:food:250,350 --at 500:speed:1.5 --at 700:remove:60,60 --at 700:count:1800
//     --at 900:craziness:0.2 --at 900:speed:1
//     --at 1100:stone:500,320 --at 1100:nest:200,250 --at 1500:track:400,300
//     --at 1500:scare:300,300 --at 1800:remove:360,250
// (the script's refused entries, 900:speed:abc and 900:count:xyz, left out: --at refuses them, and
// they change nothing), then `cat d.csv l.csv | sha256sum` and `sha256sum s.antstate`, change both
// in one commit of its own, and say in its message why the values moved.

#include "app/run_controller.h"
#include "simulation/action_check.h"
#include "simulation/playback.h"
#include "simulation/session.h"
#include "simulation/session_recorder.h"
#include "simulation/session_start.h"
#include "simulation/timeline.h"
#include "simulation/world.h"
#include "tests/test_support.h"
#include "tools/run_output.h"
#include "tools/sweep_run.h"
#include "view/ant_inspector.h"
#include "view/mark_history.h"
#include "view/overlays.h"
#include "view/series.h"

#include <QCryptographicHash>
#include <QProcess>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace antsim;

namespace {

const std::vector<std::string> kScript{
    "0:food:300,300",     "0:nest:420,300",    "0:stone:360,250",     "0:food:60,60",
    "150:track:400,300",  "150:scare:360,300", "300:count:2600",      "300:craziness:0.3",
    "500:food:250,350",   "500:speed:1.5",     "700:remove:60,60",    "700:count:1800",
    "900:speed:abc",      "900:count:xyz",     "900:craziness:0.2",   "900:speed:1",
    "1100:stone:500,320", "1100:nest:200,250", "1500:track:400,300",  "1500:scare:300,300",
    "1800:remove:360,250",
};
constexpr int64_t kFrames = 2000;
/// Of the ants' and the landmarks' CSV files (`--dump`, `--landmarks`) at the end.
const std::string kPinnedHash = "be1710a9e8c9e96b3a19429c77fb21bb633dc923961d7ed625f1d95868efc4b7";
/// Of the saved state (`--save-state`) at the end.
const std::string kPinnedStateHash = "6d334ee5cf310ffb8e843d5de7c9835366b3aecf4520a7325c7f6508c01584db";
/// The runner's counters at the end: the last row of `--series s.csv --every 500`.
const std::string kPinnedSeriesRow = "2000,3485,2080,0,1705830,479880,1800,1163,557,80,1052,2,16953";

std::string Sha256(const std::string& bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromStdString(bytes));
    return hash.result().toHex().toStdString();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<TAction> Script(int64_t from = 0)
{
    std::vector<TAction> actions;
    for (const std::string& text : kScript) {
        const TResult<TAction> action = ParseAction(text);
        EXPECT_TRUE(action) << action.Message();
        if (action && action->Frame >= from)
            actions.push_back(*action);
    }
    return actions;
}

TWorldPicturesPtr Pictures()
{
    static const TWorldPicturesPtr pictures = [] {
        TWorldPicturesPtr loaded;
        const TStatus status = LoadWorldPictures(GeneratedDataDir().string(), loaded);
        EXPECT_TRUE(status.IsOk()) << status.Message();
        return loaded;
    }();
    return pictures;
}

/// Where a path ends: the ants' and landmarks' CSV, and the saved state; for the runner, the last
/// row of its series too.
struct TEnd {
    std::string Csv;
    std::string State;
    std::string SeriesRow;
};

TEnd EndOf(const TWorld& world) { return {AntsCsv(world) + LandmarksCsv(world), world.SaveState(), {}}; }

TEnd Straight()
{
    TWorld world;
    world.Create(Pictures());
    TPlayback playback(Script());
    EXPECT_TRUE(PlayTo(world, playback, kFrames).IsOk());
    return EndOf(world);
}

TEnd CutBySavedState()
{
    constexpr int64_t kCut = 1200;
    std::string saved;
    {
        TWorld first;
        first.Create(Pictures());
        TPlayback playback(Script());
        EXPECT_TRUE(PlayTo(first, playback, kCut - 1).IsOk());
        first.Step(); // up to the cut, before its actions: as the runner saves it
        saved = first.SaveState();
    }
    TWorld second;
    second.Pictures = Pictures();
    const TStatus loaded = second.LoadState(saved, "half");
    EXPECT_TRUE(loaded.IsOk()) << loaded.Message();
    TPlayback rest(Script(kCut));
    EXPECT_TRUE(PlayTo(second, rest, kFrames).IsOk());
    return EndOf(second);
}

// Recorded as the window records (a timeline, its recorder), read back as a file, replayed.
TEnd ReplayedFromSession()
{
    std::string text;
    {
        TWorld world;
        world.Create(Pictures());
        TTimeline timeline(world);
        TSessionRecorder recorder;
        EXPECT_TRUE(recorder.Begin(world).IsOk());
        timeline.Observer = [&](const TTimelineEvent& event) { EXPECT_TRUE(recorder.Observe(event).IsOk()); };
        timeline.Restart();
        TPlayback playback(Script());
        for (;;) {
            playback.TakeDue(world.Frame, [&](const TAction& action) { timeline.Record(action); });
            if (world.Frame == kFrames)
                break;
            timeline.StepForward();
        }
        text = FormatSession(recorder.SessionFor("scenario.antsession", world.Frame));
    }
    TSession session;
    EXPECT_TRUE(ParseSession(text, "scenario.antsession", session).IsOk());
    TWorld world;
    world.Pictures = Pictures();
    EXPECT_TRUE(StartSession(session, world).IsOk());
    TPlayback playback(session.Actions());
    EXPECT_TRUE(PlayTo(world, playback, session.EndFrame()).IsOk());
    return EndOf(world);
}

// Recorded on a timeline with detours: a jump back and a replay through recorded actions, and
// single frames back and forth, after which the run goes on.
TEnd WithDetoursOnTheTimeline()
{
    TWorld world;
    world.Create(Pictures());
    TTimeline timeline(world);
    timeline.Restart();
    TPlayback playback(Script());
    bool jumped = false, stepped = false;
    for (;;) {
        playback.TakeDue(world.Frame, [&](const TAction& action) { timeline.Record(action); });
        if (world.Frame == kFrames)
            break;
        if (world.Frame == 1250 && !jumped) {
            jumped = true;
            timeline.GoTo(1080); // behind the actions at 1100, which are replayed on the way back
            timeline.GoTo(1250);
        }
        if (world.Frame == 1800 && !stepped) {
            stepped = true;
            timeline.GoTo(1799);
            timeline.GoTo(1798);
            timeline.StepForward();
            timeline.StepForward();
        }
        timeline.StepForward();
    }
    return EndOf(world);
}

TEnd OnASecondThread()
{
    TEnd end;
    std::thread([&end] { end = Straight(); }).join();
    return end;
}

// Every overlay gathering and drawing, the marked ants followed, samples taken and the inspector
// filled, after every frame.
TEnd WithEveryOverlayOn()
{
    TWorld world;
    world.Create(Pictures());
    TOverlays overlays;
    for (const TOverlay overlay : {TOverlay::Activity, TOverlay::Traffic, TOverlay::News})
        overlays.SetEnabled(overlay, true);
    TMarkHistory marks;
    TAntInspector inspector;
    std::vector<TSeriesSample> samples;
    QImage shown;
    TPlayHooks hooks;
    hooks.AtFrame = [&](const TWorld& at) {
        marks.Update(at);
        world.Compose();
        overlays.Compose(at.Picture(), at, marks.Last(), shown);
        inspector.ShowAnt(at, marks.Last());
        samples.push_back(TakeSample(at));
        return TStatus::Ok();
    };
    hooks.Stepped = [&](const TWorld& at) { overlays.Observe(at); };
    TPlayback playback(Script());
    EXPECT_TRUE(PlayTo(world, playback, kFrames, hooks).IsOk());
    return EndOf(world);
}

TEnd AsOneRunOfASweep()
{
    TSweepSetup setup;
    setup.Pictures = Pictures();
    setup.Ticks = kFrames;
    setup.Actions = Script();
    TSweepGrid grid;
    grid.Seeds = {0};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> frames{0};
    TWorld world;
    EXPECT_TRUE(PlaySweepRun(setup, grid, grid.Run(0), world, stop, frames).has_value());
    return EndOf(world);
}

// As the window runs it: the frame loop turning at 60 frames a second on the controller's clock,
// one frame a turn, every picture composed, the user's actions taken as their frames are shown.
TEnd DrivenByTheRunController()
{
    TRunController run;
    TRunController::TClock::time_point now{};
    run.Clock = [&now] { return now; };
    run.Create(Pictures());
    run.SetRate(60);
    const auto period = std::chrono::nanoseconds(16'666'667);
    TPlayback playback(Script());
    for (;;) {
        playback.TakeDue(run.World().Frame, [&](const TAction& action) { run.Act(action); });
        if (run.World().Frame == kFrames)
            break;
        now += period;
        EXPECT_EQ(run.Turn(true).Stepped, 1);
    }
    return EndOf(run.World());
}

// The runner's process, straight and from the session it recorded.
TEnd ByTheRunner(bool fromItsSession)
{
    TTempDir dir;
    const auto path = [&dir](const char* name) { return QString::fromStdString((dir.path() / name).string()); };
    const auto run = [&](QStringList args) {
        args << "--data" << QString::fromStdString(GeneratedDataDir().string()) << "--dump" << path("d.csv")
             << "--landmarks" << path("l.csv") << "--save-state" << path("s.antstate");
        QProcess process;
        process.start(QStringLiteral(ANTSIM_RUN_PATH), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    QStringList straight{"--ticks", QString::number(kFrames), "--series", path("series.csv"), "--every", "500"};
    // --at refuses before the run an action the world would refuse; such an entry changes nothing
    // and draws no random number, so the run without the script's refused ones ends alike.
    TWorld probe;
    probe.Create(Pictures());
    for (const std::string& action : kScript)
        if (CheckAction(probe, *ParseAction(action)))
            straight << "--at" << QString::fromStdString(action);
    if (fromItsSession) {
        run(straight << "--record" << path("r.antsession"));
        run({"--session", path("r.antsession")});
    } else {
        run(straight);
    }
    std::string series = ReadFile(dir.path() / "series.csv");
    series.pop_back(); // its line feed
    return {ReadFile(dir.path() / "d.csv") + ReadFile(dir.path() / "l.csv"), ReadFile(dir.path() / "s.antstate"),
            series.substr(series.rfind('\n') + 1)};
}

struct TPath {
    const char* name;
    std::function<TEnd()> reach;
};

class DeterminismTest : public ::testing::TestWithParam<TPath> {};

TEST_P(DeterminismTest, EveryPathEndsInThePinnedState)
{
    const TEnd end = GetParam().reach();
    EXPECT_EQ(Sha256(end.Csv), kPinnedHash);
    EXPECT_EQ(Sha256(end.State), kPinnedStateHash);
    if (!end.SeriesRow.empty()) {
        EXPECT_EQ(end.SeriesRow, kPinnedSeriesRow)
            << "frame,pickups,deliveries,heaps_eaten,stops,news_passed,ants,walking,resting,loading,carrying,heaps,"
               "food_left";
    }
}

void PrintTo(const TPath& path, std::ostream* out) { *out << path.name; }

INSTANTIATE_TEST_SUITE_P(Paths, DeterminismTest,
                         ::testing::Values(TPath{"Straight", Straight},
                                           TPath{"CutBySavedState", CutBySavedState},
                                           TPath{"ReplayedFromSession", ReplayedFromSession},
                                           TPath{"WithDetoursOnTheTimeline", WithDetoursOnTheTimeline},
                                           TPath{"OnASecondThread", OnASecondThread},
                                           TPath{"WithEveryOverlayOn", WithEveryOverlayOn},
                                           TPath{"AsOneRunOfASweep", AsOneRunOfASweep},
                                           TPath{"DrivenByTheRunController", DrivenByTheRunController},
                                           TPath{"ByTheRunner", [] { return ByTheRunner(false); }},
                                           TPath{"ByTheRunnerFromItsSession", [] { return ByTheRunner(true); }}),
                         [](const ::testing::TestParamInfo<TPath>& row) { return std::string(row.param.name); });

} // namespace
