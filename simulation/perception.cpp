// What a walking ant does with what it finds around it: other ants, stones, food heaps and nests.

#include "math/exact_filters.h"
#include "simulation/hormiguita.h"
#include "simulation/landmarks.h"
#include "simulation/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ANTSIM_HAS_WIDE_SCAN 1
#include <immintrin.h>
#endif
#include <vector>

namespace antsim {

namespace {

constexpr long double kObstacleReach = 3.0L;  // stones are felt this far beyond their radius
constexpr long double kFoodSight = 1.2L;      // heaps are seen within this many radii
constexpr long double kNestSight = 2.0L;      // nests are seen within this many radii
constexpr int32_t kStayRange = 20;            // loading and resting at a nest: 50 … 69 ticks
constexpr int32_t kStayMin = 50;
static_assert(kStayMin + kStayRange - 1 <= kMaxLoadTicks && kStayMin + kStayRange - 1 <= kMaxRestTicks);

// The cells keep their ants in two lanes by goal, and everything else (landmarks) in a third,
// each lane in the order the entries came in (grid_list.h). A walking ant never heeds an ant with
// its own goal (MeetAnt's first test), so it reads only the other goal's lane, and the pinned lane
// where there is one, merged with it in the order of entry. Within the other lane it judges the
// entries in blocks of kBlock by the figures the lane keeps (position, rank) and passes over those
// that surely leave it as it is:
//   - an ant out of sight,
//   - an ant in sight with no news (Steps not below BestHeard) that is not close ahead: too far to
//     touch, or not within the stopping cone.
// The block test works in single precision with a relative margin kSlack on every bound, far
// wider than its own rounding errors (a few units in 2⁻²³), so that it only ever keeps more than
// the exact tests in MeetAnt would. What it keeps goes through MeetAnt's integer tests on the
// last-met and partner ids, which the lane keeps too (the ant's own entry, in its lane until a
// landmark changes its goal during the scan, is told by its id), and only then through its exact
// tests, none of which touches the other ant; its path memory is read only for news.
// Before its blocks, a cell as a whole is passed over when it has no entry in the lanes the ant
// reads (by the map's occupancy bytes, without reading the cell), or when it holds no landmark and
// either lies wholly out of sight or lies wholly out of touch and holds no ant with news (the
// other lane's rank floor is not below the ant's BestHeard), by the bounds the map's column and
// row spans put on every position listed in it.
constexpr size_t kBlock = TGridList::kScanPadding + 1;
constexpr float kSlack = 1.0f / 1024;
// Bounds beyond this (odd settings) are not squared in single precision: the test then keeps
// every ant in sight.
constexpr float kLargestBound = 1e6f;
// The ant's heading must have about unit length for the cone test; otherwise it keeps every ant.
constexpr float kUnitLow = 0.25f, kUnitHigh = 4.0f;
static_assert(kGoalNest == 1 && kGoalFood == 2, "the goals are the cells' lane tags 1 and 2");
static_assert(kBlock == 8, "a block is two halves of four");

// The lane of the ants an ant with `goal` may heed: those with the other goal. −1 for a goal that
// is neither (the cell is then met entry by entry).
int32_t OtherLane(int32_t goal)
{
    if (goal == kGoalNest)
        return TGridList::LaneOf(kGoalFood);
    if (goal == kGoalFood)
        return TGridList::LaneOf(kGoalNest);
    return -1;
}

// How far `v` lies outside `span` (0 inside it). The span's margin covers the rounding of the
// difference, so that this is never more than the distance to any coordinate of a listed object.
float GapTo(const TSpan& span, float v) { return std::max({span.Low - v, v - span.High, 0.0f}); }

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

// The exact tests' bounds, made once a scan.
struct TMeetBounds {
    explicit TMeetBounds(const TSettings& settings) : Sight(settings.SightRange), Touch(settings.TouchRange) {}
    TLengthBound Sight;
    TLengthBound Touch;
};

// MeetAnt after its integer tests, from what the other ant's cell entry holds: the offset `t` from
// the ant to it, its Steps and its Id; `other` itself is read only when it has news. True when the
// ant took news, the only outcome that changes what the block test reads (a stop changes its
// state, partner and last-met, none of which it reads).
bool MeetAntAfterIds(THormiguita& ant, const TVector3& t, int32_t steps, TAntId id, const THormiguita& other,
                     const TMeetBounds& bounds)
{
    // The length is never below either component, so this skips the length exactly when it could
    // only confirm that the other ant is out of sight.
    const float sight = bounds.Sight.Bound();
    if (std::fabs(t.X) >= sight || std::fabs(t.Y) >= sight)
        return false;
    // VecLength(t) against sight and touch and VecAngleCos against the cone, decided in double
    // where the filters can (exact_filters.h): the outcomes are those of the extended tests.
    const double s = LengthSquared(t);
    if (LengthIsZero(s) || LengthAtLeast(t, s, bounds.Sight))
        return false;
    TWorld& world = *ant.World;
    // Close by and oncoming: less than 60° off the heading.
    if (LengthBelow(t, s, bounds.Touch) && CosineAboveHalf(ant.Direction, t, s)) {
        ant.State = kResting;
        ant.RestTicks = world.Settings.MeetRest;
        ant.Partner = id;
        ant.LastMet = id;
        ++world.Stats.Stops;
    }
    if (steps < ant.BestHeard) {
        ant.BestHeard = steps;
        ++world.Stats.NewsPassed;
        TVector3 v = VecSub(other.OldestMemory(), ant.OldestMemory());
        if (!LengthIsZero(LengthSquared(v))) {
            VecNormalize(v);
            ant.Direction = v;
        }
        return true;
    }
    return false;
}

// The block test and the scan, built twice from one source: for any processor, and where the
// compiler can, once more for processors with AVX2, whose block test judges the eight entries of
// a block at once. ScanAround is multiversioned: the program runs the build its processor can.
// Both builds make the same single-precision tests on the same figures, so they keep the same
// entries, and the exact tests after them are the same code.
namespace portable {
#include "simulation/perception_scan.inc"
} // namespace portable

#if defined(ANTSIM_HAS_WIDE_SCAN)
#pragma GCC push_options
#pragma GCC target("avx2")
#define ANTSIM_SCAN_WIDE 1
namespace wide {
#include "simulation/perception_scan.inc"
} // namespace wide
#undef ANTSIM_SCAN_WIDE
#pragma GCC pop_options
#endif

} // namespace

#if defined(ANTSIM_HAS_WIDE_SCAN)
__attribute__((target("default"))) void ScanAround(THormiguita& ant, int32_t n) { portable::TScan(ant).Run(n); }
__attribute__((target("avx2"))) void ScanAround(THormiguita& ant, int32_t n) { wide::TScan(ant).Run(n); }
#else
void ScanAround(THormiguita& ant, int32_t n) { portable::TScan(ant).Run(n); }
#endif

void THormiguita::Sense()
{
    ScanAround(*this, World->Settings.SenseCells);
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
    MeetAntAfterIds(*this, VecSub(other.Position, Position), other.Steps, other.Id, other, TMeetBounds(World->Settings));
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

    heap.Radius = static_cast<float>(heap.Radius - kLoadBite);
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

} // namespace antsim
