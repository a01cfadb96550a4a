// The double-precision filters against the extended-precision results they stand for, at their
// thresholds: there the filters must say they cannot tell (so the fallback runs), and wherever
// they decide, they must agree with the extended result.

#include "math/exact_filters.h"
#include "math/random.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace antsim;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const TVector3& a, const TVector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float Ulps(float v, int n)
{
    for (; n > 0; --n)
        v = std::nextafter(v, INFINITY);
    for (; n < 0; ++n)
        v = std::nextafter(v, -INFINITY);
    return v;
}

TVector3 Normalised(TVector3 v)
{
    VecNormalize(v);
    return v;
}

} // namespace

// Vectors whose length lies a few units in the last place around the bound, along the axes and
// the diagonal, for bounds with and without a short binary form (sight, touch, 0.7, a power of
// two); then lengths just beyond the margin, far off, zero, and unusable bounds and vectors.
TEST(ExactFilters, LengthAgainstABound)
{
    struct Case {
        TVector3 v;
        float bound;
        bool unsure;
    };
    std::vector<Case> cases;
    for (const float bound : {30.0f, 5.0f, 0.7f, 1.0f}) {
        const float diagonal = static_cast<float>(bound / std::sqrt(2.0L));
        for (int ulps = -3; ulps <= 3; ++ulps) {
            cases.push_back({{Ulps(bound, ulps), 0, 0}, bound, true});
            cases.push_back({{0, -Ulps(bound, ulps), 0}, bound, true});
            cases.push_back({{Ulps(diagonal, ulps), diagonal, 0}, bound, true});
        }
        // Just beyond the margin on bound², and far off: decided.
        for (const double factor : {1 - 2 * TLengthBound::kMargin, 1 + 2 * TLengthBound::kMargin, 0.25, 4.0})
            cases.push_back({{static_cast<float>(bound * std::sqrt(factor)), 0, 0}, bound, false});
    }
    const float tiny = 0x1p-149f;
    cases.push_back({{tiny, 0, 0}, 5, false});
    cases.push_back({{INFINITY, 0, 0}, 5, false});
    cases.push_back({{kNaN, 0, 0}, 5, true});
    for (const float bound : {0.0f, -5.0f, 1e-30f, 1e30f, INFINITY, kNaN})
        cases.push_back({{3, 4, 0}, bound, true});

    int fallbacks = 0;
    for (const Case& c : cases) {
        const double s = LengthSquared(c.v);
        const TLengthBound bound(c.bound);
        const float length = VecLength(c.v);
        const TVerdict verdict = bound.Below(s);
        EXPECT_EQ(verdict == TVerdict::Unsure, c.unsure) << c.v.X << ", " << c.v.Y << " against " << c.bound;
        if (verdict != TVerdict::Unsure) {
            EXPECT_EQ(verdict == TVerdict::True, length < c.bound) << c.v.X << ", " << c.v.Y;
        }
        EXPECT_EQ(LengthBelow(c.v, s, bound), length < c.bound) << c.v.X << ", " << c.v.Y;
        EXPECT_EQ(LengthAtLeast(c.v, s, bound), length >= c.bound) << c.v.X << ", " << c.v.Y;
        fallbacks += verdict == TVerdict::Unsure;
    }
    EXPECT_GT(fallbacks, 80);
}

TEST(ExactFilters, LengthIsZeroExactlyForZeroVectors)
{
    const TVector3 vectors[] = {{0, 0, 0},          {-0.0f, 0, -0.0f}, {0x1p-149f, 0, 0}, {0, -0x1p-149f, 0},
                                {0, 0, 0x1p-149f},  {1e30f, 1e30f, 0}, {kNaN, 0, 0},      {INFINITY, 0, 0}};
    for (const TVector3& v : vectors)
        EXPECT_EQ(LengthIsZero(LengthSquared(v)), VecLength(v) == 0) << v.X << ", " << v.Y << ", " << v.Z;
}

// Headings against vectors at the edges of the 60° cone: angles a few units of 2⁻²² radians off,
// at lengths up to the touch range, so that the float cosine lands on 0.5, on the floats either
// side of it and beyond the margin; then vectors behind, off the plane, too short, and NaN.
TEST(ExactFilters, CosineAgainstHalf)
{
    std::vector<std::pair<TVector3, TVector3>> cases;
    const TVector3 headings[] = {{1, 0, 0}, Normalised({0.6f, 0.8f, 0}), Normalised({-0.3f, 0.2f, 0}),
                                 Normalised({std::cos(1.0f), std::sin(1.0f), 0})};
    for (const TVector3& a : headings) {
        const long double heading = std::atan2(static_cast<long double>(a.Y), static_cast<long double>(a.X));
        for (const int side : {-1, 1})
            for (int k = -40; k <= 40; ++k)
                for (const float r : {0.5f, 3.0f, 4.999f}) {
                    const long double angle = heading + side * (M_PIl / 3 + k * 0x1p-22L);
                    cases.push_back({a, {static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)), 0}});
                }
        cases.push_back({a, {-a.X, -a.Y, 0}});
        cases.push_back({a, {a.Y, -a.X, 0}});
        cases.push_back({a, {a.X, a.Y, 1}}); // off the plane: not tried
        cases.push_back({a, {a.X * 1e-20f, a.Y * 1e-20f, 0}});
        cases.push_back({a, {kNaN, a.Y, 0}});
    }
    int fallbacks = 0, atHalf = 0, justAbove = 0;
    for (const auto& [a, b] : cases) {
        const double bb = LengthSquared(b);
        const float cosine = VecAngleCos(a, b);
        const bool exact = cosine > 0.5L;
        const TVerdict verdict = HalfConeVerdict(a, b, bb);
        if (verdict != TVerdict::Unsure) {
            EXPECT_EQ(verdict == TVerdict::True, exact) << a.X << ", " << a.Y << " · " << b.X << ", " << b.Y;
        }
        EXPECT_EQ(CosineAboveHalf(a, b, bb), exact) << a.X << ", " << a.Y << " · " << b.X << ", " << b.Y;
        fallbacks += verdict == TVerdict::Unsure;
        atHalf += cosine == 0.5f;
        justAbove += cosine == std::nextafter(0.5f, 1.0f);
    }
    EXPECT_GT(fallbacks, 100);
    EXPECT_GT(atHalf, 0) << "the table should reach the float cosine 0.5 itself";
    EXPECT_GT(justAbove, 0) << "and the float just above it";
}

// Angles whose double sine or cosine lies near a float midpoint (found by antsim_filter_sweep),
// angles outside the range the filter takes, and ordinary ones.
TEST(ExactFilters, SineAndCosineRoundAsExtendedPrecisionRounds)
{
    struct Case {
        float angle;
        bool unsure;
    };
    const Case cases[] = {
        {0x1p-12f, true},        {0x1.bb67aep-12f, true}, {-0x1.250bfep-11f, true},
        {0.1f, false},           {-0.1f, false},          {1.0f, false},
        {3.0f, false},           {0.0f, false},           {-0.0f, false},
        {0x1p-60f, false},       {0x1p16f, false},        {1e-30f, true},
        {0x1.000002p16f, true},  {1e10f, true},           {INFINITY, true},
        {kNaN, true},
    };
    for (const Case& c : cases) {
        float s = 0, cs = 0;
        const bool decided = SinCosInDouble(c.angle, s, cs);
        long double sl = 0, cl = 0;
        sincosl(static_cast<long double>(c.angle), &sl, &cl);
        EXPECT_EQ(!decided, c.unsure) << c.angle;
        if (decided) {
            EXPECT_TRUE(SameBits(s, static_cast<float>(sl))) << c.angle;
            EXPECT_TRUE(SameBits(cs, static_cast<float>(cl))) << c.angle;
        }
        SinCosRounded(c.angle, s, cs);
        EXPECT_TRUE(SameBits(s, static_cast<float>(sl))) << c.angle;
        EXPECT_TRUE(SameBits(cs, static_cast<float>(cl))) << c.angle;
    }
}

// Points built so that a turned coordinate lands within a few units of double's last place of a
// float midpoint, where the turn must fall back; and the turn's guards.
TEST(ExactFilters, TurnSumsRoundAsExtendedPrecisionRounds)
{
    struct Case {
        TVector3 p;
        float angle;
    };
    std::vector<Case> cases;
    for (const float angle : {0.1f, -0.37f, 1.3f, 2.9f}) {
        float s = 0, c = 0;
        SinCosRounded(angle, s, c);
        for (int k = 1; k <= 400; ++k) {
            // x' = px·c + py·s: px·c rounded to the nearest float midpoint m, and py chosen so
            // that py·s makes up the difference as closely as a float allows.
            const float px = 1 + float(k) * 0x1p-12f;
            const long double product = static_cast<long double>(px) * c;
            const long double ulp = std::ldexp(1.0L, std::ilogb(product) - 23);
            const long double midpoint = (std::floor(product / ulp) + 0.5L) * ulp;
            const auto py = static_cast<float>((midpoint - product) / s);
            cases.push_back({{px, py, 0}, angle});
        }
    }
    cases.push_back({{1, 2, 1}, 0.1f});             // off the plane: not tried
    cases.push_back({{INFINITY, 2, 0}, 0.1f});      // not finite: not tried
    cases.push_back({{0, 0, 0}, 0.1f});             // a zero sum turns into +0
    cases.push_back({{-0.0f, -0.0f, -0.0f}, -0.2f});
    int fallbacks = 0;
    for (const Case& c : cases) {
        float s = 0, cs = 0;
        SinCosRounded(c.angle, s, cs);
        const TVector3 exact = VecRotateZExtended(c.p, cs, s);
        TVector3 turned;
        if (VecRotateZInDouble(c.p, cs, s, turned)) {
            EXPECT_TRUE(SameBits(turned, exact)) << c.p.X << ", " << c.p.Y << " by " << c.angle;
        } else {
            ++fallbacks;
        }
        EXPECT_TRUE(SameBits(VecRotateZ(c.p, c.angle), exact)) << c.p.X << ", " << c.p.Y << " by " << c.angle;
    }
    EXPECT_GT(fallbacks, 100);
    TVector3 turned;
    EXPECT_FALSE(VecRotateZInDouble({1, 0, 0}, 1.5f, 0, turned)) << "a cosine above 1 is no cosine";
}

// The centred draw at every edge of the integer path: zeros of both signs, a draw of exactly
// 2³¹ (the centre), the extremes, an exact tie between two floats, the smallest amplitude the
// path takes and the next one below, and amplitudes it leaves to extended precision.
TEST(ExactFilters, CenteredDrawIsTheExtendedOne)
{
    struct Case {
        float amplitude;
        uint32_t draw;
        bool unsure;
    };
    const float smallest = 0x1p-94f; // exponent field 33
    const float tie = 1.0f + 0x1p-23f;       // significand 0x800001: times 3 it has 25 bits, the last 1
    std::vector<Case> cases = {
        {tie, 0x80000003u, false},         {-tie, 0x80000003u, false},   {tie, 0x80000001u, false},
        {0.2f, 0x80000000u, false},        {0.2f, 0, false},             {0.2f, 0xFFFFFFFFu, false},
        {-0.2f, 12345u, false},            {0.0f, 12345u, false},        {-0.0f, 0, false},
        {smallest, 0x80000001u, false},    {smallest, 0, false},         {0x1p-95f, 7, true},
        {0x1p-149f, 7, true},              {3e38f, 0xFFFFFFFFu, false},  {INFINITY, 7, true},
        {kNaN, 7, true},
    };
    std::mt19937 draw(5);
    for (const float a : {0.2f, 0.35f, 1.5f, 1000.1f})
        for (int i = 0; i < 200; ++i)
            cases.push_back({a, uint32_t(draw()), false});
    for (const Case& c : cases) {
        const float exact = TRandomSource::CenteredExtended(c.draw, c.amplitude);
        float centered = 0;
        const bool decided = TRandomSource::CenteredInIntegers(c.draw, c.amplitude, centered);
        EXPECT_EQ(!decided, c.unsure) << c.amplitude << " at " << c.draw;
        if (decided) {
            EXPECT_TRUE(SameBits(centered, exact)) << c.amplitude << " at " << c.draw;
        }
        TRandomSource random(c.draw);
        TRandomSource same(c.draw);
        same.Random();
        EXPECT_TRUE(SameBits(random.Centered(c.amplitude), TRandomSource::CenteredExtended(same.Seed, c.amplitude)));
        EXPECT_EQ(random.Seed, same.Seed) << "one draw";
    }
}

// Coordinates on the cell edges (whole multiples of the cell size), one unit in the last place
// either side, negative ones, and the inputs the double path leaves alone.
TEST(ExactFilters, CellQuotientTruncatesAsExtendedPrecisionDoes)
{
    struct Case {
        float x, size;
        bool unsure;
    };
    std::vector<Case> cases;
    for (const float size : {static_cast<float>(800.0L / 51), static_cast<float>(600.0L / 38), 10.0f, 0.1f})
        for (int k = -2; k <= 52; ++k) {
            const auto edge = static_cast<float>(k * static_cast<long double>(size));
            for (int ulps = -1; ulps <= 1; ++ulps)
                cases.push_back({Ulps(edge, ulps), size, false});
        }
    for (const float size : {0.0f, -1.0f, 1e-30f, 1e30f, kNaN})
        cases.push_back({100, size, true});
    for (const float x : {1e20f, -1e20f, INFINITY, kNaN})
        cases.push_back({x, 10, true});
    for (const Case& c : cases) {
        int32_t whole = 0;
        const bool decided = TruncatedQuotientInDouble(c.x, c.size, whole);
        EXPECT_EQ(!decided, c.unsure) << c.x << " / " << c.size;
        if (decided) {
            EXPECT_EQ(whole, static_cast<int32_t>(static_cast<long double>(c.x) / c.size)) << c.x << " / " << c.size;
        }
    }
}

// The ant's dots: sums of a position and a multiple of the heading, rounded to whole dots with
// ties to even, at the edges of the range where double holds them exactly, and beyond it.
TEST(ExactFilters, DotSumsRoundAsExtendedPrecisionRounds)
{
    struct Case {
        float p, d;
        bool exact;
    };
    std::vector<Case> cases = {
        {400.5f, 0, true},           {401.5f, 0, true},         {-0.5f, 0, true},          {400.25f, 0.125f, true},
        {399.75f, -0.125f, true},    {Ulps(0x1p12f, -1), 1, true}, {0x1p12f, 1, false},   {20, 0x1p-17f, true},
        {20, Ulps(0x1p-17f, -1), false}, {0x1p-17f, 0.7f, true}, {Ulps(0x1p-17f, -1), 0.7f, false},
        {400, Ulps(0x1p10f, -1), true}, {400, 0x1p10f, false},  {kNaN, 1, false},          {400, INFINITY, false},
    };
    std::mt19937 draw(11);
    std::uniform_real_distribution<float> place(20, 780), turn(-4, 4);
    for (int i = 0; i < 2000; ++i) {
        const float a = turn(draw);
        cases.push_back({place(draw), Normalised({std::cos(a), std::sin(a), 0}).X, true});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(SumsExactInDouble(c.p, c.d), c.exact) << c.p << " + k·" << c.d;
        if (!c.exact)
            continue;
        for (const float k : {1.0f, 2.0f, 4.0f}) {
            const long double sum = static_cast<long double>(c.p) + k * static_cast<long double>(c.d);
            EXPECT_EQ(RoundedSumInDouble(c.p, c.d, k), int32_t(std::lrint(sum))) << c.p << " + " << k << "·" << c.d;
        }
    }
}
