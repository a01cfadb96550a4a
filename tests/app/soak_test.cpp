// A long run driven by a fixed script of user actions: landmarks placed, removed and eaten up,
// the population raised and lowered, speed and craziness changed, ants scared and tracked. It must
// end with every ant inside the playfield and the map intact (and, in the sanitizer build, with
// no report). ANTSIM_SOAK_FRAMES sets its length; the default keeps the suite quick.

#include "driver.h"
#include "driver_checks.h"
#include "landmarks.h"
#include "random.h"
#include "simulation_init.h"
#include "test_support.h"

#include <cstdlib>
#include <random>
#include <string>

namespace {

int SoakFrames()
{
    const char* text = std::getenv("ANTSIM_SOAK_FRAMES");
    return text ? std::max(1, std::atoi(text)) : 3000;
}

} // namespace

TEST(Soak, ScriptedActionsKeepTheWorldConsistent)
{
    ResetRandom();
    ASSERT_TRUE(InitSimulation(GeneratedDataDir().string()).IsOk());
    {
        TDriver driver;
        ASSERT_TRUE(driver.Create(GeneratedDataDir().string()).IsOk());
        std::mt19937 script(20261217); // the script's own source: the simulation's draws stay its own
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(script); };
        const std::string crazinesses[] = {"0", "0.2", "0.8", "3", "-1", "1e30", "nan", "x"};
        const std::string speeds[] = {"1", "0.5", "4", "-1", "40", "1e-30", "0", "inf", "۲"};
        const std::string counts[] = {"2000", "0", "10", "3000", "2500", "-3", "abc", "1500"};

        const int frames = SoakFrames();
        uint64_t eaten = 0;
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 25 == 0) {
                const int x = pick(0, driver.Width()), y = pick(0, driver.Height());
                switch (pick(0, 9)) {
                case 0: driver.MouseDown(kToolObstacle, x, y); break;
                case 1:
                case 2: driver.MouseDown(kToolFood, x, y); break;
                case 3: driver.MouseDown(kToolNest, x, y); break;
                case 4: driver.MouseDown(kToolScare, x, y); break;
                case 5: driver.MouseDown(kToolRemove, x, y); break;
                case 6: driver.MouseDown(kToolTrack, x, y); break;
                case 7: driver.EnterCraziness(crazinesses[pick(0, 7)]); break;
                case 8: driver.EnterSpeed(speeds[pick(0, 8)]); break;
                case 9: driver.EnterCount(counts[pick(0, 7)]); break;
                }
            }
            if (frame % 200 == 100 && !driver.Ants.empty()) {
                // A small heap in the middle of a crowd: eaten up within a few frames.
                const auto& ant = *driver.Ants[size_t(pick(0, int(driver.Ants.size()) - 1))];
                if (auto* heap = static_cast<TComida*>(
                        driver.PlaceLandmark(TObjectKind::Food, ant.Position.X, ant.Position.Y)))
                    heap->Radius = 0.01f;
                ++eaten;
            }
            driver.Tick();
            if (frame % 500 == 499) {
                ExpectMapConsistent(driver);
                if (HasFatalFailure())
                    return;
            }
        }
        ExpectMapConsistent(driver);
        RecordProperty("small_heaps", std::to_string(eaten));
    }
    ReleaseSimulation();
}
