// antsim_profile: a fixed stretch of frames for instruction-level profiles, free of the timing noise
// of a shared machine. Run under callgrind with instrumentation off at the start; only the frames
// measured are instrumented:
//   valgrind --tool=callgrind --instr-atstart=no ./antsim_profile [ANTS [FRAMES [STATE]]]
// It builds the benchmarks' spread world of ANTS ants (default 2000: heap and nest, 3000 frames;
// from 2001 ants on 750; the heap kept full, bench_world.h) and then runs FRAMES frames (default
// 20), each stepping every ant and composing the picture (the heap filled up after each), and
// prints the processor time of the steps and of the composing per frame. With STATE, the spread
// world is read from that saved state when the file is there, and saved to it otherwise, so that
// profiles of 20,000 ants (whose spread world takes a minute to build) can start at once.

#include "bench/bench_world.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <valgrind/callgrind.h> // macros only; they do nothing outside valgrind

using namespace antsim;

namespace {

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    const int32_t ants = argc > 1 ? std::atoi(argv[1]) : kInitialAntCount;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string state = argc > 3 ? argv[3] : "";
    if (ants <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: antsim_profile [ANTS [FRAMES [STATE]]] (both above 0)\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    std::unique_ptr<TWorld> loaded;
    if (!state.empty() && std::filesystem::exists(state)) {
        loaded = std::make_unique<TWorld>();
        loaded->Pictures = BenchPictures();
        if (TStatus status = loaded->Load(state); !status) {
            std::fprintf(stderr, "antsim_profile: %s\n", status.Message().c_str());
            return 1;
        }
        if (loaded->Ants.size() != size_t(ants)) {
            std::fprintf(stderr, "antsim_profile: %s holds %zu ants, not %d\n", state.c_str(), loaded->Ants.size(), ants);
            return 1;
        }
        loaded->Compose();
    }
    TWorld& world = loaded ? *loaded : SpreadWorld(ants);
    if (!loaded && !state.empty())
        if (TStatus status = world.Save(state); !status)
            std::fprintf(stderr, "antsim_profile: %s\n", status.Message().c_str());

    double stepping = 0, composing = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (int frame = 0; frame < frames; ++frame) {
        const double start = ProcessorSeconds();
        world.Step();
        const double stepped = ProcessorSeconds();
        world.Compose();
        stepping += stepped - start;
        composing += ProcessorSeconds() - stepped;
        FillHeap(world);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d frames of %zu ants (%zu walking, %lld carrying at the end): %.3f ms a step, %.3f ms composing, processor time\n",
                frames, world.Ants.size(), WalkingAnts(world), static_cast<long long>(CarryingAnts(world)), 1e3 * stepping / frames, 1e3 * composing / frames);
    loaded.reset();
    ReleaseWorlds();
    return 0;
}
