#pragma once
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"

#include <cstdint>

namespace braxGame {

// One corner of DrawRect's quad: position x, y, z, w, texture coordinates u, v and two floats the
// layout does not use (0 and 1). 32 bytes.
struct QuadVertex {
    float x, y, z, w;
    float u, v;
    float spare0, spare1;
};

// Layout of QuadVertex: (0, POSITION, 4), (4, TEXCOORD0, 2), end at 8.
extern const VertexElement quadVertexLayout[3];

// A device's text index buffer is written once for a full text buffer: six indices for each
// quad of four vertices, 1,536 in all.
const int TEXT_MAX_QUADS = TEXT_MAX_VERTICES / 4;
const int TEXT_MAX_INDICES = TEXT_MAX_QUADS * 6;

// DrawRect's quad: four corners drawn as two triangles, corners 0, 1, 2 and 2, 3, 0.
const int RECT_QUAD_CORNERS = 4;
const int RECT_QUAD_INDICES = 6;
extern const uint16_t rectQuadIndices[RECT_QUAD_INDICES];

// The four corners of DrawRect at depth 0.1: 0 (x, y + h) with (uLeft, vTop), 1 (x, y) with
// (uLeft, vBottom), 2 (x + w, y) with (uRight, vBottom), 3 (x + w, y + h) with (uRight, vTop).
void FillRectQuad(QuadVertex out[RECT_QUAD_CORNERS], float x, float y, float w, float h, float uLeft, float uRight,
                  float vTop, float vBottom);

// Text quad q (vertices 4q to 4q + 3 written by BuildTextQuads) as two triangles: 4q, 4q + 1,
// 4q + 2 and 4q + 2, 4q + 3, 4q. Writes 6 x quads indices.
void FillTextQuadIndices(uint16_t* out, int quads);
// The same pattern in 32-bit indices, for the batches of camera-facing quads.
void FillQuadIndices(uint32_t* out, int quads);

} // namespace braxGame
