#include "bench/bench_world.h"


#include <cstdio>
#include <cstdlib>
#include <map>

namespace antsim {

std::string BenchDataDir()
{
    if (const char* dir = std::getenv("ANTSIM_DATA_DIR"); dir && *dir)
        return dir;
    return ANTSIM_BENCH_DATA_DIR;
}

const TWorldPicturesPtr& BenchPictures()
{
    static const TWorldPicturesPtr pictures = [] {
        TWorldPicturesPtr loaded;
        if (TStatus status = LoadWorldPictures(BenchDataDir(), loaded); !status) {
            std::fprintf(stderr, "antsim_bench: %s\n", status.Message().c_str());
            std::exit(1);
        }
        return loaded;
    }();
    return pictures;
}

std::unique_ptr<TWorld> MakeWorld(int32_t ants)
{
    auto world = std::make_unique<TWorld>();
    world->Create(BenchPictures());
    world->ResizePopulation(ants);
    return world;
}

namespace {

std::map<int32_t, std::unique_ptr<TWorld>>& SpreadWorlds()
{
    static std::map<int32_t, std::unique_ptr<TWorld>> worlds;
    return worlds;
}

} // namespace

TWorld& SpreadWorld(int32_t ants, bool rebuild)
{
    std::unique_ptr<TWorld>& world = SpreadWorlds()[ants];
    if (!world || rebuild) {
        world.reset();
        world = MakeWorld(ants);
        world->MouseDown(kToolFood, kBenchFoodX, kBenchFoodY);
        world->MouseDown(kToolNest, kBenchNestX, kBenchNestY);
        for (int frame = 0; frame < kSpreadFrames; ++frame)
            StepAndCompose(*world);
    }
    return *world;
}

size_t WalkingAnts(const TWorld& world)
{
    size_t walking = 0;
    for (const auto& ant : world.Ants)
        walking += ant->State == kWalking;
    return walking;
}

void ReleaseWorlds() { SpreadWorlds().clear(); }

} // namespace antsim
