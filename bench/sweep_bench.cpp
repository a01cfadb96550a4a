// Timings of experiments: the same small sweep on one thread and on two. Each run is a world of its
// own, so on a machine with two free cores the second should take little more than half as long.

#include "bench/bench_world.h"
#include "tools/sweep_run.h"

#include <benchmark/benchmark.h>

using namespace antsim;

namespace {

constexpr int kSweepSeeds = 4;
constexpr int64_t kSweepTicks = 500;

void BM_Sweep(benchmark::State& state)
{
    TSweepSetup setup;
    setup.Pictures = BenchPictures();
    setup.Ticks = kSweepTicks;
    TAction food, nest;
    food.Tool = kToolFood;
    food.X = kBenchFoodX;
    food.Y = kBenchFoodY;
    nest.Tool = kToolNest;
    nest.X = kBenchNestX;
    nest.Y = kBenchNestY;
    setup.Actions = {food, nest};
    TSweepGrid grid;
    grid.Seeds.clear();
    for (int seed = 0; seed < kSweepSeeds; ++seed)
        grid.Seeds.push_back(uint32_t(seed));
    const std::atomic<bool> never{false};
    for (auto _ : state) {
        std::vector<std::optional<TRunMetrics>> results = RunSweep(setup, grid, unsigned(state.range(0)), never, {});
        benchmark::DoNotOptimize(results);
    }
    state.counters["runs"] = double(grid.RunCount());
}
BENCHMARK(BM_Sweep)->ArgName("jobs")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
