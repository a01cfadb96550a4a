#include "tests/simulation/world_fixture.h"

#include <array>
#include <random>

using namespace antsim;

namespace {

using PerceptionTest = WorldTest;

bool Same(const TVector3& a, const TVector3& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

TVector3 Normalised(TVector3 v)
{
    VecNormalize(v);
    return v;
}

} // namespace

TEST_F(PerceptionTest, AnAntIgnoresItselfAndAntsWithTheSameGoal)
{
    THormiguita& ant = AddAnt(400, 300, {1, 0, 0});
    THormiguita& same = AddAnt(404, 300, {-1, 0, 0});
    same.Steps = 3;
    ant.Sense();
    EXPECT_EQ(ant.State, kWalking);
    EXPECT_EQ(ant.BestHeard, kNever);
    EXPECT_TRUE(Same(ant.Direction, {1, 0, 0}));
}

TEST_F(PerceptionTest, StopsOnlyForAnOncomingAntCloseAhead)
{
    struct Case { const char* name; float dx, dy; bool stops; };
    const float cos70 = std::cos(70 * float(M_PI) / 180), sin70 = std::sin(70 * float(M_PI) / 180);
    const Case cases[] = {
        {"4 ahead", 4, 0, true},       {"4 behind", -4, 0, false},
        {"4 at 70°", 4 * cos70, 4 * sin70, false}, {"6 ahead", 6, 0, false},
        {"on the same spot", 0, 0, false},
    };
    for (const Case& c : cases) {
        ants.clear();
        THormiguita& ant = AddAnt(400, 300, {1, 0, 0}, kGoalFood);
        THormiguita& other = AddAnt(400 + c.dx, 300 + c.dy, {-1, 0, 0}, kGoalNest);
        ant.MeetAnt(other);
        EXPECT_EQ(ant.State == kResting, c.stops) << c.name;
        if (c.stops) {
            EXPECT_EQ(ant.RestTicks, 0);
            EXPECT_EQ(ant.Partner, other.Id);
            EXPECT_EQ(ant.LastMet, other.Id);
            // The ant met last is ignored from now on, news included.
            ant.State = kWalking;
            other.Steps = 0;
            ant.MeetAnt(other);
            EXPECT_EQ(ant.State, kWalking);
            EXPECT_EQ(ant.BestHeard, kNever);
        }
    }
}

TEST_F(PerceptionTest, AnAntStoppedForAThirdIsIgnored)
{
    THormiguita& ant = AddAnt(400, 300, {1, 0, 0}, kGoalFood);
    THormiguita& other = AddAnt(404, 300, {-1, 0, 0}, kGoalNest);
    other.Partner = 12345;
    other.Steps = 0;
    ant.MeetAnt(other);
    EXPECT_EQ(ant.State, kWalking);
    EXPECT_EQ(ant.BestHeard, kNever);
    other.Partner = ant.Id; // stopped for this very ant: heeded
    ant.MeetAnt(other);
    EXPECT_EQ(ant.State, kResting);
}

TEST_F(PerceptionTest, NewsMustBeFresherToTurnTheAnt)
{
    THormiguita& ant = AddAnt(400, 300, {1, 0, 0}, kGoalFood);
    THormiguita& other = AddAnt(390, 320, {0, 1, 0}, kGoalNest); // behind and aside: no stop
    Remember(ant, {400, 300, 0});
    Remember(other, {430, 260, 0});
    ant.BestHeard = 40;

    other.Steps = 40; // equal is no news
    ant.MeetAnt(other);
    EXPECT_EQ(ant.BestHeard, 40);
    EXPECT_TRUE(Same(ant.Direction, {1, 0, 0}));

    other.Steps = 39;
    ant.MeetAnt(other);
    EXPECT_EQ(ant.BestHeard, 39);
    EXPECT_TRUE(Same(ant.Direction, Normalised({30, -40, 0})));
    EXPECT_EQ(ant.State, kWalking);

    // Coinciding memories: the news is taken, the heading kept.
    Remember(other, {400, 300, 0});
    other.Steps = 5;
    ant.MeetAnt(other);
    EXPECT_EQ(ant.BestHeard, 5);
    EXPECT_TRUE(Same(ant.Direction, Normalised({30, -40, 0})));
}

TEST_F(PerceptionTest, NewsIsTakenEvenRightAfterAStop)
{
    THormiguita& ant = AddAnt(400, 300, {1, 0, 0}, kGoalFood);
    THormiguita& other = AddAnt(403, 300, {-1, 0, 0}, kGoalNest);
    Remember(other, {500, 300, 0});
    other.Steps = 7;
    ant.MeetAnt(other);
    EXPECT_EQ(ant.State, kResting);
    EXPECT_EQ(ant.BestHeard, 7);
    EXPECT_TRUE(Same(ant.Direction, Normalised(VecSub({500, 300, 0}, {1, 1, 0}))));
}

TEST_F(PerceptionTest, StonesDeflectAntsHeadingInAndLetLeavingAntsGo)
{
    TObstaculo& stone = AddLandmark<TObstaculo>(410, 300);
    THormiguita& straight = AddAnt(400, 300, {1, 0, 0});
    straight.MeetObstacle(stone);
    EXPECT_TRUE(Same(straight.Direction, {0, -1, 0})); // a quarter turn counter-clockwise on screen

    THormiguita& leaving = AddAnt(400, 300, {-1, 0, 0});
    leaving.MeetObstacle(stone);
    EXPECT_TRUE(Same(leaving.Direction, {-1, 0, 0}));

    THormiguita& glancing = AddAnt(400, 300, Normalised({1, 1, 0}));
    glancing.MeetObstacle(stone);
    EXPECT_NEAR(glancing.Direction.X, 0, 1e-7); // keeps the side its heading favours
    EXPECT_NEAR(glancing.Direction.Y, 1, 1e-6);

    THormiguita& far = AddAnt(390, 300, {1, 0, 0}); // 20 away: beyond Radius + 3
    far.MeetObstacle(stone);
    EXPECT_TRUE(Same(far.Direction, {1, 0, 0}));
}

TEST_F(PerceptionTest, FoodSeekerTurnsInTheOuterZoneAndLoadsInside)
{
    TComida& heap = AddLandmark<TComida>(400, 300);
    heap.Radius = 10;
    THormiguita& near = AddAnt(389, 300, {0, 1, 0}); // 11: between Radius and 1.2 × Radius
    near.MeetFood(heap);
    EXPECT_TRUE(Same(near.Direction, {1, 0, 0}));
    EXPECT_EQ(near.State, kWalking);
    EXPECT_EQ(heap.Radius, 10.0f);

    THormiguita& inside = AddAnt(395, 300, {0, 1, 0});
    inside.BestHeard = 9;
    inside.MeetFood(heap);
    EXPECT_EQ(heap.Radius, static_cast<float>(10.0L - 0.001L));
    EXPECT_EQ(inside.State, kLoading);
    EXPECT_GE(inside.LoadTicks, 50);
    EXPECT_LE(inside.LoadTicks, 69);
    EXPECT_EQ(inside.Goal, kGoalNest);
    EXPECT_EQ(inside.Steps, 0);
    EXPECT_EQ(inside.BestHeard, kNever);
    // The initial memory (1, 1, 0) sends it towards the top left corner.
    EXPECT_TRUE(Same(inside.Direction, Normalised(VecSub({1, 1, 0}, {395, 300, 0}))));

    THormiguita& back = AddAnt(395, 300, {1, 0, 0});
    Remember(back, {395, 300, 0}); // the memory gives no direction: straight out
    back.MeetFood(heap);
    EXPECT_TRUE(Same(back.Direction, {-1, -0.0f, -0.0f}));
}

TEST_F(PerceptionTest, TheLastBiteTakesTheHeapOffTheMap)
{
    TComida& heap = AddLandmark<TComida>(400, 300);
    landmarks.clear(); // the ant that eats it up releases it
    heap.Radius = 0.0005f;
    THormiguita& ant = AddAnt(400.0004f, 300, {1, 0, 0});
    ant.Sense();
    EXPECT_EQ(ant.State, kLoading);
    TObjectList around;
    map.CollectNear(2, around, 400, 300);
    for (TMapObject* obj : around)
        EXPECT_EQ(obj->Kind, TObjectKind::Ant);
}

TEST_F(PerceptionTest, NestBoundAntHeadsInThenRestsFacingAway)
{
    TCueva& nest = AddLandmark<TCueva>(400, 300);
    THormiguita& near = AddAnt(385, 300, {0, 1, 0}, kGoalNest); // 15: within 2 × Radius
    near.MeetNest(nest);
    EXPECT_TRUE(Same(near.Direction, {1, 0, 0}));
    EXPECT_EQ(near.State, kWalking);

    THormiguita& inside = AddAnt(395, 300, {0, 1, 0}, kGoalNest);
    inside.MeetNest(nest);
    EXPECT_TRUE(Same(inside.Direction, {-1, -0.0f, -0.0f}));
    EXPECT_EQ(inside.State, kResting);
    EXPECT_GE(inside.RestTicks, 50);
    EXPECT_LE(inside.RestTicks, 69);
    EXPECT_EQ(inside.Goal, kGoalFood);
    EXPECT_EQ(inside.Steps, 0);
}

TEST_F(PerceptionTest, PassingThroughTheOtherKindOfPlaceResetsSteps)
{
    AddLandmark<TComida>(400, 300).Radius = 10;
    AddLandmark<TCueva>(500, 300);
    THormiguita& carrier = AddAnt(398, 300, {0, 1, 0}, kGoalNest);
    THormiguita& seeker = AddAnt(498, 300, {0, 1, 0}, kGoalFood);
    carrier.Steps = seeker.Steps = 40;
    carrier.Sense();
    seeker.Sense();
    EXPECT_EQ(carrier.Steps, 0);
    EXPECT_EQ(seeker.Steps, 0);
    EXPECT_EQ(carrier.State, kWalking);
    EXPECT_EQ(seeker.State, kWalking);
}

TEST_F(PerceptionTest, OverlappingHeapAndNestLoadAndDeliverInOneScan)
{
    AddLandmark<TComida>(400, 300).Radius = 10;
    AddLandmark<TCueva>(401, 300);
    THormiguita& ant = AddAnt(398, 300, {0, 1, 0}, kGoalFood);
    const uint32_t before = world.Rng.Seed;
    ant.Sense();
    const uint32_t after = world.Rng.Seed;
    EXPECT_EQ(ant.Goal, kGoalFood); // loaded at the heap, then delivered at the nest
    EXPECT_EQ(ant.State, kResting);
    world.Rng.Seed = before; // exactly two draws: one for the load, one for the rest
    world.Rng.Random(20);
    world.Rng.Random(20);
    EXPECT_EQ(world.Rng.Seed, after);
}

namespace {

// What an ant's state is after a scan.
struct SenseOutcome {
    float dx, dy, dz;
    int32_t state, rest, load, goal, steps, bestHeard;
    TAntId lastMet, partner;
    uint32_t seed;
    uint64_t stops, news;
    bool operator==(const SenseOutcome&) const = default;
};

SenseOutcome OutcomeOf(const THormiguita& ant)
{
    const TWorld& world = *ant.World;
    return {ant.Direction.X, ant.Direction.Y, ant.Direction.Z, ant.State,     ant.RestTicks,
            ant.LoadTicks,   ant.Goal,        ant.Steps,       ant.BestHeard, ant.LastMet,
            ant.Partner,     world.Rng.Seed,  world.Stats.Stops, world.Stats.NewsPassed};
}

// A meeting of two ants as it reads in plain extended precision: lengths by their root, the
// cosine by its quotient, every step rounded as it is stored.
void MeetAntExtended(THormiguita& ant, const THormiguita& other)
{
    if (other.Goal == ant.Goal || other.Id == ant.LastMet || (other.Partner != kNoAnt && other.Partner != ant.Id))
        return;
    const TVector3 t{static_cast<float>(static_cast<long double>(other.Position.X) - ant.Position.X),
                     static_cast<float>(static_cast<long double>(other.Position.Y) - ant.Position.Y),
                     static_cast<float>(static_cast<long double>(other.Position.Z) - ant.Position.Z)};
    const TSettings& settings = ant.World->Settings;
    if (std::fabs(t.X) >= settings.SightRange || std::fabs(t.Y) >= settings.SightRange)
        return;
    const float d = VecLength(t);
    if (d >= settings.SightRange || d == 0)
        return;
    if (d < settings.TouchRange && VecAngleCos(ant.Direction, t) > 0.5L) {
        ant.State = kResting;
        ant.RestTicks = settings.MeetRest;
        ant.Partner = other.Id;
        ant.LastMet = other.Id;
        ++ant.World->Stats.Stops;
    }
    if (other.Steps < ant.BestHeard) {
        ant.BestHeard = other.Steps;
        ++ant.World->Stats.NewsPassed;
        TVector3 v = VecSub(other.OldestMemory(), ant.OldestMemory());
        if (VecLength(v) != 0) {
            VecNormalize(v);
            ant.Direction = v;
        }
    }
}

// The scan without passing over anything: every object around met in the map's order, ants by
// the plain extended-precision meeting.
void MeetEveryNeighbour(THormiguita& ant, const TMap& map)
{
    TObjectList around;
    map.CollectAround(&ant, ant.World->Settings.SenseCells, around);
    for (TMapObject* obj : around)
        switch (obj->Kind) {
        case TObjectKind::Ant: MeetAntExtended(ant, static_cast<THormiguita&>(*obj)); break;
        case TObjectKind::Obstacle: ant.MeetObstacle(static_cast<TObstaculo&>(*obj)); break;
        case TObjectKind::Food: ant.MeetFood(static_cast<TComida&>(*obj)); break;
        case TObjectKind::Nest: ant.MeetNest(static_cast<TCueva&>(*obj)); break;
        }
}

} // namespace

// Sense passes over neighbours, and whole cells, it judges from the cells' figures alone, reads
// only the lane of the other goal, and decides lengths and cones in double where it can. Crowds
// at the very edges of sight, of touch, of the stopping cone and of cells, with every mix of goal,
// news, partner and last-met, and a heap or a nest among them that can turn the ant round in the
// middle of the scan, must end exactly as meeting every neighbour in plain extended precision does.
TEST_F(PerceptionTest, PassingNeighboursOverChangesNothing)
{
    std::mt19937 script(1234); // the test's own source: the simulation's draws stay its own
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(script); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(script); };
    constexpr float kCone = float(M_PI) / 3;
    for (int round = 0; round < 300; ++round) {
        for (const auto& old : ants)
            map.Remove(old.get());
        ants.clear();
        for (TMapObject* landmark : landmarks) {
            map.Remove(landmark);
            delete landmark;
        }
        landmarks.clear();

        world.Settings.SenseCells = round % 5 == 4 ? 5 : 2; // a wider look now and then
        const float heading = uniform(-4, 4);
        float x = uniform(350, 450), y = uniform(250, 350);
        if (round % 3 == 1) {
            // On a corner of its cell, give or take a unit in the last place: neighbours at the
            // edge of sight then lie at the edge of whole cells too.
            x = std::nextafter(std::round(x / map.CellWidth) * map.CellWidth, pick(0, 1) ? INFINITY : 0.0f);
            y = std::nextafter(std::round(y / map.CellHeight) * map.CellHeight, pick(0, 1) ? INFINITY : 0.0f);
        }
        // Now and then a nest or a heap close by, listed among the ants (before the ant too, so
        // that its own entry comes after it when it turns round).
        const int landmarkAt = round % 2 == 0 ? pick(-1, 59) : -2;
        const auto addLandmark = [&] {
            const float lx = x + uniform(-12, 12), ly = y + uniform(-12, 12);
            if (round % 4 == 0)
                AddLandmark<TCueva>(lx, ly);
            else
                AddLandmark<TComida>(lx, ly);
        };
        if (landmarkAt == -1)
            addLandmark();
        THormiguita& ant = AddAnt(x, y, Normalised({std::cos(heading), std::sin(heading), 0}),
                                  pick(kGoalNest, kGoalFood));
        ant.BestHeard = pick(0, 30);
        std::vector<THormiguita*> others;
        for (int k = 0; k < 60; ++k) {
            if (k == landmarkAt)
                addLandmark();
            // At an edge, give or take a few units in the last place, or anywhere around.
            float r = std::array<float, 3>{world.Settings.SightRange, world.Settings.TouchRange, uniform(0, 45)}[size_t(pick(0, 2))];
            for (int ulps = pick(-3, 3); ulps != 0; ulps += ulps > 0 ? -1 : 1)
                r = std::nextafter(r, ulps > 0 ? INFINITY : 0.0f);
            const float a = std::array<float, 3>{heading + pick(-1, 1) * kCone + uniform(-1e-5f, 1e-5f),
                                                 float(pick(0, 3)) * float(M_PI) / 2, uniform(-4, 4)}[size_t(pick(0, 2))];
            THormiguita& other = AddAnt(x + r * std::cos(a), y + r * std::sin(a), {1, 0, 0}, pick(kGoalNest, kGoalFood));
            other.Steps = pick(0, 40);
            Remember(other, {uniform(100, 700), uniform(100, 500), 0});
            others.push_back(&other);
        }
        for (THormiguita* other : others) {
            const int choice = pick(0, 5);
            if (choice == 0)
                other->Partner = ant.Id;
            else if (choice == 1)
                other->Partner = others[size_t(pick(0, 59))]->Id;
            else if (choice == 2)
                ant.LastMet = other->Id;
            other->SyncCellEntry();
        }
        // A step ahead, as a walking ant senses after stepping: its cell still has it where it was.
        ant.Position = VecAdd(ant.Position, ant.Direction);

        const SenseOutcome before = OutcomeOf(ant);
        std::vector<float> radii;
        for (const TMapObject* landmark : landmarks)
            radii.push_back(static_cast<const TLandmark*>(landmark)->Radius);
        MeetEveryNeighbour(ant, map);
        const SenseOutcome expected = OutcomeOf(ant);
        ant.Direction = {before.dx, before.dy, before.dz};
        ant.State = before.state, ant.RestTicks = before.rest, ant.LoadTicks = before.load;
        ant.Goal = before.goal, ant.Steps = before.steps, ant.BestHeard = before.bestHeard;
        ant.LastMet = before.lastMet, ant.Partner = before.partner;
        world.Rng.Seed = before.seed;
        world.Stats.Stops = before.stops, world.Stats.NewsPassed = before.news;
        for (size_t i = 0; i < landmarks.size(); ++i)
            static_cast<TLandmark*>(landmarks[i])->Radius = radii[i];
        ant.Sense();
        ASSERT_EQ(OutcomeOf(ant), expected) << "round " << round;
    }
}
