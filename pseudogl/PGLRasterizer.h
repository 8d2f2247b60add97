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

// Maps transformed triangles and sprites to the screen and fills the rows of one pipeline
// (row y belongs to pipeline y mod count) through the span routines.
class PGLRasterizer {
public:
    // Copies the state and picks the primary (triangles) and secondary (sprites) routines.
    void SelectSpanRoutines(const PGLRenderState& renderState);
    void RasterizeTriangle(const PGLTriangle& triangle, int threadIndex, int pipelineCount);
    void RasterizeSprite(const PGLSprite& sprite, int threadIndex, int pipelineCount);

    PGLSpanRoutine PrimaryRoutine() const { return primary; }
    PGLSpanRoutine SecondaryRoutine() const { return secondary; }

private:
    PGLSpanRoutine primary = nullptr;
    PGLSpanRoutine secondary = nullptr;
    PGLRenderState state;
};
