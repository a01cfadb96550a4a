#pragma once
// TPlayback: a list of actions played into a run as it reaches their frames. The one loop that
// replays actions: the runner, the sweep and the window's replay of a session all take their
// actions through it, so that a replay headless and in the window is the same code.

#include "raster/status.h"
#include "simulation/action.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace antsim {

class TWorld;

class TPlayback {
public:
    TPlayback() = default;
    /// Plays `actions` by frame; actions of one frame keep the order they are given in.
    explicit TPlayback(std::vector<TAction> actions);

    /// Hands `take` every action not yet taken whose frame is `frame` or earlier, in order. An
    /// action behind `frame` can only be one the run has gone past; it is handed over all the same,
    /// so that nothing of the list is ever skipped silently.
    void TakeDue(int64_t frame, const std::function<void(const TAction&)>& take);
    /// Applies to `world` every action due at its frame (TakeDue with TWorld::Apply).
    void ApplyDue(TWorld& world);

    /// Whether every action was taken.
    bool Done() const { return next_ == actions_.size(); }
    /// The frame of the next action to come; the list is done when there is none.
    int64_t NextFrame() const;
    const std::vector<TAction>& Actions() const { return actions_; }

private:
    std::vector<TAction> actions_;
    size_t next_ = 0;
};

/// What a headless run does around its frames; every hook may be left empty.
struct TPlayHooks {
    /// After each action taken from the playback and applied, with whether the world took it; a
    /// failure ends the run.
    std::function<TStatus(const TAction&, bool)> Applied;
    /// At each frame once its actions are applied, the last frame included, before stepping on; a
    /// failure ends the run.
    std::function<TStatus(const TWorld&)> AtFrame;
    /// Asked before each step: true ends the run early (the status then says it was stopped).
    std::function<bool()> Stop;
    /// After each step.
    std::function<void(const TWorld&)> Stepped;
};

/// Runs `world` from its frame to `lastFrame`: at each frame the actions due are applied, then
/// the world steps on, until the actions at `lastFrame` are applied. Ok when it got there.
TStatus PlayTo(TWorld& world, TPlayback& playback, int64_t lastFrame, const TPlayHooks& hooks = {});

} // namespace antsim
