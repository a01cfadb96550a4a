/*
 * Tallies a world's ants by state and goal, then estimates the food left from the heaps' radii.
 */
#include "simulation/census.h"

#include "simulation/world.h"

#include <cmath>

namespace antsim {

TCensus TakeCensus(const TWorld& world)
{
    TCensus census;
    census.Ants = int64_t(world.Ants.size());
    for (const auto& ant : world.Ants) {
        census.Walking += ant->State == kWalking;
        census.Resting += ant->State == kResting;
        census.Loading += ant->State == kLoading;
        // Overlaps the state counts: a walking ant bound for the nest adds to both.
        census.Carrying += ant->Goal == kGoalNest && ant->State != kLoading;
    }
    if (!world.Map)
        return census;
    long double radii = 0;
    for (const TGridList& cell : world.Map->Cells)
        for (const TMapObject* obj : cell.Items)
            if (obj->Kind == TObjectKind::Food) {
                ++census.Heaps;
                radii += static_cast<const TComida*>(obj)->Radius;
            }
    // Rounding once, after summing, lets the heaps' fractions of a bite add up.
    census.FoodLeft = std::llround(radii / kLoadBite);
    return census;
}

} // namespace antsim
