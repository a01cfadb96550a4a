/*
 * Sorts a list of actions by frame once and hands them out through a cursor that only moves
 * forward. PlayTo drives a world with it: at each frame it takes the due actions, calls the hooks,
 * tests for the end and then steps.
 */
#include "simulation/playback.h"

#include "simulation/world.h"

#include <algorithm>
#include <limits>

namespace antsim {

TPlayback::TPlayback(std::vector<TAction> actions) : actions_(std::move(actions))
{
    // TakeDue stops at the first action of a later frame, so it relies on this order.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const TAction& a, const TAction& b) { return a.Frame < b.Frame; });
}

void TPlayback::TakeDue(int64_t frame, const std::function<void(const TAction&)>& take)
{
    for (; next_ < actions_.size() && actions_[next_].Frame <= frame; ++next_)
        take(actions_[next_]);
}

void TPlayback::ApplyDue(TWorld& world)
{
    TakeDue(world.Frame, [&world](const TAction& action) { world.Apply(action); });
}

int64_t TPlayback::NextFrame() const
{
    return Done() ? std::numeric_limits<int64_t>::max() : actions_[next_].Frame;
}

TStatus PlayTo(TWorld& world, TPlayback& playback, int64_t lastFrame, const TPlayHooks& hooks)
{
    for (;;) {
        TStatus status = TStatus::Ok();
        playback.TakeDue(world.Frame, [&](const TAction& action) {
            // After a hook has failed, the frame's other actions are still applied but no longer
            // reported.
            const bool taken = world.Apply(action);
            if (status && hooks.Applied)
                status = hooks.Applied(action, taken);
        });
        if (!status)
            return status;
        if (hooks.AtFrame)
            if (status = hooks.AtFrame(world); !status)
                return status;
        // A world already at lastFrame still gets its due actions, but no step.
        if (world.Frame >= lastFrame)
            return TStatus::Ok();
        if (hooks.Stop && hooks.Stop())
            return TStatus::Error("stopped at frame " + std::to_string(world.Frame));
        world.Step();
        if (hooks.Stepped)
            hooks.Stepped(world);
    }
}

} // namespace antsim
