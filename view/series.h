#pragma once
// Time series of a running world: its counters and census taken every so many frames, as rows of
// a CSV file and as the points the chart plots. Taking a sample only reads the world.

#include "simulation/census.h"
#include "simulation/settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace antsim {

/// The counters and the census of a world at one frame.
struct TSeriesSample {
    int64_t Frame = 0;
    TSimulationStats Stats;
    TCensus Census;

    bool operator==(const TSeriesSample&) const = default;
};

/// The sample of `world` as it stands.
TSeriesSample TakeSample(const TWorld& world);

/// The CSV header, ending in a newline: frame, then the metrics of a series (the counters since
/// the start-up, then the census).
std::string SeriesCsvHeader();
/// One CSV row for `sample`, ending in a newline, in the header's order.
std::string SeriesCsvRow(const TSeriesSample& sample);
/// The header and one row per sample.
std::string SeriesCsv(const std::vector<TSeriesSample>& samples);

/// What the chart plots at one frame: for each metric drawn (ChartedMetrics), a counter's rate over
/// the span since the previous sample, scaled to kChartRateSpan frames, or a head count at the frame.
struct TChartPoint {
    int64_t Frame = 0;
    std::vector<double> Values;
};
inline constexpr int64_t kChartRateSpan = 100;

struct TMetric;
/// The metrics the chart draws, in the table's order: the order of a point's values.
std::vector<const TMetric*> ChartedMetrics();

/// One point per sample after the first (a rate needs two samples). A sample whose frame is not
/// after the previous one, or whose counters went down (another state was loaded), starts the
/// rates afresh: it gives no point and is the base for the next one.
std::vector<TChartPoint> ChartPoints(const std::vector<TSeriesSample>& samples);

/// True when `next` cannot continue a series that ended with `last`: its frame is not later, or
/// a counter went down.
bool BreaksSeries(const TSeriesSample& last, const TSeriesSample& next);

/// The chart's lines as CSV: "future,frame" and the column of each metric drawn (ChartedMetrics),
/// then one row per point of `run` (future 1) and, when given, of `second` (future 2, the other
/// future of a comparison). The values are those plotted: rates per kChartRateSpan frames and head
/// counts, in the shortest form that reads back to the same number.
std::string ChartCsv(const std::vector<TSeriesSample>& run, const std::vector<TSeriesSample>* second = nullptr);

} // namespace antsim
