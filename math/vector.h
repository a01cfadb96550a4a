#pragma once
// Three-component vectors and 4 × 4 matrices in single precision.
//
// Every stored component is a float. Inside one operation the arithmetic runs in 80-bit extended
// precision (long double) and is rounded to float only where a value is stored; where an operation
// rounds earlier it says so. These roundings decide where an ant walks: keep them exactly.
//
// A single operation on floats (a sum, a difference, a product) rounded to extended precision and
// then to float gives the float that one correct rounding gives, because 64 ≥ 2·24 + 2 (double
// rounding is innocuous at such precisions, Figueroa 1995, with underflow and overflow included,
// Roux 2014): those operations are written in float arithmetic. The others have filters in
// exact_filters.h that decide most cases in double.

#include <cmath>

namespace antsim {

struct TVector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

/// A 4 × 4 matrix, row by row; points are row vectors on its left: (x, y, z, 1) · M.
struct TMatrix4 {
    float M[4][4] = {};
};

/// (x, y, z).
inline TVector3 VecMake(float x, float y, float z);
/// A + B, each component rounded to float.
inline TVector3 VecAdd(const TVector3& a, const TVector3& b);
/// A − B (B taken from A), each component rounded to float.
inline TVector3 VecSub(const TVector3& a, const TVector3& b);
/// V := −V (exact).
inline void VecNegate(TVector3& v);
/// A × B, each component computed from the unchanged inputs.
inline TVector3 VecCross(const TVector3& a, const TVector3& b);
/// A · B summed x, y, z in extended precision, rounded to float.
inline float VecDot(const TVector3& a, const TVector3& b);
/// V := S·V, each product rounded to float.
inline void VecScale(TVector3& v, float s);
/// sqrt((x² + y²) + z²) in extended precision, rounded to float.
inline float VecLength(const TVector3& v);
/// V := V · (1/|V|), the reciprocal rounded to float first. V must not be zero.
inline void VecNormalize(TVector3& v);
/// The cosine of the angle between A and B. Neither may be zero.
inline float VecAngleCos(const TVector3& a, const TVector3& b);
/// The projection of A onto the direction of B; exactly zero when the signed length is 0
/// (B is then not looked at). Otherwise B must not be zero.
inline TVector3 VecProject(const TVector3& a, const TVector3& b);
/// The axis–angle rotation about `axis` (any non-zero length) for a given cosine and sine.
TMatrix4 MatRotationCosSin(const TVector3& axis, float cos, float sin);
/// The rotation about `axis` by `angle` radians; cosine and sine are taken in extended precision
/// and rounded to float. About (0, 0, 1) a positive angle turns a screen heading counter-clockwise.
TMatrix4 MatRotation(const TVector3& axis, float angle);
/// P transformed by M: each homogeneous coordinate summed in extended precision and rounded to
/// double, then divided by w and rounded to float. w must not be 0.
TVector3 MatTransformPoint(const TMatrix4& m, const TVector3& p);
/// P turned by `angle` radians about (0, 0, 1): bit for bit MatTransformPoint(MatRotation((0, 0,
/// 1), angle), p), for any p and angle, without building the matrix; decided in double where it
/// can be (see the definition).
TVector3 VecRotateZ(const TVector3& p, float angle);

// The vector operations are small and run for every ant on every tick: they are inline.
using VecReal = long double;

inline TVector3 VecMake(float x, float y, float z) { return {x, y, z}; }

// One operation each, so float arithmetic rounds them exactly as extended precision would.
inline TVector3 VecAdd(const TVector3& a, const TVector3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }

inline TVector3 VecSub(const TVector3& a, const TVector3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }

inline void VecNegate(TVector3& v)
{
    v.X = -v.X;
    v.Y = -v.Y;
    v.Z = -v.Z;
}

inline TVector3 VecCross(const TVector3& a, const TVector3& b)
{
    return {static_cast<float>(VecReal(a.Y) * b.Z - VecReal(a.Z) * b.Y),
            static_cast<float>(VecReal(a.Z) * b.X - VecReal(a.X) * b.Z),
            static_cast<float>(VecReal(a.X) * b.Y - VecReal(a.Y) * b.X)};
}

inline float VecDot(const TVector3& a, const TVector3& b)
{
    return static_cast<float>(VecReal(a.X) * b.X + VecReal(a.Y) * b.Y + VecReal(a.Z) * b.Z);
}

inline void VecScale(TVector3& v, float s)
{
    v.X *= s;
    v.Y *= s;
    v.Z *= s;
}

inline float VecLength(const TVector3& v)
{
    const VecReal x = v.X, y = v.Y, z = v.Z;
    return static_cast<float>(std::sqrt((x * x + y * y) + z * z));
}

inline void VecNormalize(TVector3& v)
{
    const float length = VecLength(v);
    const float reciprocal = static_cast<float>(1.0L / length);
    VecScale(v, reciprocal);
}

inline float VecAngleCos(const TVector3& a, const TVector3& b)
{
    const float dot = VecDot(a, b);
    const float lengthA = VecLength(a);
    const float lengthB = VecLength(b);
    return static_cast<float>(VecReal(dot) / (VecReal(lengthB) * lengthA));
}

inline TVector3 VecProject(const TVector3& a, const TVector3& b)
{
    const float cosine = VecAngleCos(a, b);
    const float length = static_cast<float>(VecReal(VecLength(a)) * cosine);
    if (length == 0)
        return {0, 0, 0};
    TVector3 t = b;
    VecNormalize(t);
    VecScale(t, length);
    return t;
}

} // namespace antsim
