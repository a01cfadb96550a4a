/*
 * Measures one run and turns the measurements into a CSV result and back. A watcher copies the
 * world's counters when it is made, is told after each frame, and at the end subtracts the copy
 * from the final counters and adds a census. The columns are built once from the Metrics() table,
 * which the writer walks in the same order. Reading back checks the header, the completeness of
 * the row and then each field against the kind of its column.
 */
#include "tools/run_metrics.h"

#include "simulation/census.h"
#include "simulation/integer_text.h"
#include "simulation/world.h"
#include "tools/run_output.h"
#include "view/metrics.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace antsim {

namespace {

constexpr int64_t kRateFrames = 1000;
constexpr int kRateDecimals = 3;
constexpr int kSecondsDecimals = 3;

} // namespace

// The last quarter is ticks / 4 frames, rounded down. A run of 10 ticks from frame 100 has a
// quarter of 2 frames, which begins once frame 108 is reached.
TMetricsWatcher::TMetricsWatcher(const TWorld& world, int64_t ticks, bool mayStopEarly)
    : quarterStart_(world.Frame + ticks - ticks / 4),
      quarterFrames_(ticks / 4),
      before_(world.Stats),
      deliveriesAtQuarter_(world.Stats.FoodDeliveries),
      firstFrame_(world.Frame),
      mayStopEarly_(mayStopEarly)
{
}

void TMetricsWatcher::AfterFrame(const TWorld& world)
{
    // Only the first rise above the starting count is kept. Deliveries made before the run, as in
    // a loaded state, are in before_ and do not set it.
    if (!firstDelivery_ && world.Stats.FoodDeliveries > before_.FoodDeliveries)
        firstDelivery_ = world.Frame;
    if (world.Frame == quarterStart_)
        deliveriesAtQuarter_ = world.Stats.FoodDeliveries;
    // Finish looks an entry up by the number of frames run, so there must be one call for each
    // frame; a skipped call would shift all later entries.
    if (mayStopEarly_)
        deliveries_.push_back(world.Stats.FoodDeliveries);
}

TRunMetrics TMetricsWatcher::Finish(const TWorld& world, double wallSeconds) const
{
    TRunMetrics metrics;
    metrics.Seed = world.StartSeed;
    // Each counter is reached through the member pointer its metric holds, so a counter without an
    // entry in Metrics() is not filled in here.
    for (const TMetric& metric : Metrics())
        if (metric.Source == TMetricSource::Counter)
            metrics.Counts.*metric.Counter = world.Stats.*metric.Counter - before_.*metric.Counter;
    metrics.FirstDeliveryFrame = firstDelivery_;
    int64_t quarterFrames = quarterFrames_;
    uint64_t deliveriesAtQuarter = deliveriesAtQuarter_;
    if (mayStopEarly_) { // the last quarter of the frames the run had
        const int64_t ticks = world.Frame - firstFrame_;
        quarterFrames = ticks / 4;
        const int64_t before = ticks - quarterFrames; // frames run before the last quarter
        // deliveries_[n - 1] is the count after n frames. A run that stopped after 10 frames has a
        // last quarter of 2, so the count after 8 is deliveries_[7]. With no frames run the list
        // is empty and the starting count is used.
        deliveriesAtQuarter = before == 0 ? before_.FoodDeliveries : deliveries_[size_t(before - 1)];
    }
    // A quarter of no frames leaves the rate empty, which also avoids dividing by zero. 3
    // deliveries in 250 frames give 3 * 1000 / 250 = 12.
    if (quarterFrames > 0)
        metrics.LateDeliveryRate = double(world.Stats.FoodDeliveries - deliveriesAtQuarter) *
                                   double(kRateFrames) / double(quarterFrames);
    metrics.AtEnd = TakeCensus(world);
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

// What a result's column holds.
TFieldKind KindOf(const TMetric& metric)
{
    switch (metric.Source) {
    case TMetricSource::Counter:
    case TMetricSource::Census: return TFieldKind::Count;
    case TMetricSource::FirstDelivery: return TFieldKind::Frame;
    case TMetricSource::LateDeliveryRate: return TFieldKind::Rate;
    }
    return TFieldKind::Count;
}

// The result's columns in order, with what each holds; MetricFields writes them in this order.
struct TResultColumn {
    std::string Name;
    TFieldKind Kind;
};

const std::vector<TResultColumn>& ResultColumns()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TResultColumn> columns = [] {
        std::vector<TResultColumn> all{{"seed", TFieldKind::Seed}};
        for (const TMetric& metric : Metrics())
            if (metric.InResult)
                all.push_back({ResultColumn(metric), KindOf(metric)});
        all.push_back({kTimingColumn, TFieldKind::Seconds});
        return all;
    }();
    return columns;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, a point and exactly `decimals` digits: how FormatFixed writes a real of 0 or more.
bool IsFixed(std::string_view text, int decimals)
{
    // For "12.500" and 3 decimals the point is at 2 and 6 - 2 - 1 = 3 digits follow. A sign or a
    // second point fails AllDigits.
    const size_t point = text.find('.');
    return point != std::string_view::npos && AllDigits(text.substr(0, point)) &&
           text.size() - point - 1 == size_t(decimals) && AllDigits(text.substr(point + 1));
}

// Whether a run can have written `field` into a column of `kind`.
bool FieldFits(TFieldKind kind, const std::string& field)
{
    switch (kind) {
    // AllDigits keeps out signs, spaces and empty text; the range is left to ParseInteger for the
    // column's own type, 32 bits for a seed and 64 for a count.
    case TFieldKind::Seed: return AllDigits(field) && ParseInteger<uint32_t>(field).has_value();
    case TFieldKind::Count: return AllDigits(field) && ParseInteger<uint64_t>(field).has_value();
    case TFieldKind::Frame: {
        // A run in which nothing was delivered leaves this field empty.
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
        for (const TResultColumn& column : ResultColumns())
            names.push_back(column.Name);
        return names;
    }();
    return columns;
}

std::vector<std::string> MetricFields(const TRunMetrics& metrics)
{
    std::vector<std::string> fields{std::to_string(metrics.Seed)};
    for (const TMetric& metric : Metrics()) {
        // This must skip the same metrics as ResultColumns does, or the values after the
        // difference would stand under the wrong names.
        if (!metric.InResult)
            continue;
        switch (metric.Source) {
        case TMetricSource::Counter: fields.push_back(std::to_string(metrics.Counts.*metric.Counter)); break;
        case TMetricSource::Census: fields.push_back(std::to_string(metrics.AtEnd.*metric.Census)); break;
        case TMetricSource::FirstDelivery:
            fields.push_back(metrics.FirstDeliveryFrame ? std::to_string(*metrics.FirstDeliveryFrame) : std::string());
            break;
        case TMetricSource::LateDeliveryRate:
            fields.push_back(metrics.LateDeliveryRate ? FormatFixed(*metrics.LateDeliveryRate, kRateDecimals)
                                                      : std::string());
            break;
        }
    }
    fields.push_back(FormatFixed(metrics.WallSeconds, kSecondsDecimals));
    // The stop frame comes after the wall time, where ResultColumnNames puts its column. It is
    // written even when empty, so that the row has as many fields as the header.
    if (metrics.Until)
        fields.push_back(metrics.StopFrame ? std::to_string(*metrics.StopFrame) : std::string());
    return fields;
}

std::vector<std::string> ResultColumnNames(bool until)
{
    std::vector<std::string> names = MetricColumns();
    if (until)
        names.push_back(kStopFrameColumn);
    return names;
}

std::string ResultCsv(const TRunMetrics& metrics)
{
    return JoinFields(ResultColumnNames(metrics.Until)) + "\n" + JoinFields(MetricFields(metrics)) + "\n";
}

TResult<std::vector<std::string>> ParseResultCsv(const std::string& text)
{
    std::istringstream in(text);
    std::string header, row, extra;
    // The header must equal one of the two possible lines as a whole, so a result with other
    // columns, or the same ones in another order, is refused rather than misread.
    if (!std::getline(in, header) ||
        (header != JoinFields(ResultColumnNames(false)) && header != JoinFields(ResultColumnNames(true))))
        return TStatus::Error(text.empty() ? "empty (the run did not finish)" : "not a result file (unexpected header)");
    const bool until = header == JoinFields(ResultColumnNames(true));
    const size_t columns = MetricColumns().size() + (until ? 1 : 0);
    // getline alone would accept a row cut off in the middle of a number, so the closing line feed
    // is required and nothing may follow it. A text that still has its identity line fails here
    // too; SplitResultIdentity has to take that off first.
    if (!std::getline(in, row) || in.get() != std::char_traits<char>::eof() || !text.ends_with('\n'))
        return TStatus::Error("incomplete (the run did not finish)");
    std::vector<std::string> fields = SplitFields(row);
    if (fields.size() != columns)
        return TStatus::Error("expected " + std::to_string(columns) + " fields, found " +
                              std::to_string(fields.size()));
    // A stop frame may be 0, which FieldFits refuses for a Frame: a condition can hold before the
    // first frame has run, while a delivery takes at least one.
    for (size_t i = 0; i < fields.size(); ++i)
        if (i < MetricColumns().size() ? !FieldFits(ResultColumns()[i].Kind, fields[i])
                                       : !FieldFits(TFieldKind::Frame, fields[i]) && fields[i] != "0") {
            // Control characters become '?' and the text ends after 40 bytes, so a damaged file
            // can neither break up the message nor flood it.
            std::string shown;
            for (const char c : fields[i].substr(0, 40))
                shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
            return TStatus::Error("its " +
                                  (i < MetricColumns().size() ? ResultColumns()[i].Name : std::string(kStopFrameColumn)) +
                                  " '" + shown + "' is not a value a run writes");
        }
    return fields;
}

} // namespace antsim
