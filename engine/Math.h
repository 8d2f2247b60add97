#pragma once
#include <functional>

namespace braxGame {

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

// Arithmetic on x, y and z; the results are points or directions with w = 1.
braxVector Add(braxVector a, braxVector b);
braxVector Subtract(braxVector a, braxVector b);
braxVector Scale(braxVector v, float s);
float Dot(braxVector a, braxVector b);
braxVector Cross(braxVector a, braxVector b);
float Length(braxVector v);
// The unit vector along v; zero for a zero vector.
braxVector Normalize(braxVector v);
// The horizontal right vector of a camera looking along view: normalize(view z, 0, -view x), and
// (1, 0, 0) for a view straight up or down, which has none.
braxVector HorizontalRight(braxVector view);

// Where game rules draw their random numbers from: std::rand in play; tests pin a sequence.
using RandomSource = std::function<int()>;

// (rand() mod 200) / 100 - 1: a value in [-1, 0.99] in steps of 0.01.
float RandomUnit();
// The same value drawn from the given source.
float RandomUnit(const RandomSource& random);

} // namespace braxGame
