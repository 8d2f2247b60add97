#include "engine/graphics/CameraMatrices.h"

#include <cmath>

namespace braxGame {

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 _Sub(braxVector a, braxVector b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 _Cross(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float _Dot(Vec3 a, braxVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 _Normalise(Vec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3{v.x / length, v.y / length, v.z / length};
}

Matrix4 _ViewFromAxes(Vec3 x, Vec3 y, Vec3 z, braxVector eye)
{
    Matrix4 m;
    const Vec3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m[4 * i + 0] = rows[i].x;
        m[4 * i + 1] = rows[i].y;
        m[4 * i + 2] = rows[i].z;
        m[4 * i + 3] = -_Dot(rows[i], eye);
    }
    return m;
}

} // namespace

Matrix4 LookAtView(braxVector eye, braxVector target, braxVector up)
{
    const Vec3 z = _Normalise(_Sub(eye, target));
    const Vec3 x = _Normalise(_Cross(Vec3{up.x, up.y, up.z}, z));
    const Vec3 y = _Cross(z, x);
    return _ViewFromAxes(x, y, z, eye);
}

Matrix4 LookAtViewForward(braxVector eye, braxVector target, braxVector up)
{
    const Vec3 f = _Normalise(_Sub(target, eye));
    const Vec3 s = _Normalise(_Cross(Vec3{up.x, up.y, up.z}, f));
    const Vec3 v = _Cross(f, s);
    return _ViewFromAxes(s, v, f, eye);
}

Matrix4 PerspectiveProjection(float f, float aspect, float zScale, float zOffset, float wFromZ)
{
    Matrix4 m;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = zScale;
    m[11] = zOffset;
    m[14] = wFromZ;
    m[15] = 0.0f;
    return m;
}

Matrix4 OrthographicProjection(float xScale, float xOffset, float yScale, float yOffset, float zScale,
                               float zOffset)
{
    Matrix4 m;
    m[0] = xScale;
    m[3] = xOffset;
    m[5] = yScale;
    m[7] = yOffset;
    m[10] = zScale;
    m[11] = zOffset;
    return m;
}

} // namespace braxGame
