#pragma once
// TRunController: one world as the window runs it, without any widget. It owns the world, its
// timeline and the session recorder; it paces the frames at the chosen rate, pauses, moves about
// in time, takes the user's actions, saves and opens states and sessions, and plays a session back.
// Whatever shows the run (the playfield, the chart, the status bar) listens to it and reads the
// world after it changed; nothing it is told to show ever changes the world.
//
// The window's frame loop calls Turn whenever it is due; tests call it with made-up times. In the
// window the frames step off its thread (StepOffThread): Turn starts one frame there and returns,
// and the next Turn takes it in. Everything else (the user's actions, pause, moves in time, saving,
// reading the world) first waits for the frame under way and takes it in (Settle), so it happens
// between two frames at a defined frame, exactly as when the frames step on the caller's thread.

#include "app/frame_pacer.h"
#include "app/step_worker.h"
#include "raster/status.h"
#include "simulation/playback.h"
#include "simulation/session.h"
#include "simulation/session_recorder.h"
#include "simulation/timeline.h"
#include "simulation/world.h"

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace antsim {

/// What a controller tells the user about, beside failures.
enum class TRunNotice {
    SessionOpened,   // a session is being played back; the number is its end frame
    SessionReplayed, // the playback reached the session's end; the number is that frame
    SessionCutShort, // the session's last line had no line feed and was left out; the number is its line
    LastFrame,       // the run reached the last frame a world may reach and paused; the number is that frame
};

/// Told about what a controller did, after it did it. Every call has a default that does nothing.
class TRunListener {
public:
    virtual ~TRunListener() = default;
    /// One frame was stepped forward.
    virtual void FrameStepped(const TWorld&) {}
    /// The world moved otherwise than one frame forward: back, to another frame, to the start-up,
    /// or another state or session was opened.
    virtual void Moved(const TWorld&) {}
    /// The user's `action` was taken (or refused: `taken` false).
    virtual void Acted(const TWorld&, const TAction&, bool /*taken*/) {}
    /// The frame to show changed and its picture is composed: Picture() shows it.
    virtual void FrameShown(const TWorld&) {}
    /// Paused or resumed, or a playback began or ended.
    virtual void RunChanged() {}
    virtual void Notice(TRunNotice, int64_t) {}
    /// Something failed that the user must hear of: writing the recorded session, or a frame.
    virtual void Failed(const TStatus&) {}
};

class TRunController {
public:
    using TClock = TFramePacer::TClock;

    TRunController();
    TRunController(const TRunController&) = delete;
    TRunController& operator=(const TRunController&) = delete;

    /// Builds the world over the pictures in `dataDir` from `seed` and starts its timeline and
    /// its session. On failure nothing runs and Created() stays false.
    TStatus Create(const std::string& dataDir, uint32_t seed = 0);
    /// The same over pictures already loaded.
    void Create(TWorldPicturesPtr pictures, uint32_t seed = 0);
    bool Created() const { return created_; }

    void AddListener(TRunListener* listener);
    void RemoveListener(TRunListener* listener);

    // ---- the frame loop ----
    /// What one turn of the frame loop did.
    struct TTurn {
        int64_t Stepped = 0;
        /// How long the loop may wait before its next turn; none when the frames stopped (paused,
        /// or a failure).
        std::optional<TClock::duration> Wait;
    };
    /// Steps the frames due at the chosen rate (as fast as possible: back to back until the next
    /// picture is due), then composes the picture when frames were stepped and `picturesWanted`.
    /// A failure stops the frames (Running() false) until Resume.
    TTurn Turn(bool picturesWanted);
    /// One frame forward at once, whatever the pace, and shown. A failure stops the frames until
    /// Resume.
    void Advance();
    /// Whether the frames run: created, not paused and not stopped by a failure.
    bool Running() const { return created_ && !paused_ && !failed_; }
    /// After a failure stopped the frames: they run again, unless paused.
    void Resume();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    /// Frames per second, or kAsFastAsPossible.
    void SetRate(int rate);
    int Rate() const { return pacer_.Rate(); }
    /// Frames stepped forward since creation, by the loop and one by one.
    uint64_t FramesStepped() const { return framesStepped_; }
    /// From now on each frame of Turn steps on a thread of the controller's own: Turn starts it
    /// and returns at once; a later Turn (or anything else that needs the world) takes it in.
    /// `frameDone` is called on that thread as each frame ends, to bring the loop round again.
    /// Null: the frames step on the caller's thread again, after the one under way.
    void StepOffThread(std::function<void()> frameDone);
    /// Waits for the frame under way off the thread, if any, and takes it in as a frame stepped:
    /// the listeners hear of it and a playback's actions due there are taken. A failure of that
    /// frame stops the frames until Resume.
    void Settle() const;
    /// Whether a frame is under way off the thread, this run's or, as a partner, its leader's.
    bool Stepping() const { return leader_ ? leader_->stepping_ : stepping_; }
    /// The clock the pacing reads; tests replace it.
    std::function<TClock::time_point()> Clock = [] { return TClock::now(); };

    // ---- time ----
    /// One frame forward or back (never before the timeline's first frame); nothing while the
    /// frames run.
    void StepForwardOnce();
    void StepBackOnce();
    /// Back to the state right after start-up, exactly as a fresh start.
    void Reset();
    /// Goes to `frame` of the run so far; beyond its end the run goes on to it (a playback's
    /// actions taken on the way).
    void GoTo(int64_t frame);

    // ---- the user's actions ----
    /// Takes `action` at the frame shown (its own frame is ignored): ends a playback there and
    /// records it on the timeline. Returns whether the world took it (false: a refused entry).
    bool Act(TAction action);
    /// Takes `action` as Act does, between two frames, without waiting for a frame under way off
    /// the thread: it is taken as that frame is taken in, before the next starts, in the order
    /// posted. At once when no frame is under way. The window's presses and entries go this way.
    void Post(TAction action);
    /// Whether the world would take `action` (a refused entry it would not); never waits for a
    /// frame under way (it reads only the entry and the playfield's size).
    bool Takes(const TAction& action) const { return created_ && world_.Takes(action); }
    /// The longest step the playfield holds (the speed's limit); never waits.
    float MaxSpeed() const { return world_.MaxSpeed(); }
    /// Whether the world point (x, y) lies on the playfield; never waits for a frame under way
    /// (the playfield's size changes only with the world's pictures, between frames).
    bool InPlayfield(float x, float y) const { return created_ && world_.Map && world_.Map->InPlayfield(x, y); }

    // ---- files ----
    /// The world's state into `path`, whole or not at all.
    TStatus SaveState(const std::string& path) const;
    /// The state in `path` becomes where the run begins; a failure changes nothing.
    TStatus OpenState(const std::string& path);
    /// What the user did since the run began, as a session ending at the frame shown.
    TStatus SaveSession(const std::string& path) const;
    /// The session ending at `endFrame` as it stands now, to be written later (WriteSession)
    /// wherever the user chooses, whatever the run does meanwhile.
    TSession SessionSnapshot(int64_t endFrame) const;
    /// Writes a session taken by SessionSnapshot into `path`, its start state named from there;
    /// whole or not at all.
    static TStatus WriteSession(const std::string& path, TSession session);
    /// Writes a state taken by TWorld::SaveState into `path`, whole or not at all.
    static TStatus WriteState(const std::string& path, const std::string& bytes);
    /// Reads and checks the whole session in `path`, starts the world where it starts and plays
    /// it back as the run reaches its frames; at its end frame the run pauses. Acting (or
    /// resetting, or opening a state) before then ends the playback there. A failure changes
    /// nothing.
    /// Of a session holding two futures, `branch` 1 or 2 is played back.
    TStatus OpenSession(const std::string& path, int branch = 1);
    /// Whether an opened session is being played back: some of it is still to come.
    bool Replaying() const { return replayEnd_.has_value(); }
    /// From now on every event of the session also goes to the file `path` as it happens.
    TStatus RecordTo(const std::string& path);
    /// When recording: writes the frame shown as the session's end and closes the file, then the
    /// picture of that frame into the same name with ".png" added. Fails again, with the first
    /// failure's message, when writing the recording failed at any time before.
    TStatus FinishRecording();

    // ---- two futures ----
    /// Becomes a second future of `other`'s run: the exact state of its frame shown, with its
    /// history up to there (to go back to and to keep), at its pace and pause, its session's
    /// history going on from `other`'s. On failure nothing changes.
    TStatus ForkFrom(const TRunController& other);
    /// From now on `partner` (forked from this run) goes with it frame for frame: it steps on a
    /// thread of its own while this run steps, and follows every step, move, pause and rate;
    /// neither goes back before the frame paired at. Null ends the pairing.
    void Pair(TRunController* partner);
    TRunController* Partner() const { return partner_; }
    /// The frame the pairing began at; moves in time stop there.
    int64_t PairedAt() const { return pairedAt_; }

    // ---- what there is to show ----
    /// The world at the last frame taken in (after Settle).
    const TWorld& World() const
    {
        Settle();
        return world_;
    }
    const TTimeline& Timeline() const
    {
        Settle();
        return timeline_;
    }
    const TSessionRecorder& Recorder() const
    {
        Settle();
        return recorder_;
    }
    /// Composes the picture of the frame shown and tells the listeners (FrameShown).
    void Show();
    /// The picture last composed; null before the first.
    const QImage* Picture() const;

private:
    /// One frame forward on the timeline, with the partner's on its thread unless not
    /// `withPartner`, then each run's listeners and playback.
    void Tick(bool withPartner = true);
    /// Pauses at the last frame a world may reach and tells so; whether it is there.
    bool AtLastFrame();
    /// This world's step, with the partner's on its thread unless not `withPartner`: safe on
    /// another thread, nothing reported.
    void StepWorlds(bool withPartner);
    /// The world's step alone: safe on another thread, nothing reported.
    void StepWorld();
    /// One frame forward off the thread (StepOffThread), to be taken in by Settle.
    void StartFrame();
    /// Settle's work: whether a frame was taken in.
    bool TakeFrameIn();
    /// Takes the actions posted while a frame was under way.
    void TakePosted();
    /// What follows a step: the listeners, a playback's actions due.
    void AfterStep();
    /// The frame a move may go to: not before the pairing began.
    int64_t Floor(int64_t frame) const;
    /// Runs `move` (a step or a jump in time), then tells where it landed.
    void MoveInTime(const std::function<void()>& move);
    void TakeReplayed();
    void StopReplay();
    /// A failure to record the session goes to the listeners, and is kept for FinishRecording.
    void ReportRecording(const TStatus& status);
    /// A failure goes to the listeners.
    void Tell(const TStatus& status);
    /// A failure of the frames: they stop until Resume.
    void Fail(const TStatus& status);
    template <class F>
    void ForListeners(F call);

    TWorld world_;
    TTimeline timeline_{world_};
    TSessionRecorder recorder_;
    TFramePacer pacer_;
    std::vector<TRunListener*> listeners_;
    bool created_ = false;
    bool paused_ = false;
    bool failed_ = false;
    bool composed_ = false;
    uint64_t framesStepped_ = 0;
    std::optional<TStatus> recordingFailure_;
    TRunController* partner_ = nullptr;
    std::unique_ptr<TStepWorker> worker_; // steps the partner
    int64_t pairedAt_ = 0;
    TRunController* leader_ = nullptr; // the run this one is paired with, as its partner
    // An opened session being played back, and its end frame.
    TPlayback replay_;
    std::optional<int64_t> replayEnd_;
    // Stepping off the caller's thread: the frame under way there, and whom to tell it ended.
    std::function<void()> frameDone_;
    bool stepping_ = false;
    std::vector<TAction> posted_; // actions waiting for the frame under way
    bool unshown_ = false;   // a frame was taken in since the last picture
    int64_t dueFrames_ = 0;  // frames due at the rate and not started yet
    std::unique_ptr<TStepWorker> stepper_; // last: it goes first, waiting for its frame
};

} // namespace antsim
