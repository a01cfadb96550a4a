/*
 * Plays the runs of a grid and gathers their metrics by run index. RunSweep starts worker threads
 * that draw run positions from a shared atomic counter, and each run is played in its own world by
 * PlaySweepRun, which feeds a metrics watcher frame by frame. The calling thread meanwhile waits
 * and reports progress. One mutex guards the results, the count of finished runs and the count of
 * live workers; the stop flag and the frame count are atomics that runs use without it.
 */
#include "tools/sweep_run.h"

#include "simulation/playback.h"
#include "simulation/world.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace antsim {

namespace {

using TClock = std::chrono::steady_clock;

// Roughly the longest gap between two progress reports; it does not delay the workers.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

} // namespace

std::optional<TRunMetrics> PlaySweepRun(const TSweepSetup& setup, const TSweepGrid& grid, const TSweepRun& run,
                                        TWorld& world, const std::atomic<bool>& stop,
                                        std::atomic<int64_t>& framesDone)
{
    const TClock::time_point begin = TClock::now();
    // Must come first: the watcher, the starting statistics and the last frame below are all taken
    // from the freshly created world.
    world.Create(setup.Pictures, run.Seed);
    // The run's own entries first, then the script, then its variant's; at one frame they keep
    // this order.
    TPlayback playback(grid.RunActions(run, setup.Actions));
    TMetricsWatcher metrics(world, setup.Ticks, setup.Until.has_value());
    // A copy from before the first frame, which the stop condition is given along with the current
    // world.
    const TSimulationStats before = world.Stats;
    std::optional<int64_t> stopFrame;
    TPlayHooks hooks;
    if (setup.Until)
        hooks.AtFrame = [&](const TWorld& at) {
            // Once set, stopFrame is left alone, so it stays the first frame at which the
            // condition held.
            if (!stopFrame && setup.Until->Holds(at, before))
                stopFrame = at.Frame;
            return TStatus::Ok();
        };
    // Two causes end the play early; stopFrame tells them apart afterwards.
    hooks.Stop = [&] { return stopFrame.has_value() || stop.load(std::memory_order_relaxed); };
    hooks.Stepped = [&](const TWorld& stepped) {
        metrics.AfterFrame(stepped);
        framesDone.fetch_add(1, std::memory_order_relaxed);
    };
    const int64_t lastFrame = world.Frame + setup.Ticks;
    // Play cut short by the condition is a finished run; cut short by `stop` alone it yields
    // nothing.
    if (!PlayTo(world, playback, lastFrame, hooks) && !stopFrame)
        return std::nullopt;
    // The frames a stopped run did not need count as done.
    framesDone.fetch_add(lastFrame - world.Frame, std::memory_order_relaxed);
    TRunMetrics result = metrics.Finish(world, std::chrono::duration<double>(TClock::now() - begin).count());
    result.Until = setup.Until.has_value();
    result.StopFrame = stopFrame;
    return result;
}

std::optional<TRunMetrics> RunSweepRun(const TSweepSetup& setup, const TSweepGrid& grid, const TSweepRun& run,
                                       const std::atomic<bool>& stop, std::atomic<int64_t>& framesDone)
{
    // Local to the call, so concurrent workers do not share a world.
    TWorld world;
    return PlaySweepRun(setup, grid, run, world, stop, framesDone);
}

std::vector<std::optional<TRunMetrics>> RunSweep(const TSweepSetup& setup, const TSweepGrid& grid, unsigned jobs,
                                                 const std::atomic<bool>& stop,
                                                 const std::function<void(const TSweepProgress&)>& progress,
                                                 const std::function<void(size_t, const TRunMetrics&)>& whenDone,
                                                 const std::vector<bool>& skip)
{
    const size_t runs = grid.RunCount();
    std::vector<std::optional<TRunMetrics>> results(runs);
    // The runs to do, in grid order.
    std::vector<size_t> todo;
    for (size_t index = 0; index < runs; ++index)
        if (index >= skip.size() || !skip[index])
            todo.push_back(index);
    std::atomic<size_t> nextRun{0};
    // Skipped runs count as played in full: with 4 of 10 runs skipped at 1000 ticks, progress
    // starts at 4000 of 10000 frames.
    std::atomic<int64_t> framesDone{int64_t(runs - todo.size()) * setup.Ticks};
    std::mutex mutex;
    std::condition_variable finished;
    size_t runsDone = runs - todo.size();
    // The inner max keeps the clamp's upper bound at 1 when nothing is left to do; that lone
    // worker finds no run and ends. 8 jobs for 3 runs give 3 workers, 0 jobs give 1.
    unsigned workersLeft = unsigned(std::clamp<size_t>(jobs, 1, std::max<size_t>(todo.size(), 1)));

    const auto work = [&] {
        for (;;) {
            const size_t next = nextRun.fetch_add(1);
            if (next >= todo.size() || stop.load())
                break;
            const size_t index = todo[next];
            // Each run writes only its own entry; the lock orders the writes before the reads.
            std::optional<TRunMetrics> metrics = RunSweepRun(setup, grid, grid.Run(index), stop, framesDone);
            const std::lock_guard lock(mutex);
            if (metrics) {
                // Called under the lock, which makes the calls one at a time, and before the
                // metrics are moved away.
                if (whenDone)
                    whenDone(index, *metrics);
                results[index] = std::move(metrics);
                ++runsDone;
            }
        }
        const std::lock_guard lock(mutex);
        --workersLeft;
        finished.notify_all();
    };

    // Takes the mutex itself, so the caller must not hold it; `progress` is called after it is
    // released, so a slow display does not block workers.
    const auto report = [&] {
        TSweepProgress state;
        {
            const std::lock_guard lock(mutex);
            state.RunsDone = runsDone;
        }
        state.Runs = runs;
        state.FramesDone = framesDone.load();
        state.Frames = int64_t(runs) * setup.Ticks;
        if (progress)
            progress(state);
    };

    {
        std::vector<std::jthread> workers;
        // Copied before any thread starts, because workers that end early already lower
        // workersLeft.
        const unsigned count = workersLeft;
        for (unsigned w = 0; w < count; ++w)
            workers.emplace_back(work);
        std::unique_lock lock(mutex);
        while (workersLeft > 0) {
            finished.wait_for(lock, kProgressInterval);
            lock.unlock();
            report();
            lock.lock();
        }
    }
    // The jthreads have joined at the end of the block above, so this report shows the final
    // counts.
    report();
    return results;
}

} // namespace antsim
