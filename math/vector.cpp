#include "math/vector.h"

#include "math/exact_filters.h"

#include <cmath>
#include <cstring>

namespace antsim {

using Real = long double;

TMatrix4 MatRotationCosSin(const TVector3& axis, float cos, float sin)
{
    TVector3 u = axis;
    VecNormalize(u);
    const Real x = u.X, y = u.Y, z = u.Z;
    const Real c = cos, s = sin;
    const Real k = 1.0L - c;

    TMatrix4 r;
    r.M[0][0] = static_cast<float>(x * x * k + c);
    r.M[0][1] = static_cast<float>(x * y * k - z * s);
    r.M[0][2] = static_cast<float>(x * z * k + y * s);
    r.M[1][0] = static_cast<float>(y * x * k + z * s);
    r.M[1][1] = static_cast<float>(y * y * k + c);
    r.M[1][2] = static_cast<float>(y * z * k - x * s);
    r.M[2][0] = static_cast<float>(z * x * k - y * s);
    r.M[2][1] = static_cast<float>(z * y * k + x * s);
    r.M[2][2] = static_cast<float>(z * z * k + c);
    r.M[3][3] = 1;
    return r;
}

TMatrix4 MatRotation(const TVector3& axis, float angle)
{
    // sincosl gives exactly sinl's and cosl's results (the same kernels) for half the work.
    Real sine = 0, cosine = 0;
    sincosl(Real(angle), &sine, &cosine);
    return MatRotationCosSin(axis, static_cast<float>(cosine), static_cast<float>(sine));
}

TVector3 MatTransformPoint(const TMatrix4& m, const TVector3& p)
{
    double t[4];
    for (int j = 0; j < 4; ++j)
        t[j] = static_cast<double>(Real(p.X) * m.M[0][j] + Real(p.Y) * m.M[1][j] +
                                   Real(p.Z) * m.M[2][j] + m.M[3][j]);
    return {static_cast<float>(Real(t[0]) / t[3]), static_cast<float>(Real(t[1]) / t[3]),
            static_cast<float>(Real(t[2]) / t[3])};
}

TVector3 VecRotateZExtended(const TVector3& p, float cosine, float sine)
{
    const Real c = cosine, s = sine;
    // MatRotationCosSin's entries for the axis (0, 0, 1), which normalising leaves as it is, term
    // for term: the products with its zeros stay, as they decide the signs of zeros and NaNs.
    constexpr Real x = 0, y = 0, z = 1;
    const Real k = 1.0L - c;
    const Real m00 = static_cast<float>(x * x * k + c), m01 = static_cast<float>(x * y * k - z * s);
    const Real m02 = static_cast<float>(x * z * k + y * s), m10 = static_cast<float>(y * x * k + z * s);
    const Real m11 = static_cast<float>(y * y * k + c), m12 = static_cast<float>(y * z * k - x * s);
    const Real m20 = static_cast<float>(z * x * k - y * s), m21 = static_cast<float>(z * y * k + x * s);
    const Real m22 = static_cast<float>(z * z * k + c);
    // MatTransformPoint's sums; the matrix's last row and column are those of the identity.
    constexpr Real zero = 0.0f, one = 1.0f;
    const Real px = p.X, py = p.Y, pz = p.Z;
    const auto t0 = static_cast<double>(px * m00 + py * m10 + pz * m20 + zero);
    const auto t1 = static_cast<double>(px * m01 + py * m11 + pz * m21 + zero);
    const auto t2 = static_cast<double>(px * m02 + py * m12 + pz * m22 + zero);
    const auto w = static_cast<double>(px * zero + py * zero + pz * zero + one);
    if (w == 1) // dividing by 1 changes nothing, not even a NaN
        return {static_cast<float>(t0), static_cast<float>(t1), static_cast<float>(t2)};
    return {static_cast<float>(Real(t0) / w), static_cast<float>(Real(t1) / w), static_cast<float>(Real(t2) / w)};
}

// VecRotateZInDouble. Proof. With a finite sine s and a finite cosine c ≤ 1 (so that k = 1 − c ≥ 0),
// the entries VecRotateZExtended builds are m00 = m11 = c + 0, m10 = s + 0, m01 = 0 − s, and +0 for
// m02, m12, m20 and m21 (the products with the axis's zeros are +0 or −0, and a +0 is added or
// taken first), so with z = ±0 its results are
//   x' = float(double(e0)), y' = float(double(e1)), z' = +0, w = 1,
// where e0 and e1 are px·m00 + py·m10 and px·m01 + py·m00 rounded once to extended precision (the
// products of floats are exact; the zeros added after change only the sign of a zero sum, which
// then becomes +0). In double the same products are exact too, and d = fl53(e) differs from
// fl53(fl64(e)) by at most one unit of its last place. When d lies more than 2 such units from a
// float midpoint, both round to the same float (RoundsToFloatSafely); a zero d means e = 0, and
// the result is +0 either way.
bool VecRotateZInDouble(const TVector3& p, float c, float s, TVector3& turned)
{
    if (!(p.Z == 0 && std::isfinite(p.X) && std::isfinite(p.Y) && c <= 1))
        return false;
    const float m00 = c + 0.0f, m10 = s + 0.0f, m01 = 0.0f - s;
    const double x = double(p.X) * m00 + double(p.Y) * m10;
    const double y = double(p.X) * m01 + double(p.Y) * m00;
    constexpr uint64_t kUlps = 2;
    if (!RoundsToFloatSafely(x, kUlps) || !RoundsToFloatSafely(y, kUlps))
        return false;
    turned = {static_cast<float>(x) + 0.0f, static_cast<float>(y) + 0.0f, 0.0f};
    return true;
}

TVector3 VecRotateZ(const TVector3& p, float angle)
{
    float sine = 0, cosine = 0;
    SinCosRounded(angle, sine, cosine);
    TVector3 turned;
#if defined(ANTSIM_VERIFY_FILTERS)
    const bool decided = VecRotateZInDouble(p, cosine, sine, turned);
    const TVector3 exact = VecRotateZExtended(p, cosine, sine);
    TallyFilter(TFilterSite::RotateZ, !decided, decided && std::memcmp(&turned, &exact, sizeof exact) != 0);
    return exact;
#else
    if (VecRotateZInDouble(p, cosine, sine, turned))
        return turned;
    return VecRotateZExtended(p, cosine, sine);
#endif
}

} // namespace antsim
