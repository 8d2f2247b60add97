/*
 * Picks one of the three built-in programs from three flags in a fixed order of priority.
 */
#include "renderers/d3d11/DefaultShaderSelection.h"

namespace braxGame {

DefaultProgram SelectDefaultProgram(bool bufferHasColour, bool textureOnUnit0, bool textureOnUnit1)
{
    // A coloured buffer with both units textured still gets DEFAULT_PROGRAM_DOUBLE, while only
    // unit 1 textured falls through to the single programs.
    if (textureOnUnit0 && textureOnUnit1)
        return DEFAULT_PROGRAM_DOUBLE;
    return bufferHasColour ? DEFAULT_PROGRAM_SINGLE_COLOUR : DEFAULT_PROGRAM_SINGLE;
}

} // namespace braxGame
