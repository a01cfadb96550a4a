#pragma once
// Setting a world to where a session starts, so that replaying its actions from there gives back
// the run that was recorded.

#include "raster/status.h"
#include "simulation/session.h"

namespace antsim {

class TWorld;

/// Sets `world`, whose Pictures are the ones to run over, to the start of `session`: the start-up
/// with its seed, or the saved state it names. First checks that the pictures are the ones it
/// was recorded over (when it says) and that no event lies before its start. On failure the
/// message names the session file and why, and the world is left as it was.
TStatus StartSession(const TSession& session, TWorld& world);

} // namespace antsim
