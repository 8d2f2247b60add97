#pragma once
#include "pseudogl/PseudoGL.h"

#include <cstdint>

// One horizontal run of pixels of one primitive, as the span routines read it.
// Texture coordinates are in units of 1/65536 of the texture (65536 = once across).
struct alignas(16) PGLSpan {
    float texCoords[4] = {0, 0, 0, 0};     // u, v of unit 0, u, v of unit 1 at the first pixel
    float texCoordSteps[4] = {0, 0, 0, 0}; // per pixel
    int pixelCount = 0;
    uint32_t* colourPointer = nullptr;
    uint32_t colour = 0; // packed 0xAARRGGBB
    uint32_t* depthPointer = nullptr;
    uint32_t z = 0;      // normalised depth x 2^23 at the first pixel
    int zStep = 0;
    float inverseW = 0;
    float inverseWStep = 0;
    int textureSizes[2][2] = {{0, 0}, {0, 0}}; // width, height of the chosen level per unit
    int16_t addressWords[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}}; // (1, width, 1, 1) per unit
    const uint32_t* texels[2] = {nullptr, nullptr};
};

using PGLSpanRoutine = void (*)(PGLSpan*, const PGLRenderState*);

struct PGLTriangle;
struct PGLSprite;

// A triangle mapped to the screen with its interpolants: what any slot needs to fill its
// rows of it. The row range and the edges come first, so that a slot without rows in the
// range reads one cache line.
struct alignas(64) PGLTriangleSetUp {
    // One interpolated attribute: value at vertex A and B, step along AB, BC and per pixel.
    struct Attribute {
        float a, b;
        float stepAB, stepBC, stepX;
    };

    int firstRow = 0; // rows [firstRow, endRow) hold the triangle
    int endRow = 0;
    int attributeCount = 5; // 6 with depth
    float ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0; // screen vertices, A the top one
    float sAB = 0, sAC = 0, sBC = 0, sCB = 0;            // x per row along each edge
    // 0 inverse w, 1 to 4 u and v of both units, 5 depth.
    Attribute attributes[6];
    PGLSpan span; // per-triangle fields filled in: colour, steps, texture levels
};

// Maps transformed triangles and sprites to the screen and fills the rows of one slot through the
// span routines. Rows are dealt in bands of BandRows rows to the slots the pipelines run (band b
// belongs to slot b mod slotCount): a small triangle mostly lies on the rows of one slot. Triangles are set up apart from
// their filling, so that pipelines can share one set-up; a sprite is cheap enough for each slot
// to map it itself.
class PGLRasterizer {
public:
    static constexpr int BandRows = 8;

    // Keeps the state, which must outlive the drawing, and picks the primary (triangles) and
    // secondary (sprites) routines.
    void SelectSpanRoutines(const PGLRenderState& renderState);
    // Slots (bit k: slot k, at most 32) that own a row of [first, end).
    static uint32_t RowOwners(int first, int end, int slotCount);
    // Maps a triangle to the screen and sets up its interpolants; false when it is culled, lies
    // wholly outside the buffer or reaches no row of the given slot (by default: of any), so
    // there is nothing to fill.
    bool SetUpTriangle(const PGLTriangle& triangle, PGLTriangleSetUp& setUp, int slot = 0,
                       int slotCount = 1) const;
    // Fills the rows of a set-up triangle that belong to the slot.
    void FillTriangle(const PGLTriangleSetUp& setUp, int slot, int slotCount) const;
    void RasterizeSprite(const PGLSprite& sprite, int slot, int slotCount);

    PGLSpanRoutine PrimaryRoutine() const { return primary; }
    PGLSpanRoutine SecondaryRoutine() const { return secondary; }

private:
    PGLSpanRoutine primary = nullptr;
    PGLSpanRoutine secondary = nullptr;
    const PGLRenderState* state = nullptr;
};
