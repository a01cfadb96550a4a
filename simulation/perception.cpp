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
        lane_ = OtherLane(goal_);
        // The lanes worth reading: the other goal's and the landmarks', or all for an odd goal.
        wanted_ = lane_ >= 0 ? uint8_t(1u << lane_ | 1u << TGridList::kPinnedLane) : uint8_t(0xFF);
#if defined(__SSE2__)
        x4_ = _mm_set1_ps(x_), y4_ = _mm_set1_ps(y_);
        dx4_ = _mm_set1_ps(dx_), dy4_ = _mm_set1_ps(dy_);
        sight4_ = _mm_set1_ps(sightSquare_), touch4_ = _mm_set1_ps(touchSquare_);
        cone4_ = _mm_set1_ps(coneSquare_);
        anyAhead4_ = _mm_cmpeq_ps(cone4_, _mm_setzero_ps());
        best4_ = _mm_set1_epi32(bestHeard_);
#endif
    }

    /// Whether what the ant met since Take may let the judgement keep too little: a new heading
    /// or goal, or news forgotten. Fresher news only narrows what the test keeps.
    bool Outdated(const THormiguita& ant) const
    {
        return ant.Direction.X != dx_ || ant.Direction.Y != dy_ || ant.Goal != goal_ ||
               ant.BestHeard > bestHeard_;
    }

    /// The lane of the ants the ant heeds (OtherLane of its goal when last taken).
    int32_t Lane() const { return lane_; }
    /// Whether a cell with these occupancy bits holds anything the ant reads.
    bool Wants(uint8_t occupancy) const { return (occupancy & wanted_) != 0; }
    /// The columns of a row that hold anything the ant reads, from the row's words of
    /// TMap::RowLanes.
    uint64_t WantedColumns(const uint64_t* rowLanes) const
    {
        if (lane_ >= 0)
            return rowLanes[size_t(lane_)] | rowLanes[TGridList::kPinnedLane];
        return rowLanes[0] | rowLanes[1] | rowLanes[2];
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

    /// Whether every ant in the lane Lane() of `cell`, which is cell (col, row) and holds no
    /// landmark, surely leaves the ant as it is.
    bool PassesCell(const TGridList& cell, int32_t col, int32_t row) const
    {
        const float d2 = kept_ ? columnGaps_[size_t(col - firstColumn_)] + rowGaps_[size_t(row - firstRow_)]
                               : SquaredGap(columns_, col, x_) + SquaredGap(rows_, row, y_);
        if (d2 >= sightSquare_)
            return true;
        return d2 >= touchSquare_ && cell.RankFloors[size_t(lane_)] >= bestHeard_;
    }

    /// A bit for each of the `n` entries (1 ≤ n ≤ kBlock) of `lane` from `first` on that the
    /// exact tests must judge; bit k stands for entry first + k. Reads whole halves of four (the
    /// lane's padding covers a short last block); bits beyond n are cleared.
    uint32_t Block(const TGridList::TLane& lane, size_t first, size_t n) const
    {
        uint32_t keep = 0;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps();
        for (size_t half = 0; half < n; half += 4) {
            const size_t i = first + half;
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(lane.X() + i), x4_);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(lane.Y() + i), y4_);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            const __m128 inSight = _mm_cmpnge_ps(d2, sight4_); // NaN kept
            const __m128 near = _mm_cmpnge_ps(d2, touch4_);
            const __m128i rank = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane.Ranks() + i));
            const __m128 news = _mm_castsi128_ps(_mm_cmplt_epi32(rank, best4_));
            uint32_t kept = uint32_t(_mm_movemask_ps(_mm_and_ps(inSight, news)));
            // Only an ant close by without news needs the cone, and mostly there is none.
            const auto close = uint32_t(_mm_movemask_ps(_mm_andnot_ps(news, _mm_and_ps(inSight, near))));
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
        for (size_t k = 0; k < n; ++k) {
            const size_t i = first + k;
            const float dx = lane.X()[i] - x_, dy = lane.Y()[i] - y_;
            const float d2 = dx * dx + dy * dy;
            const bool inSight = !(d2 >= sightSquare_); // NaN kept
            const bool near = !(d2 >= touchSquare_);
            const float dot = dx * dx_ + dy * dy_;
            const bool ahead = coneSquare_ == 0 || (dot > 0 && 4 * dot * dot > coneSquare_ * d2);
            const bool news = lane.Ranks()[i] < bestHeard_;
            keep |= uint32_t(inSight && (news || (near && ahead))) << k;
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
    int32_t lane_ = -1;               // OtherLane(goal_)
    uint8_t wanted_ = 0;              // occupancy bits of the lanes worth reading
#if defined(__SSE2__)
    __m128 x4_, y4_, dx4_, dy4_, sight4_, touch4_, cone4_, anyAhead4_;
    __m128i best4_;
#endif
};

// One ant's scan of the cells around it.
class TScan {
public:
    explicit TScan(THormiguita& ant)
        : ant_(ant),
          map_(*ant.Map),
          bounds_(ant.World->Settings),
          judge_(ant, map_, WideSquare(ant.World->Settings.SightRange), WideSquare(ant.World->Settings.TouchRange))
    {
    }

    /// Every cell within `n` of the ant's, in the order of the map's queries.
    void Run(int32_t n)
    {
        judge_.Around(ant_.CellCol, ant_.CellRow, n);
        if (!map_.RowLanes.empty()) {
            ByRows(n);
            return;
        }
        const uint8_t* occupancy = map_.Occupancy.data();
        // Nothing changes the cells' lists during the scan: an eaten-up heap leaves the map only
        // at its end, and each object is met once, so the scan never comes back to it.
        map_.ForEachCellAround(ant_.CellCol, ant_.CellRow, n, [&](const TGridList& cell, int32_t col, int32_t row) {
            if (judge_.Wants(occupancy[size_t(row) * size_t(map_.ColCount) + size_t(col)]))
                Cell(cell, col, row);
        });
    }

private:
    // Run on a grid with RowLanes: in each row, the cells worth reading are the set bits of the
    // lanes' words within the neighbourhood's columns, taken in order of column. A landmark met
    // may change the ant's goal, and with it the lanes worth reading in the rest of the row.
    void ByRows(int32_t n)
    {
        if (n < 0)
            return;
        const int32_t col = ant_.CellCol, row = ant_.CellRow;
        const int32_t rowLast = std::min(row + n, map_.RowCount - 1);
        const int32_t colFirst = std::max(col - n, 0);
        const int32_t colLast = std::min(col + n, map_.ColCount - 1);
        if (colFirst > colLast)
            return;
        const uint64_t columns = (~uint64_t(0) >> (63 - (colLast - colFirst))) << colFirst;
        for (int32_t r = std::max(row - n, 0); r <= rowLast; ++r) {
            const uint64_t* rowLanes = &map_.RowLanes[size_t(r) * TGridList::kLaneCount];
            uint64_t wanted = judge_.WantedColumns(rowLanes) & columns;
            while (wanted != 0) {
                const auto c = int32_t(__builtin_ctzll(wanted));
                const int32_t lane = judge_.Lane();
                Cell(map_.Cell(c, r), c, r);
                wanted &= wanted - 1;
                if (judge_.Lane() != lane)
                    wanted = judge_.WantedColumns(rowLanes) & columns & ~((uint64_t(2) << c) - 1);
            }
        }
    }

    void Cell(const TGridList& cell, int32_t col, int32_t row)
    {
        if (judge_.Lane() < 0) {
            InEntryOrder(cell);
            return;
        }
        if (cell.Pinned() == 0) {
            if (!judge_.PassesCell(cell, col, row))
                Lane(cell.Lanes[size_t(judge_.Lane())], 0, cell.Lanes[size_t(judge_.Lane())].Size());
            return;
        }
        // Landmarks in the cell: the other goal's ants up to each landmark, then the landmark,
        // in the order of entry. A landmark may change the ant's goal, and with it the lane.
        const TGridList::TLane& pinned = cell.Lanes[TGridList::kPinnedLane];
        uint32_t from = 0;
        for (size_t p = 0;; ++p) {
            const bool last = p == pinned.Size();
            const uint32_t until = last ? UINT32_MAX : pinned.Orders()[p];
            if (judge_.Lane() >= 0) {
                const TGridList::TLane& lane = cell.Lanes[size_t(judge_.Lane())];
                const size_t first = lane.FirstFrom(from);
                Lane(lane, first, last ? lane.Size() : lane.FirstFrom(until));
            }
            if (last)
                break;
            Meet(*pinned.Entries()[p].Object);
            from = until + 1;
        }
    }

    // The entries first … last − 1 of `lane`, which holds ants of the goal the ant heeds.
    void Lane(const TGridList::TLane& lane, size_t first, size_t last)
    {
        for (size_t block = first; block < last; block += kBlock) {
            const size_t n = std::min(kBlock, last - block);
            uint32_t keep = judge_.Block(lane, block, n);
            while (keep != 0) {
                const auto k = unsigned(__builtin_ctz(keep));
                if (MeetEntry(lane, block + k) && judge_.Outdated(ant_)) {
                    judge_.Take(ant_);
                    keep = judge_.Block(lane, block, n);
                }
                keep &= ~((2u << k) - 1); // what comes after the entry just met
            }
        }
    }

    // MeetAnt for the ant of entry i of a goal lane, from the lane's figures; true when the ant
    // took news (MeetAntAfterIds).
    bool MeetEntry(const TGridList::TLane& lane, size_t i)
    {
        const TGridList::TEntry& entry = lane.Entries()[i];
        THormiguita& ant = ant_;
        // MeetAnt's integer tests; an entry of a goal lane has the other goal unless it is the ant
        // itself, after a landmark changed its goal.
        if (entry.Key == ant.LastMet || (entry.Link != kNoAnt && entry.Link != ant.Id) || entry.Key == ant.Id)
            return false;
        // Ants walk in the plane: the other's z is ±0, and the sign of a zero there never shows.
        const TVector3 t{lane.X()[i] - ant.Position.X, lane.Y()[i] - ant.Position.Y, 0.0f - ant.Position.Z};
        return MeetAntAfterIds(ant, t, lane.Ranks()[i], entry.Key, static_cast<const THormiguita&>(*entry.Object),
                               bounds_);
    }

    // Meets any object as the plain scan does.
    void Meet(TMapObject& obj)
    {
        switch (obj.Kind) {
        case TObjectKind::Ant: ant_.MeetAnt(static_cast<THormiguita&>(obj)); break;
        case TObjectKind::Obstacle: ant_.MeetObstacle(static_cast<TObstaculo&>(obj)); break;
        case TObjectKind::Food: ant_.MeetFood(static_cast<TComida&>(obj)); break;
        case TObjectKind::Nest: ant_.MeetNest(static_cast<TCueva&>(obj)); break;
        }
        if (judge_.Outdated(ant_))
            judge_.Take(ant_);
    }

    // Every object of the cell one by one, for an ant whose goal names no lane.
    void InEntryOrder(const TGridList& cell)
    {
        for (TMapObject* obj : cell.Items)
            Meet(*obj);
    }

    THormiguita& ant_;
    const TMap& map_;
    TMeetBounds bounds_;
    TBlockJudge judge_;
};

} // namespace

void THormiguita::Sense()
{
    TScan(*this).Run(World->Settings.SenseCells);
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
