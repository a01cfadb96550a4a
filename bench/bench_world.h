#pragma once
// Worlds for the benchmarks: the simulation started as the window starts it, grown to a population,
// and, for the spread phase, given a food heap and a nest and run for a while.

#include "simulation/world.h"

#include <memory>
#include <string>

namespace antsim {

/// The pictures' folder: $ANTSIM_DATA_DIR, else the build's bin folder.
std::string BenchDataDir();
/// The pictures from BenchDataDir(), loaded once per process; exits with a message on failure.
const TWorldPicturesPtr& BenchPictures();
/// One frame as the window runs it: a step, then the picture composed.
inline void StepAndCompose(TWorld& world)
{
    world.Step();
    world.Compose();
}

/// Where a food heap and a nest go: about 100 units apart on the spawn text.
inline constexpr int32_t kBenchFoodX = 300, kBenchFoodY = 300;
inline constexpr int32_t kBenchNestX = 420, kBenchNestY = 300;
/// Frames run before the spread phase is measured, at up to 2000 ants.
inline constexpr int kSpreadFrames = 3000;
/// The same for larger populations: the trail is busy from about here on (at 20,000 ants the
/// ants find the heap and start carrying between frames 500 and 700).
inline constexpr int kCrowdTrailFrames = 750;
/// Frames run before a trail world of `ants` ants is measured.
inline int TrailStartFrame(int32_t ants) { return ants <= 2000 ? kSpreadFrames : kCrowdTrailFrames; }

/// A fresh world as at start-up, with `ants` ants.
std::unique_ptr<TWorld> MakeWorld(int32_t ants);
/// A world of `ants` ants with the heap and the nest, after TrailStartFrame(ants) frames of
/// StepTrail. Built once per population and shared, so benchmarks that use it go on from wherever
/// the last one left it; `rebuild` starts it over (the same world again: everything is
/// deterministic).
TWorld& SpreadWorld(int32_t ants, bool rebuild = false);
/// The radius the trail worlds' heap is kept at: the largest a heap is drawn with.
inline constexpr float kBenchHeapRadius = 15.0f;
/// One frame of a trail world: StepAndCompose, then the heap at (kBenchFoodX, kBenchFoodY) is
/// filled up again to kBenchHeapRadius, so that however many ants carry from it the trail never
/// runs dry (a heap holds only 5000 to 15,000 loads, which 20,000 ants carry off within a few
/// hundred frames). Nothing else of the world is touched.
void StepTrail(TWorld& world);
/// The heap at (kBenchFoodX, kBenchFoodY), if there is one, at kBenchHeapRadius.
void FillHeap(TWorld& world);
/// Ants carrying a load home now (TCensus::Carrying).
int64_t CarryingAnts(const TWorld& world);
/// Releases the shared worlds (before the application object goes).
void ReleaseWorlds();
/// Ants that walk now (State 0).
size_t WalkingAnts(const TWorld& world);

} // namespace antsim
