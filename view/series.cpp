#include "view/series.h"

#include "simulation/world.h"

#include <array>
#include <charconv>

namespace antsim {

namespace {

void AppendInt(std::string& out, int64_t value)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

double PerSpan(uint64_t from, uint64_t to, int64_t frames)
{
    return double(to - from) * double(kChartRateSpan) / double(frames);
}

} // namespace

TSeriesSample TakeSample(const TWorld& world) { return {world.Frame, world.Stats, TakeCensus(world)}; }

std::string SeriesCsvHeader()
{
    return "frame,pickups,deliveries,heaps_eaten,stops,news_passed,"
           "ants,walking,resting,loading,carrying,heaps,food_left\n";
}

std::string SeriesCsvRow(const TSeriesSample& sample)
{
    const TSimulationStats& s = sample.Stats;
    const TCensus& c = sample.Census;
    const int64_t values[] = {sample.Frame,
                              int64_t(s.FoodPickups),
                              int64_t(s.FoodDeliveries),
                              int64_t(s.HeapsEaten),
                              int64_t(s.Stops),
                              int64_t(s.NewsPassed),
                              c.Ants,
                              c.Walking,
                              c.Resting,
                              c.Loading,
                              c.Carrying,
                              c.Heaps,
                              c.FoodLeft};
    std::string row;
    for (const int64_t value : values) {
        if (!row.empty())
            row += ',';
        AppendInt(row, value);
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
    const TSimulationStats& a = last.Stats;
    const TSimulationStats& b = next.Stats;
    return next.Frame <= last.Frame || b.FoodPickups < a.FoodPickups || b.FoodDeliveries < a.FoodDeliveries ||
           b.HeapsEaten < a.HeapsEaten || b.Stops < a.Stops || b.NewsPassed < a.NewsPassed;
}

std::vector<TChartPoint> ChartPoints(const std::vector<TSeriesSample>& samples)
{
    std::vector<TChartPoint> points;
    if (samples.size() > 1)
        points.reserve(samples.size() - 1);
    for (size_t i = 1; i < samples.size(); ++i) {
        const TSeriesSample& a = samples[i - 1];
        const TSeriesSample& b = samples[i];
        if (BreaksSeries(a, b))
            continue;
        const int64_t frames = b.Frame - a.Frame;
        points.push_back({b.Frame, PerSpan(a.Stats.FoodDeliveries, b.Stats.FoodDeliveries, frames),
                          PerSpan(a.Stats.NewsPassed, b.Stats.NewsPassed, frames), double(b.Census.Carrying)});
    }
    return points;
}

} // namespace antsim
