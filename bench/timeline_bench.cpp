// Moving about in time: one frame back, as the Left key does, and a jump to any frame of a long
// run, as the timeline slider does. Both are worst cases of the user's wait, so next to the mean
// each reports the longest single move ("max_ms").

#include "bench/bench_world.h"
#include "simulation/timeline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace antsim;

namespace {

using TClock = std::chrono::steady_clock;

// A world of `ants` ants with the heap and the nest placed, recorded on its own timeline.
struct TTimedRun {
    explicit TTimedRun(int32_t ants) : World(MakeWorld(ants)), Timeline(*World)
    {
        Timeline.Restart();
        TAction press;
        press.Tool = kToolFood;
        press.X = kBenchFoodX;
        press.Y = kBenchFoodY;
        Timeline.Record(press);
        press.Tool = kToolNest;
        press.X = kBenchNestX;
        press.Y = kBenchNestY;
        Timeline.Record(press);
    }
    void RunTo(int64_t frame)
    {
        while (World->Frame < frame)
            Timeline.StepForward();
    }

    std::unique_ptr<TWorld> World;
    TTimeline Timeline;
};

// Times each move on its own, so that the longest one can be reported.
template <class Move>
void TimeMoves(benchmark::State& state, Move move)
{
    double longest = 0;
    for (auto _ : state) {
        const TClock::time_point begin = TClock::now();
        move();
        const double seconds = std::chrono::duration<double>(TClock::now() - begin).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
    }
    state.counters["max_ms"] = longest * 1000;
}

// One frame back at a time from the end of a run of the trail phase, 200 presses in a row, after
// the run went forward as the window runs it: the first press starts from the last snapshot
// taken while running, the later ones from those taken on the way back.
void BM_TimelineOneFrameBack(benchmark::State& state)
{
    TTimedRun run(int32_t(state.range(0)));
    run.RunTo(kSpreadFrames);
    TimeMoves(state, [&] { run.Timeline.GoTo(run.World->Frame - 1); });
    state.counters["frame"] = double(run.World->Frame);
}
BENCHMARK(BM_TimelineOneFrameBack)->Arg(2000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Jumps to frames spread over a 100,000-frame run, in an order that goes back and forth. The run
// is made once per process (it takes minutes); its keyframes have been thinned out by then.
constexpr int64_t kLongRun = 100000;

TTimedRun& LongRun(int32_t ants)
{
    static std::unique_ptr<TTimedRun> run;
    if (!run) {
        const TClock::time_point begin = TClock::now();
        run = std::make_unique<TTimedRun>(ants);
        run->RunTo(kLongRun);
        std::fprintf(stderr, "the %lld-frame run took %.0f s\n", static_cast<long long>(kLongRun),
                     std::chrono::duration<double>(TClock::now() - begin).count());
    }
    return *run;
}

void BM_TimelineJump(benchmark::State& state)
{
    TTimedRun& run = LongRun(int32_t(state.range(0)));
    uint64_t next = 12345;
    TimeMoves(state, [&] {
        // A plain linear congruential walk over the whole run.
        next = next * 6364136223846793005ULL + 1442695040888963407ULL;
        run.Timeline.GoTo(int64_t((next >> 33) % uint64_t(kLongRun + 1)));
    });
    state.counters["keyframes"] = double(run.Timeline.KeyframeCount());
    state.counters["interval"] = double(run.Timeline.KeyframeInterval());
    state.counters["snapshot_MB"] = double(run.Timeline.SnapshotBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TimelineJump)->Arg(2000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
