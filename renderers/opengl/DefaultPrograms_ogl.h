#pragma once

namespace braxGame {

// The device's built-in GLSL 1.30 programs: one texture, and two textures multiplied. Both take
// the vertex colour when the layout has one (braxColourActive) and discard fragments whose
// alpha is at most 0.1.
extern const char* const singleTextureVertexSource;
extern const char* const singleTextureFragmentSource;
extern const char* const twoTextureVertexSource;
extern const char* const twoTextureFragmentSource;

} // namespace braxGame
