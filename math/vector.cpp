#include "math/vector.h"

#include <cmath>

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

TVector3 VecRotateZ(const TVector3& p, float angle)
{
    Real sine = 0, cosine = 0;
    sincosl(Real(angle), &sine, &cosine);
    const Real c = static_cast<float>(cosine), s = static_cast<float>(sine);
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

} // namespace antsim
