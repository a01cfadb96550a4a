// Timings of the simulation: a whole frame while the population is still crowded on the spawn text
// and once it has spread over the playfield, the ants' perception and the rendering alone,
// start-up to the first frame, the memory an ant takes, a frame's picture written as PNG, and
// presenting a frame in a real window.

#include "bench/bench_world.h"
#include "tools/run_output.h"
#include "view/overlays.h"
#include "view/series.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace antsim;

namespace {

// The crowded phase: ants wake from their first rest between frames 10 and 209, so from about
// frame 200 nearly all of them walk while still packed around the spawn text. A crowded frame is
// one of the frames kCrowdedFirst … kCrowdedFirst + kCrowdedCount − 1 after start-up.
constexpr int kCrowdedFirst = 200;
constexpr int kCrowdedCount = 100;

void SetAntCounters(benchmark::State& state, const TWorld& world)
{
    state.counters["ants"] = double(world.Ants.size());
    state.counters["walking"] = double(WalkingAnts(world));
}

// For the benchmarks of the trail: the ants and how many of them carry a load, and an error when
// none does, since then there is no trail to measure (the heap gone or not found yet).
bool SetTrailCounters(benchmark::State& state, const TWorld& world)
{
    SetAntCounters(state, world);
    const int64_t carrying = CarryingAnts(world);
    state.counters["carrying"] = double(carrying);
    if (carrying == 0) {
        state.SkipWithError("no ant carries a load: no trail");
        return false;
    }
    return true;
}

// Every iteration is one frame of the crowded window; the world starts over after the window, with
// the clock stopped, so that the mean is over exactly the same frames every time.
void BM_FrameCrowded(benchmark::State& state)
{
    const auto ants = int32_t(state.range(0));
    std::unique_ptr<TWorld> world;
    int frame = kCrowdedFirst + kCrowdedCount;
    for (auto _ : state) {
        if (frame == kCrowdedFirst + kCrowdedCount) {
            state.PauseTiming();
            world.reset();
            world = MakeWorld(ants);
            for (frame = 0; frame < kCrowdedFirst; ++frame)
                StepAndCompose(*world);
            state.ResumeTiming();
        }
        StepAndCompose(*world);
        ++frame;
    }
    state.counters["ants"] = double(ants);
}
BENCHMARK(BM_FrameCrowded)->Arg(2000)->Iterations(3 * kCrowdedCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCrowded)->Arg(20000)->Iterations(kCrowdedCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCrowded)->Arg(100000)->Iterations(kCrowdedCount)->Unit(benchmark::kMillisecond);

// Frames of a busy trail between the heap and the nest, from the spread world's start state
// (TrailStartFrame: frame 3000 at 2000 ants, 750 at 20,000 and 100,000 ants, when the trail there
// is at its busiest), the heap kept full so that it never runs dry. Each run measures a fixed
// number of frames: at 2000 ants always the same ones, from a world built anew (untimed); at
// 20,000 and 100,000 ants, where building takes minutes, the shared world goes on, so a repetition
// measures the frames after the previous one's. The carrying counter is taken at the end.
void BM_FrameSpread(benchmark::State& state)
{
    const auto ants = int32_t(state.range(0));
    TWorld& world = SpreadWorld(ants, ants <= kInitialAntCount);
    if (CarryingAnts(world) == 0) {
        SetTrailCounters(state, world);
        return;
    }
    for (auto _ : state)
        StepTrail(world);
    SetTrailCounters(state, world);
}
BENCHMARK(BM_FrameSpread)->Arg(2000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSpread)->Arg(20000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSpread)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

// What watching a frame costs beyond the frame: the window's work after each frame of the trail
// phase, timed alone (the frame itself runs untimed). Nothing (0): no work at all, the cost of
// stopping and starting the clock. Off (1): the overlays only check that they are off, a sample of
// the counters every 100 frames, and the frame shown as composed. On (2): every overlay, an
// inspected ant, and the overlaid copy of the frame that the window then shows.
void BM_Watching(benchmark::State& state)
{
    constexpr int64_t kSampleEvery = 100;
    const bool watched = state.range(0) >= 1;
    const bool on = state.range(0) == 2;
    TWorld& world = SpreadWorld(kInitialAntCount, true);
    TOverlays overlays;
    for (const TOverlay overlay : {TOverlay::Activity, TOverlay::Traffic, TOverlay::News})
        overlays.SetEnabled(overlay, on);
    const TAntId inspected = on ? world.Ants[0]->Id : kNoAnt;
    std::vector<TSeriesSample> samples;
    QImage shown;
    size_t flashes = 0;
    if (!SetTrailCounters(state, world))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        StepTrail(world);
        state.ResumeTiming();
        if (!watched)
            continue;
        overlays.Observe(world);
        if (world.Frame % kSampleEvery == 0)
            samples.push_back(TakeSample(world));
        if (overlays.Draws(inspected))
            overlays.Compose(world.Map->BackBuffer->Bitmap, world, inspected, shown);
        benchmark::DoNotOptimize(shown.constBits());
        flashes += overlays.Flashes().size();
    }
    state.counters["flashes_per_frame"] = double(flashes) / double(state.iterations());
}
BENCHMARK(BM_Watching)->Arg(0)->Arg(1)->Arg(2)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Composing the frame alone: the picture into the back buffer and every object drawn.
void BM_Render(benchmark::State& state)
{
    TWorld& world = SpreadWorld(int32_t(state.range(0)));
    if (!SetTrailCounters(state, world))
        return;
    for (auto _ : state)
        world.Compose();
}
BENCHMARK(BM_Render)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Writing a frame's picture beside the frame, as antsim-run --frames does for each one: the
// trail-phase picture copied as a writer would take it (0), and encoded as PNG (1).
void BM_FramePicture(benchmark::State& state)
{
    TWorld& world = SpreadWorld(kInitialAntCount);
    world.Compose();
    const QImage& picture = world.Picture();
    QImage copy(picture.size(), picture.format());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            std::memcpy(copy.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
            benchmark::DoNotOptimize(copy.constBits());
        } else {
            benchmark::DoNotOptimize(FramePng(picture).size());
        }
    }
}
BENCHMARK(BM_FramePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Perception alone: Sense of every ant that walked when the benchmark began, on the positions of
// that moment. Sense changes the ants it runs for (an ant may stop, load or remember whom it met,
// which makes a second scan of the same pairs a little cheaper), so this runs after the
// benchmarks that share the world, and a profile of whole frames is the better guide to its share.
void BM_Perception(benchmark::State& state)
{
    TWorld& world = SpreadWorld(int32_t(state.range(0)));
    if (!SetTrailCounters(state, world))
        return;
    std::vector<THormiguita*> walking;
    for (const auto& ant : world.Ants)
        if (ant->State == kWalking)
            walking.push_back(ant.get());
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (THormiguita* ant : walking)
            ant->Sense();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    state.counters["walking"] = double(walking.size());
    if (!walking.empty() && state.iterations() > 0)
        state.counters["ns_per_sense"] = elapsed.count() / (double(walking.size()) * double(state.iterations()));
}
BENCHMARK(BM_Perception)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Start-up as the program does it, to the first frame: the stone and dark pictures, the playfield
// picture, the spawn mask, 2000 ants, one frame.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        TWorldPicturesPtr pictures;
        if (!LoadWorldPictures(BenchDataDir(), pictures)) {
            state.SkipWithError("the pictures cannot be loaded");
            return;
        }
        auto world = std::make_unique<TWorld>();
        world->Create(pictures);
        StepAndCompose(*world);
        benchmark::DoNotOptimize(world->Map->BackBuffer->Bitmap.constBits());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// Saving the whole state of a spread world to bytes, and restoring it into a second world.
void BM_SaveState(benchmark::State& state)
{
    const TWorld& world = SpreadWorld(int32_t(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string saved = world.SaveState();
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["bytes_per_ant"] = double(bytes) / double(world.Ants.size());
}
BENCHMARK(BM_SaveState)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadState(benchmark::State& state)
{
    const std::string saved = SpreadWorld(int32_t(state.range(0))).SaveState();
    TWorld world;
    world.Pictures = BenchPictures();
    for (auto _ : state)
        if (!world.LoadState(saved, "bench")) {
            state.SkipWithError("the state does not load");
            return;
        }
}
BENCHMARK(BM_LoadState)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What an ant costs in memory: the heap in use before and after spawning 20,000 more, per ant
// (the ant, its path memory, its slot in Ants and its entry in a cell's list).
void BM_MemoryPerAnt(benchmark::State& state)
{
    constexpr int32_t kExtra = 20000;
    double bytesPerAnt = 0;
    for (auto _ : state) {
        std::unique_ptr<TWorld> world = MakeWorld(kInitialAntCount);
        malloc_trim(0);
        const size_t before = HeapInUse();
        world->ResizePopulation(kInitialAntCount + kExtra);
        const size_t after = HeapInUse();
        bytesPerAnt = double(after - before) / kExtra;
    }
    state.counters["bytes_per_ant"] = bytesPerAnt;
    state.counters["sizeof_ant"] = double(sizeof(THormiguita));
}
BENCHMARK(BM_MemoryPerAnt)->Iterations(1)->Unit(benchmark::kMillisecond);

// Presenting: a widget that paints the last frame unscaled, as the window does, repainted and
// synchronised with the display server each time. Registered only with a real display.
class TFrameWidget : public QWidget {
public:
    explicit TFrameWidget(const QImage& frame) : frame_(frame) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

private:
    const QImage& frame_;
};

void BM_PresentInWindow(benchmark::State& state)
{
    TWorld& world = SpreadWorld(kInitialAntCount);
    StepAndCompose(world);
    TFrameWidget widget(world.Map->BackBuffer->Bitmap);
    widget.setFixedSize(world.Width(), world.Height());
    widget.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!widget.windowHandle() || !widget.windowHandle()->isExposed()) {
        state.SkipWithError("the window was never shown");
        return;
    }
    for (auto _ : state) {
        widget.repaint();
        QGuiApplication::sync();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the widget-free benchmarks still run, on the offscreen platform.
    const bool haveDisplay = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", haveDisplay ? "xcb" : "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        std::fprintf(stderr, "antsim_bench: no display, BM_PresentInWindow skipped (run under xvfb-run)\n");
    else
        benchmark::RegisterBenchmark("BM_PresentInWindow", BM_PresentInWindow)->Unit(benchmark::kMicrosecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseWorlds();
    return 0;
}
