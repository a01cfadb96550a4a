#include "app/run_controller.h"

#include "raster/output_file.h"
#include "simulation/session.h"
#include "simulation/session_start.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <exception>
#include <utility>

namespace antsim {

namespace {

// How long the frame loop waits for a frame under way off its thread before it looks again;
// the frame's end brings it round sooner.
constexpr std::chrono::milliseconds kSteppingWait{50};

// What stopped a frame or a move in time, for the user.
TStatus CurrentFailure()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return TStatus::Error(e.what());
    } catch (...) {
        return TStatus::Error("An unknown error stopped the simulation.");
    }
}

} // namespace

TRunController::TRunController()
{
    pacer_.Start(Clock(), kDefaultRunRate);
    timeline_.Observer = [this](const TTimelineEvent& event) { ReportRecording(recorder_.Observe(event)); };
}

TStatus TRunController::Create(const std::string& dataDir, uint32_t seed)
{
    TWorldPicturesPtr pictures;
    if (TStatus status = LoadWorldPictures(dataDir, pictures); !status)
        return status;
    Create(std::move(pictures), seed);
    return TStatus::Ok();
}

void TRunController::Create(TWorldPicturesPtr pictures, uint32_t seed)
{
    Settle();
    world_.Create(std::move(pictures), seed);
    timeline_.Restart();
    ReportRecording(recorder_.Begin(world_));
    created_ = true;
    failed_ = false;
    pacer_.Start(Clock(), pacer_.Rate());
    dueFrames_ = 0;
    ForListeners([this](TRunListener& l) { l.Moved(world_); });
    Show();
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

void TRunController::AddListener(TRunListener* listener) { listeners_.push_back(listener); }

void TRunController::RemoveListener(TRunListener* listener) { std::erase(listeners_, listener); }

template <class F>
void TRunController::ForListeners(F call)
{
    // A copy: a listener may come or go while the others are told.
    const std::vector<TRunListener*> listeners = listeners_;
    for (TRunListener* listener : listeners)
        call(*listener);
}

// ---- the frame loop ----

TRunController::TTurn TRunController::Turn(bool picturesWanted)
{
    TTurn turn;
    const bool fast = pacer_.Rate() == kAsFastAsPossible;
    if (stepper_) {
        // One frame at a time off the thread. The frame that ended is taken in and shown when a
        // picture is due (as fast as possible: at most kMaxPicturesPerSecond; at a rate: after
        // the last frame due), then the next frame starts when one is due.
        if (stepping_ && stepper_->Busy()) {
            turn.Wait = kSteppingWait;
            return turn;
        }
        turn.Stepped = TakeFrameIn() ? 1 : 0;
        if (!Running())
            return turn;
        const TClock::time_point now = Clock();
        if (unshown_ && picturesWanted && (fast ? pacer_.PictureDue(now) : dueFrames_ == 0)) {
            pacer_.PictureShown(now);
            Show();
        }
        if (dueFrames_ == 0)
            dueFrames_ = fast ? 1 : pacer_.TakeDueFrames(now);
        if (dueFrames_ > 0) {
            --dueFrames_;
            StartFrame();
        }
        if (Running())
            turn.Wait = stepping_ ? kSteppingWait : pacer_.UntilNextFrame(Clock());
        return turn;
    }
    if (!Running())
        return turn;
    try {
        TClock::time_point now = Clock();
        if (fast) {
            // Back to back until the next picture is due; then the loop turns for input.
            do {
                Tick();
                ++turn.Stepped;
                now = Clock();
            } while (!paused_ && !pacer_.PictureDue(now)); // a playback may pause the run
            pacer_.PictureShown(now);
        } else {
            for (const int64_t due = pacer_.TakeDueFrames(now); turn.Stepped < due && !paused_; ++turn.Stepped)
                Tick();
        }
        // Only the frames that are shown are composed, and none while nobody can see them.
        if (turn.Stepped > 0 && picturesWanted)
            Show();
    } catch (...) {
        Fail(CurrentFailure());
    }
    if (Running())
        turn.Wait = fast ? TClock::duration::zero() : pacer_.UntilNextFrame(Clock());
    return turn;
}

void TRunController::Advance()
{
    Settle();
    if (!created_)
        return;
    try {
        Tick();
        Show();
    } catch (...) {
        Fail(CurrentFailure());
    }
}

void TRunController::Resume()
{
    if (!failed_)
        return;
    failed_ = false;
    pacer_.Start(Clock(), pacer_.Rate());
    dueFrames_ = 0;
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

void TRunController::SetPaused(bool paused)
{
    Settle();
    if (partner_)
        partner_->SetPaused(paused);
    if (paused_ == paused)
        return;
    paused_ = paused;
    if (paused) {
        // The run may stop on a frame that was stepped but not shown.
        if (created_)
            Show();
    } else {
        pacer_.Start(Clock(), pacer_.Rate());
        dueFrames_ = 0;
    }
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

void TRunController::SetRate(int rate)
{
    if (partner_)
        partner_->SetRate(rate);
    pacer_.Start(Clock(), rate);
    dueFrames_ = 0;
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

void TRunController::Tick(bool withPartner)
{
    if (AtLastFrame())
        return;
    StepWorlds(withPartner);
    AfterStep();
    if (partner_ && withPartner)
        partner_->AfterStep();
}

bool TRunController::AtLastFrame()
{
    if (world_.Frame < kMaxFrame)
        return false;
    SetPaused(true);
    ForListeners([](TRunListener& l) { l.Notice(TRunNotice::LastFrame, kMaxFrame); });
    return true;
}

void TRunController::StepWorlds(bool withPartner)
{
    if (!partner_ || !withPartner) {
        StepWorld();
        return;
    }
    worker_->Start([partner = partner_] { partner->StepWorld(); });
    try {
        StepWorld();
    } catch (...) {
        worker_->Wait();
        throw;
    }
    worker_->Wait();
}

void TRunController::StepOffThread(std::function<void()> frameDone)
{
    Settle();
    frameDone_ = std::move(frameDone);
    if (!frameDone_) {
        stepper_.reset();
        return;
    }
    if (!stepper_)
        stepper_ = std::make_unique<TStepWorker>();
}

void TRunController::StartFrame()
{
    if (AtLastFrame())
        return;
    stepping_ = true;
    // The frame's end is told even when it failed: the failure comes out where it is taken in.
    stepper_->Start([this] { StepWorlds(true); }, frameDone_);
}

void TRunController::Settle() const
{
    // Never a const object: a run only shows itself as const to those that read it.
    (void)const_cast<TRunController*>(this)->TakeFrameIn();
}

bool TRunController::TakeFrameIn()
{
    if (leader_)
        leader_->Settle();
    if (!stepping_)
        return false;
    stepping_ = false;
    try {
        stepper_->Wait();
        unshown_ = true;
        AfterStep();
        if (partner_)
            partner_->AfterStep();
    } catch (...) {
        Fail(CurrentFailure());
    }
    TakePosted();
    if (partner_)
        partner_->TakePosted();
    return true;
}

void TRunController::TakePosted()
{
    for (TAction& action : std::exchange(posted_, {}))
        Act(std::move(action));
}

void TRunController::StepWorld() { timeline_.StepForward(); }

void TRunController::AfterStep()
{
    ++framesStepped_;
    ForListeners([this](TRunListener& l) { l.FrameStepped(world_); });
    TakeReplayed();
}

int64_t TRunController::Floor(int64_t frame) const { return partner_ ? std::max(frame, pairedAt_) : frame; }

// ---- time ----

void TRunController::StepForwardOnce()
{
    Settle();
    if (created_ && paused_)
        MoveInTime([this] { Tick(); });
}

void TRunController::StepBackOnce()
{
    Settle();
    if (created_ && paused_ && Floor(world_.Frame - 1) < world_.Frame) {
        MoveInTime([this] { timeline_.GoTo(world_.Frame - 1); });
        if (partner_)
            partner_->MoveInTime([partner = partner_] { partner->timeline_.GoTo(partner->world_.Frame - 1); });
    }
}

void TRunController::Reset()
{
    Settle();
    // Two futures share their past: neither goes back to the start-up alone.
    if (!created_ || partner_)
        return;
    StopReplay();
    MoveInTime([this] { timeline_.Reset(); });
}

void TRunController::GoTo(int64_t frame)
{
    Settle();
    if (!created_)
        return;
    frame = Floor(frame);
    if (partner_)
        partner_->GoTo(frame);
    MoveInTime([this, frame] {
        // Beyond the run so far a playback's actions are taken frame by frame as reached. The
        // partner went to the frame on its own.
        if (Replaying() && frame > timeline_.LastFrame()) {
            timeline_.GoTo(timeline_.LastFrame());
            while (Replaying() && world_.Frame < frame)
                Tick(false);
        }
        timeline_.GoTo(frame);
    });
}

void TRunController::MoveInTime(const std::function<void()>& move)
{
    try {
        move();
    } catch (...) {
        Tell(CurrentFailure());
    }
    ForListeners([this](TRunListener& l) { l.Moved(world_); });
    // A jump may have replaced the map, and with it the picture shown.
    Show();
}

// ---- the user's actions ----

bool TRunController::Act(TAction action)
{
    // Taken between two frames: after the frame under way, before the next.
    Settle();
    if (!created_)
        return false;
    StopReplay();
    action.Frame = world_.Frame;
    bool taken = false;
    try {
        taken = timeline_.Record(action);
    } catch (...) {
        Tell(CurrentFailure());
        return false;
    }
    ForListeners([&](TRunListener& l) { l.Acted(world_, action, taken); });
    if (paused_)
        Show();
    return taken;
}

void TRunController::Post(TAction action)
{
    if (Stepping())
        posted_.push_back(std::move(action));
    else
        Act(std::move(action));
}

// ---- files ----

TStatus TRunController::SaveState(const std::string& path) const { return World().Save(path); }

TStatus TRunController::OpenState(const std::string& path)
{
    Settle();
    if (TStatus status = world_.Load(path); !status)
        return status;
    // The loaded state is where the run now begins; the old frame went with the old state.
    StopReplay();
    timeline_.Restart();
    ReportRecording(recorder_.Begin(world_, path));
    ForListeners([this](TRunListener& l) { l.Moved(world_); });
    Show();
    return TStatus::Ok();
}

TStatus TRunController::SaveSession(const std::string& path) const
{
    return WriteSession(path, SessionSnapshot(World().Frame));
}

TSession TRunController::SessionSnapshot(int64_t endFrame) const
{
    // Its start state named as from the working folder, which is how the recorder holds it; the
    // file it goes to names it anew.
    return Recorder().SessionFor((std::filesystem::current_path() / "session").string(), endFrame);
}

TStatus TRunController::WriteSession(const std::string& path, TSession session)
{
    if (!session.Start.empty())
        session.Start = SessionRelativePath(session.Start, path);
    return TSessionRecorder::Write(path, session);
}

TStatus TRunController::WriteState(const std::string& path, const std::string& bytes)
{
    if (TStatus written = WriteOutputFile(path, bytes); !written)
        return TStatus::Error("Cannot save the state to \"" + path + "\": " + written.Message());
    return TStatus::Ok();
}

TStatus TRunController::OpenSession(const std::string& path, int branch)
{
    Settle();
    TSession session;
    TStatus status = ReadSession(path, session);
    if (status && branch == 2 && !session.Fork)
        status = TStatus::Error("The session \"" + path + "\" holds one future: there is no future 2 to play back.");
    if (status)
        session = session.Branch(branch);
    if (status)
        status = StartSession(session, world_);
    if (!status)
        return status;
    StopReplay();
    timeline_.Restart();
    ReportRecording(recorder_.Begin(world_, session.StartPath()));
    ForListeners([this](TRunListener& l) { l.Moved(world_); });
    replay_ = TPlayback(session.Actions());
    replayEnd_ = session.EndFrame(world_.Frame);
    ForListeners([this](TRunListener& l) { l.Notice(TRunNotice::SessionOpened, *replayEnd_); });
    if (session.CutShortLine > 0)
        ForListeners([&session](TRunListener& l) { l.Notice(TRunNotice::SessionCutShort, session.CutShortLine); });
    ForListeners([](TRunListener& l) { l.RunChanged(); });
    TakeReplayed();
    Show();
    return TStatus::Ok();
}

void TRunController::TakeReplayed()
{
    // Only where the run reaches a frame for the first time: behind it the timeline replays
    // what was taken there.
    if (!Replaying() || world_.Frame != timeline_.LastFrame())
        return;
    replay_.TakeDue(world_.Frame, [this](const TAction& action) { timeline_.Record(action); });
    if (world_.Frame >= *replayEnd_) {
        StopReplay();
        SetPaused(true);
        ForListeners([this](TRunListener& l) { l.Notice(TRunNotice::SessionReplayed, world_.Frame); });
    }
}

void TRunController::StopReplay()
{
    if (!Replaying())
        return;
    replay_ = TPlayback();
    replayEnd_.reset();
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

TStatus TRunController::RecordTo(const std::string& path)
{
    Settle();
    return recorder_.RecordTo(path);
}

TStatus TRunController::FinishRecording()
{
    Settle();
    if (recordingFailure_)
        return *recordingFailure_;
    if (!recorder_.Recording())
        return TStatus::Ok();
    const std::string path = recorder_.RecordPath();
    if (TStatus status = recorder_.Finish(world_.Frame); !status)
        return status;
    // The picture of the end frame, composed as the runner composes its last frame.
    world_.Compose();
    composed_ = true;
    const std::string picture = path + ".png";
    if (TStatus status = WritePictureFile(picture, world_.Map->BackBuffer->Bitmap); !status)
        return TStatus::Error("Cannot save the last frame to \"" + picture + "\": " + status.Message());
    return TStatus::Ok();
}

void TRunController::ReportRecording(const TStatus& status)
{
    if (status)
        return;
    if (!recordingFailure_)
        recordingFailure_ = status;
    Tell(status);
}

void TRunController::Tell(const TStatus& status)
{
    ForListeners([&status](TRunListener& l) { l.Failed(status); });
}

void TRunController::Fail(const TStatus& status)
{
    failed_ = true;
    Tell(status);
    ForListeners([](TRunListener& l) { l.RunChanged(); });
}

// ---- two futures ----

TStatus TRunController::ForkFrom(const TRunController& other)
{
    Settle();
    other.Settle();
    if (!other.created_)
        return TStatus::Error("There is no run to fork.");
    const TWorldPicturesPtr pictures = world_.Pictures;
    world_.Pictures = other.world_.Pictures;
    if (TStatus status = world_.LoadState(other.world_.SaveState(), "the run forked"); !status) {
        world_.Pictures = pictures;
        return status;
    }
    StopReplay();
    timeline_.CopyHistory(other.timeline_);
    ReportRecording(recorder_.ForkFrom(other.recorder_, world_.Frame));
    created_ = true;
    failed_ = false;
    paused_ = other.paused_;
    pacer_.Start(Clock(), other.pacer_.Rate());
    dueFrames_ = 0;
    ForListeners([this](TRunListener& l) { l.Moved(world_); });
    Show();
    ForListeners([](TRunListener& l) { l.RunChanged(); });
    return TStatus::Ok();
}

void TRunController::Pair(TRunController* partner)
{
    Settle();
    if (partner_)
        partner_->leader_ = nullptr;
    partner_ = partner;
    pairedAt_ = world_.Frame;
    worker_ = partner ? std::make_unique<TStepWorker>() : nullptr;
    if (partner_) {
        partner_->pairedAt_ = pairedAt_;
        partner_->leader_ = this;
    }
}

// ---- what there is to show ----

void TRunController::Show()
{
    Settle();
    if (!created_)
        return;
    world_.Compose();
    composed_ = true;
    unshown_ = false;
    ForListeners([this](TRunListener& l) { l.FrameShown(world_); });
    if (partner_)
        partner_->Show();
}

const QImage* TRunController::Picture() const
{
    return composed_ && world_.Map ? &world_.Map->BackBuffer->Bitmap : nullptr;
}

} // namespace antsim
