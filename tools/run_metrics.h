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
    /// Whether the run had a stop condition (--until); its result then ends in a stop_frame column
    /// holding StopFrame, the frame at which the condition held (empty when it never did).
    bool Until = false;
    std::optional<int64_t> StopFrame;
};

/// Watches a world through one run of `ticks` frames. Reads counters only, never changes the
/// world.
class TMetricsWatcher {
public:
    /// Starts the run at the world's current frame and counters. `mayStopEarly`: the run may end
    /// before its `ticks` frames are over (a stop condition), so that the last quarter is only known
    /// at the end and the deliveries of every frame are kept.
    TMetricsWatcher(const TWorld& world, int64_t ticks, bool mayStopEarly = false);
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
    int64_t firstFrame_ = 0;
    bool mayStopEarly_ = false;
    std::vector<uint64_t> deliveries_; // with mayStopEarly_: after each frame of the run
};

/// The result's columns: seed, the metrics of a result (see view/metrics.h), wall_seconds.
const std::vector<std::string>& MetricColumns();
/// The column a result ends in when its run had a stop condition.
inline constexpr const char* kStopFrameColumn = "stop_frame";
/// MetricColumns, and kStopFrameColumn after them when `until`.
std::vector<std::string> ResultColumnNames(bool until);
/// The default metric of a chart.
inline constexpr const char* kDefaultMetric = "deliveries";
/// The column that holds the wall time, the one field that differs between two runs alike.
inline constexpr const char* kTimingColumn = "wall_seconds";
/// The metric's fields as text, one per column of MetricColumns (an empty field for none), and the
/// stop frame's when the run had a stop condition.
std::vector<std::string> MetricFields(const TRunMetrics& metrics);
/// A result file: the header line of ResultColumnNames, then the fields, comma-separated.
std::string ResultCsv(const TRunMetrics& metrics);
/// The fields of a result file (with a stop_frame field last when it has one); a failure saying why
/// when it is not one.
TResult<std::vector<std::string>> ParseResultCsv(const std::string& text);

} // namespace antsim
