/*
 * Holds the filters' out-of-line parts: the tallies of a verify build and the sine and cosine
 * rounded to float. SinCosRounded tries SinCosInDouble first and calls sincosl only when that
 * returns false; a verify build runs both, returns the extended result and tallies the comparison.
 * The tallies sit in one process-wide array of atomics that TallyFilter adds to, FilterTally reads
 * and a static object's destructor prints.
 */
#include "math/exact_filters.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace antsim {

namespace {

#if defined(ANTSIM_VERIFY_FILTERS)
struct TAtomicTally {
    std::atomic<uint64_t> Calls{0}, Fallbacks{0}, Disagreements{0};
};

// A function-local static is built on first use, so a filter called during another file's static
// initialisation still finds it ready.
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
    // Three separate loads: while other threads are tallying, the counts may come from slightly
    // different moments.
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
    case TFilterSite::RoundedSum: return "rounded-sum";
    case TFilterSite::Count: break;
    }
    return "?";
}

#if defined(ANTSIM_VERIFY_FILTERS)
void TallyFilter(TFilterSite site, bool fellBack, bool disagreed)
{
    TAtomicTally& tally = Tallies()[size_t(site)];
    // Relaxed order is enough, since each counter stands alone and publishes no other data.
    tally.Calls.fetch_add(1, std::memory_order_relaxed);
    if (fellBack)
        tally.Fallbacks.fetch_add(1, std::memory_order_relaxed);
    if (disagreed)
        tally.Disagreements.fetch_add(1, std::memory_order_relaxed);
}
#endif

bool SinCosInDouble(float angle, float& sine, float& cosine)
{
    // Zero lies below the range test, so it is settled here; copying the angle keeps the sign of
    // −0.
    if (angle == 0) {
        sine = angle;
        cosine = 1;
        return true;
    }
    const float magnitude = std::fabs(angle);
    // Written as a negation so that NaN is refused too.
    if (!(magnitude >= 0x1p-60f && magnitude <= 0x1p16f))
        return false;
    double s = 0, c = 0;
    sincos(double(angle), &s, &c);
    // Both values must pass before either output is written, so a false return leaves the
    // references untouched. For angle 2⁻⁶⁰ the cosine is 1, whose dropped bits are 0, 2²⁸ units
    // from the midpoint, and passes.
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
    // Comparing bytes tells −0 from +0, which == would not.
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

} // namespace antsim
