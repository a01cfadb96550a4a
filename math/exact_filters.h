#pragma once
// Double-precision filters in front of extended-precision results.
//
// The simulation computes in 80-bit extended precision where its results depend on it, but no
// extended value is ever kept: each is compared with a single-precision bound or rounded to float
// (some through double first) before anything is stored. So most of that work can be decided in
// double precision, the way exact geometric predicates are: compute in double with a proven bound
// on the error, and fall back to the extended computation only when the double result lies within
// that bound of the threshold, or, for a value that is kept, within a few units in double's last
// place of a single-precision rounding midpoint. Each filter below proves its bound where it is
// defined. The fallbacks are the extended-precision expressions themselves, so a filter can only
// ever be slower than it should be, never different.
//
// Built with -DANTSIM_VERIFY_FILTERS=ON, every filter computes both paths, returns the extended
// result and counts its calls, its fallbacks and its disagreements (a decided double result that
// the extended one contradicts); FilterTally reads the counts and, with ANTSIM_FILTER_REPORT set
// in the environment, the process prints them on stderr when it ends.

#include "math/vector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace antsim {

/// Whether this is a verify build (ANTSIM_VERIFY_FILTERS).
#if defined(ANTSIM_VERIFY_FILTERS)
inline constexpr bool kVerifyFilters = true;
#else
inline constexpr bool kVerifyFilters = false;
#endif

/// What a filter concluded: the predicate is false, true, or too close to call in double.
enum class TVerdict : uint8_t { False, True, Unsure };

/// The filters, for the counts of the verify build.
enum class TFilterSite : uint8_t { Length, Cone, SinCos, RotateZ, CenteredDraw, CellIndex, RoundedSum, Count };

struct TFilterTally {
    uint64_t Calls = 0;
    uint64_t Fallbacks = 0;
    uint64_t Disagreements = 0;
};

/// The counts of `site` so far in this process; all 0 unless built with ANTSIM_VERIFY_FILTERS.
TFilterTally FilterTally(TFilterSite site);
/// A short name for `site` ("length", "cone", …).
const char* FilterSiteName(TFilterSite site);
/// Counts one call of `site` (verify builds only; thread-safe).
#if defined(ANTSIM_VERIFY_FILTERS)
void TallyFilter(TFilterSite site, bool fellBack, bool disagreed);
#else
inline void TallyFilter(TFilterSite, bool, bool) {}
#endif

/// |v|² in double. Each square of a float is exact in double (at most 48 significant bits, and
/// 2⁻²⁹⁸ ≤ x² ≤ 2²⁵⁶ lies inside double's normal range), and the two sums of non-negative terms
/// round once each, so the result is within a relative 2⁻⁵² of the exact |v|² (NaN or ∞ when a
/// component is). It is 0 exactly when every component is ±0.
inline double LengthSquared(const TVector3& v)
{
    const double x = v.X, y = v.Y, z = v.Z;
    return (x * x + y * y) + z * z;
}

/// VecLength(v) == 0, exactly, from s = LengthSquared(v): VecLength rounds sqrtl of the extended
/// |v|² to float. That sum is 0 only when every component is ±0, and otherwise at least the
/// smallest square of a float, 2⁻²⁹⁸, whose root 2⁻¹⁴⁹ is the smallest float and rounds to itself;
/// NaN stays NaN in both. So the length is 0 exactly when s is.
inline bool LengthIsZero(double s) { return s == 0; }

/// Decides the comparison of VecLength(v) with a fixed float bound from s = LengthSquared(v),
/// without a square root.
///
/// Proof. Let S be the exact |v|², B = bound² (exact in double), and let the bound lie in
/// [2⁻⁶⁰, 2⁶⁰]. VecLength(v) is float(r) with r = sqrtl(S(1 + ε)), |ε| ≤ 2⁻⁶³, rounded within a
/// relative 2⁻⁶⁴; s = S(1 + δ) with |δ| ≤ 2⁻⁵².
///   - s < B(1 − 2⁻²⁰): then S < B(1 − 2⁻²¹), r < bound·(1 − 2⁻²²)(1 + 2⁻⁶²) < bound·(1 − 2⁻²³),
///     which is at most the float just below the bound (floats below a normal bound lie at most
///     2⁻²³·bound apart). Rounding is monotonic, so VecLength(v) < bound.
///   - s > B(1 + 2⁻²⁰): then S > B(1 + 2⁻²¹) and r > bound; rounding to float cannot go below the
///     float bound, so VecLength(v) ≥ bound (∞ included).
/// Between the two, and for NaN, the verdict is Unsure. A bound outside [2⁻⁶⁰, 2⁶⁰] (zero,
/// negative, subnormal, huge, NaN) leaves every verdict Unsure.
class TLengthBound {
public:
    explicit TLengthBound(float bound)
        : bound_(bound),
          low_(bound >= 0x1p-60f && bound <= 0x1p60f ? double(bound) * bound * (1 - kMargin) : kNoBound),
          high_(bound >= 0x1p-60f && bound <= 0x1p60f ? double(bound) * bound * (1 + kMargin) : kNoBound)
    {
    }

    /// True: VecLength(v) < bound; False: VecLength(v) ≥ bound; or Unsure.
    TVerdict Below(double s) const
    {
        if (s < low_)
            return TVerdict::True;
        if (s > high_)
            return TVerdict::False;
        return TVerdict::Unsure;
    }
    float Bound() const { return bound_; }

    /// The relative margin on bound².
    static constexpr double kMargin = 0x1p-20;

private:
    static constexpr double kNoBound = __builtin_nan(""); // every comparison with it is false

    float bound_;
    double low_, high_; // NaN when the bound is not usable
};

/// VecLength(v) < bound.Bound(), to the bit; s = LengthSquared(v).
inline bool LengthBelow(const TVector3& v, double s, const TLengthBound& bound)
{
    const TVerdict verdict = bound.Below(s);
#if defined(ANTSIM_VERIFY_FILTERS)
    const bool exact = VecLength(v) < bound.Bound();
    TallyFilter(TFilterSite::Length, verdict == TVerdict::Unsure,
                verdict != TVerdict::Unsure && (verdict == TVerdict::True) != exact);
    return exact;
#else
    if (verdict != TVerdict::Unsure)
        return verdict == TVerdict::True;
    return VecLength(v) < bound.Bound();
#endif
}

/// VecLength(v) >= bound.Bound(), to the bit (false for NaN, unlike !LengthBelow).
inline bool LengthAtLeast(const TVector3& v, double s, const TLengthBound& bound)
{
    const TVerdict verdict = bound.Below(s);
#if defined(ANTSIM_VERIFY_FILTERS)
    const bool exact = VecLength(v) >= bound.Bound();
    TallyFilter(TFilterSite::Length, verdict == TVerdict::Unsure,
                verdict != TVerdict::Unsure && (verdict == TVerdict::False) != exact);
    return exact;
#else
    if (verdict != TVerdict::Unsure)
        return verdict == TVerdict::False;
    return VecLength(v) >= bound.Bound();
#endif
}

/// Decides VecAngleCos(a, b) > 0.5 without a root or a division, from bb = LengthSquared(b).
///
/// Proof. VecAngleCos rounds q = dot/(|b|·|a|) to float, where dot, |a| and |b| are each rounded
/// to float first (the quotient and the product round in extended precision). With P = a·b,
/// A = |a|², B = |b|² exact and the true cosine Q = P/√(AB): when A and B lie in [2⁻⁶⁰, 2⁶⁰] and
/// |P| is at least 2⁻¹²⁶, every float involved is normal and q = Q(1 + θ) with |θ| < 3.01·2⁻²⁴.
/// The float cosine exceeds 0.5 exactly when q > 0.5 + 2⁻²⁵ (the midpoint to the next float; a tie
/// goes to 0.5, whose last bit is even). In double, with a·z·b·z = 0, dot = fl(a.x·b.x + a.y·b.y)
/// rounds exact products once, so it has P's sign, and 4·dot² against A·B (both rounded) keeps
/// 4Q² within a relative 2⁻⁴⁹ of the truth:
///   - dot ≤ 0: the extended dot has the same sign, the float cosine is ≤ 0 or NaN: False.
///   - 4·dot² > A·B(1 + 2⁻¹⁸): Q > 0.5(1 + 2⁻¹⁹·¹), q > 0.5(1 + 2⁻¹⁹·¹)(1 − 2⁻²²·⁴) > 0.5 + 2⁻²⁵: True.
///   - 4·dot² < A·B(1 − 2⁻¹⁸): q < 0.5(1 − 2⁻¹⁹·¹)(1 + 2⁻²²·⁴) < 0.5: False. (Where |P| < 2⁻¹²⁶
///     the float dot is at most 2⁻¹²⁶ and q is below 2⁻⁶⁶: False all the same.)
/// Otherwise, or with a non-zero z product, NaN or lengths out of range, Unsure.
inline TVerdict HalfConeVerdict(const TVector3& a, const TVector3& b, double bb)
{
    // A zero z product (finite times ±0) adds only ±0 to the extended dot; anything else: Unsure.
    if (!(a.Z * b.Z == 0))
        return TVerdict::Unsure;
    const double dot = double(a.X) * b.X + double(a.Y) * b.Y;
    if (dot <= 0)
        return TVerdict::False;
    const double aa = LengthSquared(a);
    constexpr double kLowest = 0x1p-60, kHighest = 0x1p60, kConeMargin = 0x1p-18;
    if (!(aa >= kLowest && aa <= kHighest && bb >= kLowest && bb <= kHighest))
        return TVerdict::Unsure;
    const double four = 4 * dot * dot, product = aa * bb;
    if (four > product * (1 + kConeMargin))
        return TVerdict::True;
    if (four < product * (1 - kConeMargin))
        return TVerdict::False;
    return TVerdict::Unsure;
}

/// VecAngleCos(a, b) > 0.5, to the bit; bb = LengthSquared(b).
inline bool CosineAboveHalf(const TVector3& a, const TVector3& b, double bb)
{
    const TVerdict verdict = HalfConeVerdict(a, b, bb);
#if defined(ANTSIM_VERIFY_FILTERS)
    const bool exact = VecAngleCos(a, b) > 0.5L;
    TallyFilter(TFilterSite::Cone, verdict == TVerdict::Unsure,
                verdict != TVerdict::Unsure && (verdict == TVerdict::True) != exact);
    return exact;
#else
    if (verdict != TVerdict::Unsure)
        return verdict == TVerdict::True;
    return VecAngleCos(a, b) > 0.5L;
#endif
}

/// Whether rounding the double `d` to float surely gives the float that rounding a value within
/// `ulps` units of d's last place would give: d is finite, in float's normal range (or 0), and
/// more than `ulps` units away from a midpoint between two floats (where the 29 bits that float
/// drops are 1 followed by 28 zeros).
inline bool RoundsToFloatSafely(double d, uint64_t ulps)
{
    const double magnitude = std::fabs(d);
    if (!(magnitude < 0x1p127) || (magnitude < 0x1p-125 && d != 0))
        return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr uint64_t kDropped = (uint64_t(1) << 29) - 1, kMidpoint = uint64_t(1) << 28;
    const uint64_t dropped = bits & kDropped;
    return (dropped > kMidpoint ? dropped - kMidpoint : kMidpoint - dropped) > ulps;
}

/// sine := float(sinl(angle)), cosine := float(cosl(angle)), to the bit (sincosl's results).
void SinCosRounded(float angle, float& sine, float& cosine);

/// SinCosRounded's double path; false when it cannot tell.
///
/// Proof. sin and cos in double are within 1 ulp of the truth (glibc's documented bound), sinl and
/// cosl within a few units of the 64-bit last place, 2⁻¹¹ of double's. A double result more than
/// kSinCosUlps units of its last place from a float midpoint therefore lies on the same side of it
/// as the truth and as the extended result, and all three round to the same float. Angles of ±0
/// give (±0, 1) exactly; other angles outside [2⁻⁶⁰, 2¹⁶] in magnitude are not tried. Checked over
/// every float angle of magnitude 2⁻³⁰ … 8 (bench's antsim_filter_sweep): no disagreement.
bool SinCosInDouble(float angle, float& sine, float& cosine);
inline constexpr uint64_t kSinCosUlps = 64;

/// VecRotateZ's arithmetic after the sine and cosine, in extended precision: the reference.
TVector3 VecRotateZExtended(const TVector3& p, float cosine, float sine);
/// The same in double for a finite point in the plane (z = ±0); false when it cannot tell. The
/// proof is at its definition (vector.cpp).
bool VecRotateZInDouble(const TVector3& p, float cosine, float sine, TVector3& turned);

/// trunc(x / size) with the quotient rounded to extended precision, worked out in double; false
/// when it cannot tell (then the caller divides in extended precision).
///
/// Proof. Let q be the quotient rounded to double and q_L the one rounded to extended precision.
/// Both lie within a relative 2⁻⁵³ of the exact quotient Q, so within tol = 2⁻⁵⁰·|q| of each other.
/// For a size in [2⁻⁶⁰, 2⁶⁰] and |q| < 2²⁹ they truncate differently only if a whole number other
/// than 0 lies between them (truncation sends −0.5 and 0.5 alike to 0) or one of them is whole:
///   - q not whole, k = trunc(q): q_L lies beyond k when k ≠ 0 and |q − k| > tol, and short of the
///     next whole number away from 0 when 1 − |q − k| > tol; then it truncates to k as well.
///   - q whole: when k·size == x (exact in double: |k| < 2²⁹ and size has 24 bits), Q = k exactly
///     and so is q_L; otherwise Q might lie just short of k, and this cannot tell.
/// NaN and infinite x fail the range test.
inline bool TruncatedQuotientInDouble(float x, float size, int32_t& whole)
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

/// Whether p + k·d is exact in double for floats p, d and every k in {1, 2, 4}, so that
/// RoundedSumInDouble may round it; false for NaN and infinities.
///
/// Proof. A float from 2⁻¹⁷ up in magnitude is a multiple of 2⁻⁴⁰ (its last place is 2^(e − 23)
/// with e ≥ −17), and so is 0; k·d is then one too. Below 2¹³ in magnitude every multiple of 2⁻⁴⁰
/// is a double (2¹³ / 2⁻⁴⁰ = 2⁵³), and |p| < 2¹² with |d| < 2¹⁰ keeps |p + k·d| below 2¹³.
inline bool SumsExactInDouble(float p, float d)
{
    const float ap = std::fabs(p), ad = std::fabs(d);
    return ap < 0x1p12f && (ap >= 0x1p-17f || p == 0) && ad < 0x1p10f && (ad >= 0x1p-17f || d == 0);
}

/// The whole number nearest to p + k·d, ties to even, for SumsExactInDouble(p, d) and k in
/// {1, 2, 4}: what rounding the sum to extended precision (exact as well) and then to a whole
/// number gives. Adding and taking away 1.5·2⁵² rounds a double below 2⁵¹ to a whole number,
/// ties to even.
inline int32_t RoundedSumInDouble(float p, float d, float k)
{
    constexpr double kNoFraction = 0x1.8p52;
    return int32_t(((double(p) + double(k) * d) + kNoFraction) - kNoFraction);
}

} // namespace antsim
