/*
 * Tests one action against a given world, which it leaves unchanged, and words the refusal for the
 * user. CheckAction chooses the test by the action's kind: a press is judged by its point, an
 * entry by whether its field's parser reads the text, and a speed also by the world's own limit.
 * The action's frame and tool index play no part in the result.
 */
#include "simulation/action_check.h"

#include "simulation/entry_text.h"
#include "simulation/shown_text.h"
#include "simulation/world.h"

#include <cstdio>

namespace antsim {

namespace {

std::string Quoted(std::string_view text) { return "'" + ShownText(text) + "'"; }

// %g drops trailing zeros, so 12.5 reads "12.5" where std::to_string would give "12.500000".
std::string Real(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

} // namespace

TStatus CheckAction(const TWorld& world, const TAction& action)
{
    switch (action.Kind) {
    case TAction::TKind::Press: {
        const TMap::TPointRange field = world.Map->PlayfieldPoints();
        if (world.Map->InPlayfield(float(action.X), float(action.Y)))
            return TStatus::Ok();
        return TStatus::Error("the point (" + std::to_string(action.X) + "," + std::to_string(action.Y) +
                              ") is off the playfield (x from " + std::to_string(field.Left) + " to " +
                              std::to_string(field.Right) + ", y from " + std::to_string(field.Top) + " to " +
                              std::to_string(field.Bottom) + ")");
    }
    case TAction::TKind::Count:
        if (ParseAntCount(action.Text))
            return TStatus::Ok();
        return TStatus::Error("the count field takes a whole number from 0 to " + std::to_string(kMaxAntCount) +
                              ", not " + Quoted(action.Text));
    case TAction::TKind::Craziness:
        if (ParseCraziness(action.Text))
            return TStatus::Ok();
        return TStatus::Error("the craziness field takes a number, not " + Quoted(action.Text));
    case TAction::TKind::Speed: {
        const std::optional<float> speed = ParseSpeed(action.Text);
        if (!speed)
            return TStatus::Error("the speed field takes a number other than 0, not " + Quoted(action.Text));
        // This comes after parsing because the limit depends on the world, not on the text alone.
        if (!world.SpeedFits(*speed))
            return TStatus::Error("the speed field does not take " + Quoted(action.Text) + ": at most " +
                                  Real(world.MaxSpeed()) + " in magnitude (the longest step the playfield holds)");
        return TStatus::Ok();
    }
    }
    // Every case above returns, so only a Kind value outside the enum gets here.
    return TStatus::Error("unknown action");
}

} // namespace antsim
