#pragma once
// TTimeline: a world's run as something to move about in. It records every action the user takes,
// keeps snapshots of the world in memory and goes to any frame of the run so far by loading the
// nearest snapshot at or before it, re-applying the recorded actions and stepping forward. Since a
// world's frame depends only on its state and the actions taken, the state reached is the state
// the run had then, to the bit. Acting at an earlier frame drops everything after it first, as
// typing after an undo does.
//
// The world is at frame F with every action recorded at F applied. A snapshot of frame F holds the
// state before the actions at F.
//
// Two kinds of snapshots, within one memory budget:
// - keyframes every KeyframeInterval() frames over the whole run, thinned out evenly (every other
//   one dropped, the interval doubled) whenever the budget is exceeded, so that going to any frame
//   replays at most one interval;
// - near snapshots around the current frame, taken whenever some milliseconds of stepping have
//   been spent since the last snapshot, so that one frame back replays only a few milliseconds.

#include "simulation/action.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace antsim {

class TWorld;

/// Memory for the snapshots of one timeline.
inline constexpr size_t kTimelineBudgetBytes = size_t(256) * 1024 * 1024;
/// The starting interval between keyframes, in frames; it doubles at each thinning.
inline constexpr int64_t kFirstKeyframeInterval = 16;
/// Processor time of stepping after which a near snapshot is taken.
inline constexpr std::chrono::milliseconds kNearReplayTime{20};
/// Near snapshots kept at most, and the share of the budget they may take.
inline constexpr size_t kMaxNearSnapshots = 64;
inline constexpr size_t kNearBudgetShare = 8; // one eighth

/// What a timeline reports to its observer, in the order it happens.
struct TTimelineEvent {
    enum class TKind {
        Record,  // Action was applied at Frame
        Cut,     // everything after Frame was dropped
        Reset,   // back to the start-up (Frame 0), every recorded action dropped
        Restart, // the timeline starts over from the world's state at Frame (a state was loaded)
    };
    TKind Kind = TKind::Record;
    int64_t Frame = 0;
    TAction Action; // Record only
};

class TTimeline {
public:
    using TObserver = std::function<void(const TTimelineEvent&)>;

    /// A timeline over `world`, with snapshots within `budgetBytes` and a near snapshot after
    /// every `nearReplayTime` of stepping. It records nothing until Restart or Reset is called
    /// on a created world.
    explicit TTimeline(TWorld& world, size_t budgetBytes = kTimelineBudgetBytes,
                       std::chrono::nanoseconds nearReplayTime = kNearReplayTime);

    /// Forgets the recorded actions and snapshots and starts over from the world's current
    /// state, which becomes FirstFrame() and LastFrame().
    void Restart();
    /// Back to the state right after start-up, as a fresh Create over the same pictures and seed
    /// gives it; every recorded action and snapshot is dropped.
    void Reset();
    /// Takes over `other`'s history, its snapshots and actions, up to the frame this timeline's
    /// world is at: the world must hold `other`'s state at that frame (`other` may be anywhere).
    /// The run then ends there; nothing is reported to the observer.
    void CopyHistory(const TTimeline& other);
    /// Applies `action` to the world now, at world.Frame (whatever its own frame says), and
    /// records it there. Behind LastFrame() everything after the current frame is cut first.
    /// Returns whether the world took it: false for a refused entry, which changes nothing; it is
    /// recorded all the same at the end of the run, and not at all behind it (nothing is cut).
    bool Record(TAction action);
    /// One frame forward: a step, then the actions recorded at the new frame. Beyond LastFrame()
    /// the run grows by that frame. Nothing at kMaxFrame, the last frame a world may reach.
    void StepForward();
    /// Takes the world to `frame`: before FirstFrame() to FirstFrame(); beyond LastFrame() by
    /// stepping forward, which lengthens the run; beyond kMaxFrame to kMaxFrame. Returns the
    /// frame reached.
    int64_t GoTo(int64_t frame);
    /// Drops the actions recorded after `frame` and every snapshot after it; the run then ends
    /// at `frame` (nothing when it already ends there or earlier). A world beyond `frame` is
    /// taken back to it first.
    void Cut(int64_t frame);

    /// The earliest frame the timeline can go to: 0, or the frame of a loaded state.
    int64_t FirstFrame() const { return first_; }
    /// The furthest frame run so far.
    int64_t LastFrame() const { return last_; }
    /// The recorded actions, in the order they apply; each carries its frame.
    const std::vector<TAction>& Actions() const { return actions_; }
    int64_t KeyframeInterval() const { return interval_; }
    size_t KeyframeCount() const { return keyframes_.size(); }
    size_t NearSnapshotCount() const { return near_.size(); }
    /// Memory held by every snapshot.
    size_t SnapshotBytes() const { return keyframeBytes_ + nearBytes_; }

    /// Called on every record, cut, reset and restart.
    TObserver Observer;

private:
    using TSnapshots = std::map<int64_t, std::string>;

    void Notify(TTimelineEvent::TKind kind, int64_t frame, const TAction& action = {});
    void ApplyRecordedAt(int64_t frame);
    /// Snapshots the frame just reached, when it is due for one of either kind.
    void KeepSnapshots();
    void KeepNear();
    void ThinOut();
    /// The latest snapshot at or before `frame`, and its frame in `at`; null when there is none.
    const std::string* LatestAtOrBefore(int64_t frame, int64_t& at) const;
    void LoadSnapshot(const std::string& bytes);
    void Clear();

    TWorld& world_;
    size_t budget_;
    std::chrono::nanoseconds nearReplayTime_;
    int64_t first_ = 0;
    int64_t last_ = 0;
    int64_t interval_ = kFirstKeyframeInterval;
    std::vector<TAction> actions_; // ordered by frame, then by the order they were taken
    TSnapshots keyframes_;
    TSnapshots near_;
    size_t keyframeBytes_ = 0;
    size_t nearBytes_ = 0;
    std::chrono::nanoseconds sinceSnapshot_{}; // processor time stepped since the last snapshot
};

} // namespace antsim
