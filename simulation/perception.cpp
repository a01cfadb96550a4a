// What a walking ant does with what it finds around it: other ants, stones, food heaps and nests.

#include "hormiguita.h"
#include "landmarks.h"
#include "world.h"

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

} // namespace

void THormiguita::Sense()
{
    // The cells around the ant are scanned in place, in the order of the map's queries. Nothing
    // changes their lists during the scan: an eaten-up heap leaves the map only at its end, and
    // each object is met once, so the scan never comes back to it.
    Map->ForEachCellAround(CellCol, CellRow, World->Settings.SenseCells, [this](const TGridList& cell) {
        const size_t count = cell.Items.size();
        for (size_t i = 0; i < count; ++i) {
            // An ant with the same goal is ignored by MeetAnt's first test: pass it over without
            // reaching into it. Goal is read afresh, since a meeting may change it.
            if (cell.Tags[i] == Goal)
                continue;
            TMapObject* obj = cell.Items[i];
            switch (obj->Kind) {
            case TObjectKind::Ant: MeetAnt(static_cast<THormiguita&>(*obj)); break;
            case TObjectKind::Obstacle: MeetObstacle(static_cast<TObstaculo&>(*obj)); break;
            case TObjectKind::Food: MeetFood(static_cast<TComida&>(*obj)); break;
            case TObjectKind::Nest: MeetNest(static_cast<TCueva&>(*obj)); break;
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
