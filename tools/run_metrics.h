#pragma once
// What one run of an experiment measured, taken from the world's counters frame by frame, and the
// result line antsim-run writes for it (--result) and antsim-sweep reads back (--collect).

#include "raster/status.h"
#include "simulation/census.h"
#include "simulation/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace antsim {

class TWorld;

/// The measurements of one run; the counters count from the run's first frame.
struct TRunMetrics {
    uint32_t Seed = 0;
    /// The counters over the run.
    TSimulationStats Counts;
    /// The world's frame number once the frame in which the first load arrived was done.
    std::optional<int64_t> FirstDeliveryFrame;
    /// Loads arriving per 1000 frames over the run's last quarter; none for runs under 4 frames.
    std::optional<double> LateDeliveryRate;
    /// The census at the run's end.
    TCensus AtEnd;
    /// The run's wall time: its world's start-up and its frames.
    double WallSeconds = 0;
};

/// Watches a world through one run of `ticks` frames. Reads counters only, never changes the
/// world.
class TMetricsWatcher {
public:
    /// Starts the run at the world's current frame and counters.
    TMetricsWatcher(const TWorld& world, int64_t ticks);
    /// After each Step of the run.
    void AfterFrame(const TWorld& world);
    /// The measurements once the run is over (after the actions at its last frame).
    TRunMetrics Finish(const TWorld& world, double wallSeconds) const;

private:
    int64_t quarterStart_ = 0;   // the frame at which the last quarter begins
    int64_t quarterFrames_ = 0;
    TSimulationStats before_;
    uint64_t deliveriesAtQuarter_ = 0;
    std::optional<int64_t> firstDelivery_;
};

/// The result's columns: seed, the metrics of a result (see view/metrics.h), wall_seconds.
const std::vector<std::string>& MetricColumns();
/// The default metric of a chart.
inline constexpr const char* kDefaultMetric = "deliveries";
/// The column that holds the wall time, the one field that differs between two runs alike.
inline constexpr const char* kTimingColumn = "wall_seconds";
/// The metric's fields as text, one per column of MetricColumns (an empty field for none).
std::vector<std::string> MetricFields(const TRunMetrics& metrics);
/// A result file: the header line of MetricColumns, then the fields, comma-separated.
std::string ResultCsv(const TRunMetrics& metrics);
/// The fields of a result file; a failure saying why when it is not one.
TResult<std::vector<std::string>> ParseResultCsv(const std::string& text);

} // namespace antsim
