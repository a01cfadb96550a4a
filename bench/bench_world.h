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
/// Frames run before the spread phase is measured.
inline constexpr int kSpreadFrames = 3000;

/// A fresh world as at start-up, with `ants` ants.
std::unique_ptr<TWorld> MakeWorld(int32_t ants);
/// A world of `ants` ants with the heap and the nest, after kSpreadFrames frames. Built once per
/// population and shared, so benchmarks that use it go on from wherever the last one left it;
/// `rebuild` starts it over (the same world again: everything is deterministic).
TWorld& SpreadWorld(int32_t ants, bool rebuild = false);
/// Releases the shared worlds (before the application object goes).
void ReleaseWorlds();
/// Ants that walk now (State 0).
size_t WalkingAnts(const TWorld& world);

} // namespace antsim
