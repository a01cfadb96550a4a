#pragma once
// A world's settings and its running counters.

#include <cstdint>

namespace antsim {

struct TSettings {
    float Craziness = 0.2f;  // random turn amplitude in radians
    float SightRange = 30.0f; // an ant heeds other ants nearer than this
    float TouchRange = 5.0f;  // an ant stops for an oncoming ant nearer than this
    float Speed = 1.0f;       // step length
    int32_t MeetRest = 0;     // rest ticks for such a stop
    int32_t SenseCells = 2;   // cells perceived on each side of the ant's own
    int32_t MemorySize = 5;   // remembered positions, read when an ant is created
};

/// Counters of what happened since the start-up; they change nothing in the simulation.
struct TSimulationStats {
    uint64_t FoodPickups = 0;     // loads taken off a heap
    uint64_t FoodDeliveries = 0;  // loads brought into a nest
    uint64_t HeapsEaten = 0;      // heaps eaten up and gone
    uint64_t Stops = 0;           // stops for an oncoming ant
    uint64_t NewsPassed = 0;      // ants taking another ant's fresher news (and heading)

    bool operator==(const TSimulationStats&) const = default;
};

} // namespace antsim
