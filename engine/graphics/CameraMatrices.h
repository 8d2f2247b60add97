#pragma once
#include "engine/Math.h"

namespace braxGame {

// The matrix pieces of Set3D and Set2D that the backends share. Each backend picks its own
// constants (depth range, handedness); these only lay them out.

// Look-at view of a camera that looks down its -z axis (the OpenGL and Direct3D 11 devices):
// z = normalised (eye - target), x = normalised (up x z), y = z x x; rows (x, -x.eye),
// (y, -y.eye), (z, -z.eye), (0, 0, 0, 1). Only x, y and z of the vectors are used.
Matrix4 LookAtView(braxVector eye, braxVector target, braxVector up);

// Look-at view of a camera that looks down its +z axis (the software device):
// f = normalised (target - eye), s = normalised (up x f), v = f x s; rows (s, -s.eye),
// (v, -v.eye), (f, -f.eye), (0, 0, 0, 1).
Matrix4 LookAtViewForward(braxVector eye, braxVector target, braxVector up);

// Rows (f / aspect, 0, 0, 0), (0, f, 0, 0), (0, 0, zScale, zOffset), (0, 0, wFromZ, 0).
Matrix4 PerspectiveProjection(float f, float aspect, float zScale, float zOffset, float wFromZ);

// Rows (xScale, 0, 0, xOffset), (0, yScale, 0, yOffset), (0, 0, zScale, zOffset), (0, 0, 0, 1).
Matrix4 OrthographicProjection(float xScale, float xOffset, float yScale, float yOffset, float zScale,
                               float zOffset);

} // namespace braxGame
