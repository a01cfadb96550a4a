#pragma once
// Every quantity the program reports about a world or a run, in one table: the series CSV, a run's
// result (antsim-run --result, the sweep's CSV), the chart and the help texts that list their
// columns are all made from it. A new counter is a member of TSimulationStats, the line that counts
// it, and a row here.

#include "simulation/census.h"
#include "simulation/settings.h"

#include <cstdint>
#include <span>
#include <string>

namespace antsim {

/// Where a metric's value comes from.
enum class TMetricSource {
    Counter,          // a counter: since the start-up in a series, over the run in a result
    Census,           // a head count as it stands; in a result, at the run's end
    FirstDelivery,    // a result's frame count when the run's first load arrived
    LateDeliveryRate, // a result's loads per 1000 frames over the run's last quarter
};

/// How a metric is drawn in the chart: a line with a value axis of its own, in the line's colour.
/// A counter is drawn as its rate per kChartRateSpan frames, a head count as it stands.
struct TChartLook {
    const char* Name = nullptr; // the line's name in the legend, marked for translation; none: not drawn
    const char* AxisTitle = nullptr;
    uint32_t Color = 0; // 0xRRGGBB
    bool AxisAtRight = false;
};

struct TMetric {
    const char* Column; // its column in a series; a head count's result column adds "_at_end"
    const char* Help;   // what it is, in a few words, for the help texts
    TMetricSource Source;
    uint64_t TSimulationStats::*Counter = nullptr; // for a counter
    int64_t TCensus::*Census = nullptr;            // for a head count
    bool InSeries = false;
    bool InResult = false;
    TChartLook Chart;
};

/// The metrics, in the order of their columns.
std::span<const TMetric> Metrics();

/// The metric's column in a run's result.
std::string ResultColumn(const TMetric& metric);

/// The metrics a part uses, in the table's order.
enum class TMetricUse { Series, Result, Chart };
bool Uses(TMetricUse use, const TMetric& metric);

/// The columns a part writes as help text: "name (what it is), …", then the words `after`, wrapped
/// to lines of at most `width` characters, each after `indent` spaces but the first (which follows
/// text already written `firstColumn` characters in).
std::string MetricsHelp(TMetricUse use, int indent, int firstColumn, int width, const std::string& after = {});

} // namespace antsim
