#include "math/vector.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <vector>

using namespace antsim;

namespace {

void ExpectVec(const TVector3& v, float x, float y, float z)
{
    EXPECT_EQ(v.X, x);
    EXPECT_EQ(v.Y, y);
    EXPECT_EQ(v.Z, z);
}

constexpr TVector3 kZ{0, 0, 1};

} // namespace

TEST(Vector, ComponentOperations)
{
    ExpectVec(VecMake(1, 2, 3), 1, 2, 3);
    ExpectVec(VecSub({1, 2, 3}, {0.5f, 0.5f, 0.5f}), 0.5f, 1.5f, 2.5f);
    ExpectVec(VecAdd({1, 2, 3}, {0.5f, 0.5f, 0.5f}), 1.5f, 2.5f, 3.5f);
    ExpectVec(VecCross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    ExpectVec(VecCross({3, 7, 0}, kZ), 7, -3, 0);
    TVector3 v{1, -2, 0};
    VecNegate(v);
    ExpectVec(v, -1, 2, -0.0f);
    EXPECT_EQ(VecDot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

TEST(Vector, SumsRoundOnceToSingle)
{
    // 1 + 2⁻²⁴ + 2⁻²⁴: summed in extended precision this rounds up to 1 + 2⁻²³, where two single
    // additions would each round back down to 1.
    const float tiny = 0x1p-24f;
    EXPECT_EQ(VecDot({1, 1, 1}, {1, tiny, tiny}), 1.0f + 0x1p-23f);
}

TEST(Vector, LengthAndNormalise)
{
    EXPECT_EQ(VecLength({3, 4, 0}), 5.0f);
    TVector3 v{3, 4, 0};
    VecNormalize(v);
    // Multiplied by the single reciprocal of 5, not divided by 5.
    const float reciprocal = static_cast<float>(1.0L / 5.0f);
    EXPECT_EQ(v.X, static_cast<float>(3.0L * reciprocal));
    EXPECT_EQ(v.Y, static_cast<float>(4.0L * reciprocal));
    EXPECT_EQ(v.X, 0.6f);
    EXPECT_EQ(v.Y, 0.8f);
    EXPECT_EQ(v.Z, 0.0f);
}

TEST(Vector, AngleCosAndProjection)
{
    EXPECT_NEAR(VecAngleCos({1, 2, 0}, {2, 4, 0}), 1.0f, 1e-7);
    EXPECT_NEAR(VecAngleCos({1, 2, 0}, {-2, -4, 0}), -1.0f, 1e-7);
    EXPECT_EQ(VecAngleCos({1, 0, 0}, {0, 1, 0}), 0.0f);
    ExpectVec(VecProject({0, 3, 0}, {2, 0, 0}), 0, 0, 0);
    ExpectVec(VecProject({2, 0, 0}, {-5, 0, 0}), 2, -0.0f, -0.0f);
    // A zero B is never looked at when the signed length is 0.
    ExpectVec(VecProject({0, 3, 0}, {1, 0, 0}), 0, 0, 0);
}

TEST(Matrix, RotationAboutZTurnsScreenHeadingsCounterClockwise)
{
    const float quarter = static_cast<float>(M_PI / 2);
    const TVector3 turned = MatTransformPoint(MatRotation(kZ, quarter), {1, 0, 0});
    EXPECT_FLOAT_EQ(turned.Y, -1.0f);
    EXPECT_NEAR(turned.X, -4.37e-8, 1e-9);
    EXPECT_EQ(turned.Z, 0.0f);

    // Cosine and sine come from extended precision, rounded once.
    const float angle = 0.3f;
    const TMatrix4 m = MatRotation(kZ, angle);
    EXPECT_EQ(m.M[0][0], static_cast<float>(std::cos(static_cast<long double>(angle))));
    EXPECT_EQ(m.M[1][0], static_cast<float>(std::sin(static_cast<long double>(angle))));
    EXPECT_EQ(m.M[3][3], 1.0f);
    EXPECT_EQ(m.M[3][0], 0.0f);
}

TEST(Matrix, AxisOfAnyLengthIsNormalisedOnACopy)
{
    TVector3 axis{0, 0, 2};
    const TMatrix4 a = MatRotation(axis, 1.1f);
    const TMatrix4 b = MatRotation(kZ, 1.1f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(a.M[i][j], b.M[i][j]);
    EXPECT_EQ(VecLength(axis), 2.0f);
}

TEST(Matrix, TransformPoint)
{
    TMatrix4 identity;
    for (int i = 0; i < 4; ++i)
        identity.M[i][i] = 1;
    ExpectVec(MatTransformPoint(identity, {1.5f, -2, 3}), 1.5f, -2, 3);
    TMatrix4 move = identity;
    move.M[3][0] = 10;
    move.M[3][1] = 20;
    move.M[3][2] = 30;
    ExpectVec(MatTransformPoint(move, {1, 2, 3}), 11, 22, 33);
    // w divides the result.
    TMatrix4 scaled = identity;
    scaled.M[3][3] = 2;
    ExpectVec(MatTransformPoint(scaled, {4, 6, 8}), 2, 3, 4);
}

TEST(Matrix, TransformRoundsThroughDoubleBeforeSingle)
{
    // x·m00 + y·m10 = 1 + 2⁻¹¹ + 2⁻²⁴ + 2⁻⁶⁰ exactly in extended precision. Straight to single
    // that rounds up (above the halfway point 2⁻²⁴); through double the 2⁻⁶⁰ is dropped first and
    // the exact tie then goes to even, down.
    const float a = 1.0f + 0x1p-12f;
    const float tiny = 0x1p-30f;
    TMatrix4 m;
    m.M[0][0] = a;
    m.M[1][0] = tiny;
    m.M[3][3] = 1;
    EXPECT_EQ(MatTransformPoint(m, {a, tiny, 0}).X, 1.0f + 0x1p-11f);
}

// The rotation about z without its matrix ends on exactly the bits the matrix gives: for headings
// of every size and sign (zeros of both signs, values that round at every step, infinities, NaN)
// and angles from the tiny to the huge.
TEST(Matrix, RotateZIsTheMatrixRotationToTheBit)
{
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0x1p-149f, -0x1p-126f, 1e-20f, 3e38f,
                             -3e38f, INFINITY, -INFINITY, NAN, 0.70710677f, 1.0f + 0x1p-23f};
    const float angles[] = {0.0f, -0.0f, 1e-30f, 0.1f, -0.1f, 1.5707964f, 3.1415927f, -3.14f, 100.0f,
                            1e10f, INFINITY, NAN};
    std::mt19937 draw(99);
    std::uniform_real_distribution<float> any(-2, 2);
    std::vector<TVector3> points;
    for (const float x : special)
        for (const float y : special)
            points.push_back({x, y, special[size_t(draw() % std::size(special))]});
    for (int i = 0; i < 2000; ++i)
        points.push_back({any(draw), any(draw), i % 2 == 0 ? 0.0f : any(draw)});
    for (const TVector3& p : points)
        for (const float angle : angles) {
            const TVector3 expected = MatTransformPoint(MatRotation(kZ, angle), p);
            const TVector3 turned = VecRotateZ(p, angle);
            ASSERT_EQ(std::memcmp(&turned, &expected, sizeof(TVector3)), 0)
                << p.X << ", " << p.Y << ", " << p.Z << " by " << angle << ": " << turned.X << ", " << turned.Y;
        }
}
