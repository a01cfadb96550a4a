// The timeline: going to any frame, one frame back, a reset and a cut all land on the state a
// straight run has there, to the bit, whatever snapshots were kept or thinned out on the way; the
// observer hears every record, cut and reset; the snapshots keep to their budget.

#include "simulation/timeline.h"

#include "simulation/world.h"
#include "tests/simulation/world_checks.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace antsim;

namespace {

// A few hundred ants keep the runs short; every kind of action, spread over the run.
const char* const kScript[] = {
    "0:count:400",      "0:food:300,300",    "0:nest:420,300",    "0:stone:360,250",
    "40:track:400,300", "40:scare:360,300",  "90:count:450",      "90:craziness:0.3",
    "130:food:250,350", "130:speed:abc",     "170:remove:360,250", "170:speed:1.5",
    "210:count:380",    "250:stone:500,320",
};
constexpr int64_t kEnd = 300;

std::vector<TAction> Script()
{
    std::vector<TAction> actions;
    for (const char* text : kScript) {
        actions.push_back(*ParseAction(text));
    }
    return actions;
}

// The run without a timeline: actions applied before their frames, as the runner does.
std::map<int64_t, std::string> StraightRunStates(const std::vector<TAction>& script, int64_t end)
{
    TWorld world;
    world.Create(GeneratedPictures());
    std::map<int64_t, std::string> states;
    for (;;) {
        for (const TAction& action : script)
            if (action.Frame == world.Frame)
                world.Apply(action);
        states[world.Frame] = world.SaveState();
        if (world.Frame == end)
            return states;
        world.Step();
    }
}

const std::map<int64_t, std::string>& Reference()
{
    static const std::map<int64_t, std::string> states = StraightRunStates(Script(), kEnd);
    return states;
}

class TimelineTest : public ::testing::Test {
protected:
    // A timeline whose budget holds about `snapshots` snapshots of the script's world, taking a
    // near snapshot after every `nearTime` of stepping.
    void Start(size_t snapshots = 1000, std::chrono::nanoseconds nearTime = kNearReplayTime)
    {
        TWorld probe;
        probe.Create(GeneratedPictures());
        probe.EnterCount("450");
        budget = snapshots * probe.SaveState().size();
        world.Create(GeneratedPictures());
        timeline = std::make_unique<TTimeline>(world, budget, nearTime);
        timeline->Observer = [this](const TTimelineEvent& e) { events.push_back(e); };
        timeline->Restart();
        events.clear();
    }

    // Runs the script to `end` as the window does: the actions recorded at their frames, those
    // at `end` included.
    void RunScript(int64_t end)
    {
        const std::vector<TAction> script = Script();
        for (;;) {
            for (const TAction& action : script)
                if (action.Frame == world.Frame)
                    timeline->Record(action);
            if (world.Frame == end)
                return;
            timeline->StepForward();
        }
    }

    void ExpectAt(int64_t frame)
    {
        ASSERT_EQ(world.Frame, frame);
        EXPECT_TRUE(world.SaveState() == Reference().at(frame)) << "frame " << frame;
    }

    TWorld world;
    size_t budget = 0;
    std::unique_ptr<TTimeline> timeline;
    std::vector<TTimelineEvent> events;
};

} // namespace

// Jumps back and forth, single frames back, and a jump past the end: with a generous budget, and
// with a near snapshot at every frame in a budget so small that keyframes are thinned out and
// near snapshots evicted along the way.
TEST_F(TimelineTest, GoToLandsOnTheStateTheRunHadThere)
{
    struct Case {
        size_t snapshots;
        std::chrono::nanoseconds nearTime;
    };
    for (const Case& c : {Case{1000, kNearReplayTime}, Case{12, std::chrono::nanoseconds(0)}}) {
        SCOPED_TRACE(c.snapshots);
        Start(c.snapshots, c.nearTime);
        RunScript(250);
        events.clear();
        ExpectAt(250);
        if (c.nearTime.count() == 0) {
            EXPECT_GT(timeline->KeyframeInterval(), kFirstKeyframeInterval);
            EXPECT_GT(timeline->NearSnapshotCount(), 0u);
        }
        EXPECT_EQ(timeline->LastFrame(), 250);
        for (const int64_t frame : {0, 130, 129, 128, 40, 41, 249, 90, 210, 1, 0, 170, 169, 168}) {
            EXPECT_EQ(timeline->GoTo(frame), frame);
            ExpectAt(frame);
            ExpectMapConsistent(world);
        }
        EXPECT_EQ(timeline->LastFrame(), 250) << "going back drops nothing";
        // Beyond the end the run goes on, with the actions recorded so far.
        EXPECT_EQ(timeline->GoTo(kEnd), kEnd);
        EXPECT_EQ(timeline->LastFrame(), kEnd);
        EXPECT_EQ(timeline->GoTo(-5), 0);
        ExpectAt(0);
        EXPECT_TRUE(events.empty()) << "moving about records nothing";
    }
}

TEST_F(TimelineTest, SnapshotsKeepToTheirBudgetThinnedOutEvenly)
{
    Start(12, std::chrono::nanoseconds(0));
    RunScript(kEnd);
    EXPECT_LE(timeline->SnapshotBytes(), budget);
    EXPECT_GT(timeline->KeyframeInterval(), kFirstKeyframeInterval) << "the budget should have forced a thinning";
    EXPECT_GE(timeline->KeyframeCount(), 2u);
    // Going to every frame of the run replays at most one interval; what is reached is exact.
    for (int64_t frame = kEnd; frame >= 0; frame -= 23) {
        timeline->GoTo(frame);
        ExpectAt(frame);
    }
}

// Acting at an earlier frame drops the later actions and frames, as typing after an undo; the run
// then goes on as a straight run of the actions kept plus the new one.
TEST_F(TimelineTest, ActionBehindTheEndCutsTheLaterFramesAndTheRunGoesOnFromThere)
{
    Start();
    RunScript(kEnd);
    timeline->GoTo(130);
    events.clear();
    const TAction nest = *ParseAction("0:nest:200,200");
    EXPECT_TRUE(timeline->Record(nest));

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, TTimelineEvent::TKind::Cut);
    EXPECT_EQ(events[0].Frame, 130);
    EXPECT_EQ(events[1].Kind, TTimelineEvent::TKind::Record);
    EXPECT_EQ(events[1].Frame, 130);
    EXPECT_EQ(FormatAction(events[1].Action), "130:nest:200,200");
    EXPECT_EQ(timeline->LastFrame(), 130);

    std::vector<TAction> kept;
    for (const TAction& action : Script())
        if (action.Frame <= 130)
            kept.push_back(action);
    kept.push_back(events[1].Action);
    EXPECT_EQ(timeline->Actions(), kept);

    const std::map<int64_t, std::string> branch = StraightRunStates(kept, 220);
    for (int step = 0; step < 90; ++step)
        timeline->StepForward();
    EXPECT_TRUE(world.SaveState() == branch.at(220));
    timeline->GoTo(131);
    EXPECT_TRUE(world.SaveState() == branch.at(131)) << "the old frames after the cut are gone";
}

TEST_F(TimelineTest, RefusedEntryIsRecordedAndChangesNothing)
{
    Start();
    timeline->StepForward();
    const std::string before = world.SaveState();
    EXPECT_FALSE(timeline->Record(*ParseAction("0:speed:0")));
    EXPECT_FALSE(timeline->Record(*ParseAction("0:count:-3")));
    EXPECT_TRUE(world.SaveState() == before);
    ASSERT_EQ(timeline->Actions().size(), 2u);
    EXPECT_EQ(FormatAction(timeline->Actions()[0]), "1:speed:0");
    EXPECT_TRUE(timeline->Record(*ParseAction("0:speed:2")));
    EXPECT_EQ(world.Settings.Speed, 2.0f);
}

// Behind the end of the run a refused entry changes nothing and so cuts nothing: it is not
// recorded, and every later frame stays. Whatever the world refuses, the timeline knows up front.
TEST_F(TimelineTest, RefusedEntryBehindTheEndCutsNothing)
{
    Start();
    RunScript(40);
    const std::vector<TAction> actions = timeline->Actions();
    timeline->GoTo(20);
    for (const char* refused : {"0:count:abc", "0:craziness:x", "0:speed:0", "0:speed:1e30", "0:count:-3"}) {
        SCOPED_TRACE(refused);
        const TAction entry = *ParseAction(refused);
        EXPECT_FALSE(world.Takes(entry));
        EXPECT_FALSE(timeline->Record(entry));
        EXPECT_EQ(timeline->LastFrame(), 40);
    }
    EXPECT_EQ(timeline->Actions(), actions);
    timeline->GoTo(40);
    ExpectAt(40);
    EXPECT_TRUE(world.Takes(*ParseAction("0:speed:2")));
    EXPECT_TRUE(world.Takes(*ParseAction("0:stone:1,1"))) << "every press is taken";
}

// A reset is a fresh start-up, and the frames after it are those of a fresh run.
TEST_F(TimelineTest, ResetIsAFreshStartUpBitForBit)
{
    Start();
    RunScript(140);
    timeline->GoTo(60);
    events.clear();
    timeline->Reset();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, TTimelineEvent::TKind::Reset);
    EXPECT_EQ(events[0].Frame, 0);
    EXPECT_TRUE(timeline->Actions().empty());
    EXPECT_EQ(timeline->LastFrame(), 0);

    TWorld fresh;
    fresh.Create(GeneratedPictures());
    std::vector<std::string> freshStates{fresh.SaveState()};
    for (int frame = 0; frame < 30; ++frame) {
        fresh.Step();
        freshStates.push_back(fresh.SaveState());
    }
    EXPECT_TRUE(world.SaveState() == freshStates[0]);
    for (int frame = 0; frame < 30; ++frame)
        timeline->StepForward();
    EXPECT_TRUE(world.SaveState() == freshStates[30]);
    timeline->GoTo(7);
    EXPECT_TRUE(world.SaveState() == freshStates[7]);
}

// A loaded state starts the timeline over: nothing before it can be reached, and the run from it
// goes on as the run it was saved from.
TEST_F(TimelineTest, RestartFromALoadedStateBeginsThere)
{
    Start();
    TWorld saved;
    saved.Pictures = GeneratedPictures();
    ASSERT_TRUE(saved.LoadState(Reference().at(90), "saved").IsOk());
    ASSERT_TRUE(world.LoadState(saved.SaveState(), "saved").IsOk());
    timeline->Restart();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, TTimelineEvent::TKind::Restart);
    EXPECT_EQ(timeline->FirstFrame(), 90);
    // The script's actions at 90 are in the saved state already; those up to 130 come again.
    while (world.Frame < 130) {
        timeline->StepForward();
        for (const TAction& action : Script())
            if (action.Frame == world.Frame)
                timeline->Record(action);
    }
    ExpectAt(130);
    EXPECT_EQ(timeline->GoTo(12), 90);
    ExpectAt(90);
    timeline->GoTo(130);
    ExpectAt(130);
}
