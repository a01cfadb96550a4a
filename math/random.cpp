#include "random.h"

namespace {

constexpr uint32_t kMultiplier = 134775813u;
uint32_t g_seed = 0;

uint32_t NextSeed()
{
    g_seed = g_seed * kMultiplier + 1u;
    return g_seed;
}

} // namespace

int32_t Random(int32_t n)
{
    const uint64_t seed = NextSeed();
    // The range is taken as an unsigned 32-bit number; the simulation only passes positive ones.
    const uint64_t range = static_cast<uint32_t>(n);
    if (n <= 0)
        return 0;
    return static_cast<int32_t>((seed * range) >> 32);
}

long double Random()
{
    return static_cast<long double>(NextSeed()) * 0x1p-32L;
}

uint32_t RandomSeed() { return g_seed; }

void ResetRandom(uint32_t seed) { g_seed = seed; }
