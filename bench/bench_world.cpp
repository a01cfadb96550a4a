#include "bench_world.h"

#include "random.h"
#include "settings.h"
#include "simulation_init.h"

#include <cstdio>
#include <cstdlib>
#include <map>

std::string BenchDataDir()
{
    if (const char* dir = std::getenv("ANTSIM_DATA_DIR"); dir && *dir)
        return dir;
    return ANTSIM_BENCH_DATA_DIR;
}

void EnsureSimulation()
{
    static const bool ready = [] {
        if (TStatus status = InitSimulation(BenchDataDir()); !status) {
            std::fprintf(stderr, "antsim_bench: %s\n", status.Message().c_str());
            std::exit(1);
        }
        return true;
    }();
    (void)ready;
}

std::unique_ptr<TDriver> MakeWorld(int32_t ants)
{
    EnsureSimulation();
    ResetRandom();
    Settings = TSettings{};
    auto driver = std::make_unique<TDriver>();
    if (TStatus status = driver->Create(BenchDataDir()); !status) {
        std::fprintf(stderr, "antsim_bench: %s\n", status.Message().c_str());
        std::exit(1);
    }
    driver->ResizePopulation(ants);
    return driver;
}

namespace {

std::map<int32_t, std::unique_ptr<TDriver>>& SpreadWorlds()
{
    static std::map<int32_t, std::unique_ptr<TDriver>> worlds;
    return worlds;
}

} // namespace

TDriver& SpreadWorld(int32_t ants, bool rebuild)
{
    std::unique_ptr<TDriver>& world = SpreadWorlds()[ants];
    if (!world || rebuild) {
        world.reset();
        world = MakeWorld(ants);
        world->MouseDown(kToolFood, kBenchFoodX, kBenchFoodY);
        world->MouseDown(kToolNest, kBenchNestX, kBenchNestY);
        for (int frame = 0; frame < kSpreadFrames; ++frame)
            world->Tick();
    }
    return *world;
}

size_t WalkingAnts(const TDriver& driver)
{
    size_t walking = 0;
    for (const auto& ant : driver.Ants)
        walking += ant->State == kWalking;
    return walking;
}

void ReleaseWorlds() { SpreadWorlds().clear(); }
