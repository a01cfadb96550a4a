/*
 * Keeps a session's history in memory and mirrors it to a file while one is being recorded to.
 * Begin, ForkFrom and a reset from a saved start replace the history, so they reopen the file and
 * write it anew; other events are appended through Add. Errors met while recording pass through
 * Watch, which keeps the first for Finish to report, while the history in memory goes on and can
 * still be saved.
 */
#include "simulation/session_recorder.h"

#include "raster/output_file.h"
#include "simulation/world.h"

#include <algorithm>

namespace antsim {

TStatus TSessionRecorder::Begin(const TWorld& world, const std::string& startPath)
{
    session_ = TSession{};
    session_.Fingerprint = world.Pictures ? world.Pictures->Fingerprint : std::string();
    session_.Seed = world.StartSeed;
    session_.Start = startPath;
    return Recording() ? Watch(writer_.Open(recordPath_, Head(recordPath_))) : TStatus::Ok();
}

TStatus TSessionRecorder::ForkFrom(const TSessionRecorder& other, int64_t frame)
{
    session_ = other.session_;
    const std::vector<TSessionEvent>& events = session_.Events;
    // Events at the fork frame itself stay: forking at 400 with an event at 620 adds 400:cut,
    // while a last event at 400 adds nothing.
    if (std::any_of(events.begin(), events.end(), [frame](const TSessionEvent& e) { return e.Frame() > frame; }))
        session_.Events.push_back(TSessionEvent::Cut(frame));
    return Recording() ? Watch(writer_.Open(recordPath_, Head(recordPath_))) : TStatus::Ok();
}

TStatus TSessionRecorder::Observe(const TTimelineEvent& event)
{
    switch (event.Kind) {
    case TTimelineEvent::TKind::Record: return Add(TSessionEvent::Applied(event.Action));
    case TTimelineEvent::TKind::Cut: return Add(TSessionEvent::Cut(event.Frame));
    case TTimelineEvent::TKind::Reset:
        if (session_.Start.empty())
            return Add(TSessionEvent::Reset());
        // In the file a reset means back to the session's own start, here the saved state, so
        // going to the start-up needs a new history; the seed is kept.
        session_.Start.clear();
        session_.Events.clear();
        return Recording() ? Watch(writer_.Open(recordPath_, Head(recordPath_))) : TStatus::Ok();
    case TTimelineEvent::TKind::Restart: break;
    }
    return TStatus::Ok();
}

TStatus TSessionRecorder::RecordTo(const std::string& path)
{
    recordPath_ = path;
    failure_.clear();
    return writer_.Open(path, Head(path));
}

TStatus TSessionRecorder::Finish(int64_t endFrame)
{
    if (Recording()) {
        const TSession whole = SessionFor(recordPath_, endFrame);
        // SessionFor adds at most one event, the closing cut: with a last event at 620 and an end
        // at 500, 500:cut must reach the file before the end.
        if (whole.Events.size() > session_.Events.size())
            (void)Watch(writer_.Add(whole.Events.back()));
        (void)Watch(writer_.Finish(endFrame));
    }
    if (failure_.empty())
        return TStatus::Ok();
    return TStatus::Error("The session recorded to \"" + recordPath_ + "\" is incomplete: " + failure_);
}

TStatus TSessionRecorder::Watch(TStatus status)
{
    if (!status && failure_.empty())
        failure_ = status.Message();
    return status;
}

TSession TSessionRecorder::SessionFor(const std::string& path, int64_t endFrame) const
{
    TSession session = Head(path);
    // Frames never decrease after a cut or reset, so the last event is the latest one still
    // standing.
    if (!session.Events.empty() && session.Events.back().Frame() > endFrame)
        session.Events.push_back(TSessionEvent::Cut(endFrame));
    session.End = endFrame;
    return session;
}

TStatus TSessionRecorder::Save(const std::string& path, int64_t endFrame) const
{
    return Write(path, SessionFor(path, endFrame));
}

TStatus TSessionRecorder::Write(const std::string& path, const TSession& session)
{
    const std::string text = FormatSession(session);
    if (TStatus status = WriteOutputFile(path, text); !status)
        return TStatus::Error("Cannot save the session to \"" + path + "\": " + status.Message());
    return TStatus::Ok();
}

TStatus TSessionRecorder::Add(const TSessionEvent& event)
{
    session_.Events.push_back(event);
    return Watch(writer_.Add(event));
}

TSession TSessionRecorder::Head(const std::string& path) const
{
    TSession session = session_;
    if (!session.Start.empty())
        session.Start = SessionRelativePath(session.Start, path);
    return session;
}

} // namespace antsim
