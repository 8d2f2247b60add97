/*
 * Fills Matrix4 entries by flat index as m[4 * row + column], writing only the entries the
 * header's row lists name; the rest keep what a new Matrix4 holds.
 */
#include "engine/graphics/CameraMatrices.h"

namespace braxGame {

namespace {

// Divides by the length rather than multiplying by its reciprocal: the backends' pictures were
// made with the quotient.
braxVector _Normalise(braxVector v)
{
    return Divide(v, Length(v));
}

// Only x, y and z of the axes are used.
Matrix4 _ViewFromAxes(braxVector x, braxVector y, braxVector z, braxVector eye)
{
    Matrix4 m;
    const braxVector rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m[4 * i + 0] = rows[i].x;
        m[4 * i + 1] = rows[i].y;
        m[4 * i + 2] = rows[i].z;
        // The translation moves the eye to the origin: with eye (0, 0, 5) and z (0, 0, 1), m[11]
        // is -5.
        m[4 * i + 3] = -Dot(rows[i], eye);
    }
    return m;
}

} // namespace

Matrix4 LookAtView(braxVector eye, braxVector target, braxVector up)
{
    // Up must not be parallel to eye minus target, or the cross product below has length zero.
    const braxVector z = _Normalise(Subtract(eye, target));
    const braxVector x = _Normalise(Cross(up, z));
    // Needs no normalising, since z and x are perpendicular unit vectors.
    const braxVector y = Cross(z, x);
    return _ViewFromAxes(x, y, z, eye);
}

Matrix4 LookAtViewForward(braxVector eye, braxVector target, braxVector up)
{
    const braxVector f = _Normalise(Subtract(target, eye));
    const braxVector s = _Normalise(Cross(up, f));
    const braxVector v = Cross(f, s);
    return _ViewFromAxes(s, v, f, eye);
}

Matrix4 PerspectiveProjection(float f, float aspect, float zScale, float zOffset, float wFromZ)
{
    Matrix4 m;
    // An f of 2 at aspect 2 scales x by 1 and y by 2.
    m[0] = f / aspect;
    m[5] = f;
    m[10] = zScale;
    m[11] = zOffset;
    // W becomes z times wFromZ for the perspective divide, and m[15] drops the constant 1.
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
