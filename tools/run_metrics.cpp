#include "tools/run_metrics.h"

#include "simulation/census.h"
#include "simulation/world.h"
#include "tools/run_output.h"

#include <sstream>

namespace antsim {

namespace {

constexpr int64_t kRateFrames = 1000;
constexpr int kRateDecimals = 3;
constexpr int kSecondsDecimals = 3;

} // namespace

TMetricsWatcher::TMetricsWatcher(const TWorld& world, int64_t ticks)
    : quarterStart_(world.Frame + ticks - ticks / 4),
      quarterFrames_(ticks / 4),
      pickupsBefore_(world.Stats.FoodPickups),
      deliveriesBefore_(world.Stats.FoodDeliveries),
      heapsBefore_(world.Stats.HeapsEaten),
      stopsBefore_(world.Stats.Stops),
      newsBefore_(world.Stats.NewsPassed),
      deliveriesAtQuarter_(world.Stats.FoodDeliveries)
{
}

void TMetricsWatcher::AfterFrame(const TWorld& world)
{
    if (!firstDelivery_ && world.Stats.FoodDeliveries > deliveriesBefore_)
        firstDelivery_ = world.Frame;
    if (world.Frame == quarterStart_)
        deliveriesAtQuarter_ = world.Stats.FoodDeliveries;
}

TRunMetrics TMetricsWatcher::Finish(const TWorld& world, double wallSeconds) const
{
    TRunMetrics metrics;
    metrics.Seed = world.StartSeed;
    metrics.Pickups = world.Stats.FoodPickups - pickupsBefore_;
    metrics.Deliveries = world.Stats.FoodDeliveries - deliveriesBefore_;
    metrics.FirstDeliveryFrame = firstDelivery_;
    if (quarterFrames_ > 0)
        metrics.LateDeliveryRate = double(world.Stats.FoodDeliveries - deliveriesAtQuarter_) *
                                   double(kRateFrames) / double(quarterFrames_);
    metrics.HeapsEaten = world.Stats.HeapsEaten - heapsBefore_;
    metrics.Stops = world.Stats.Stops - stopsBefore_;
    metrics.NewsPassed = world.Stats.NewsPassed - newsBefore_;
    const TCensus census = TakeCensus(world);
    metrics.CarryingAtEnd = census.Carrying;
    metrics.FoodLeftAtEnd = census.FoodLeft;
    metrics.WallSeconds = wallSeconds;
    return metrics;
}

const std::vector<std::string>& MetricColumns()
{
    static const std::vector<std::string> columns{
        "seed", "pickups", "deliveries", "first_delivery_frame", "deliveries_per_1000_last_quarter",
        "heaps_eaten", "stops", "news_passed", "carrying_at_end", "food_left_at_end", kTimingColumn};
    return columns;
}

std::vector<std::string> MetricFields(const TRunMetrics& metrics)
{
    return {std::to_string(metrics.Seed),
            std::to_string(metrics.Pickups),
            std::to_string(metrics.Deliveries),
            metrics.FirstDeliveryFrame ? std::to_string(*metrics.FirstDeliveryFrame) : std::string(),
            metrics.LateDeliveryRate ? FormatFixed(*metrics.LateDeliveryRate, kRateDecimals) : std::string(),
            std::to_string(metrics.HeapsEaten),
            std::to_string(metrics.Stops),
            std::to_string(metrics.NewsPassed),
            std::to_string(metrics.CarryingAtEnd),
            std::to_string(metrics.FoodLeftAtEnd),
            FormatFixed(metrics.WallSeconds, kSecondsDecimals)};
}

std::string ResultCsv(const TRunMetrics& metrics)
{
    return JoinFields(MetricColumns()) + "\n" + JoinFields(MetricFields(metrics)) + "\n";
}

std::optional<std::vector<std::string>> ParseResultCsv(const std::string& text, std::string& error)
{
    std::istringstream in(text);
    std::string header, row, extra;
    if (!std::getline(in, header) || header != JoinFields(MetricColumns())) {
        error = text.empty() ? "empty (the run did not finish)" : "not a result file (unexpected header)";
        return std::nullopt;
    }
    if (!std::getline(in, row) || in.get() != std::char_traits<char>::eof() || !text.ends_with('\n')) {
        error = "incomplete (the run did not finish)";
        return std::nullopt;
    }
    std::vector<std::string> fields = SplitFields(row);
    if (fields.size() != MetricColumns().size()) {
        error = "expected " + std::to_string(MetricColumns().size()) + " fields, found " +
                std::to_string(fields.size());
        return std::nullopt;
    }
    return fields;
}

} // namespace antsim
