#include "tools/run_metrics.h"

#include "simulation/census.h"
#include "simulation/integer_text.h"
#include "simulation/world.h"
#include "tools/run_output.h"

#include <algorithm>
#include <sstream>
#include <string_view>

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

namespace {

// What a field of a result holds, for reading results back.
enum class TFieldKind {
    Seed,   // a whole number from 0 to 4294967295
    Count,  // a whole number of 0 or more
    Frame,  // empty, or a frame from 1 to kMaxFrame
    Rate,   // empty, or a real of 0 or more, written with kRateDecimals decimals
    Seconds // a real of 0 or more, written with kSecondsDecimals decimals
};

struct TMetricColumn {
    const char* Name;
    TFieldKind Kind;
};

// The result's columns in order, with what each holds; MetricFields writes them in this order.
constexpr TMetricColumn kMetricColumns[] = {
    {"seed", TFieldKind::Seed},          {"pickups", TFieldKind::Count},
    {"deliveries", TFieldKind::Count},   {"first_delivery_frame", TFieldKind::Frame},
    {"deliveries_per_1000_last_quarter", TFieldKind::Rate},
    {"heaps_eaten", TFieldKind::Count},  {"stops", TFieldKind::Count},
    {"news_passed", TFieldKind::Count},  {"carrying_at_end", TFieldKind::Count},
    {"food_left_at_end", TFieldKind::Count}, {kTimingColumn, TFieldKind::Seconds}};

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, a point and exactly `decimals` digits: how FormatFixed writes a real of 0 or more.
bool IsFixed(std::string_view text, int decimals)
{
    const size_t point = text.find('.');
    return point != std::string_view::npos && AllDigits(text.substr(0, point)) &&
           text.size() - point - 1 == size_t(decimals) && AllDigits(text.substr(point + 1));
}

// Whether a run can have written `field` into a column of `kind`.
bool FieldFits(TFieldKind kind, const std::string& field)
{
    switch (kind) {
    case TFieldKind::Seed: return AllDigits(field) && ParseInteger<uint32_t>(field).has_value();
    case TFieldKind::Count: return AllDigits(field) && ParseInteger<uint64_t>(field).has_value();
    case TFieldKind::Frame: {
        if (field.empty())
            return true;
        const std::optional<int64_t> frame = AllDigits(field) ? ParseInteger<int64_t>(field) : std::nullopt;
        return frame && *frame >= 1 && *frame <= kMaxFrame;
    }
    case TFieldKind::Rate: return field.empty() || IsFixed(field, kRateDecimals);
    case TFieldKind::Seconds: return IsFixed(field, kSecondsDecimals);
    }
    return false;
}

} // namespace

const std::vector<std::string>& MetricColumns()
{
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const TMetricColumn& column : kMetricColumns)
            names.emplace_back(column.Name);
        return names;
    }();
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

TResult<std::vector<std::string>> ParseResultCsv(const std::string& text)
{
    std::istringstream in(text);
    std::string header, row, extra;
    if (!std::getline(in, header) || header != JoinFields(MetricColumns()))
        return TStatus::Error(text.empty() ? "empty (the run did not finish)" : "not a result file (unexpected header)");
    if (!std::getline(in, row) || in.get() != std::char_traits<char>::eof() || !text.ends_with('\n'))
        return TStatus::Error("incomplete (the run did not finish)");
    std::vector<std::string> fields = SplitFields(row);
    if (fields.size() != MetricColumns().size())
        return TStatus::Error("expected " + std::to_string(MetricColumns().size()) + " fields, found " +
                              std::to_string(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        if (!FieldFits(kMetricColumns[i].Kind, fields[i])) {
            std::string shown;
            for (const char c : fields[i].substr(0, 40))
                shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
            return TStatus::Error("its " + std::string(kMetricColumns[i].Name) + " '" + shown +
                                  "' is not a value a run writes");
        }
    return fields;
}

} // namespace antsim
