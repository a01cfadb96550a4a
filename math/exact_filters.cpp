#include "exact_filters.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();
// Lengths and bounds in this range keep every float of the filters' proofs normal.
constexpr double kLowest = 0x1p-60, kHighest = 0x1p60;
constexpr double kConeMargin = 0x1p-18;

#if defined(ANTSIM_VERIFY_FILTERS)
struct TAtomicTally {
    std::atomic<uint64_t> Calls{0}, Fallbacks{0}, Disagreements{0};
};

std::array<TAtomicTally, size_t(TFilterSite::Count)>& Tallies()
{
    static std::array<TAtomicTally, size_t(TFilterSite::Count)> tallies;
    return tallies;
}

// Prints the counts when the process ends, if ANTSIM_FILTER_REPORT is set.
struct TReportAtExit {
    TReportAtExit() { Tallies(); } // constructed first, so destroyed after this
    ~TReportAtExit()
    {
        const char* report = std::getenv("ANTSIM_FILTER_REPORT");
        if (!report || !*report)
            return;
        std::fprintf(stderr, "filter        calls        fallbacks  disagreements\n");
        for (size_t i = 0; i < size_t(TFilterSite::Count); ++i) {
            const TFilterTally tally = FilterTally(TFilterSite(i));
            std::fprintf(stderr, "%-12s %12llu %12llu %12llu\n", FilterSiteName(TFilterSite(i)),
                         static_cast<unsigned long long>(tally.Calls), static_cast<unsigned long long>(tally.Fallbacks),
                         static_cast<unsigned long long>(tally.Disagreements));
        }
    }
};
const TReportAtExit reportAtExit;
#endif

} // namespace

TFilterTally FilterTally([[maybe_unused]] TFilterSite site)
{
#if defined(ANTSIM_VERIFY_FILTERS)
    const TAtomicTally& tally = Tallies()[size_t(site)];
    return {tally.Calls.load(), tally.Fallbacks.load(), tally.Disagreements.load()};
#else
    return {};
#endif
}

const char* FilterSiteName(TFilterSite site)
{
    switch (site) {
    case TFilterSite::Length: return "length";
    case TFilterSite::Cone: return "cone";
    case TFilterSite::SinCos: return "sincos";
    case TFilterSite::RotateZ: return "rotate-z";
    case TFilterSite::CenteredDraw: return "centered";
    case TFilterSite::CellIndex: return "cell-index";
    case TFilterSite::Count: break;
    }
    return "?";
}

void TallyFilter([[maybe_unused]] TFilterSite site, [[maybe_unused]] bool fellBack, [[maybe_unused]] bool disagreed)
{
#if defined(ANTSIM_VERIFY_FILTERS)
    TAtomicTally& tally = Tallies()[size_t(site)];
    tally.Calls.fetch_add(1, std::memory_order_relaxed);
    if (fellBack)
        tally.Fallbacks.fetch_add(1, std::memory_order_relaxed);
    if (disagreed)
        tally.Disagreements.fetch_add(1, std::memory_order_relaxed);
#endif
}

TLengthBound::TLengthBound(float bound) : bound_(bound), low_(kNoBound), high_(kNoBound)
{
    if (bound >= kLowest && bound <= kHighest) {
        const double square = double(bound) * bound; // exact
        low_ = square * (1 - kMargin);
        high_ = square * (1 + kMargin);
    }
}

TVerdict HalfConeVerdict(const TVector3& a, const TVector3& b, double bb)
{
    // A zero z product (finite times ±0) adds only ±0 to the extended dot; anything else: Unsure.
    if (!(a.Z * b.Z == 0))
        return TVerdict::Unsure;
    const double dot = double(a.X) * b.X + double(a.Y) * b.Y;
    if (dot <= 0)
        return TVerdict::False;
    const double aa = LengthSquared(a);
    if (!(aa >= kLowest && aa <= kHighest && bb >= kLowest && bb <= kHighest))
        return TVerdict::Unsure;
    const double four = 4 * dot * dot, product = aa * bb;
    if (four > product * (1 + kConeMargin))
        return TVerdict::True;
    if (four < product * (1 - kConeMargin))
        return TVerdict::False;
    return TVerdict::Unsure;
}

bool SinCosInDouble(float angle, float& sine, float& cosine)
{
    if (angle == 0) {
        sine = angle;
        cosine = 1;
        return true;
    }
    const float magnitude = std::fabs(angle);
    if (!(magnitude >= 0x1p-60f && magnitude <= 0x1p16f))
        return false;
    double s = 0, c = 0;
    sincos(double(angle), &s, &c);
    if (!RoundsToFloatSafely(s, kSinCosUlps) || !RoundsToFloatSafely(c, kSinCosUlps))
        return false;
    sine = static_cast<float>(s);
    cosine = static_cast<float>(c);
    return true;
}

void SinCosRounded(float angle, float& sine, float& cosine)
{
#if defined(ANTSIM_VERIFY_FILTERS)
    float s = 0, c = 0;
    const bool decided = SinCosInDouble(angle, s, c);
    long double sl = 0, cl = 0;
    sincosl(static_cast<long double>(angle), &sl, &cl);
    sine = static_cast<float>(sl);
    cosine = static_cast<float>(cl);
    const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    TallyFilter(TFilterSite::SinCos, !decided, decided && !(same(s, sine) && same(c, cosine)));
#else
    if (SinCosInDouble(angle, sine, cosine))
        return;
    long double sl = 0, cl = 0;
    sincosl(static_cast<long double>(angle), &sl, &cl);
    sine = static_cast<float>(sl);
    cosine = static_cast<float>(cl);
#endif
}

bool TruncatedQuotientInDouble(float x, float size, int32_t& whole)
{
    if (!(size >= 0x1p-60f && size <= 0x1p60f))
        return false;
    const double q = double(x) / size;
    if (!(std::fabs(q) < 0x1p29))
        return false;
    const double k = std::trunc(q), fraction = std::fabs(q - k), tol = std::fabs(q) * 0x1p-50;
    if (fraction == 0 ? k * size != x : (k != 0 && fraction <= tol) || 1 - fraction <= tol)
        return false;
    whole = int32_t(k);
    return true;
}
