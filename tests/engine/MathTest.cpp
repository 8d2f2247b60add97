#include "engine/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

using namespace braxGame;

namespace {

// M v for a column vector.
braxVector Transform(const Matrix4& m, const braxVector& v)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2] + m[4 * i + 3] * in[3];
    return braxVector(out[0], out[1], out[2], out[3]);
}

Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

// A quarter turn about the z axis: x goes to y.
Matrix4 QuarterTurnZ()
{
    Matrix4 m;
    m[0] = 0;
    m[1] = -1;
    m[4] = 1;
    m[5] = 0;
    return m;
}

void ExpectVector(const braxVector& v, float x, float y, float z, float w)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
    EXPECT_NEAR(v.w, w, 1e-5f);
}

} // namespace

TEST(Math, IdentityAndProducts)
{
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f) << i;

    Matrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1);
        b[i] = static_cast<float>((i * 7) % 5 - 2);
    }
    const Matrix4 left = identity.Multiply(a), right = a.Multiply(identity);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(left[i], a[i]);
        EXPECT_EQ(right[i], a[i]);
    }
    // Row 1 of a times column 2 of b, worked by hand: 5*b[2] + 6*b[6] + 7*b[10] + 8*b[14].
    const Matrix4 ab = a.Multiply(b);
    EXPECT_EQ(ab[4 * 1 + 2], 5 * b[2] + 6 * b[6] + 7 * b[10] + 8 * b[14]);
    EXPECT_NE(ab[1], b.Multiply(a)[1]); // the order matters
}

TEST(Math, TranslationTimesRotationRotatesFirst)
{
    const Matrix4 tr = Translation(1, 2, 3).Multiply(QuarterTurnZ());
    ExpectVector(Transform(tr, braxVector(1, 0, 0, 1)), 1, 3, 3, 1);
    const Matrix4 rt = QuarterTurnZ().Multiply(Translation(1, 2, 3));
    ExpectVector(Transform(rt, braxVector(1, 0, 0, 1)), -2, 2, 3, 1);
    // Directions (w = 0) are not moved.
    ExpectVector(Transform(tr, braxVector(1, 0, 0, 0)), 0, 1, 0, 0);
}

TEST(Math, PointFromAngles)
{
    const float pi = 3.14159265358979f;
    const braxVector origin(1, 2, 3, 1);
    const struct { float pitch, yaw, distance, x, y, z; } cases[] = {
        {0, 0, 2, 3, 2, 3},             // along +x
        {pi / 2, 0, 2, 1, 4, 3},        // straight above
        {-pi / 2, 1.0f, 2, 1, 0, 3},    // straight below, whatever the yaw
        {0, pi / 2, 2, 1, 2, 5},        // along +z
        {0, pi, 1, 0, 2, 3},            // along -x
        {pi / 4, 0, std::sqrt(2.0f), 2, 3, 3},
        {0.3f, 0.7f, 0, 1, 2, 3},       // no distance: the origin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
        ExpectVector(PointFromAngles(origin, c.pitch, c.yaw, c.distance), c.x, c.y, c.z, 1);
    }
}

TEST(Math, RandomUnitStepsOfAHundredth)
{
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const float r = RandomUnit();
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 0.99f + 1e-6f);
        EXPECT_NEAR(r * 100.0f, std::round(r * 100.0f), 1e-3f);
    }
    braxVector v(5, 5, 5, 5);
    v.Randomize();
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_LE(v.x, 0.99f + 1e-6f);
}

TEST(Math, TruncateWithinNeverLeavesItsRange)
{
    const float big = static_cast<float>(INT_MAX); // 2^31: one past the largest int
    const struct { double value; int low, high, result; } cases[] = {
        {9.5, -100, 100, 9},       {-9.5, -100, 100, -9},     {big, INT_MIN, INT_MAX, INT_MAX},
        {-big - 1e9, INT_MIN, INT_MAX, INT_MIN}, {1e40, -5, 5, 5}, {-HUGE_VAL, -5, 5, -5},
        {NAN, -5, 5, 0},           {NAN, 1, 5, 1},            {100.75, -100, 100, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncateWithin(c.value, c.low, c.high), c.result) << c.value;
}

TEST(Math, PointDivideAndHorizontalLength)
{
    const braxVector p = Point(1, -2, 3);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, -2.0f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(p.w, 1.0f);

    // A true quotient: 5 / 3 rounds to another float than 5 x (1 / 3).
    const braxVector q = Divide(braxVector(5, 6, -9, 7), 3);
    EXPECT_EQ(q.x, 5.0f / 3.0f);
    EXPECT_NE(q.x, Scale(braxVector(5, 0, 0, 1), 1.0f / 3.0f).x);
    EXPECT_EQ(q.y, 2.0f);
    EXPECT_EQ(q.z, -3.0f);
    EXPECT_EQ(q.w, 1.0f);

    EXPECT_EQ(HorizontalLength(braxVector(3, 100, -4, 9)), 5.0f); // y and w play no part
    EXPECT_EQ(HorizontalLength(braxVector(0, 7, 0, 1)), 0.0f);
    const braxVector right = HorizontalRight(braxVector(3, 100, -4, 1));
    ExpectVector(right, -4.0f / 5, 0, -3.0f / 5, 1);
}

TEST(Math, Planes)
{
    const struct { braxVector normal, through, p; float distance; } cases[] = {
        {Point(0, 1, 0), Point(5, 2, -7), Point(1, 5, 1), 3},       // a floor at height 2
        {Point(0, -1, 0), Point(5, 2, -7), Point(1, 5, 1), -3},     // its other side
        {Point(0, 0, 2), Point(0, 0, 1), Point(9, 9, 4), 6},        // in lengths of the normal
        {Point(1, 0, 0), Point(-3, 0, 0), Point(-3, 8, 8), 0},      // on the plane
    };
    for (const auto& c : cases) {
        const braxVector plane = PlaneThrough(c.normal, c.through);
        EXPECT_EQ(plane.x, c.normal.x);
        EXPECT_EQ(plane.y, c.normal.y);
        EXPECT_EQ(plane.z, c.normal.z);
        EXPECT_EQ(PlaneDistance(plane, c.through), 0.0f);
        EXPECT_EQ(PlaneDistance(plane, c.p), c.distance);
    }
    // The plane's w is its own offset, whatever the point's w.
    EXPECT_EQ(PlaneDistance(braxVector(0, 1, 0, -2), braxVector(0, 5, 0, 0)), 3.0f);
}
