// What a walking ant does with what it finds around it: other ants, stones, food heaps and nests.

#include "hormiguita.h"
#include "landmarks.h"
#include "world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr long double kStopCosine = 0.5L;     // an oncoming ant less than 60° off the heading
constexpr long double kObstacleReach = 3.0L;  // stones are felt this far beyond their radius
constexpr long double kFoodSight = 1.2L;      // heaps are seen within this many radii
constexpr long double kNestSight = 2.0L;      // nests are seen within this many radii
constexpr long double kBite = 0.001L;         // what one load takes off a heap's radius
constexpr int32_t kStayRange = 20;            // loading and resting at a nest: 50 … 69 ticks
constexpr int32_t kStayMin = 50;

// The scan judges the objects of a cell in blocks of kBlock by the figures the cell keeps beside
// them (position, tag, rank) and passes over those that surely leave the ant as it is:
//   - an ant with the ant's own goal (MeetAnt's first test; this passes over the ant itself too,
//     unless a landmark changed its goal during the scan: MeetAnt then ignores it),
//   - an ant out of sight,
//   - an ant in sight with no news (Steps not below BestHeard) that is not close ahead: too far to
//     touch, or not within the stopping cone.
// The block test works in single precision with a relative margin kSlack on every bound, far
// wider than its own rounding errors (a few units in 2⁻²³), so that it only ever keeps more than
// the exact extended-precision tests in MeetAnt would; everything it keeps goes through them.
// Landmarks (tag 0) are always kept.
constexpr size_t kBlock = 4;
constexpr float kSlack = 1.0f / 1024;
// Bounds beyond this (odd settings) are not squared in single precision: the test then keeps
// every ant in sight.
constexpr float kLargestBound = 1e6f;
// The ant's heading must have about unit length for the cone test; otherwise it keeps every ant.
constexpr float kUnitLow = 0.25f, kUnitHigh = 4.0f;

// The square of a bound widened by the slack: +∞ when no finite square is safe, 0 when nothing
// lies within a bound that is not positive (or NaN).
float WideSquare(float bound)
{
    if (!(bound > 0))
        return 0;
    if (!(bound < kLargestBound))
        return INFINITY;
    const float wide = bound * (1 + kSlack);
    return wide * wide;
}

// What the block test compares against: the ant's state when the block is judged.
struct TProbe {
    float X, Y;          // the ant's position
    float DX, DY;        // its heading
    float ConeSquare;    // cone test: 4·dot² > |heading|²·|t|²·(1 − slack), or 0 to keep all
    float SightSquare;   // |t|² at or beyond this: out of sight
    float TouchSquare;   // |t|² at or beyond this: too far to touch
    int32_t Goal;
    int32_t BestHeard;
};

// A bit for each of the `n` objects (n ≤ kBlock) of `cell` from `first` on that the exact tests
// must judge; bit k stands for object first + k.
uint32_t JudgeBlock(const TGridList& cell, size_t first, size_t n, const TProbe& p)
{
    const bool full = n == kBlock;
    float x[kBlock], y[kBlock];
    int32_t rank[kBlock], tag[kBlock];
    for (size_t k = 0; k < kBlock; ++k) {
        const size_t i = full || k < n ? first + k : first; // padding repeats the first object
        x[k] = cell.X[i];
        y[k] = cell.Y[i];
        rank[k] = cell.Ranks[i];
        tag[k] = cell.Tags[i];
    }
    uint32_t keep = 0;
    for (size_t k = 0; k < kBlock; ++k) {
        const float dx = x[k] - p.X, dy = y[k] - p.Y;
        const float d2 = dx * dx + dy * dy;
        const bool inSight = !(d2 >= p.SightSquare); // NaN kept
        const bool near = !(d2 >= p.TouchSquare);
        const float dot = dx * p.DX + dy * p.DY;
        const bool ahead = p.ConeSquare == 0 || (dot > 0 && 4 * dot * dot > p.ConeSquare * d2);
        const bool news = rank[k] < p.BestHeard;
        const bool kept = tag[k] == 0 || (tag[k] != p.Goal && inSight && (news || (near && ahead)));
        keep |= uint32_t(kept) << k;
    }
    return keep & ((1u << n) - 1);
}

} // namespace

void THormiguita::Sense()
{
    const float sightSquare = WideSquare(World->Settings.SightRange);
    const float touchSquare = WideSquare(World->Settings.TouchRange);
    // The ant's heading, goal and news change only when it meets something: the probe is taken
    // afresh after every meeting.
    const auto probe = [&] {
        const float unit = Direction.X * Direction.X + Direction.Y * Direction.Y;
        const bool unitLength = unit > kUnitLow && unit < kUnitHigh;
        return TProbe{Position.X, Position.Y, Direction.X, Direction.Y,
                      unitLength ? unit * (1 - kSlack) : 0, sightSquare, touchSquare, Goal, BestHeard};
    };
    // The cells around the ant are scanned in place, in the order of the map's queries. Nothing
    // changes their lists during the scan: an eaten-up heap leaves the map only at its end, and
    // each object is met once, so the scan never comes back to it.
    Map->ForEachCellAround(CellCol, CellRow, World->Settings.SenseCells, [&](const TGridList& cell) {
        const size_t count = cell.Items.size();
        for (size_t first = 0; first < count; first += kBlock) {
            const size_t n = std::min(kBlock, count - first);
            uint32_t keep = JudgeBlock(cell, first, n, probe());
            while (keep != 0) {
                const auto k = unsigned(__builtin_ctz(keep));
                TMapObject* obj = cell.Items[first + k];
                switch (obj->Kind) {
                case TObjectKind::Ant: MeetAnt(static_cast<THormiguita&>(*obj)); break;
                case TObjectKind::Obstacle: MeetObstacle(static_cast<TObstaculo&>(*obj)); break;
                case TObjectKind::Food: MeetFood(static_cast<TComida&>(*obj)); break;
                case TObjectKind::Nest: MeetNest(static_cast<TCueva&>(*obj)); break;
                }
                keep = JudgeBlock(cell, first, n, probe()) & ~((2u << k) - 1);
            }
        }
    });
    std::vector<TComida*>& eaten = World->Eaten;
    for (TComida* heap : eaten) {
        Map->Remove(heap);
        delete heap;
    }
    eaten.clear();
}

void THormiguita::MeetAnt(THormiguita& other)
{
    // The cheap tests first: each of them alone makes the ant ignore the other altogether.
    if (other.Goal == Goal || other.Id == LastMet || (other.Partner != kNoAnt && other.Partner != Id))
        return;
    const TVector3 t = VecSub(other.Position, Position);
    // The length is never below either component, so this skips the root exactly when it could
    // only confirm that the other ant is out of sight.
    const TSettings& settings = World->Settings;
    const float sight = settings.SightRange;
    if (std::fabs(t.X) >= sight || std::fabs(t.Y) >= sight)
        return;
    const float d = VecLength(t);
    if (d >= sight || d == 0)
        return;
    if (d < settings.TouchRange && VecAngleCos(Direction, t) > kStopCosine) {
        State = kResting;
        RestTicks = settings.MeetRest;
        Partner = other.Id;
        LastMet = other.Id;
        ++World->Stats.Stops;
    }
    if (other.Steps < BestHeard) {
        BestHeard = other.Steps;
        ++World->Stats.NewsPassed;
        TVector3 v = VecSub(other.OldestMemory(), OldestMemory());
        if (VecLength(v) != 0) {
            VecNormalize(v);
            Direction = v;
        }
    }
}

void THormiguita::MeetObstacle(TObstaculo& obstacle)
{
    const TVector3 t = VecSub(obstacle.Position, Position);
    const float d = VecLength(t);
    if (!(d < obstacle.Radius + kObstacleReach) || d == 0 || !(VecAngleCos(Direction, t) > 0))
        return;
    // Slide along the rim: keep the part of the heading along the tangent.
    const TVector3 tangent = VecCross(t, VecMake(0, 0, 1));
    Direction = VecProject(Direction, tangent);
    if (VecLength(Direction) == 0)
        Direction = tangent;
    VecNormalize(Direction);
}

void THormiguita::MeetFood(TComida& heap)
{
    const TVector3 t = VecSub(heap.Position, Position);
    const float d = VecLength(t);
    if (Goal == kGoalNest) {
        if (d < heap.Radius)
            Steps = 0;
        return;
    }
    if (Goal != kGoalFood || !(d < heap.Radius * kFoodSight && d > 0))
        return;
    Direction = t;
    VecScale(Direction, static_cast<float>(1.0L / d));
    if (!(d < heap.Radius))
        return;

    heap.Radius = static_cast<float>(heap.Radius - kBite);
    if (heap.Radius <= 0) {
        World->Eaten.push_back(&heap); // off the map and released when the scan ends
        ++World->Stats.HeapsEaten;
    }
    // Back along the path that led here, or straight out when the memory gives no direction.
    TVector3 back = VecSub(OldestMemory(), Position);
    if (VecLength(back) != 0) {
        VecNormalize(back);
        Direction = back;
    } else {
        VecNegate(Direction);
    }
    State = kLoading;
    LoadTicks = World->Rng.Random(kStayRange) + kStayMin;
    Goal = kGoalNest;
    Steps = 0;
    BestHeard = kNever;
    ++World->Stats.FoodPickups;
}

void THormiguita::MeetNest(TCueva& nest)
{
    const TVector3 t = VecSub(nest.Position, Position);
    const float d = VecLength(t);
    if (Goal == kGoalFood) {
        if (d < nest.Radius)
            Steps = 0;
        return;
    }
    if (Goal != kGoalNest || !(d < nest.Radius * kNestSight && d > 0))
        return;
    Direction = t;
    VecNormalize(Direction);
    if (!(d < nest.Radius))
        return;

    Direction = t;
    VecNormalize(Direction);
    VecNegate(Direction);
    State = kResting;
    RestTicks = World->Rng.Random(kStayRange) + kStayMin;
    Goal = kGoalFood;
    Steps = 0;
    BestHeard = kNever;
    ++World->Stats.FoodDeliveries;
}
