#include "tools/sweep_grid.h"

#include "simulation/entry_text.h"

#include <algorithm>
#include <array>

namespace antsim {

namespace {

struct TSettingName {
    std::string_view Name;
    TAction::TKind Kind;
};
constexpr std::array<TSettingName, 3> kSettings{{
    {"count", TAction::TKind::Count}, {"craziness", TAction::TKind::Craziness}, {"speed", TAction::TKind::Speed}}};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

// The value the field makes of `text`, as a real (every ant count is exact in a double);
// nothing when the field does not take it.
std::optional<double> FieldValue(TAction::TKind kind, std::string_view text)
{
    switch (kind) {
    case TAction::TKind::Count: return ParseAntCount(text);
    case TAction::TKind::Craziness: return ParseCraziness(text);
    case TAction::TKind::Speed: return ParseSpeed(text);
    case TAction::TKind::Press: break;
    }
    return std::nullopt;
}

} // namespace

size_t TSweepGrid::RunCount() const
{
    size_t count = Seeds.size();
    for (const TSweepParameter& parameter : Parameters)
        count *= parameter.Values.size();
    return count;
}

TSweepRun TSweepGrid::Run(size_t index) const
{
    TSweepRun run;
    run.Index = index;
    run.Seed = Seeds[index % Seeds.size()];
    size_t rest = index / Seeds.size();
    run.Values.resize(Parameters.size());
    for (size_t p = Parameters.size(); p-- > 0;) {
        const std::vector<std::string>& values = Parameters[p].Values;
        run.Values[p] = values[rest % values.size()];
        rest /= values.size();
    }
    return run;
}

std::vector<TAction> TSweepGrid::EntryActions(const TSweepRun& run) const
{
    std::vector<TAction> actions;
    for (size_t p = 0; p < Parameters.size(); ++p) {
        TAction action;
        action.Frame = 0;
        action.Kind = Parameters[p].Kind;
        action.Text = run.Values[p];
        actions.push_back(std::move(action));
    }
    return actions;
}

TResult<std::vector<uint32_t>> ParseSeedList(std::string_view text)
{
    std::vector<uint32_t> seeds;
    for (const std::string_view part : SplitCommas(text)) {
        const size_t dash = part.find('-', 1);
        const std::optional<uint32_t> first = ParseSeed(part.substr(0, dash));
        const std::optional<uint32_t> last = dash == std::string_view::npos ? first : ParseSeed(part.substr(dash + 1));
        if (part.empty() || !first || !last) {
            return TStatus::Error("expected seeds as N or A-B, comma-separated, each a whole number from 0 to "
                                  "4294967295; " +
                                  (part.empty() ? std::string("found an empty item") : "found " + Quoted(part)));
        }
        if (*last < *first)
            return TStatus::Error("the range " + Quoted(part) + " ends before it starts");
        if (uint64_t(*last) - *first >= kMaxSweepRuns || seeds.size() + (*last - *first) >= kMaxSweepRuns)
            return TStatus::Error("more than " + std::to_string(kMaxSweepRuns) + " seeds");
        for (uint64_t seed = *first; seed <= *last; ++seed)
            seeds.push_back(uint32_t(seed));
    }
    std::vector<uint32_t> sorted = seeds;
    std::sort(sorted.begin(), sorted.end());
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
        return TStatus::Error("the seed " + std::to_string(*twice) + " is listed twice");
    return seeds;
}

TResult<TSweepParameter> ParseSweepParameter(std::string_view text)
{
    const size_t eq = text.find('=');
    const std::string_view name = text.substr(0, eq);
    const auto setting = std::find_if(kSettings.begin(), kSettings.end(),
                                      [&](const TSettingName& s) { return s.Name == name; });
    if (setting == kSettings.end())
        return TStatus::Error("unknown parameter " + Quoted(name) + " (count, craziness, speed)");
    if (eq == std::string_view::npos || eq + 1 == text.size())
        return TStatus::Error("no values after " + Quoted(std::string(name) + "="));
    TSweepParameter parameter;
    parameter.Name = name;
    parameter.Kind = setting->Kind;
    // One value however it is spelt ("5", "05", "+5", "۵"), so that no two grid points are one.
    std::vector<double> values;
    for (const std::string_view value : SplitCommas(text.substr(eq + 1))) {
        const std::optional<double> number = FieldValue(parameter.Kind, value);
        if (!number)
            return TStatus::Error(value.empty() ? "an empty value in the list of " + Quoted(name)
                                                : "the " + std::string(name) + " field does not take " + Quoted(value));
        if (const auto same = std::find(values.begin(), values.end(), *number); same != values.end()) {
            const std::string& first = parameter.Values[size_t(same - values.begin())];
            return TStatus::Error("the value " + Quoted(value) + " is listed twice for " + Quoted(name) +
                                  (first == value ? std::string() : " (as " + Quoted(first) + " too)"));
        }
        values.push_back(*number);
        parameter.Values.emplace_back(value);
    }
    return parameter;
}

} // namespace antsim
