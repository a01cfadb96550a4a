#pragma once
// A run's stop condition (--until): a metric compared with a number, checked at every frame once
// that frame's actions are applied; the run ends at the first frame at which it holds.

#include "raster/status.h"
#include "simulation/world.h"

#include <cstdint>
#include <string>

namespace antsim {

struct TMetric;

struct TStopCondition {
    enum class TCompare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    /// The text it was read from, as the identity and the messages name it.
    std::string Text;
    const TMetric* Metric = nullptr;
    TCompare Compare = TCompare::Equal;
    double Value = 0;

    /// Whether it holds in `world`; a counter counts from `before`, the counters at the run's first
    /// frame, a head count is taken as it stands.
    bool Holds(const TWorld& world, const TSimulationStats& before) const;
};

/// Reads NAME=V, NAME!=V, NAME<V, NAME<=V, NAME>V or NAME>=V, NAME a counter or a head count of a
/// series (deliveries, food_left …), V a number; the message names what is wrong.
TResult<TStopCondition> ParseStopCondition(const std::string& text);

/// The names a stop condition may compare, for the help texts: "name, name, …".
std::string StopConditionNames();

} // namespace antsim
