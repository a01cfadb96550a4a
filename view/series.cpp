/*
 * Turns samples of a world into CSV text and chart points, with the Metrics() table deciding which
 * columns appear and in what order, so a header and its rows stay aligned. The raw CSV writes
 * counters and head counts as sampled. The chart path compares neighbouring samples through
 * BreaksSeries first, and only then lets PerSpan turn counter differences into rates; ChartCsv
 * writes out those same points.
 */
#include "view/series.h"

#include "simulation/world.h"
#include "view/metrics.h"

#include <array>
#include <charconv>

namespace antsim {

namespace {

void AppendInt(std::string& out, int64_t value)
{
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
    // to_chars writes no terminating zero, hence the append up to result.ptr.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void AppendDouble(std::string& out, double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Needs to >= from, since the unsigned difference would wrap, and frames above zero; ChartPoints
// ensures both through BreaksSeries. A counter going from 40 to 70 over 50 frames gives 30 * 100 /
// 50 = 60.
double PerSpan(uint64_t from, uint64_t to, int64_t frames)
{
    return double(to - from) * double(kChartRateSpan) / double(frames);
}

} // namespace

TSeriesSample TakeSample(const TWorld& world) { return {world.Frame, world.Stats, TakeCensus(world)}; }

std::string SeriesCsvHeader()
{
    std::string header = "frame";
    for (const TMetric& metric : Metrics())
        if (metric.InSeries)
            header += std::string(",") + metric.Column;
    header += '\n';
    return header;
}

std::string SeriesCsvRow(const TSeriesSample& sample)
{
    std::string row;
    AppendInt(row, sample.Frame);
    for (const TMetric& metric : Metrics())
        if (metric.InSeries) {
            row += ',';
            AppendInt(row, metric.Source == TMetricSource::Counter ? int64_t(sample.Stats.*metric.Counter)
                                                                    : sample.Census.*metric.Census);
        }
    row += '\n';
    return row;
}

std::string SeriesCsv(const std::vector<TSeriesSample>& samples)
{
    std::string out = SeriesCsvHeader();
    for (const TSeriesSample& sample : samples)
        out += SeriesCsvRow(sample);
    return out;
}

bool BreaksSeries(const TSeriesSample& last, const TSeriesSample& next)
{
    // An equal frame breaks the series too, which keeps the rate's divisor from being zero.
    if (next.Frame <= last.Frame)
        return true;
    // Looks at every counter in the table, charted or not.
    for (const TMetric& metric : Metrics())
        if (metric.Source == TMetricSource::Counter && next.Stats.*metric.Counter < last.Stats.*metric.Counter)
            return true;
    return false;
}

// The pointers refer to the table's own entries, so they hold only as long as that table does.
std::vector<const TMetric*> ChartedMetrics()
{
    std::vector<const TMetric*> charted;
    for (const TMetric& metric : Metrics())
        if (Uses(TMetricUse::Chart, metric))
            charted.push_back(&metric);
    return charted;
}

std::vector<TChartPoint> ChartPoints(const std::vector<TSeriesSample>& samples)
{
    const std::vector<const TMetric*> charted = ChartedMetrics();
    std::vector<TChartPoint> points;
    // On an empty vector size() - 1 would wrap to a huge number.
    if (samples.size() > 1)
        points.reserve(samples.size() - 1);
    for (size_t i = 1; i < samples.size(); ++i) {
        const TSeriesSample& a = samples[i - 1];
        const TSeriesSample& b = samples[i];
        // The skipped sample becomes `a` in the next pass. Frames 100, 200, 50, 150 with rising
        // counters give points at 200 and 150.
        if (BreaksSeries(a, b))
            continue;
        const int64_t frames = b.Frame - a.Frame;
        TChartPoint point{b.Frame, {}};
        point.Values.reserve(charted.size());
        for (const TMetric* metric : charted)
            point.Values.push_back(metric->Source == TMetricSource::Counter
                                       ? PerSpan(a.Stats.*metric->Counter, b.Stats.*metric->Counter, frames)
                                       : double(b.Census.*metric->Census));
        points.push_back(std::move(point));
    }
    return points;
}

std::string ChartCsv(const std::vector<TSeriesSample>& run, const std::vector<TSeriesSample>* second)
{
    std::string out = "future,frame";
    for (const TMetric* metric : ChartedMetrics())
        out += std::string(",") + metric->Column;
    out += '\n';
    int future = 1;
    for (const std::vector<TSeriesSample>* samples : {&run, second}) {
        if (samples)
            for (const TChartPoint& point : ChartPoints(*samples)) {
                AppendInt(out, future);
                out += ',';
                AppendInt(out, point.Frame);
                for (double value : point.Values) {
                    out += ',';
                    AppendDouble(out, value);
                }
                out += '\n';
            }
        // Counts a null `second` as well, so the number follows the position in the list.
        ++future;
    }
    return out;
}

} // namespace antsim
