#pragma once
#include "engine/Math.h"
#include "pseudogl/PseudoGLTexture2D.h"

#include <cstddef>
#include <cstdint>

// The software rasterizer library: a small fixed-function API that draws triangles, quads and
// screen-facing sprites into a 32-bit colour buffer (0xAARRGGBB) with a 32-bit depth buffer.
// Results are small integer codes; the library logs nothing.

// Results of the setters and of Draw.
enum : int {
    PGL_UNKNOWN = 0,            // unknown selector (state, kind, matrix, unit)
    PGL_INDEX_TYPE_REFUSED = 1, // SetIndexArray with a type other than 16 or 32 bit
    PGL_VALUE_REFUSED = 2,      // SetState with a value the state does not take
    PGL_DONE = 3,
};

// SetArray kinds.
enum : int {
    PGL_POSITION_ARRAY = 0,
    PGL_COLOUR_ARRAY = 1,
    PGL_TEXCOORD0_ARRAY = 2,
    PGL_TEXCOORD1_ARRAY = 3,
    PGL_SPRITE_SIZE_ARRAY = 4,
    PGL_SPRITE_OFFSET_ARRAY = 5,
};

// SetIndexArray types.
enum : int {
    PGL_INDEX_16 = 0,
    PGL_INDEX_32 = 2,
};

// SetMatrix selectors.
enum : int {
    PGL_MODEL_MATRIX = 0,
    PGL_VIEW_MATRIX = 1,
    PGL_PROJECTION_MATRIX = 2,
};

// SetState states and their accepted values.
enum : int {
    PGL_DEPTH_TEST = 0,      // PGL_ENABLE / PGL_DISABLE
    PGL_DEPTH_WRITE = 1,     // PGL_ENABLE / PGL_DISABLE
    PGL_TEXTURE0_SWITCH = 2, // PGL_TEXTURE_ON / PGL_TEXTURE_OFF
    PGL_TEXTURE1_SWITCH = 3, // PGL_TEXTURE_ON / PGL_TEXTURE_OFF
    PGL_PROJECTION_MODE = 4, // PGL_ORTHOGRAPHIC / PGL_PERSPECTIVE
};
enum : int {
    PGL_ENABLE = 0,
    PGL_DISABLE = 1,
    PGL_TEXTURE_OFF = 2,
    PGL_TEXTURE_ON = 3,
    PGL_ORTHOGRAPHIC = 5, // affine texturing
    PGL_PERSPECTIVE = 6,  // perspective-correct texturing
};

// Draw kinds.
enum : int {
    PGL_TRIANGLES = 0,
    PGL_QUADS = 1,
    PGL_SPRITES = 2,
};

// The colour format of every buffer the library makes: 32-bit 0xAARRGGBB.
constexpr int PGL_COLOUR_FORMAT_32 = 2;

// One vertex array: element k of vertex n is the float at data + n x stride + 4k bytes.
struct PGLArray {
    const float* data = nullptr;
    int stride = 0;     // bytes
    int components = 0; // floats each vertex supplies
};

// Everything a draw hands to each pipeline. The first ten fields describe the frame.
struct PGLRenderState {
    int width = 0;
    int height = 0;
    int halfWidth = 0;
    int halfHeight = 0;
    int pitch = 0; // pixels from one colour row to the next
    uint32_t* colourBuffer = nullptr;
    bool ownsColourBuffer = false;
    uint32_t* depthBuffer = nullptr; // width words per row, whatever the pitch
    bool ownsDepthBuffer = true;
    int colourFormat = PGL_COLOUR_FORMAT_32;

    PseudoGLTexture2D* textures[2] = {nullptr, nullptr};
    int unitSwitches[2] = {0, 0};   // kept, read by no stage
    int unitModes[2] = {0, 0};      // [0]: 0 affine, 1 perspective texturing
    bool depthTest = false;
    bool depthWrite = false;        // kept, read by no stage
    PGLArray positionArray;
    PGLArray colourArray;
    PGLArray texCoordArrays[2];
    PGLArray spriteSizeArray;
    PGLArray spriteOffsetArray;
    const void* indexData = nullptr; // none: sequential vertices
    int bytesPerIndex = 0;
    int indexType = PGL_INDEX_16;
    braxGame::Matrix4 model;
    braxGame::Matrix4 view;
    braxGame::Matrix4 projection;
    braxGame::Matrix4 viewProjection;      // projection x view
    braxGame::Matrix4 modelViewProjection; // view-projection x model; the one the pipelines use

    bool Perspective() const { return unitModes[0] == 1; }
};

// The rasterizer interface; PGLRender is its implementation.
class PseudoGL {
public:
    // colour: width pixels of every row to 0; depth: every word to 0xFFFFFFFF.
    virtual void Clear(bool colour, bool depth) = 0;
    // Copies the picture out, enlarged by whole factors when the destination is larger.
    virtual void CopyColourBuffer(uint32_t* destination, int width, int height, int pitch) = 0;
    // Takes other's depth and colour wherever other's depth is nearer or equal.
    virtual void MergeByDepth(PseudoGL* other) = 0;
    // Copies other's textures, switches, arrays and matrices; keeps this frame.
    virtual void CopyState(PseudoGL* other) = 0;
    // A new texture of width x height from 24- or 32-bit source data (noise without data);
    // the caller owns it.
    virtual PseudoGLTexture2D* CreateTexture(int width, int height, const void* data, int bitsPerPixel) = 0;
    virtual int SetArray(int kind, const float* data, int stride, int components) = 0;
    virtual int SetIndexArray(int type, const void* data, int bytesPerIndex) = 0;
    virtual int SetMatrix(int which, braxGame::Matrix4 matrix) = 0;
    // The renderer does not own bound textures.
    virtual int SetTexture(int unit, PseudoGLTexture2D* texture) = 0;
    virtual int SetState(int state, int value) = 0;
    // Draws count primitives from start on every pipeline; returns PGL_DONE. PGLRender records
    // the draw and finishes it before any call that reads the buffers.
    virtual int Draw(int kind, int start, int count) = 0;
    virtual uint32_t* GetColourBuffer() = 0;
    virtual size_t GetColourBufferSize() = 0; // bytes
    virtual uint32_t* GetDepthBuffer() = 0;
    virtual size_t GetDepthBufferSize() = 0;  // bytes
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetPitch() = 0;            // pixels
    // The colour buffer must then hold pitch x height pixels.
    virtual void SetPitch(int pixels) = 0;
    virtual ~PseudoGL() = default;
};
