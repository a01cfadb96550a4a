/*
 * Holds one constant table of reported quantities and answers questions about it: which rows a
 * given use takes, what a row is called in a result, and how the chosen rows read as wrapped help
 * text. The rows are reached through Metrics(), and MetricsHelp walks them in table order,
 * filtering with Uses and naming with ResultColumn, so the help follows the table without a list
 * of its own. Nothing here changes after the table is built, so calls may come in any order.
 */
#include "view/metrics.h"

#include <QtGlobal>
#include <iterator>

namespace antsim {

namespace {

using S = TSimulationStats;
using C = TCensus;
using enum TMetricSource;

// The rows in the order of their columns in every file. Loads are counted in bites of kLoadBite
// off a heap's radius. A line in the chart has a short name; its axis says what it counts.
const TMetric* Table(size_t& count)
{
    // Static, because the span given out by Metrics() points into it after the call returns. A
    // Counter row sets the first member pointer and a Census row the second; the two rows with
    // other sources leave both null, so check Source before going through either.
    // QT_TRANSLATE_NOOP only marks a text for translation and leaves it untranslated here.
    static const TMetric table[] = {
        {"pickups", "loads taken off a heap", Counter, &S::FoodPickups, nullptr, true, true, {}},
        {"deliveries", "loads brought into a nest", Counter, &S::FoodDeliveries, nullptr, true, true,
         {QT_TRANSLATE_NOOP("antsim", "غذای رسیده به لانه"), // food brought home
          QT_TRANSLATE_NOOP("antsim", "بار در هر 100 فریم"), 0xD95F02, false}},
        {"first_delivery_frame", "the frame count when the first load arrived; empty if none", FirstDelivery,
         nullptr, nullptr, false, true, {}},
        {"deliveries_per_1000_last_quarter", "loads arriving per 1000 frames over the last quarter; empty "
         "for runs under 4 frames", LateDeliveryRate, nullptr, nullptr, false, true, {}},
        {"heaps_eaten", "heaps eaten up and gone", Counter, &S::HeapsEaten, nullptr, true, true, {}},
        {"stops", "stops for an oncoming ant", Counter, &S::Stops, nullptr, true, true, {}},
        {"news_passed", "ants taking up the fresher news of an ant they met", Counter, &S::NewsPassed, nullptr,
         true, true, {QT_TRANSLATE_NOOP("antsim", "خبر رسیده"), // news passed
                     QT_TRANSLATE_NOOP("antsim", "خبر در هر 100 فریم"), 0x1B78B4, true}},
        {"ants", "all ants", Census, nullptr, &C::Ants, true, false, {}},
        {"walking", "ants walking", Census, nullptr, &C::Walking, true, false, {}},
        {"resting", "ants resting", Census, nullptr, &C::Resting, true, false, {}},
        {"loading", "ants taking a load at a heap", Census, nullptr, &C::Loading, true, false, {}},
        {"carrying", "ants with a load on the way home", Census, nullptr, &C::Carrying, true, true,
         {QT_TRANSLATE_NOOP("antsim", "حامل غذا"), // carrying food
          QT_TRANSLATE_NOOP("antsim", "مورچهٔ حامل غذا"), 0x33A02C, false}},
        {"heaps", "food heaps", Census, nullptr, &C::Heaps, true, false, {}},
        {"food_left", "the loads the heaps still hold, their radii over 0.001", Census, nullptr, &C::FoodLeft,
         true, true, {}},
    };
    count = std::size(table);
    return table;
}

} // namespace

std::span<const TMetric> Metrics()
{
    size_t count = 0;
    const TMetric* table = Table(count);
    return {table, count};
}

std::string ResultColumn(const TMetric& metric)
{
    // For example "ants" becomes "ants_at_end", while "pickups" keeps its name.
    return metric.Source == Census ? std::string(metric.Column) + "_at_end" : std::string(metric.Column);
}

bool Uses(TMetricUse use, const TMetric& metric)
{
    switch (use) {
    case TMetricUse::Series: return metric.InSeries;
    case TMetricUse::Result: return metric.InResult;
    // The chart has no flag of its own: giving a row a chart name is what puts it there.
    case TMetricUse::Chart: return metric.Chart.Name != nullptr;
    }
    return false;
}

std::string MetricsHelp(TMetricUse use, int indent, int firstColumn, int width, const std::string& after)
{
    std::string out;
    int column = firstColumn;
    bool first = true;
    auto add = [&](const std::string& item) {
        // Each item after a space, or at the start of a new line when it does not fit.
        const int room = first ? 0 : 1;
        // With width 80 and column 75, a four-letter word ends at 80 and stays, while a
        // five-letter one would reach 81 and moves down. The first item never breaks, and a word
        // wider than a line is written whole.
        if (!first && column + room + int(item.size()) > width) {
            out += '\n' + std::string(size_t(indent), ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += item;
        column += int(item.size());
        first = false;
    };
    // The words are written one by one, so that lines break between words.
    auto addWords = [&](const std::string& words) {
        size_t start = 0;
        while (start < words.size()) {
            size_t end = words.find(' ', start);
            if (end == std::string::npos)
                end = words.size();
            add(words.substr(start, end - start));
            start = end + 1;
        }
    };
    std::string items;
    for (const TMetric& metric : Metrics())
        if (Uses(use, metric))
            items += (items.empty() ? "" : " ") +
                     (use == TMetricUse::Result ? ResultColumn(metric) : std::string(metric.Column)) + " (" +
                     metric.Help + "),";
    // Each use matches at least one row, so there is a final comma to drop; it stays when more
    // words follow.
    if (after.empty())
        items.pop_back();
    addWords(items);
    addWords(after);
    return out;
}

} // namespace antsim
