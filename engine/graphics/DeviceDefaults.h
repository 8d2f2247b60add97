#pragma once

namespace braxGame {

// What the OpenGL and Direct3D 11 devices share; the software device differs in both.

// The colour they clear the frame to (red 0.5, green 0.5, blue 1, opaque): a light blue that shows
// wherever nothing was drawn. The software device clears to transparent black.
const float CLEAR_COLOUR[4] = {0.5f, 0.5f, 1.0f, 1.0f};

// The capability bits they report: bits 1 and 2, which no caller reads, and not
// CAPABILITY_POINTSPRITES, so that nothing asks them for point sprites.
const int SHADER_DEVICE_CAPABILITIES = 6;

} // namespace braxGame
