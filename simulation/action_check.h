#pragma once
// Whether a world would take an action, and why not: the one check of scripted actions (the
// runner's --at, the sweep's actions and variants) before a run, so that a mistyped intervention
// is refused up front instead of changing nothing in silence. Recorded sessions are not checked
// here: they replay what happened, refusals included.

#include "raster/status.h"
#include "simulation/action.h"

namespace antsim {

class TWorld;

/// Ok when `world` (created) takes `action` as it is: a press within the playfield's margins, an
/// entry whose text its field takes. Otherwise a failure naming the limit, e.g. "the count field
/// takes a whole number from 0 to 100000, not '4OOO'" or "the point (3600,300) is off the
/// playfield (x from 21 to 779, y from 21 to 569)".
TStatus CheckAction(const TWorld& world, const TAction& action);

} // namespace antsim
