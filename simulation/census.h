#pragma once
// A head count of a world as it stands: what its ants are doing and how much food is left. Taken
// from the state alone, so it needs no counting while frames run and changes nothing.

#include "simulation/landmarks.h"

#include <cstdint>

namespace antsim {

class TWorld;


struct TCensus {
    int64_t Ants = 0;
    int64_t Walking = 0;   // State kWalking
    int64_t Resting = 0;   // State kResting: a rest, a stop for an oncoming ant, a stay at a nest
    int64_t Loading = 0;   // State kLoading: taking a load at a heap
    int64_t Carrying = 0;  // with a load on the way home (Goal kGoalNest and not loading), as drawn
    int64_t Heaps = 0;     // food heaps on the map
    /// The loads the heaps still hold: the sum of their radii over kLoadBite, to the nearest whole
    /// load. A pickup takes one; a heap whose radius reaches 0 is gone.
    int64_t FoodLeft = 0;

    bool operator==(const TCensus&) const = default;
};

/// Counts `world`'s ants and heaps; an empty census for a world without a map.
TCensus TakeCensus(const TWorld& world);

} // namespace antsim
