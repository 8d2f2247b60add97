#pragma once
#include "engine/graphics/Graphics.h"

#include <string>

namespace braxGame {

// One vertex of drawn text: position, texture coordinates, colour (36 bytes).
struct TextVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// Layout of TextVertex: (0, POSITION, 3), (3, TEXCOORD0, 2), (5, COLOUR, 4), end at 9.
extern const VertexElement textVertexLayout[4];

// Text buffers hold 1,024 vertices: 255 characters of four vertices.
const int TEXT_MAX_CHARACTERS = 255;
const int TEXT_MAX_VERTICES = 1024;

// Where the text stands relative to x. Any other value counts as left: the text starts at x.
enum TextAlignment { TEXT_ALIGN_LEFT = 0, TEXT_ALIGN_CENTRE = 1, TEXT_ALIGN_RIGHT = 2 };

// Lays text out as quads of the 16 x 16 font atlas (four vertices per character, drawn as
// corners 1, 2, 3 and 3, 4, 1) aligned on x by a TextAlignment; returns the vertices written, -1
// for a null array. Every device's DrawText lays its text out here at scale 1.
int BuildTextQuads(const std::string& text, float x, float y, float scale, braxVector colour, int alignment,
                   TextVertex* out);

// The built-in 256 x 256 atlas as 0xAARRGGBB texels (the caller frees them with delete[]).
bool CreateDefaultFontTexture(unsigned int** texels, int* width, int* height);

} // namespace braxGame
