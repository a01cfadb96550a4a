/*
 * Turns the text of seed lists, swept settings and variants into the parts of a grid, and numbers
 * the grid's runs so that an index alone gives back a run's values, variant and seed. The parsers
 * return either a complete value or an error whose message quotes the text at fault, and they
 * refuse duplicates within a list. A decoded run then becomes the actions it applies and the
 * fields that identify it in a table. The grid's own methods check nothing: they count on
 * non-empty lists and on a run decoded from the same grid.
 */
#include "tools/sweep_grid.h"

#include "simulation/entry_text.h"
#include "simulation/nearest_name.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace antsim {

namespace {

struct TSettingName {
    std::string_view Name;
    TAction::TKind Kind;
};
// ParseSweepParameter spells these names out again in its message and suggestions, and FieldValue
// has a case for each kind, so a new setting must be added in all three places.
constexpr std::array<TSettingName, 3> kSettings{{
    {"count", TAction::TKind::Count}, {"craziness", TAction::TKind::Craziness}, {"speed", TAction::TKind::Speed}}};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The parts are views into `text` and live no longer than it does. Empty parts are kept for the
// callers to refuse: "5,,7" gives "5", "" and "7", and an empty text gives one empty part.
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
    // Without variants the factor is 1, not 0: two values of one setting, three of another and
    // five seeds make 30 runs. An empty list of seeds or values makes it 0.
    size_t count = Seeds.size() * std::max<size_t>(Variants.size(), 1);
    for (const TSweepParameter& parameter : Parameters)
        count *= parameter.Values.size();
    return count;
}

// Reads `index` as a number whose digits are the positions in the lists, the seed being the lowest
// digit. With one setting of 2 values, 3 variants and 2 seeds, index 9 gives seed 9 % 2 = 1 and
// rest 4, variant 4 % 3 = 1 and rest 1, then value 1.
TSweepRun TSweepGrid::Run(size_t index) const
{
    TSweepRun run;
    run.Index = index;
    run.Seed = Seeds[index % Seeds.size()];
    size_t rest = index / Seeds.size();
    if (!Variants.empty()) {
        run.Variant = rest % Variants.size();
        rest /= Variants.size();
    }
    run.Values.resize(Parameters.size());
    // Goes from the last parameter to the first, so that the first varies slowest. Testing before
    // the decrement ends the loop at 0 without the unsigned counter wrapping.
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
        // The text as typed, not the parsed number, so the field gets the very spelling that
        // ParseSweepParameter checked.
        action.Text = run.Values[p];
        actions.push_back(std::move(action));
    }
    return actions;
}

std::vector<TAction> TSweepGrid::RunActions(const TSweepRun& run, const std::vector<TAction>& shared) const
{
    std::vector<TAction> actions = EntryActions(run);
    actions.insert(actions.end(), shared.begin(), shared.end());
    if (!Variants.empty())
        actions.insert(actions.end(), Variants[run.Variant].Actions.begin(), Variants[run.Variant].Actions.end());
    // The sort must be stable: entries, shared actions and the variant's actions may all fall on
    // frame 0, and there a variant's action has to come after the entry it may override.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TAction& a, const TAction& b) { return a.Frame < b.Frame; });
    return actions;
}

std::vector<std::string> TSweepGrid::KeyColumns() const
{
    std::vector<std::string> names;
    for (const TSweepParameter& parameter : Parameters)
        names.push_back(parameter.Name);
    if (!Variants.empty())
        names.emplace_back(kVariantColumn);
    return names;
}

// Must keep the order of KeyColumns, field for column. The seed is left out, so a caller that
// needs it appends it, as ReadJournal does.
std::vector<std::string> TSweepGrid::KeyFields(const TSweepRun& run) const
{
    std::vector<std::string> fields = run.Values;
    if (!Variants.empty())
        fields.push_back(Variants[run.Variant].Name);
    return fields;
}

TResult<std::vector<uint32_t>> ParseSeedList(std::string_view text)
{
    std::vector<uint32_t> seeds;
    for (const std::string_view part : SplitCommas(text)) {
        // The search starts at 1 so that a leading '-' is not taken for a range: "-5" goes to
        // ParseSeed whole. In "3-7" the dash is at 1, giving 3 and 7; without a dash the item is a
        // range of one seed.
        const size_t dash = part.find('-', 1);
        const std::optional<uint32_t> first = ParseSeed(part.substr(0, dash));
        const std::optional<uint32_t> last = dash == std::string_view::npos ? first : ParseSeed(part.substr(dash + 1));
        if (part.empty() || !first || !last) {
            return TStatus::Error("expected seeds as N or A-B, comma-separated, each a whole number from 0 to "
                                  "4294967295; " +
                                  (part.empty() ? std::string("found an empty item") : "found " + Quoted(part)));
        }
        // Has to come before the size check, whose unsigned subtraction would wrap for a reversed
        // range.
        if (*last < *first)
            return TStatus::Error("the range " + Quoted(part) + " ends before it starts");
        // The difference is one less than the number of seeds, hence >=: "0-999999" is exactly the
        // limit and passes, "0-1000000" does not. Checking before the loop keeps a huge range from
        // filling memory first.
        if (uint64_t(*last) - *first >= kMaxSweepRuns || seeds.size() + (*last - *first) >= kMaxSweepRuns)
            return TStatus::Error("more than " + std::to_string(kMaxSweepRuns) + " seeds");
        // Counts in 64 bits because a 32-bit counter would wrap to 0 after 4294967295 and never
        // end a range up to that seed.
        for (uint64_t seed = *first; seed <= *last; ++seed)
            seeds.push_back(uint32_t(seed));
    }
    // Sorting a copy brings equal seeds together while the result keeps the order given. "0-4,3"
    // is refused for 3.
    std::vector<uint32_t> sorted = seeds;
    std::sort(sorted.begin(), sorted.end());
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
        return TStatus::Error("the seed " + std::to_string(*twice) + " is listed twice");
    return seeds;
}

TResult<TSweepParameter> ParseSweepParameter(std::string_view text)
{
    // Without an '=' the whole text is the name, so an unknown name is reported first and a known
    // one falls through to the "no values" error.
    const size_t eq = text.find('=');
    const std::string_view name = text.substr(0, eq);
    const auto setting = std::find_if(kSettings.begin(), kSettings.end(),
                                      [&](const TSettingName& s) { return s.Name == name; });
    if (setting == kSettings.end())
        return TStatus::Error("unknown parameter " + Quoted(name) + " (count, craziness, speed)" +
                              DidYouMean(name, {"count", "craziness", "speed"}));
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
        // `values` and `parameter.Values` grow in step, so the position of the equal number also
        // finds its first spelling. For "5,05" the message adds that it stands there as '5' too.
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

std::optional<size_t> ControlCharacterAt(std::string_view text)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as below 0x20.
    for (size_t i = 0; i < text.size(); ++i)
        if (const auto c = static_cast<unsigned char>(text[i]); c < 0x20 || c == 0x7F)
            return i;
    return std::nullopt;
}

// Backslashes already in the text are not doubled, so the result is for reading and cannot be
// turned back into the text reliably.
std::string EscapedForMessage(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

TStatus CheckVariantName(std::string_view name)
{
    // Spelt out as ASCII ranges because std::isalnum depends on the locale.
    const auto safe = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    };
    if (name.empty())
        return TStatus::Error("a variant needs a name before the '='");
    if (name.size() > kMaxVariantName || !std::all_of(name.begin(), name.end(), safe))
        return TStatus::Error("the variant name " + Quoted(EscapedForMessage(name)) + " is not 1 to " +
                              std::to_string(kMaxVariantName) + " letters, digits, '_' or '-'");
    return TStatus::Ok();
}

TResult<std::vector<TAction>> ParseActionList(std::string_view text, bool lines)
{
    std::vector<TAction> actions;
    size_t line = 1;
    // Captures `line` by reference, so a message gets the number reached when it is built.
    const auto where = [&] { return lines ? "line " + std::to_string(line) + ": " : std::string(); };
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == ' ' || (lines && c == '\n')) {
            line += c == '\n';
            ++at;
            continue;
        }
        // Reached only at the start of an item; a '#' inside one belongs to the item. Stops on the
        // line feed, not after it, so that the next pass counts the line; min turns "not found"
        // into the end of the text.
        if (c == '#' && lines) {
            at = std::min(text.find('\n', at), text.size());
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && !(lines && text[end] == '\n') &&
               !ControlCharacterAt(text.substr(end, 1)))
            ++end;
        // The scan stopped at something other than a separator, so it is a control character. Tabs
        // and carriage returns count too, and so does a line feed when `lines` is false.
        if (end < text.size() && text[end] != ' ' && !(lines && text[end] == '\n')) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", unsigned(static_cast<unsigned char>(text[end])));
            return TStatus::Error(where() + "a control character (" + code + ") in " +
                                  Quoted(EscapedForMessage(text.substr(at, end + 1 - at))) +
                                  ", which a job line cannot carry");
        }
        const std::string_view item = text.substr(at, end - at);
        TResult<TAction> action = ParseAction(item);
        if (!action)
            return TStatus::Error(where() + "bad action " + Quoted(item) + ": " + action.Message());
        actions.push_back(std::move(*action));
        at = end;
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TAction& a, const TAction& b) { return a.Frame < b.Frame; });
    return actions;
}

TResult<TSweepVariant> ParseSweepVariant(std::string_view text)
{
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return TStatus::Error("expected NAME=ACTIONS (an empty ACTIONS for the run without an intervention)");
    TSweepVariant variant;
    if (TStatus status = CheckVariantName(text.substr(0, eq)); !status)
        return status;
    // Only the first '=' separates, so any later one is left to the actions. Empty actions parse
    // to an empty list, which is a valid variant.
    variant.Name = text.substr(0, eq);
    TResult<std::vector<TAction>> actions = ParseActionList(text.substr(eq + 1), false);
    if (!actions)
        return actions.Status();
    variant.Actions = std::move(*actions);
    return variant;
}

std::string FormatSweepVariant(const TSweepVariant& variant)
{
    std::string text = variant.Name + "=";
    for (size_t i = 0; i < variant.Actions.size(); ++i)
        text += (i > 0 ? " " : "") + FormatAction(variant.Actions[i]);
    return text;
}

// Call this before adding the variant, since one already in the grid would clash with itself.
TStatus CheckNewVariant(const TSweepGrid& grid, const TSweepVariant& variant)
{
    for (const TSweepVariant& other : grid.Variants) {
        if (other.Name == variant.Name)
            return TStatus::Error("the variant name " + Quoted(variant.Name) + " is given twice");
        // The same runs however the entries' texts are spelt ("count:5", "count:05").
        if (std::equal(other.Actions.begin(), other.Actions.end(), variant.Actions.begin(), variant.Actions.end(),
                       SameEffect))
            return TStatus::Error("the variant " + Quoted(variant.Name) + " has the same actions as " +
                                  Quoted(other.Name) + ": the same runs twice");
    }
    return TStatus::Ok();
}

} // namespace antsim
