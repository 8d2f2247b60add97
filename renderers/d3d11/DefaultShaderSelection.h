#pragma once

namespace braxGame {

// The built-in programs of the Direct3D 11 device.
enum DefaultProgram {
    DEFAULT_PROGRAM_SINGLE = 0,        // one texture
    DEFAULT_PROGRAM_SINGLE_COLOUR = 1, // one texture times the vertex colour
    DEFAULT_PROGRAM_DOUBLE = 2,        // base texture times a light texture
};

// Which built-in program draws: textures on units 0 and 1 take the two-texture program (it wins
// over colour); otherwise a vertex buffer with a colour element takes the colour program.
DefaultProgram SelectDefaultProgram(bool bufferHasColour, bool textureOnUnit0, bool textureOnUnit1);

} // namespace braxGame
