// What a walking ant does with what it finds around it: other ants, stones, food heaps and nests.

#include "exact_filters.h"
#include "hormiguita.h"
#include "landmarks.h"
#include "world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
// Before its blocks, a cell as a whole is passed over when it holds no landmark and either lies
// wholly out of sight or lies wholly out of touch and holds no ant with news (its rank floor for
// the other goals is not below the ant's BestHeard), by the bounds the map's column and row spans
// put on every position listed in it.
constexpr size_t kBlock = TGridList::kScanPadding + 1;
constexpr float kSlack = 1.0f / 1024;
// Bounds beyond this (odd settings) are not squared in single precision: the test then keeps
// every ant in sight.
constexpr float kLargestBound = 1e6f;
static_assert(kBlock == 8, "a block's tags are read as one 64-bit word");
constexpr uint64_t kEveryTagByte = 0x0101010101010101u;
// The ant's heading must have about unit length for the cone test; otherwise it keeps every ant.
constexpr float kUnitLow = 0.25f, kUnitHigh = 4.0f;
static_assert(kGoalNest == 1 && kGoalFood == 2, "the goals are the cells' floored tags 1 and 2");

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

// The block test, from the ant's state when it was last taken.
class TBlockJudge {
public:
    TBlockJudge(const THormiguita& ant, const TMap& map, float sightSquare, float touchSquare)
        : sightSquare_(sightSquare), touchSquare_(touchSquare), columns_(map.ColumnSpans), rows_(map.RowSpans)
    {
        Take(ant);
    }

    /// Takes the ant's position, heading, goal and news.
    void Take(const THormiguita& ant)
    {
        x_ = ant.Position.X, y_ = ant.Position.Y;
        dx_ = ant.Direction.X, dy_ = ant.Direction.Y;
        const float unit = dx_ * dx_ + dy_ * dy_;
        coneSquare_ = unit > kUnitLow && unit < kUnitHigh ? unit * (1 - kSlack) : 0;
        goal_ = ant.Goal;
        bestHeard_ = ant.BestHeard;
        tagged_ = goal_ > 0 && goal_ <= UINT8_MAX;
        sameGoalTags_ = uint64_t(goal_) * kEveryTagByte;
        floor_ = goal_ == kGoalNest || goal_ == kGoalFood ? goal_ - 1 : -1;
#if defined(__SSE2__)
        x4_ = _mm_set1_ps(x_), y4_ = _mm_set1_ps(y_);
        dx4_ = _mm_set1_ps(dx_), dy4_ = _mm_set1_ps(dy_);
        sight4_ = _mm_set1_ps(sightSquare_), touch4_ = _mm_set1_ps(touchSquare_);
        cone4_ = _mm_set1_ps(coneSquare_);
        anyAhead4_ = _mm_cmpeq_ps(cone4_, _mm_setzero_ps());
        goal4_ = _mm_set1_epi32(goal_), best4_ = _mm_set1_epi32(bestHeard_);
#endif
    }

    /// Whether what the ant met since Take may let the judgement keep too little: a new heading
    /// or goal, or news forgotten. Fresher news only narrows what the test keeps.
    bool Outdated(const THormiguita& ant) const
    {
        return ant.Direction.X != dx_ || ant.Direction.Y != dy_ || ant.Goal != goal_ ||
               ant.BestHeard > bestHeard_;
    }

    /// Works out the ant's squared gaps to the columns and rows within `n` cells of (col, row)
    /// for PassesCell, when they are few; the ant's position is the one last taken.
    void Around(int32_t col, int32_t row, int32_t n)
    {
        kept_ = n >= 0 && n <= kKeptGaps;
        if (!kept_)
            return;
        firstColumn_ = col - n, firstRow_ = row - n;
        for (int32_t i = 0; i <= 2 * n; ++i) {
            columnGaps_[size_t(i)] = SquaredGap(columns_, firstColumn_ + i, x_);
            rowGaps_[size_t(i)] = SquaredGap(rows_, firstRow_ + i, y_);
        }
    }

    /// Whether every object listed in `cell`, which is cell (col, row), surely leaves the ant as
    /// it is.
    bool PassesCell(const TGridList& cell, int32_t col, int32_t row) const
    {
        if (cell.Pinned != 0)
            return false;
        const float d2 = kept_ ? columnGaps_[size_t(col - firstColumn_)] + rowGaps_[size_t(row - firstRow_)]
                               : SquaredGap(columns_, col, x_) + SquaredGap(rows_, row, y_);
        if (d2 >= sightSquare_)
            return true;
        return d2 >= touchSquare_ && floor_ >= 0 && cell.RankFloors[size_t(floor_)] >= bestHeard_;
    }

    /// A bit for each of the `n` objects (n ≤ kBlock) of `cell` from `first` on that the exact
    /// tests must judge; bit k stands for object first + k. Reads kBlock entries (the cell's
    /// padding covers a short last block); bits beyond n are cleared.
    uint32_t Block(const TGridList& cell, size_t first, size_t n) const
    {
        uint64_t tags = 0;
        std::memcpy(&tags, cell.Tags.data() + first, kBlock);
        const uint64_t used = n == kBlock ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
        if (tagged_ && ((tags ^ sameGoalTags_) & used) == 0)
            return 0; // the common case in a crowd: all of them go the ant's way
        uint32_t keep = 0;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps();
        const __m128i tags16 = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(tags)), _mm_setzero_si128());
        for (size_t half = 0; half < kBlock; half += 4) {
            const size_t i = first + half;
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(cell.X.data() + i), x4_);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(cell.Y.data() + i), y4_);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            const __m128 inSight = _mm_cmpnge_ps(d2, sight4_); // NaN kept
            const __m128 near = _mm_cmpnge_ps(d2, touch4_);
            const __m128i tag = half == 0 ? _mm_unpacklo_epi16(tags16, _mm_setzero_si128())
                                          : _mm_unpackhi_epi16(tags16, _mm_setzero_si128());
            const __m128i rank = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell.Ranks.data() + i));
            const __m128 news = _mm_castsi128_ps(_mm_cmplt_epi32(rank, best4_));
            const __m128 sameGoal = _mm_castsi128_ps(_mm_cmpeq_epi32(tag, goal4_));
            const __m128 landmark = _mm_castsi128_ps(_mm_cmpeq_epi32(tag, _mm_setzero_si128()));
            const __m128 other = _mm_andnot_ps(sameGoal, inSight);
            const auto sure = uint32_t(_mm_movemask_ps(_mm_or_ps(landmark, _mm_and_ps(other, news))));
            // Only an ant close by without news needs the cone, and mostly there is none.
            const auto close = uint32_t(_mm_movemask_ps(_mm_andnot_ps(news, _mm_and_ps(other, near))));
            uint32_t kept = sure;
            if (close != 0) {
                const __m128 dot = _mm_add_ps(_mm_mul_ps(dx, dx4_), _mm_mul_ps(dy, dy4_));
                const __m128 dot4 = _mm_add_ps(_mm_add_ps(dot, dot), _mm_add_ps(dot, dot)); // exact
                const __m128 cone = _mm_and_ps(_mm_cmpgt_ps(dot, zero),
                                               _mm_cmpgt_ps(_mm_mul_ps(dot4, dot), _mm_mul_ps(cone4_, d2)));
                kept |= close & uint32_t(_mm_movemask_ps(_mm_or_ps(anyAhead4_, cone)));
            }
            keep |= kept << half;
        }
#else
        for (size_t k = 0; k < kBlock; ++k) {
            const size_t i = first + k;
            const float dx = cell.X[i] - x_, dy = cell.Y[i] - y_;
            const float d2 = dx * dx + dy * dy;
            const bool inSight = !(d2 >= sightSquare_); // NaN kept
            const bool near = !(d2 >= touchSquare_);
            const float dot = dx * dx_ + dy * dy_;
            const bool ahead = coneSquare_ == 0 || (dot > 0 && 4 * dot * dot > coneSquare_ * d2);
            const bool news = cell.Ranks[i] < bestHeard_;
            const int32_t tag = cell.Tags[i];
            keep |= uint32_t(tag == 0 || (tag != goal_ && inSight && (news || (near && ahead)))) << k;
        }
#endif
        return keep & ((1u << n) - 1);
    }

private:
    // Neighbourhoods up to this many cells on each side keep their gaps (the usual one has 2).
    static constexpr int32_t kKeptGaps = 4;

    // The square of GapTo for span `i` (which may lie beyond the grid: then 0, never used).
    static float SquaredGap(const std::vector<TSpan>& spans, int32_t i, float v)
    {
        if (i < 0 || size_t(i) >= spans.size())
            return 0;
        const float gap = GapTo(spans[size_t(i)], v);
        return gap * gap;
    }

    float sightSquare_, touchSquare_; // |t|² at or beyond these: out of sight, too far to touch
    const std::vector<TSpan>& columns_;
    const std::vector<TSpan>& rows_;
    bool kept_ = false; // whether Around kept the gaps
    int32_t firstColumn_ = 0, firstRow_ = 0;
    std::array<float, 2 * kKeptGaps + 1> columnGaps_{}, rowGaps_{};
    float x_ = 0, y_ = 0;             // the ant's position
    float dx_ = 0, dy_ = 0;           // its heading
    float coneSquare_ = 0;            // cone test: 4·dot² > |heading|²·|t|²·(1 − slack); 0 keeps all
    int32_t goal_ = 0;
    int32_t bestHeard_ = 0;
    bool tagged_ = false;             // whether the goal can be a tag: then sameGoalTags_ holds it
    uint64_t sameGoalTags_ = 0;       // kBlock tags all equal to the goal
    int32_t floor_ = -1;              // the cells' RankFloors entry for the goal; −1: none
#if defined(__SSE2__)
    __m128 x4_, y4_, dx4_, dy4_, sight4_, touch4_, cone4_, anyAhead4_;
    __m128i goal4_, best4_;
#endif
};

} // namespace

void THormiguita::Sense()
{
    TBlockJudge judge(*this, *Map, WideSquare(World->Settings.SightRange), WideSquare(World->Settings.TouchRange));
    judge.Around(CellCol, CellRow, World->Settings.SenseCells);
    // The cells around the ant are scanned in place, in the order of the map's queries. Nothing
    // changes their lists during the scan: an eaten-up heap leaves the map only at its end, and
    // each object is met once, so the scan never comes back to it.
    Map->ForEachCellAround(CellCol, CellRow, World->Settings.SenseCells, [&](const TGridList& cell, int32_t col,
                                                                             int32_t row) {
        if (judge.PassesCell(cell, col, row))
            return;
        const size_t count = cell.Items.size();
        for (size_t first = 0; first < count; first += kBlock) {
            const size_t n = std::min(kBlock, count - first);
            uint32_t keep = judge.Block(cell, first, n);
            while (keep != 0) {
                const auto k = unsigned(__builtin_ctz(keep));
                TMapObject* obj = cell.Items[first + k];
                switch (obj->Kind) {
                case TObjectKind::Ant: MeetAnt(static_cast<THormiguita&>(*obj)); break;
                case TObjectKind::Obstacle: MeetObstacle(static_cast<TObstaculo&>(*obj)); break;
                case TObjectKind::Food: MeetFood(static_cast<TComida&>(*obj)); break;
                case TObjectKind::Nest: MeetNest(static_cast<TCueva&>(*obj)); break;
                }
                if (judge.Outdated(*this)) {
                    judge.Take(*this);
                    keep = judge.Block(cell, first, n);
                }
                keep &= ~((2u << k) - 1); // what comes after the object just met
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
    // The length is never below either component, so this skips the length exactly when it could
    // only confirm that the other ant is out of sight.
    const TSettings& settings = World->Settings;
    const float sight = settings.SightRange;
    if (std::fabs(t.X) >= sight || std::fabs(t.Y) >= sight)
        return;
    // VecLength(t) against sight and touch and VecAngleCos against the cone, decided in double
    // where the filters can (exact_filters.h): the outcomes are those of the extended tests.
    const double s = LengthSquared(t);
    if (LengthIsZero(s) || LengthAtLeast(t, s, TLengthBound(sight)))
        return;
    if (LengthBelow(t, s, TLengthBound(settings.TouchRange)) && CosineAboveHalf(Direction, t, s)) {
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
        if (!LengthIsZero(LengthSquared(v))) {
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
