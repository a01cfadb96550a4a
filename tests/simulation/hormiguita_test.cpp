/*
 * Drives single ants through creation, ticks, movement and drawing, and compares what comes out
 * mostly bit for bit. The usual pattern is to set the generator's seed or an ant's fields, call
 * Step, Wander, Advance or Draw, then read the fields or pixels back. Draws come from the one
 * generator in world, so a seed has to be set right before the call it is meant for; an extra draw
 * in between would shift the later ones. The drawing tests clear the map's back buffer and let the
 * ant paint on it directly.
 */
#include "tests/simulation/world_fixture.h"

#include <cmath>

using namespace antsim;

namespace {

using AntTest = WorldTest;

// No tolerance: a last-bit difference fails. 0 and -0 count as equal, and a NaN matches nothing.
bool Same(const TVector3& a, const TVector3& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

} // namespace

TEST_F(AntTest, CreationMakesFourDrawsInOrder)
{
    world.Rng.Seed = 0;
    THormiguita ant(world);
    // Draws from seed 0: Random() = 2⁻³², Random(200) = 6, Random(55) = 47, Random(155) = 31.
    const auto a = static_cast<float>(0x1p-32L * 6.28L);
    // The angle is about 1.5e-9, so small that in float its sine is the angle itself and its
    // cosine exactly 1.
    EXPECT_EQ(ant.Direction.X, static_cast<float>(std::sin(static_cast<long double>(a))));
    EXPECT_EQ(ant.Direction.Y, 1.0f);
    EXPECT_EQ(ant.Direction.Z, 0.0f);
    EXPECT_EQ(ant.State, kResting);
    // The second draw shows here as 10 + 6 = 16. In the colour below, 0xF7 is 200 + 47 and 0x83 is
    // 100 + 31, from the third and fourth.
    EXPECT_EQ(ant.RestTicks, 16);
    EXPECT_EQ(ant.MarkColor, 0xFFF7FF83u);
    EXPECT_EQ(world.Rng.Seed, 870078620u); // exactly four draws
    EXPECT_EQ(ant.Goal, kGoalFood);
    EXPECT_EQ(ant.Steps, kNever);
    EXPECT_EQ(ant.BestHeard, kNever);
    EXPECT_EQ(ant.LoadTicks, 0);
    EXPECT_EQ(ant.LastMet, kNoAnt);
    EXPECT_EQ(ant.Partner, kNoAnt);
    EXPECT_FALSE(ant.Tracked);
    EXPECT_EQ(ant.CellCol, -1);
    EXPECT_TRUE(Same(ant.Position, {0, 0, 0}));
    ASSERT_EQ(ant.MemorySize, 5);
    EXPECT_TRUE(Same(ant.OldestMemory(), {1, 1, 0}));
}

TEST_F(AntTest, IdsAreNeverReused)
{
    TAntId previous = kNoAnt;
    for (int i = 0; i < 3; ++i) {
        // Each ant is destroyed at the end of its pass, so the next one may get the same memory
        // but must still get a higher id.
        auto ant = std::make_unique<THormiguita>(world);
        EXPECT_GT(ant->Id, previous);
        previous = ant->Id;
    }
}

TEST_F(AntTest, NewAntRestsThenWalksAndRefreshesMemoryFromItsSecondTick)
{
    world.Rng.Seed = 0;
    ants.push_back(std::make_unique<THormiguita>(world));
    THormiguita& ant = *ants.back();
    ant.SetPosition(400, 300);
    // Set only so that the check after waking can see it cleared.
    ant.Partner = 77;
    ant.Step(); // Steps 1000001: no refresh
    EXPECT_TRUE(Same(ant.OldestMemory(), {1, 1, 0}));
    EXPECT_EQ(ant.Memory[4].X, 1.0f);
    ant.Step(); // 1000002 is a multiple of 3: the oldest record now holds the position
    EXPECT_EQ(ant.Memory[0].X, 400.0f);
    EXPECT_TRUE(Same(ant.OldestMemory(), {1, 1, 0}));
    // Thirteen more ticks make 15 of the 16 rest ticks. The sixteenth wakes the ant but does not
    // move it yet.
    for (int tick = 3; tick < 16; ++tick)
        ant.Step();
    EXPECT_EQ(ant.State, kResting);
    EXPECT_EQ(ant.RestTicks, 1);
    ant.Step();
    EXPECT_EQ(ant.State, kWalking);
    EXPECT_EQ(ant.Partner, kNoAnt);
    EXPECT_TRUE(Same(ant.Position, {400, 300, 0}));
    EXPECT_EQ(ant.Steps, kNever + 16);
    EXPECT_EQ(ant.BestHeard, kNever + 16);
}

TEST_F(AntTest, MemoryRefreshFollowsStepsAfterAReset)
{
    THormiguita& ant = AddAnt(400, 300);
    // A long load keeps the ant in one state for all 15 ticks, so the position changes only where
    // the loop sets it.
    ant.State = kLoading;
    ant.LoadTicks = 1000;
    ant.Steps = 0;
    std::vector<int> refreshes;
    for (int tick = 1; tick <= 15; ++tick) {
        const int32_t head = ant.MemoryHead;
        ant.Position.X = float(400 + tick); // where the ant stands when the record is taken
        ant.Step();
        if (ant.MemoryHead != head)
            refreshes.push_back(tick);
        // The refresh at tick 15 overwrites the last of the five initial records, so only earlier
        // ticks can still find X = 1.
        if (tick < 15) {
            EXPECT_EQ(ant.OldestMemory().X, 1.0f) << tick;
        }
    }
    EXPECT_EQ(refreshes, (std::vector<int>{3, 6, 9, 12, 15}));
    // All five initial records are gone; the oldest is the one taken at tick 3.
    EXPECT_EQ(ant.OldestMemory().X, 403.0f);
}

TEST_F(AntTest, LoadingEndsWithGoalNestAndStepsReset)
{
    THormiguita& ant = AddAnt(400, 300);
    ant.State = kLoading;
    ant.LoadTicks = 2;
    ant.Step();
    EXPECT_EQ(ant.State, kLoading);
    ant.Step();
    EXPECT_EQ(ant.State, kWalking);
    EXPECT_EQ(ant.Goal, kGoalNest);
    EXPECT_EQ(ant.Steps, 1); // reset to 0, then aged
}

TEST_F(AntTest, WalkingStepMovesByTheHeadingScaledBySpeed)
{
    // Without craziness the heading stays as given, so the step is exactly 2 × (0.6, 0.8).
    world.Settings.Craziness = 0;
    world.Settings.Speed = 2;
    THormiguita& ant = AddAnt(400, 300, {0.6f, 0.8f, 0});
    world.Rng.Seed = 53; // Wander's Random(200) gives 0: no rest
    ant.Step();
    EXPECT_EQ(ant.Position.X, static_cast<float>(400.0L + 0.6f * 2));
    EXPECT_EQ(ant.Position.Y, static_cast<float>(300.0L + 0.8f * 2));
    EXPECT_EQ(ant.State, kWalking);
    EXPECT_NEAR(VecLength(ant.Direction), 1.0f, 1e-6);

    world.Settings.Speed = -1; // a negative speed walks backwards
    // The first step has moved the seed on; setting it again repeats the draw that starts no rest.
    world.Rng.Seed = 53;
    ant.Step();
    EXPECT_LT(ant.Position.X, 401.2f);
}

TEST_F(AntTest, OnlyRandom200EqualToOneStartsARest)
{
    THormiguita& ant = AddAnt(400, 300);
    world.Rng.Seed = 6; // Wander: Random() then Random(200) = 1, then Random(50) = 45
    ant.Wander();
    EXPECT_EQ(ant.State, kResting);
    EXPECT_EQ(ant.RestTicks, 45);

    THormiguita& other = AddAnt(400, 350);
    // 0 is the neighbour of the triggering value, so a test for "at most 1" in Wander would fail
    // here.
    world.Rng.Seed = 53; // Random(200) = 0
    other.Wander();
    EXPECT_EQ(other.State, kWalking);
}

TEST_F(AntTest, BlockedStepTurnsWithoutMoving)
{
    THormiguita& ant = AddAnt(21, 300, {-1, 0, 0});
    ant.Advance();
    EXPECT_TRUE(Same(ant.Position, {21, 300, 0}));
    // The turn must end on a heading whose next unit step stays inside, or the ant would remain
    // stuck at the edge.
    EXPECT_TRUE(map.InPlayfield(ant.Position.X + ant.Direction.X, ant.Position.Y + ant.Direction.Y));
    EXPECT_NEAR(VecLength(ant.Direction), 1.0f, 1e-6);
}

TEST_F(AntTest, StepLongerThanThePlayfieldGivesUpTurning)
{
    THormiguita& ant = AddAnt(400, 300);
    // Turning keeps this length, so every heading points far outside and the search for a free one
    // has to end by itself.
    VecScale(ant.Direction, 1e6f);
    ant.Advance(); // no direction fits: bounded, and the ant stays
    EXPECT_TRUE(Same(ant.Position, {400, 300, 0}));
}

TEST_F(AntTest, DrawRoundsExactSumsHalfToEven)
{
    THormiguita& ant = AddAnt(400, 300);
    ant.Position = {10.5f, 20, 0};
    ant.Direction = {1, 0, 0};
    TDrawing& frame = *map.BackBuffer;
    frame.Clear(0x00FFFFFF);
    ant.Draw(frame);
    // Black at round(10.5) = 10; both grey dots at 12 (11.5 and 12.5); shadows one to the right.
    EXPECT_EQ(frame.GetColor(10, 20), 0x000000u);
    // Rounding halves up would put the body at 11 instead, and the dots at 12 and 13.
    EXPECT_EQ(frame.GetColor(11, 20), 0x808080u);
    EXPECT_EQ(frame.GetColor(12, 20), 0x606060u);
    EXPECT_EQ(frame.GetColor(13, 20), 0x808080u);
    EXPECT_EQ(frame.GetColor(14, 20), 0xFFFFFFu);
    EXPECT_EQ(frame.GetColor(10, 21), 0xFFFFFFu);
}

TEST_F(AntTest, DrawShowsFoodOnlyAfterLoadingAndTheFrameWhenTracked)
{
    THormiguita& ant = AddAnt(100, 100, {1, 0, 0}, kGoalNest);
    TDrawing& frame = *map.BackBuffer;
    struct Case { int32_t state; bool food; };
    for (const Case c : {Case{kWalking, true}, Case{kResting, true}, Case{kLoading, false}}) {
        // This background is neither white nor grey, so a match below means that the food was
        // painted.
        frame.Clear(0x00123456);
        ant.State = c.state;
        ant.Draw(frame);
        EXPECT_EQ(frame.GetColor(104, 100) == 0xFFFFFF, c.food) << c.state;
        EXPECT_EQ(frame.GetColor(105, 101) == 0xFFFFFF, c.food);
        EXPECT_EQ(frame.GetColor(106, 102) == 0x808080, c.food);
    }
    ant.ToggleTracked();
    frame.Clear(0x00123456);
    ant.Draw(frame);
    EXPECT_EQ(frame.GetColor(95, 95), ant.MarkColor);
    EXPECT_EQ(frame.GetColor(105, 100), ant.MarkColor);
    // One pixel inside the corner is still background: the frame is an outline five pixels from
    // the ant, not a filled box.
    EXPECT_EQ(frame.GetColor(96, 96), 0x00123456u);
    ant.ToggleTracked();
    frame.Clear(0x00123456);
    ant.Draw(frame);
    EXPECT_EQ(frame.GetColor(95, 95), 0x00123456u);
}
