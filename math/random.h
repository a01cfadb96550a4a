#pragma once
// The one random source of the whole program. It starts from seed 0, is never seeded from the
// clock, and every draw advances it: the order of draws is part of the simulation's behaviour.

#include <cstdint>

/// Advances the seed and returns an integer in 0 … n − 1 (the high half of seed × n); 0 for n ≤ 0.
int32_t Random(int32_t n);
/// Advances the seed and returns seed × 2⁻³², a real in [0, 1).
long double Random();

/// The current seed, for tests and state dumps.
uint32_t RandomSeed();
/// Puts the generator back to a given seed (0 is the start of every run). For tests and tools.
void ResetRandom(uint32_t seed = 0);
