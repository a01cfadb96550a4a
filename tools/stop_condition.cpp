/*
 * Reads a stop condition such as deliveries>=10 and tests it against a world. ParseStopCondition
 * splits the text at the comparison, finds the name in Metrics() and converts the number; Holds
 * later fetches the value through the member pointer that the metric's Source selects. Comparable
 * limits both the parser and the list of names to counters and head counts, and Holds depends on
 * that, as it reads whatever is not a Counter as a Census.
 */
#include "tools/stop_condition.h"

#include "simulation/census.h"
#include "simulation/nearest_name.h"
#include "view/metrics.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace antsim {

namespace {

// Of the metrics, those with a value at every frame: the counters and the head counts.
bool Comparable(const TMetric& metric)
{
    return metric.Source == TMetricSource::Counter || metric.Source == TMetricSource::Census;
}

} // namespace

bool TStopCondition::Holds(const TWorld& world, const TSimulationStats& before) const
{
    // Metric must not be null, which ParseStopCondition ensures for the conditions it returns. A
    // counter at 120 in `before` and 150 now is compared as 30.
    const double value = Metric->Source == TMetricSource::Counter
                             ? double(world.Stats.*Metric->Counter - before.*Metric->Counter)
                             : double(TakeCensus(world).*Metric->Census);
    switch (Compare) {
    case TCompare::Equal: return value == Value;
    case TCompare::NotEqual: return value != Value;
    case TCompare::Less: return value < Value;
    case TCompare::LessOrEqual: return value <= Value;
    case TCompare::Greater: return value > Value;
    case TCompare::GreaterOrEqual: return value >= Value;
    }
    return false;
}

TResult<TStopCondition> ParseStopCondition(const std::string& text)
{
    using C = TStopCondition::TCompare;
    TStopCondition condition;
    condition.Text = text;
    const size_t at = text.find_first_of("=!<>");
    if (at == std::string::npos)
        return TStatus::Error("expected NAME=V, NAME!=V, NAME<V, NAME<=V, NAME>V or NAME>=V");
    const std::string name = text.substr(0, at);
    std::string_view rest = std::string_view(text).substr(at);
    // The two-character operators first.
    static constexpr std::pair<std::string_view, C> kOperators[] = {
        {"!=", C::NotEqual}, {"<=", C::LessOrEqual}, {">=", C::GreaterOrEqual},
        {"=", C::Equal},     {"<", C::Less},         {">", C::Greater}};
    bool found = false;
    // Were "<" tried before "<=", "food_left<=5" would leave "=5" to be read as the number.
    for (const auto& [op, compare] : kOperators)
        if (rest.starts_with(op)) {
            condition.Compare = compare;
            rest.remove_prefix(op.size());
            found = true;
            break;
        }
    // A lone "!" ends up here: find_first_of stops at it, but no operator matches "!5".
    if (!found)
        return TStatus::Error("expected NAME=V, NAME!=V, NAME<V, NAME<=V, NAME>V or NAME>=V");
    std::vector<std::string_view> names;
    for (const TMetric& metric : Metrics())
        if (Comparable(metric)) {
            names.push_back(metric.Column);
            // The condition keeps a pointer into the table of metrics, which must therefore
            // outlive it. The loop goes on after a match, so `names` is complete for the
            // suggestion below.
            if (name == metric.Column)
                condition.Metric = &metric;
        }
    if (name.empty())
        return TStatus::Error("no metric before the comparison (one of " + StopConditionNames() + ")");
    if (!condition.Metric)
        return TStatus::Error("unknown metric '" + name + "'" + DidYouMean(name, names) + " (one of " +
                              StopConditionNames() + ")");
    const char* end = rest.data() + rest.size();
    const auto [stop, error] = std::from_chars(rest.data(), end, condition.Value);
    // from_chars stops at the first character it cannot use, so "5x" fails on stop != end. It does
    // accept "inf" and "nan", which isfinite then refuses.
    if (rest.empty() || error != std::errc() || stop != end || !std::isfinite(condition.Value))
        return TStatus::Error("expected a number after the comparison, found '" + std::string(rest) + "'");
    return condition;
}

std::string StopConditionNames()
{
    std::string names;
    for (const TMetric& metric : Metrics())
        if (Comparable(metric))
            names += (names.empty() ? "" : ", ") + std::string(metric.Column);
    return names;
}

} // namespace antsim
