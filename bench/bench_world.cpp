/*
 * Builds the benchmark worlds and keeps one grown trail world per ant count in a process-wide map.
 * SpreadWorld gets a fresh world from MakeWorld, places the food and then the nest, and runs
 * StepTrail, which ends each frame with FillHeap. Callers share the stored world, so its state
 * carries over between them.
 */
#include "bench/bench_world.h"

#include "simulation/census.h"
#include "simulation/landmarks.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace antsim {

std::string BenchDataDir()
{
    // A variable that is set but empty counts as unset.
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
    // Indexing adds a null entry for a new count; the reference is to that entry, so assigning to
    // it stores the world.
    std::unique_ptr<TWorld>& world = SpreadWorlds()[ants];
    if (!world || rebuild) {
        // Frees the old world before building its successor, so the two never coexist; references
        // from earlier calls end here.
        world.reset();
        world = MakeWorld(ants);
        world->MouseDown(kToolFood, kBenchFoodX, kBenchFoodY);
        world->MouseDown(kToolNest, kBenchNestX, kBenchNestY);
        FillHeap(*world);
        const int frames = TrailStartFrame(ants);
        for (int frame = 0; frame < frames; ++frame)
            StepTrail(*world);
    }
    return *world;
}

void StepTrail(TWorld& world)
{
    StepAndCompose(world);
    FillHeap(world);
}

void FillHeap(TWorld& world)
{
    TMap& map = *world.Map;
    const int32_t col = map.ColumnOf(float(kBenchFoodX)), row = map.RowOf(float(kBenchFoodY));
    if (col < 0 || col >= map.ColCount || row < 0 || row >= map.RowCount)
        return;
    for (TMapObject* obj : map.Cell(col, row).Items) {
        auto* heap = obj->Kind == TObjectKind::Food ? static_cast<TComida*>(obj) : nullptr;
        // Another heap in the same cell fails this exact match and keeps its radius.
        if (heap && heap->Position.X == float(kBenchFoodX) && heap->Position.Y == float(kBenchFoodY)) {
            heap->Radius = kBenchHeapRadius;
            return;
        }
    }
}

int64_t CarryingAnts(const TWorld& world) { return TakeCensus(world).Carrying; }

size_t WalkingAnts(const TWorld& world)
{
    size_t walking = 0;
    for (const auto& ant : world.Ants)
        walking += ant->State == kWalking;
    return walking;
}

// Ends every reference SpreadWorld gave out; a later call builds anew.
void ReleaseWorlds() { SpreadWorlds().clear(); }

} // namespace antsim
