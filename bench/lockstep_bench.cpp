// Two futures of one run side by side: the wall time of stepping a run alone against a paired run
// stepping its partner on the other core, frame for frame, over the trail phase of 2000 ants.

#include "app/run_controller.h"
#include "bench/bench_world.h"

#include <benchmark/benchmark.h>
#include <tuple>

using namespace antsim;

namespace {

// A run at the trail phase: the start-up with a heap and a nest, run on to kSpreadFrames, paused.
void MakeTrailRun(TRunController& run)
{
    run.Create(BenchPictures());
    run.SetPaused(true);
    for (const auto& [tool, x, y] : {std::tuple(kToolFood, kBenchFoodX, kBenchFoodY),
                                     std::tuple(kToolNest, kBenchNestX, kBenchNestY)}) {
        TAction press;
        press.Tool = tool;
        press.X = x;
        press.Y = y;
        run.Act(press);
    }
    run.GoTo(kSpreadFrames);
}

// state.range(0): 1 for a run alone, 2 for a run with its partner.
void BM_Lockstep(benchmark::State& state)
{
    TRunController run, partner;
    MakeTrailRun(run);
    if (state.range(0) == 2) {
        if (TStatus status = partner.ForkFrom(run); !status) {
            state.SkipWithError(status.Message().c_str());
            return;
        }
        run.Pair(&partner);
    }
    // As fast as possible, nothing composed: the frame loop's turns, each stepping until a
    // picture would be due.
    run.SetRate(kAsFastAsPossible);
    run.SetPaused(false);
    const uint64_t first = run.FramesStepped();
    for (auto _ : state)
        run.Turn(false);
    const double frames = double(run.FramesStepped() - first);
    run.Pair(nullptr);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["ms_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lockstep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
