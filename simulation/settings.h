#pragma once
// A world's settings and its running counters.

#include <cstdint>

struct TSettings {
    float Craziness = 0.2f;  // random turn amplitude in radians
    float SightRange = 30.0f; // an ant heeds other ants nearer than this
    float TouchRange = 5.0f;  // an ant stops for an oncoming ant nearer than this
    float Speed = 1.0f;       // step length
    int32_t MeetRest = 0;     // rest ticks for such a stop
    int32_t SenseCells = 2;   // cells perceived on each side of the ant's own
    int32_t MemorySize = 5;   // remembered positions, read when an ant is created
};

/// Counters of what happened during the run; they change nothing in the simulation.
struct TSimulationStats {
    uint64_t FoodPickups = 0;
    uint64_t FoodDeliveries = 0;
};
