#pragma once
// Where a run of antsim-run starts: the start-up with a seed, a saved state, or a session's start
// (one of its futures), and the actions it plays from there. Shared by the runner and the Python
// module, so that both start and script a run alike.

#include "raster/status.h"
#include "simulation/session.h"
#include "tools/run_options.h"

#include <string>
#include <vector>

namespace antsim {

class TWorld;

/// What starting a run read besides the world.
struct TRunStart {
    /// The session the run replays (empty without --session), its chosen future only.
    TSession Session;
    /// The saved state the run starts from; empty: the start-up.
    std::string StartFile;
    /// Why the session file ends early, for a warning; empty when it does not.
    std::string CutShort;
};

/// Sets `world`, whose Pictures are set, to the first frame of the run `options` ask for. Without
/// --ticks a session's end decides options.Ticks. On failure the message says why (CutShort may be
/// set all the same).
TStatus StartRun(TRunOptions& options, TWorld& world, TRunStart& start);

/// The session's standing actions up to `lastFrame`, then the --at ones; at the same frame the
/// session's come first.
std::vector<TRunAction> ScriptedActions(const TSession& session, const TRunOptions& options, int64_t lastFrame);

} // namespace antsim
