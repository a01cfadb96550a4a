/*
 * Defines the global settings, at their defaults, and the global counters.
 */
#include "settings.h"

TSettings Settings;
TSimulationStats SimulationStats;
