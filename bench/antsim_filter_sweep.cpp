// antsim_filter_sweep: runs the double-precision filters of exact_filters.h over whole ranges of
// floats against the extended-precision results they stand for, and counts fallbacks and
// disagreements (there must be none):
//   - the turn's sine and cosine, for every float angle of magnitude 2⁻³⁰ … 8, both signs;
//   - the cell rule's quotient, for every float coordinate from −64 to 1024 and the cell sizes of
//     the 800 × 600 playfield's 51 × 38 grid;
//   - the centred draw, for every 2⁻⁸th draw at the craziness values of the scenarios and a
//     spread of others.
// It prints the first angles that fell back, for the tests' tables.
//   antsim_filter_sweep [sincos|quotient|centered]...   (all three without arguments)

#include "math/exact_filters.h"
#include "math/random.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace antsim;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct TCounts {
    uint64_t Values = 0, Fallbacks = 0, Disagreements = 0;
};

void Print(const char* name, const TCounts& counts, double seconds)
{
    std::printf("%-9s %12llu values %8llu fallbacks %4llu disagreements  (%.0f s)\n", name,
                static_cast<unsigned long long>(counts.Values), static_cast<unsigned long long>(counts.Fallbacks),
                static_cast<unsigned long long>(counts.Disagreements), seconds);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SweepSinCos()
{
    const auto start = std::chrono::steady_clock::now();
    TCounts counts;
    int shown = 0;
    for (const float sign : {1.0f, -1.0f})
        for (float a = 0x1p-30f; a <= 8.0f; a = std::nextafter(a, INFINITY)) {
            const float angle = sign * a;
            ++counts.Values;
            float s = 0, c = 0;
            if (!SinCosInDouble(angle, s, c)) {
                ++counts.Fallbacks;
                if (shown++ < 8)
                    std::printf("  falls back: %a\n", double(angle));
                continue;
            }
            long double sl = 0, cl = 0;
            sincosl(static_cast<long double>(angle), &sl, &cl);
            if (!SameBits(s, static_cast<float>(sl)) || !SameBits(c, static_cast<float>(cl))) {
                ++counts.Disagreements;
                std::printf("  DISAGREES: %a\n", double(angle));
            }
        }
    Print("sincos", counts, SecondsSince(start));
}

void SweepQuotient()
{
    const auto start = std::chrono::steady_clock::now();
    TCounts counts;
    const float sizes[] = {static_cast<float>(800.0L / 51), static_cast<float>(600.0L / 38), 10.0f};
    for (const float size : sizes)
        for (float x = -64.0f; x <= 1024.0f; x = std::nextafter(x, INFINITY)) {
            ++counts.Values;
            int32_t whole = 0;
            if (!TruncatedQuotientInDouble(x, size, whole)) {
                ++counts.Fallbacks;
                continue;
            }
            if (whole != static_cast<int32_t>(static_cast<long double>(x) / size)) {
                ++counts.Disagreements;
                std::printf("  DISAGREES: %a / %a\n", double(x), double(size));
            }
        }
    Print("quotient", counts, SecondsSince(start));
}

void SweepCentered()
{
    const auto start = std::chrono::steady_clock::now();
    TCounts counts;
    std::vector<float> amplitudes = {0.2f, 0.35f, 0.3f, 1.5f, 0.1f, 0.0f, -0.2f, 1e-20f, 3e30f};
    for (float a = 0.1f; a < 20000; a = static_cast<float>(a + 0.1L)) // the blocked step's widening turns
        if (amplitudes.size() < 200)
            amplitudes.push_back(a);
    for (const float a : amplitudes)
        for (uint64_t seed = 0; seed <= UINT32_MAX; seed += 251) {
            ++counts.Values;
            float centered = 0;
            if (!TRandomSource::CenteredInIntegers(uint32_t(seed), a, centered)) {
                ++counts.Fallbacks;
                continue;
            }
            if (!SameBits(centered, TRandomSource::CenteredExtended(uint32_t(seed), a))) {
                ++counts.Disagreements;
                std::printf("  DISAGREES: draw %llu, amplitude %a\n", static_cast<unsigned long long>(seed), double(a));
            }
        }
    Print("centered", counts, SecondsSince(start));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> which(argv + 1, argv + argc);
    if (which.empty())
        which = {"sincos", "quotient", "centered"};
    for (const std::string& name : which) {
        if (name == "sincos")
            SweepSinCos();
        else if (name == "quotient")
            SweepQuotient();
        else if (name == "centered")
            SweepCentered();
        else {
            std::fprintf(stderr, "usage: antsim_filter_sweep [sincos|quotient|centered]...\n");
            return 2;
        }
    }
    return 0;
}
