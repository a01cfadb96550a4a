/*
 * Checks the pictures and any saved state before changing the world, then starts it up with the
 * seed or loads that state. A saved state is loaded twice, first into a scratch world whose frame
 * shows whether the session's events and end fit.
 */
#include "simulation/session_start.h"

#include "raster/file_bytes.h"
#include "simulation/snapshot.h"
#include "simulation/world.h"

namespace antsim {

TStatus StartSession(const TSession& session, TWorld& world)
{
    const auto fail = [&](const std::string& why) {
        return TStatus::Error("Cannot start the session \"" + session.Path + "\": " + why);
    };
    const TWorldPicturesPtr pictures = world.Pictures;
    if (!pictures)
        return fail("there are no pictures to run it over");
    // A session without a fingerprint runs over whatever pictures are loaded.
    if (!session.Fingerprint.empty() && session.Fingerprint != pictures->Fingerprint)
        return fail("it was recorded over other pictures than the ones loaded now (its 'pictures' line)");
    if (session.Start.empty()) {
        world.Create(pictures, session.Seed);
        return TStatus::Ok();
    }

    // The saved state is restored into a second world first, so that the frames can be checked
    // against it before this world changes.
    const std::string path = session.StartPath();
    const TResult<std::string> bytes = ReadFileBytes(path, kMaxSnapshotBytes);
    if (!bytes)
        return fail("cannot restore the state it starts from, \"" + path + "\": " + bytes.Message());
    TWorld start;
    start.Pictures = pictures;
    if (TStatus status = start.LoadState(*bytes, path); !status)
        return fail(status.Message());
    if (TStatus status = CheckSessionStart(session, start.Frame); !status)
        return status;
    // The bytes already checked are loaded again, not the file, so a file changed meanwhile cannot
    // bring in a different state.
    return world.LoadState(*bytes, path);
}

} // namespace antsim
