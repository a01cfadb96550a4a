// A long run driven by a fixed script of user actions: landmarks placed, removed and eaten up,
// the population raised and lowered, speed and craziness changed, ants scared and tracked. It must
// end with every ant inside the playfield and the map intact, every frame as if composed anew
// (and, in the sanitizer build, with no report). ANTSIM_SOAK_FRAMES sets its length; the default
// keeps the suite quick.

#include "simulation/landmarks.h"
#include "simulation/world.h"
#include "tests/simulation/world_checks.h"
#include "tests/test_support.h"

#include <cstdlib>
#include <random>
#include <string>

using namespace antsim;

namespace {

int SoakFrames()
{
    const char* text = std::getenv("ANTSIM_SOAK_FRAMES");
    return text ? std::max(1, std::atoi(text)) : 3000;
}

} // namespace

TEST(Soak, ScriptedActionsKeepTheWorldConsistent)
{
    {
        TWorld world;
        world.Create(GeneratedPictures());
        std::mt19937 script(20261217); // the script's own source: the simulation's draws stay its own
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(script); };
        const std::string crazinesses[] = {"0", "0.2", "0.8", "3", "-1", "1e30", "nan", "x"};
        const std::string speeds[] = {"1", "0.5", "4", "-1", "40", "1e-30", "0", "inf", "۲"};
        const std::string counts[] = {"2000", "0", "10", "3000", "2500", "-3", "abc", "1500"};

        const int frames = SoakFrames();
        uint64_t eaten = 0;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 25 == 0) {
                const int x = pick(0, world.Width()), y = pick(0, world.Height());
                switch (pick(0, 9)) {
                case 0: world.MouseDown(kToolObstacle, x, y); break;
                case 1:
                case 2: world.MouseDown(kToolFood, x, y); break;
                case 3: world.MouseDown(kToolNest, x, y); break;
                case 4: world.MouseDown(kToolScare, x, y); break;
                case 5: world.MouseDown(kToolRemove, x, y); break;
                case 6: world.MouseDown(kToolTrack, x, y); break;
                case 7: world.EnterCraziness(crazinesses[pick(0, 7)]); break;
                case 8: world.EnterSpeed(speeds[pick(0, 8)]); break;
                case 9: world.EnterCount(counts[pick(0, 7)]); break;
                }
            }
            if (frame % 200 == 100 && !world.Ants.empty()) {
                // A small heap in the middle of a crowd: eaten up within a few frames.
                const auto& ant = *world.Ants[size_t(pick(0, int(world.Ants.size()) - 1))];
                if (auto* heap = static_cast<TComida*>(
                        world.PlaceLandmark(TObjectKind::Food, ant.Position.X, ant.Position.Y)))
                    heap->Radius = 0.01f;
                ++eaten;
            }
            // Now and then a frame is not composed: the next one must still come out whole.
            world.Step();
            if (frame % 10 != 5)
                world.Compose();
            if (frame % 50 == 49) {
                ExpectFrameAsComposedAnew(world);
                if (frame % 500 == 499)
                    ExpectMapConsistent(world);
                if (HasFatalFailure())
                    return;
            }
        }
        ExpectMapConsistent(world);
        RecordProperty("small_heaps", std::to_string(eaten));
    }
}
