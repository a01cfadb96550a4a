// antsim_profile: a fixed stretch of frames for instruction-level profiles, free of the timing noise
// of a shared machine. Run under callgrind with instrumentation off at the start; only the frames
// measured are instrumented:
//   valgrind --tool=callgrind --instr-atstart=no ./antsim_profile [ANTS [FRAMES]]
// It builds the benchmarks' spread world of ANTS ants (default 2000: heap and nest, 3000 frames)
// and then runs FRAMES frames (default 20), each stepping every ant and composing the picture.

#include "bench/bench_world.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <valgrind/callgrind.h> // macros only; they do nothing outside valgrind

using namespace antsim;

int main(int argc, char** argv)
{
    const int32_t ants = argc > 1 ? std::atoi(argv[1]) : kInitialAntCount;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
    if (ants <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: antsim_profile [ANTS [FRAMES]] (both above 0)\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    TWorld& world = SpreadWorld(ants);
    CALLGRIND_START_INSTRUMENTATION;
    for (int frame = 0; frame < frames; ++frame)
        StepAndCompose(world);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d frames of %zu ants (%zu walking at the end)\n", frames, world.Ants.size(), WalkingAnts(world));
    ReleaseWorlds();
    return 0;
}
