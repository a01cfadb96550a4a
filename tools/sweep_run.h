#pragma once
// Running an experiment: every run of a grid is a world of its own, started up from the shared
// pictures with its seed, given its settings and the scripted actions, and watched frame by frame.
// Runs spread over worker threads; results land by run index, so the order in which runs finish
// never shows.

#include "simulation/world_pictures.h"
#include "tools/run_metrics.h"
#include "tools/stop_condition.h"
#include "tools/sweep_grid.h"

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace antsim {

class TWorld;

/// What every run of a sweep shares.
struct TSweepSetup {
    TWorldPicturesPtr Pictures;
    int64_t Ticks = 0;
    /// Applied after the run's entries and before its variant's actions, each before its frame, in
    /// this order (sorted by frame).
    std::vector<TAction> Actions;
    /// Each run ends at the first frame at which it holds, or after Ticks frames.
    std::optional<TStopCondition> Until;
};

/// Where a sweep stands, for a progress display.
struct TSweepProgress {
    size_t RunsDone = 0;
    size_t Runs = 0;
    int64_t FramesDone = 0;
    int64_t Frames = 0;
};

/// One run of `grid` in `world`, which is created for it and left where the run ends.
/// `framesDone` goes up by one per frame. Nothing when `stop` was set before the run was over.
std::optional<TRunMetrics> PlaySweepRun(const TSweepSetup& setup, const TSweepGrid& grid, const TSweepRun& run,
                                        TWorld& world, const std::atomic<bool>& stop,
                                        std::atomic<int64_t>& framesDone);
/// The same in a world of its own.
std::optional<TRunMetrics> RunSweepRun(const TSweepSetup& setup, const TSweepGrid& grid, const TSweepRun& run,
                                       const std::atomic<bool>& stop, std::atomic<int64_t>& framesDone);

/// Every run of `grid` on `jobs` threads (at least 1, at most one per run), but for those `skip`
/// is true for (by run index; empty: none). Calls `progress` on the
/// calling thread now and then and once at the end, and `finished` with each run's index and
/// metrics the moment it ends, one call at a time, on the thread that ran it. Once `stop` is set
/// no run starts and the runs under way are abandoned. The result holds one entry per run, by run
/// index: nothing for a run that did not finish.
std::vector<std::optional<TRunMetrics>> RunSweep(
    const TSweepSetup& setup, const TSweepGrid& grid, unsigned jobs, const std::atomic<bool>& stop,
    const std::function<void(const TSweepProgress&)>& progress,
    const std::function<void(size_t, const TRunMetrics&)>& finished = {},
    const std::vector<bool>& skip = {});

} // namespace antsim
