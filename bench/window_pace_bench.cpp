// The window's pace, measured rather than tested by a timer: the default rate of 60 frames a
// second held over 5 s ("fps"), and "as fast as possible" against stepping the same frames
// without a window: "share" of the headless rate by the clock, and "cpu_share" by the processor
// time (the fair measure on a machine that other work shares): the window's whole process, whose
// frames step on a thread of its own, against the thread that steps alone. Second argument 1: the
// frames step off the window's thread, as the window runs them; 0: on it, for comparison.

#include "app/main_window.h"
#include "bench/bench_world.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace antsim;

namespace {

constexpr int kPaceMilliseconds = 5000;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_WindowPace(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const bool offThread = state.range(1) != 0;
    for (auto _ : state) {
        TRunController run;
        TForm1 form(run);
        if (TStatus status = form.FormCreate(BenchDataDir()); !status) {
            state.SkipWithError(status.Message().c_str());
            return;
        }
        form.show();
        if (!offThread)
            run.StepOffThread(nullptr);
        run.SetRate(rate);
        QEventLoop loop;
        QTimer::singleShot(kPaceMilliseconds, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const int64_t first = run.World().Frame;
        loop.exec();
        const int64_t frames = run.World().Frame - first;
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const double cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        if (frames < 2) {
            state.SkipWithError("the window stepped no frames: there is no pace to measure");
            return;
        }
        state.counters["frames"] = double(frames);
        state.counters["fps"] = double(frames) / seconds;

        // The same frames from the same start, stepped alone.
        std::unique_ptr<TWorld> alone = MakeWorld(kInitialAntCount);
        while (alone->Frame < first)
            alone->Step();
        const auto begin = std::chrono::steady_clock::now();
        const double aloneCpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        while (alone->Frame < run.World().Frame)
            alone->Step();
        const double aloneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["headless_fps"] = double(frames) / aloneSeconds;
        state.counters["share"] = aloneSeconds / seconds;
        state.counters["cpu_share"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - aloneCpuStart) / cpuSeconds;
    }
}
BENCHMARK(BM_WindowPace)->ArgsProduct({{60, kAsFastAsPossible}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
