// The census: what the ants are doing and how much food the heaps still hold, counted from the
// state alone. A run's census against the runner's dumps is checked in the runner's tests.

#include "simulation/census.h"
#include "tests/simulation/world_fixture.h"

using namespace antsim;

namespace {

class CensusTest : public WorldTest {
protected:
    /// An ant that the world itself owns, so that the census sees it.
    THormiguita& AddWorldAnt(float x, float y, TVector3 direction, int32_t goal = kGoalFood)
    {
        AddAnt(x, y, direction, goal);
        world.Ants.push_back(std::move(ants.back()));
        ants.pop_back();
        return *world.Ants.back();
    }
};

TEST_F(CensusTest, AnEmptyWorldCountsNothing)
{
    EXPECT_EQ(TakeCensus(TWorld()), TCensus{});
    EXPECT_EQ(TakeCensus(world), TCensus{});
}

// One ant through a pickup and the way home: each step moves it from one count to the next, and
// the pickup takes exactly one load off the heap.
TEST_F(CensusTest, AnAntLoadingThenCarryingMovesThroughTheCounts)
{
    TComida& heap = AddLandmark<TComida>(400, 300);
    heap.Radius = 10;
    AddLandmark<TComida>(100, 100).Radius = 2.5f;
    THormiguita& ant = AddWorldAnt(395, 300, {1, 0, 0});

    TCensus census = TakeCensus(world);
    EXPECT_EQ(census.Ants, 1);
    EXPECT_EQ(census.Walking, 1);
    EXPECT_EQ(census.Carrying, 0);
    EXPECT_EQ(census.Heaps, 2);
    EXPECT_EQ(census.FoodLeft, 12500);

    ant.Sense();
    ASSERT_EQ(ant.State, kLoading);
    census = TakeCensus(world);
    EXPECT_EQ(census.FoodLeft, 12499);
    EXPECT_EQ(census.Loading, 1);
    EXPECT_EQ(census.Walking, 0);
    EXPECT_EQ(census.Carrying, 0) << "a loading ant carries nothing yet, as drawn";

    ant.LoadTicks = 1;
    ant.Step();
    ASSERT_EQ(ant.State, kWalking);
    census = TakeCensus(world);
    EXPECT_EQ(census.Walking, 1);
    EXPECT_EQ(census.Carrying, 1);

    ant.State = kResting;
    census = TakeCensus(world);
    EXPECT_EQ(census.Resting, 1);
    EXPECT_EQ(census.Carrying, 1) << "a resting ant keeps its load";
}

} // namespace
