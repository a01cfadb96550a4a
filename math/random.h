#pragma once
// The random source of a world. It starts from a seed (0 for every ordinary run), is never seeded
// from the clock, and every draw advances it: the order of draws is part of the simulation's
// behaviour. Each world owns one, so worlds never disturb each other's draws.

#include <cstdint>

namespace antsim {

class TRandomSource {
public:
    explicit TRandomSource(uint32_t seed = 0) : Seed(seed) {}

    /// Advances the seed and returns an integer in 0 … n − 1 (the high half of seed × n); 0 for n ≤ 0.
    int32_t Random(int32_t n)
    {
        const uint64_t seed = Next();
        if (n <= 0)
            return 0;
        return static_cast<int32_t>((seed * static_cast<uint32_t>(n)) >> 32);
    }
    /// Advances the seed and returns seed × 2⁻³², a real in [0, 1).
    long double Random() { return static_cast<long double>(Next()) * 0x1p-32L; }

    /// The state: the last seed drawn (or the starting one).
    uint32_t Seed = 0;

private:
    static constexpr uint32_t kMultiplier = 134775813u;
    uint32_t Next()
    {
        Seed = Seed * kMultiplier + 1u;
        return Seed;
    }
};

} // namespace antsim
