/*
 * Holds the GLSL sources of the device's two default programs as string constants, which the
 * OpenGL device compiles when it starts up. The attribute and uniform names here are the ones the
 * device feeds: ModelMatrix, braxProjMatrix and braxColourActive.
 */
#include "renderers/opengl/DefaultPrograms_ogl.h"

namespace braxGame {

// The matrices arrive untransposed from row-major storage, so GLSL sees their transposes and
// the position is multiplied from the left as a row vector.
const char* const singleTextureVertexSource =
    "#version 130\n"
    "in vec4 braxPosition;\n"
    "in vec4 braxColour;\n"
    "in vec2 braxTexCoord0;\n"
    "uniform mat4 ModelMatrix;\n"
    "uniform mat4 braxProjMatrix;\n"
    "uniform int braxColourActive;\n"
    "out vec2 ex_TexCoord0;\n"
    "out vec4 ex_Colour;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = braxPosition * ModelMatrix * braxProjMatrix;\n"
    "    ex_TexCoord0 = braxTexCoord0;\n"
    "    ex_Colour = braxColourActive == 1 ? braxColour : vec4(1.0, 1.0, 1.0, 1.0);\n"
    "}\n";

// The texel is multiplied by the vertex colour. Without a colour element that colour is white, so
// the texel passes through unchanged.
const char* const singleTextureFragmentSource =
    "#version 130\n"
    "uniform sampler2D braxTexUnit0;\n"
    "in vec2 ex_TexCoord0;\n"
    "in vec4 ex_Colour;\n"
    "out vec4 out_Color;\n"
    "void main()\n"
    "{\n"
    "    vec4 col = texture(braxTexUnit0, ex_TexCoord0) * ex_Colour;\n"
    "    if (col.a <= 0.1)\n"
    "        discard;\n"
    "    out_Color = col;\n"
    "}\n";

// This is the single-texture vertex stage with a second texture coordinate passed through.
const char* const twoTextureVertexSource =
    "#version 130\n"
    "in vec4 braxPosition;\n"
    "in vec4 braxColour;\n"
    "in vec2 braxTexCoord0;\n"
    "in vec2 braxTexCoord1;\n"
    "uniform mat4 ModelMatrix;\n"
    "uniform mat4 braxProjMatrix;\n"
    "uniform int braxColourActive;\n"
    "out vec2 ex_TexCoord0;\n"
    "out vec2 ex_TexCoord1;\n"
    "out vec4 ex_Colour;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = braxPosition * ModelMatrix * braxProjMatrix;\n"
    "    ex_TexCoord0 = braxTexCoord0;\n"
    "    ex_TexCoord1 = braxTexCoord1;\n"
    "    ex_Colour = braxColourActive == 1 ? braxColour : vec4(1.0, 1.0, 1.0, 1.0);\n"
    "}\n";

// Both texels and the colour multiply. For example, with a white colour, alphas 0.5 and 0.5 give
// 0.25, which is drawn, while 0.3 and 0.3 give 0.09, which is discarded.
const char* const twoTextureFragmentSource =
    "#version 130\n"
    "uniform sampler2D braxTexUnit0;\n"
    "uniform sampler2D braxTexUnit1;\n"
    "in vec2 ex_TexCoord0;\n"
    "in vec2 ex_TexCoord1;\n"
    "in vec4 ex_Colour;\n"
    "out vec4 out_Color;\n"
    "void main()\n"
    "{\n"
    "    vec4 col = texture(braxTexUnit0, ex_TexCoord0) * texture(braxTexUnit1, ex_TexCoord1) * ex_Colour;\n"
    "    if (col.a <= 0.1)\n"
    "        discard;\n"
    "    out_Color = col;\n"
    "}\n";

} // namespace braxGame
