#pragma once
// TAction: one way a user changes a world, as data: a mouse press with a tool at a point, or Enter
// in a parameter field holding some text, and the world frame before which it applies. One text
// form, "T:ACTION", serves the command line, scripts and recorded sessions.

#include "raster/status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace antsim {

/// The tools of the selector, in its order.
enum TTool : int { kToolObstacle = 0, kToolFood, kToolNest, kToolScare, kToolRemove, kToolTrack };
inline constexpr int kToolCount = 6;

/// The last frame a world may reach: a million million frames (centuries at the window's pace).
/// Frames beyond it are refused wherever they are read (actions, sessions, saved states, frame
/// counts asked for), so that frame arithmetic never overflows.
inline constexpr int64_t kMaxFrame = 1000000000000;

struct TAction {
    enum class TKind { Press, Count, Craziness, Speed };

    int64_t Frame = 0;          // applied before this frame of the world (0: right after start-up)
    TKind Kind = TKind::Press;
    int Tool = kToolObstacle;   // Press: the tool index of the selector
    int32_t X = 0;              // Press: the point, in playfield coordinates
    int32_t Y = 0;
    std::string Text;           // Count, Craziness, Speed: the field's text, as typed

    bool operator==(const TAction&) const = default;
};

/// Reads "T:ACTION": T a whole number from 0 to kMaxFrame; ACTION one of stone:X,Y food:X,Y nest:X,Y
/// scare:X,Y remove:X,Y track:X,Y (whole numbers) or count:TEXT craziness:TEXT speed:TEXT (any
/// text, taken as typed). On failure the message says why.
TResult<TAction> ParseAction(std::string_view text);
/// The action as "T:ACTION"; ParseAction gives it back unchanged.
std::string FormatAction(const TAction& action);
/// Whether two actions do the same: equal, or the same entry at the same frame with texts its field
/// reads as one value ("5", "05", "+5", "۵" in the count field).
bool SameEffect(const TAction& a, const TAction& b);
/// The action's name in the text form: "stone" … "track", "count", "craziness", "speed".
std::string_view ActionName(const TAction& action);

} // namespace antsim
