#pragma once
#include <functional>

namespace braxGame {

const float PI = 3.14159265358979f;

// Four floats for positions (w = 1), directions and colours (r, g, b, a).
struct braxVector {
    float x, y, z, w;
    braxVector() : x(0), y(0), z(0), w(0) {}
    braxVector(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // x, y and z to RandomUnit values, w to 1.
    void Randomize();
};

// Row-major 4x4 matrix acting on column vectors: element 4i + j is row i, column j,
// so a translation sits in elements 3, 7 and 11.
struct Matrix4 {
    float m[16];
    Matrix4();                                  // identity
    Matrix4 Multiply(const Matrix4& other) const; // this x other: applies other first
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

// The point at distance from origin in the direction of pitch and yaw (radians).
braxVector PointFromAngles(braxVector origin, float pitch, float yaw, float distance);

// The point (x, y, z) with w = 1.
braxVector Point(float x, float y, float z);

// Arithmetic on x, y and z; the results are points or directions with w = 1.
braxVector Add(braxVector a, braxVector b);
braxVector Subtract(braxVector a, braxVector b);
braxVector Scale(braxVector v, float s);
// Each component divided by s. Not Scale(v, 1 / s): a true quotient keeps its last bit, and the
// camera matrices and stored directions depend on it.
braxVector Divide(braxVector v, float s);
float Dot(braxVector a, braxVector b);
braxVector Cross(braxVector a, braxVector b);
float Length(braxVector v);
// The length of v's horizontal part (x and z).
float HorizontalLength(braxVector v);
// The unit vector along v, scaled by the reciprocal of its length; zero for a zero vector.
braxVector Normalize(braxVector v);

// Planes are (a, b, c, d) with a x + b y + c z + d = 0 and (a, b, c) the side they face.
// The plane facing along normal through point: (normal, -normal . point).
braxVector PlaneThrough(braxVector normal, braxVector point);
// How far p lies in front of the plane, in lengths of its normal.
float PlaneDistance(braxVector plane, braxVector p);
// The horizontal right vector of a camera looking along view: normalize(view z, 0, -view x), and
// (1, 0, 0) for a view straight up or down, which has none.
braxVector HorizontalRight(braxVector view);

// value truncated toward zero and kept within [low, high]; not a number gives 0 kept within them.
// Game figures computed in float become whole numbers through this, so that no result is ever
// out of an int's range.
int TruncateWithin(double value, int low, int high);

// Where game rules draw their random numbers from: std::rand in play; tests pin a sequence.
using RandomSource = std::function<int()>;

// (rand() mod 200) / 100 - 1: a value in [-1, 0.99] in steps of 0.01.
float RandomUnit();
// The same value drawn from the given source.
float RandomUnit(const RandomSource& random);

} // namespace braxGame
