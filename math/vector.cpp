#include "vector.h"

#include <cmath>

using Real = long double;

TVector3 VecMake(float x, float y, float z) { return {x, y, z}; }

TVector3 VecAdd(const TVector3& a, const TVector3& b)
{
    return {static_cast<float>(Real(a.X) + b.X), static_cast<float>(Real(a.Y) + b.Y),
            static_cast<float>(Real(a.Z) + b.Z)};
}

TVector3 VecSub(const TVector3& a, const TVector3& b)
{
    return {static_cast<float>(Real(a.X) - b.X), static_cast<float>(Real(a.Y) - b.Y),
            static_cast<float>(Real(a.Z) - b.Z)};
}

void VecNegate(TVector3& v)
{
    v.X = -v.X;
    v.Y = -v.Y;
    v.Z = -v.Z;
}

TVector3 VecCross(const TVector3& a, const TVector3& b)
{
    return {static_cast<float>(Real(a.Y) * b.Z - Real(a.Z) * b.Y),
            static_cast<float>(Real(a.Z) * b.X - Real(a.X) * b.Z),
            static_cast<float>(Real(a.X) * b.Y - Real(a.Y) * b.X)};
}

float VecDot(const TVector3& a, const TVector3& b)
{
    return static_cast<float>(Real(a.X) * b.X + Real(a.Y) * b.Y + Real(a.Z) * b.Z);
}

void VecScale(TVector3& v, float s)
{
    v.X = static_cast<float>(Real(v.X) * s);
    v.Y = static_cast<float>(Real(v.Y) * s);
    v.Z = static_cast<float>(Real(v.Z) * s);
}

float VecLength(const TVector3& v)
{
    const Real x = v.X, y = v.Y, z = v.Z;
    return static_cast<float>(std::sqrt((x * x + y * y) + z * z));
}

void VecNormalize(TVector3& v)
{
    const float length = VecLength(v);
    const float reciprocal = static_cast<float>(1.0L / length);
    VecScale(v, reciprocal);
}

float VecAngleCos(const TVector3& a, const TVector3& b)
{
    const float dot = VecDot(a, b);
    const float lengthA = VecLength(a);
    const float lengthB = VecLength(b);
    return static_cast<float>(Real(dot) / (Real(lengthB) * lengthA));
}

TVector3 VecProject(const TVector3& a, const TVector3& b)
{
    const float cosine = VecAngleCos(a, b);
    const float length = static_cast<float>(Real(VecLength(a)) * cosine);
    if (length == 0)
        return {0, 0, 0};
    TVector3 t = b;
    VecNormalize(t);
    VecScale(t, length);
    return t;
}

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
    const float c = static_cast<float>(std::cos(Real(angle)));
    const float s = static_cast<float>(std::sin(Real(angle)));
    return MatRotationCosSin(axis, c, s);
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
