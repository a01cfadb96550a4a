#pragma once
// Three-component vectors and 4 × 4 matrices in single precision.
//
// Every stored component is a float. Inside one operation the arithmetic runs in 80-bit extended
// precision (long double) and is rounded to float only where a value is stored; where an operation
// rounds earlier it says so. These roundings decide where an ant walks: keep them exactly.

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
TVector3 VecMake(float x, float y, float z);
/// A + B, each component rounded to float.
TVector3 VecAdd(const TVector3& a, const TVector3& b);
/// A − B (B taken from A), each component rounded to float.
TVector3 VecSub(const TVector3& a, const TVector3& b);
/// V := −V (exact).
void VecNegate(TVector3& v);
/// A × B, each component computed from the unchanged inputs.
TVector3 VecCross(const TVector3& a, const TVector3& b);
/// A · B summed x, y, z in extended precision, rounded to float.
float VecDot(const TVector3& a, const TVector3& b);
/// V := S·V, each product rounded to float.
void VecScale(TVector3& v, float s);
/// sqrt((x² + y²) + z²) in extended precision, rounded to float.
float VecLength(const TVector3& v);
/// V := V · (1/|V|), the reciprocal rounded to float first. V must not be zero.
void VecNormalize(TVector3& v);
/// The cosine of the angle between A and B. Neither may be zero.
float VecAngleCos(const TVector3& a, const TVector3& b);
/// The projection of A onto the direction of B; exactly zero when the signed length is 0
/// (B is then not looked at). Otherwise B must not be zero.
TVector3 VecProject(const TVector3& a, const TVector3& b);
/// The axis–angle rotation about `axis` (any non-zero length) for a given cosine and sine.
TMatrix4 MatRotationCosSin(const TVector3& axis, float cos, float sin);
/// The rotation about `axis` by `angle` radians; cosine and sine are taken in extended precision
/// and rounded to float. About (0, 0, 1) a positive angle turns a screen heading counter-clockwise.
TMatrix4 MatRotation(const TVector3& axis, float angle);
/// P transformed by M: each homogeneous coordinate summed in extended precision and rounded to
/// double, then divided by w and rounded to float. w must not be 0.
TVector3 MatTransformPoint(const TMatrix4& m, const TVector3& p);
