/*
 * Runs all eight combinations of the colour flag and the two texture-unit flags through
 * SelectDefaultProgram. Both units bound always give the two-texture program; otherwise the colour
 * flag alone picks between the single and single-colour programs.
 */
#include "renderers/d3d11/DefaultShaderSelection.h"

#include <gtest/gtest.h>

using namespace braxGame;

TEST(DefaultShaderSelection, TwoTexturesWinOverColourElseColourDecides)
{
    struct Case {
        bool colour, unit0, unit1;
        DefaultProgram expected;
    };
    const Case cases[] = {
        {false, false, false, DEFAULT_PROGRAM_SINGLE},
        {false, true, false, DEFAULT_PROGRAM_SINGLE},
        {false, false, true, DEFAULT_PROGRAM_SINGLE}, // a light texture alone is not enough
        {false, true, true, DEFAULT_PROGRAM_DOUBLE},
        {true, false, false, DEFAULT_PROGRAM_SINGLE_COLOUR},
        {true, true, false, DEFAULT_PROGRAM_SINGLE_COLOUR},
        {true, false, true, DEFAULT_PROGRAM_SINGLE_COLOUR},
        {true, true, true, DEFAULT_PROGRAM_DOUBLE},
    };
    // The streamed message names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(SelectDefaultProgram(c.colour, c.unit0, c.unit1), c.expected)
            << "colour " << c.colour << " unit0 " << c.unit0 << " unit1 " << c.unit1;
}
