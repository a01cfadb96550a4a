#pragma once
// TSessionRecorder: the session a user makes in the window, as it happens. It keeps the history
// in memory, to be saved whole at any moment, and on request also writes each event to a file the
// moment it happens, so that a program that dies loses nothing it had done.

#include "raster/status.h"
#include "simulation/session.h"
#include "simulation/timeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace antsim {

class TWorld;

class TSessionRecorder {
public:
    /// Starts the history over from `world` as it is now: over its pictures, with its seed, from
    /// the saved state at `startPath` (empty: from the start-up). A file being recorded to is
    /// written anew.
    TStatus Begin(const TWorld& world, const std::string& startPath = {});
    /// Starts the history over as `other`'s history, for a world forked from `other`'s at `frame`:
    /// what `other` did beyond that frame is cut off. A file being recorded to is written anew.
    TStatus ForkFrom(const TSessionRecorder& other, int64_t frame);
    /// Takes in what a timeline did: a record, a cut or a reset (a restart is for Begin, which
    /// knows where the state came from). A reset goes back to the start-up, so a history that
    /// began from a saved state begins anew from the start-up.
    TStatus Observe(const TTimelineEvent& event);
    /// From now on every event goes to the file `path` as well, after the history so far. On
    /// failure the message names the file and nothing is recorded to a file.
    TStatus RecordTo(const std::string& path);
    bool Recording() const { return writer_.IsOpen(); }
    /// The file recorded to; empty when none was asked for.
    const std::string& RecordPath() const { return recordPath_; }
    /// Writes the end frame into the file recorded to and closes it; nothing when not recording.
    /// Fails, with the first write error, when any write to the file failed since RecordTo (the
    /// writing then stopped): a recording that broke is reported again at its end.
    TStatus Finish(int64_t endFrame);

    /// The history as the session file `path` holds it, ending at `endFrame`. When the user went
    /// back without acting again, a cut at `endFrame` ends the run there.
    TSession SessionFor(const std::string& path, int64_t endFrame) const;
    /// Writes that session to `path`, whole or not at all.
    TStatus Save(const std::string& path, int64_t endFrame) const;
    /// Writes `session` to `path`, whole or not at all.
    static TStatus Write(const std::string& path, const TSession& session);
    /// Every event since the history began, in order.
    const std::vector<TSessionEvent>& Events() const { return session_.Events; }

private:
    TStatus Add(const TSessionEvent& event);
    /// `status`, whose failure, the first one, is kept for Finish.
    TStatus Watch(TStatus status);
    /// The history's keys and events for the file `path`, without an end.
    TSession Head(const std::string& path) const;

    TSession session_; // Start: as given, relative to the working folder or absolute
    std::string recordPath_;
    std::string failure_; // the first write to the file that failed; empty: none
    TSessionWriter writer_;
};

} // namespace antsim
