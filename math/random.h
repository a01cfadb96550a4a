#pragma once
// The random source of a world. It starts from a seed (0 for every ordinary run), is never seeded
// from the clock, and every draw advances it: the order of draws is part of the simulation's
// behaviour. Each world owns one, so worlds never disturb each other's draws.

#include "math/exact_filters.h"

#include <cstdint>
#include <cstring>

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
    /// Advances the seed and returns float(Random() · a − a/2) as extended precision works it out:
    /// a draw centred on 0, within ±a/2.
    float Centered(float a)
    {
        const uint32_t seed = Next();
        float centered = 0;
#if defined(ANTSIM_VERIFY_FILTERS)
        const bool decided = CenteredInIntegers(seed, a, centered);
        const float exact = CenteredExtended(seed, a);
        TallyFilter(TFilterSite::CenteredDraw, !decided, decided && std::memcmp(&centered, &exact, sizeof exact) != 0);
        return exact;
#else
        if (CenteredInIntegers(seed, a, centered))
            return centered;
        return CenteredExtended(seed, a);
#endif
    }

    /// Centered's value for the draw `seed`, in extended precision.
    static float CenteredExtended(uint32_t seed, float a)
    {
        return static_cast<float>(static_cast<long double>(seed) * 0x1p-32L * a - static_cast<long double>(a) / 2);
    }
    /// The same in 64-bit integers; false when it cannot tell (tiny, subnormal, huge or NaN a).
    ///
    /// Proof. In extended precision seed·2⁻³²·a is exact (32 + 24 significant bits), a/2 is exact,
    /// and so is their difference, a·(seed − 2³¹)·2⁻³²: with a = M·2^E (M the 24-bit significand
    /// with its sign), it is the integer M·(seed − 2³¹), below 2⁵⁵ in magnitude, times 2^(E−32).
    /// Extended precision therefore rounds only once, to float. Converting the integer to float
    /// rounds it once in the same way (to nearest, ties to even), and scaling by a power of two is
    /// exact while the result stays a normal float: for a's exponent field of 33 or more, every
    /// non-zero result lies in 2⁻¹²⁶ … 2¹²⁷. A zero result is +0 in both (x − x is +0, and so is
    /// 0·a − a/2 for a = ±0).
    static bool CenteredInIntegers(uint32_t seed, float a, float& centered)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &a, sizeof bits);
        if ((bits & 0x7FFFFFFF) == 0) {
            centered = 0;
            return true;
        }
        const auto field = int32_t((bits >> 23) & 0xFF);
        if (field < 33 || field == 0xFF)
            return false;
        auto significand = int64_t((bits & 0x7FFFFF) | 0x800000);
        if (bits >> 31)
            significand = -significand;
        const int64_t whole = significand * (int64_t(seed) - (int64_t(1) << 31));
        // a = M·2^(field − 150); the draw's 2⁻³² on top.
        const uint64_t scaleBits = uint64_t(field - 150 - 32 + 1023) << 52;
        double scale = 0;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        centered = static_cast<float>(double(static_cast<float>(whole)) * scale);
        return true;
    }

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
