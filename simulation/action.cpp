/*
 * Turns the text form of a user's action into a TAction and back, and tells when two actions
 * amount to the same thing. ParseAction splits the text at its first two colons, then looks the
 * middle part up as a field entry and, failing that, as a tool. FormatAction joins the same pieces
 * again, taking the name from ActionName, so both directions share the two name tables. An entry's
 * text is stored unread; only SameEffect interprets it, through the fields' own parsers.
 */
#include "simulation/action.h"

#include "simulation/entry_text.h"
#include "simulation/integer_text.h"
#include "simulation/nearest_name.h"
#include "simulation/shown_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace antsim {

namespace {

// The tool selector's items, in its order.
constexpr auto kToolNames = std::to_array<std::string_view>({"stone", "food", "nest", "scare", "remove", "track"});
// A name's position is its TTool value, so the order must follow that enum; this assert catches
// only a differing count.
static_assert(kToolNames.size() == kToolCount, "every tool needs its name in the actions");

struct TEntryName {
    std::string_view Name;
    TAction::TKind Kind;
};
constexpr std::array<TEntryName, 3> kEntryNames{{
    {"count", TAction::TKind::Count}, {"craziness", TAction::TKind::Craziness}, {"speed", TAction::TKind::Speed}}};

std::string Quoted(std::string_view text) { return "'" + ShownText(text) + "'"; }

} // namespace

TResult<TAction> ParseAction(std::string_view text)
{
    const auto bad = [](const std::string& why) -> TResult<TAction> { return TStatus::Error(why); };
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return bad("expected T:ACTION");
    TAction action;
    const std::optional<int64_t> frame = ParseInteger<int64_t>(text.substr(0, colon));
    if (!frame || *frame < 0)
        return bad("the frame " + Quoted(text.substr(0, colon)) + " is not a whole number of 0 or more");
    if (*frame > kMaxFrame)
        return bad("the frame " + Quoted(text.substr(0, colon)) + " is past the last frame a run may reach (" +
                   std::to_string(kMaxFrame) + ")");
    action.Frame = *frame;

    const std::string_view rest = text.substr(colon + 1);
    const size_t nameEnd = rest.find(':');
    if (nameEnd == std::string_view::npos)
        return bad("expected ACTION:ARGUMENT after the frame");
    const std::string_view name = rest.substr(0, nameEnd);
    // Only the first two colons separate, so "5:count:a:b" keeps "a:b" as the text.
    const std::string_view value = rest.substr(nameEnd + 1);

    const auto entry = std::find_if(kEntryNames.begin(), kEntryNames.end(),
                                    [&](const TEntryName& e) { return e.Name == name; });
    if (entry != kEntryNames.end()) {
        action.Kind = entry->Kind;
        action.Text = value; // any text: the field decides whether it takes it
        return action;
    }
    const auto tool = std::find(kToolNames.begin(), kToolNames.end(), name);
    if (tool == kToolNames.end())
        return bad("unknown action " + Quoted(name) +
                   " (stone, food, nest, scare, remove, track, count, craziness, speed)" +
                   DidYouMean(name, {"stone", "food", "nest", "scare", "remove", "track", "count", "craziness",
                                     "speed"}));
    const size_t comma = value.find(',');
    // Without a comma both numbers stay empty, so the one check below covers a missing comma as
    // well as a malformed number.
    const std::optional<int32_t> x =
        comma == std::string_view::npos ? std::nullopt : ParseInteger<int32_t>(value.substr(0, comma));
    const std::optional<int32_t> y =
        comma == std::string_view::npos ? std::nullopt : ParseInteger<int32_t>(value.substr(comma + 1));
    if (!x || !y)
        return bad("expected X,Y as two whole numbers after " + Quoted(std::string(name) + ":"));
    action.Kind = TAction::TKind::Press;
    // The index in the table is the tool: "nest" is found at 2, which is kToolNest.
    action.Tool = int(tool - kToolNames.begin());
    action.X = *x;
    action.Y = *y;
    return action;
}

std::string_view ActionName(const TAction& action)
{
    // A tool index outside the table is guarded here and yields "press", a name that ParseAction
    // does not accept.
    if (action.Kind == TAction::TKind::Press)
        return action.Tool >= 0 && action.Tool < kToolCount ? kToolNames[size_t(action.Tool)] : "press";
    for (const TEntryName& entry : kEntryNames)
        if (entry.Kind == action.Kind)
            return entry.Name;
    return "?";
}

bool SameEffect(const TAction& a, const TAction& b)
{
    if (a == b)
        return true;
    if (a.Frame != b.Frame || a.Kind != b.Kind)
        return false;
    // Both texts must parse: two different texts that the field refuses do not count as the same,
    // while identical ones already matched above.
    const auto same = [](const auto& x, const auto& y) { return x && y && *x == *y; };
    switch (a.Kind) {
    case TAction::TKind::Count: return same(ParseAntCount(a.Text), ParseAntCount(b.Text));
    case TAction::TKind::Craziness: return same(ParseCraziness(a.Text), ParseCraziness(b.Text));
    case TAction::TKind::Speed: return same(ParseSpeed(a.Text), ParseSpeed(b.Text));
    // Presses have no second spelling, so only the full equality above can match them.
    case TAction::TKind::Press: break;
    }
    return false;
}

std::string FormatAction(const TAction& action)
{
    std::string text = std::to_string(action.Frame) + ":" + std::string(ActionName(action)) + ":";
    if (action.Kind == TAction::TKind::Press)
        return text + std::to_string(action.X) + "," + std::to_string(action.Y);
    return text + action.Text;
}

} // namespace antsim
