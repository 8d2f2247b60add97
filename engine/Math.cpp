/*
 * Vector, plane and 4x4 matrix arithmetic plus the game's random-unit draw. Add, Subtract, Scale,
 * Divide and Cross return w = 1 whatever their inputs hold, and Dot ignores w, so only
 * PlaneThrough and PlaneDistance give w a meaning, as the plane's d.
 */
#include "engine/Math.h"

#include <cmath>
#include <cstdlib>

namespace braxGame {

void braxVector::Randomize()
{
    x = RandomUnit();
    y = RandomUnit();
    z = RandomUnit();
    w = 1.0f;
}

Matrix4::Matrix4()
{
    // Every fifth element (0, 5, 10, 15) lies on the diagonal, giving the identity.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix4 Matrix4::Multiply(const Matrix4& other) const
{
    Matrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * i + k] * other.m[4 * k + j];
            out.m[4 * i + j] = sum;
        }
    return out;
}

braxVector Point(float x, float y, float z)
{
    return braxVector(x, y, z, 1);
}

braxVector Add(braxVector a, braxVector b)
{
    return braxVector(a.x + b.x, a.y + b.y, a.z + b.z, 1);
}

braxVector Subtract(braxVector a, braxVector b)
{
    return braxVector(a.x - b.x, a.y - b.y, a.z - b.z, 1);
}

braxVector Scale(braxVector v, float s)
{
    return braxVector(v.x * s, v.y * s, v.z * s, 1);
}

braxVector Divide(braxVector v, float s)
{
    return braxVector(v.x / s, v.y / s, v.z / s, 1);
}

float Dot(braxVector a, braxVector b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

braxVector Cross(braxVector a, braxVector b)
{
    return braxVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1);
}

float Length(braxVector v)
{
    return std::sqrt(Dot(v, v));
}

float HorizontalLength(braxVector v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

braxVector Normalize(braxVector v)
{
    const float length = Length(v);
    // Without the check, a zero vector would give 0 times infinity, that is NaN, in every
    // component.
    return length > 0 ? Scale(v, 1 / length) : braxVector(0, 0, 0, 1);
}

braxVector HorizontalRight(braxVector view)
{
    const float across = HorizontalLength(view);
    // (z, 0, -x) is the view turned a quarter turn about the y axis: view (0, 0, 1) gives (1, 0,
    // 0).
    return across > 0 ? braxVector(view.z / across, 0, -view.x / across, 1) : braxVector(1, 0, 0, 1);
}

braxVector PlaneThrough(braxVector normal, braxVector point)
{
    // d is chosen so that PlaneDistance of point itself is 0.
    return braxVector(normal.x, normal.y, normal.z, -Dot(normal, point));
}

float PlaneDistance(braxVector plane, braxVector p)
{
    // Dot ignores w, so p's own w plays no part.
    return Dot(plane, p) + plane.w;
}

braxVector PointFromAngles(braxVector origin, float pitch, float yaw, float distance)
{
    // Sines and cosines in double, rounded to float before the float products.
    const float cp = static_cast<float>(std::cos(static_cast<double>(pitch)));
    const float sp = static_cast<float>(std::sin(static_cast<double>(pitch)));
    const float cy = static_cast<float>(std::cos(static_cast<double>(yaw)));
    const float sy = static_cast<float>(std::sin(static_cast<double>(yaw)));
    // Pitch lifts the point along y; yaw turns it in the x-z plane from +x toward +z, so pitch 0
    // and yaw 0 put it distance along +x.
    return braxVector(origin.x + distance * cp * cy,
                      origin.y + distance * sp,
                      origin.z + distance * cp * sy,
                      1.0f);
}

int TruncateWithin(double value, int low, int high)
{
    // NaN fails every comparison below, so it is made 0 first and then clamped like any value.
    if (std::isnan(value))
        value = 0;
    // Clamping before the cast keeps the conversion within int range, where an out-of-range cast
    // would be undefined; TruncateWithin(-2.7, -5, 5) gives -2.
    if (value <= low)
        return low;
    if (value >= high)
        return high;
    return static_cast<int>(value);
}

namespace {

float _UnitFromDrawn(int drawn)
{
    // For non-negative draws drawn % 200 lies in 0..199, so 0 gives -1 and 199 gives 0.99.
    return static_cast<float>(drawn % 200) / 100.0f - 1.0f;
}

} // namespace

float RandomUnit()
{
    return _UnitFromDrawn(std::rand());
}

float RandomUnit(const RandomSource& random)
{
    // The same mapping on a caller-given source, so a pinned sequence gives repeatable values.
    return _UnitFromDrawn(random());
}

} // namespace braxGame
