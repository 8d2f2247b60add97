/*
 * Fills vertices and indices for screen rectangles and for runs of quads. FillRectQuad writes one
 * rectangle's four corners, which rectQuadIndices draws as two triangles. The index fillers write
 * the same 0, 1, 2, 2, 3, 0 pattern, offset for each consecutive quad of four vertices, as 16-bit
 * or 32-bit indices.
 */
#include "engine/graphics/Quads.h"

namespace braxGame {

// The END offset of 8 floats also covers spare0 and spare1, so the stride matches the 32-byte
// QuadVertex.
const VertexElement quadVertexLayout[3] = {
    {0, POSITION, 4},
    {4, TEXCOORD0, 2},
    {8, END, 0},
};

const uint16_t rectQuadIndices[RECT_QUAD_INDICES] = {0, 1, 2, 2, 3, 0};

void FillRectQuad(QuadVertex out[RECT_QUAD_CORNERS], float x, float y, float w, float h, float uLeft, float uRight,
                  float vTop, float vBottom)
{
    out[0] = QuadVertex{x, y + h, 0.1f, 1.0f, uLeft, vTop, 0.0f, 1.0f};
    out[1] = QuadVertex{x, y, 0.1f, 1.0f, uLeft, vBottom, 0.0f, 1.0f};
    out[2] = QuadVertex{x + w, y, 0.1f, 1.0f, uRight, vBottom, 0.0f, 1.0f};
    out[3] = QuadVertex{x + w, y + h, 0.1f, 1.0f, uRight, vTop, 0.0f, 1.0f};
}

namespace {

template <typename Index>
void _FillQuadIndices(Index* out, int quads)
{
    for (int q = 0; q < quads; ++q) {
        // Quad q starts at vertex 4q: quad 2 gives 8, 9, 10, 10, 11, 8. For 16-bit output the cast
        // wraps above 65535, so only quads 0 to 16383 get their own vertices.
        const Index b = static_cast<Index>(4 * q);
        const Index sextet[6] = {b, static_cast<Index>(b + 1), static_cast<Index>(b + 2),
                                 static_cast<Index>(b + 2), static_cast<Index>(b + 3), b};
        for (Index index : sextet)
            *out++ = index;
    }
}

} // namespace

void FillTextQuadIndices(uint16_t* out, int quads)
{
    _FillQuadIndices(out, quads);
}

void FillQuadIndices(uint32_t* out, int quads)
{
    _FillQuadIndices(out, quads);
}

} // namespace braxGame
