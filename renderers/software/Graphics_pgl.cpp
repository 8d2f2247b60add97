/*
 * Implements the software graphics device on the PseudoGL rasterizer, which records draw commands
 * and runs them later into a frame buffer the size of the window. SetBuffer and SetIndexBuffer
 * turn a buffer into rasterizer arrays and remember the memory block those arrays point at. Draw
 * rebinds when a dynamic buffer was locked and moved, then marks the blocks used. DrawRect and
 * DrawText bind their own vertices and then unbind all arrays, so the caller must bind its buffers
 * again. Present and GetFrameBuffer wait for the recorded draws before handing over the pixels.
 */
#include "renderers/software/Graphics_pgl.h"
#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/graphics/CameraMatrices.h"
#include "pseudogl/PGLRender.h"
#include "renderers/software/FramePresenter.h"
#include "renderers/software/Resources_pgl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace braxGame {

namespace {

// Depth mapping of the rasterizer (0 at the near plane, 1 at the far plane): the floats
// 0x3F8041AB (100 / 99.8), 0xBE4D35DE (-20 / 99.8) and 0xBDCD35DE (-10 / 99.8). The 3D pair
// maps view depth 0.2 to 0 and 100 to 1; the 2D pair maps z = 0.1 to 0.
const float DEPTH_SCALE = 1.00200403f;
const float DEPTH_OFFSET_3D = -0.200400800f;
const float DEPTH_OFFSET_2D = -0.100200400f;

// Returns -1 for element types that have no rasterizer array, and SetBuffer leaves those elements
// out.
int _ArrayKind(int elementType)
{
    switch (elementType) {
    case POSITION: return PGL_POSITION_ARRAY;
    case COLOUR: return PGL_COLOUR_ARRAY;
    case TEXCOORD0: return PGL_TEXCOORD0_ARRAY;
    case TEXCOORD1: return PGL_TEXCOORD1_ARRAY;
    case SPRITESIZE: return PGL_SPRITE_SIZE_ARRAY;
    case SPRITEOFFSET: return PGL_SPRITE_OFFSET_ARRAY;
    default: return -1;
    }
}

// The cast assumes the texture was made by this device. A null texture unbinds the unit.
PseudoGLTexture2D* _Wrapped(Texture* texture)
{
    return texture ? static_cast<Texture_pgl*>(texture)->Wrapped() : nullptr;
}

} // namespace

// Delegates with the presenter of this build, which the device then owns.
Graphics_pgl::Graphics_pgl(Window* window_) : Graphics_pgl(window_, CreateFramePresenter(window_)) {}

Graphics_pgl::Graphics_pgl(Window* window_, FramePresenter* presenter_) : window(window_), presenter(presenter_)
{
    // The frame buffer rows are the window width long; the window's pitch equals its width.
    frameWidth = std::max(0, window->GetWidth());
    const int height = std::max(0, window->GetHeight());
    // The rasterizer writes into this storage directly, so frameBuffer must not be reallocated
    // while the rasterizer lives.
    frameBuffer.assign(static_cast<size_t>(frameWidth) * static_cast<size_t>(height), 0u);
    rasterizer = std::make_shared<PGLRender>(frameWidth, height, frameBuffer.data());
    _CreateDefaultFont();
}

// The font is deleted while the rasterizer is still alive, so its destructor can wait for recorded
// draws that may read it.
Graphics_pgl::~Graphics_pgl()
{
    presenter.reset();
    delete font;
    rasterizer.reset();
}

void Graphics_pgl::_CreateDefaultFont()
{
    unsigned int* texels = nullptr;
    int width = 0, height = 0;
    // Without a default font texture, font stays null and DrawText draws nothing.
    if (!CreateDefaultFontTexture(&texels, &width, &height))
        return;
    // Texels are 32 bits. The texture holds only a weak reference to the rasterizer.
    auto* texture = new Texture_pgl(rasterizer->CreateTexture(width, height, nullptr, 32), PGLOwner(rasterizer));
    // Copies width x height words straight into level 0. Unlock(true) then builds the mipmaps from
    // them.
    std::memcpy(texture->Lock(), texels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    texture->Unlock(true);
    delete[] texels;
    font = texture;
}

int Graphics_pgl::GetWidth()
{
    return rasterizer->GetWidth();
}

int Graphics_pgl::GetHeight()
{
    return rasterizer->GetHeight();
}

void Graphics_pgl::Clear(bool colour, bool depth)
{
    rasterizer->Clear(colour, depth);
}

const uint32_t* Graphics_pgl::GetFrameBuffer() const
{
    // Waits for every recorded draw so that the returned pixels are complete.
    rasterizer->Finish();
    return frameBuffer.data();
}

void Graphics_pgl::Present()
{
    rasterizer->Finish();
    // frameWidth is passed as the pitch. The device works without a presenter.
    if (presenter)
        presenter->Present(frameBuffer.data(), rasterizer->GetWidth(), rasterizer->GetHeight(), frameWidth);
}

void Graphics_pgl::SetFont(Texture* texture)
{
    // The device owns the font. The old one is deleted unless it is passed again, and passing null
    // deletes it and turns DrawText off.
    if (texture != font)
        delete font;
    font = texture;
}

void Graphics_pgl::Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest)
{
    // For example, fov = pi/2 gives tan(pi/4) = 1, so f = -1.
    const float f = -1.0f / std::tan(fov / 2.0f);
    // For example, 800x600 gives an aspect of 1.333.
    const float aspect = static_cast<float>(rasterizer->GetWidth()) / static_cast<float>(rasterizer->GetHeight());
    rasterizer->SetMatrix(PGL_PROJECTION_MATRIX, PerspectiveProjection(f, aspect, DEPTH_SCALE, DEPTH_OFFSET_3D, 1.0f));
    rasterizer->SetMatrix(PGL_VIEW_MATRIX, LookAtViewForward(eye, target, up));
    rasterizer->SetState(PGL_DEPTH_TEST, depthTest ? PGL_ENABLE : PGL_DISABLE);
    rasterizer->SetState(PGL_PROJECTION_MODE, PGL_PERSPECTIVE);
}

void Graphics_pgl::Set2D(float right, float bottom)
{
    // The pairs 2/right, -1 and -2/bottom, 1 map x from 0..right onto -1..1 and y from 0..bottom
    // onto 1..-1. With right = 800, x = 400 lands on 0.
    rasterizer->SetMatrix(PGL_PROJECTION_MATRIX, OrthographicProjection(2.0f / right, -1.0f, -2.0f / bottom, 1.0f,
                                                                        DEPTH_SCALE, DEPTH_OFFSET_2D));
    // Identity view and model matrices let 2D coordinates reach the projection unchanged.
    rasterizer->SetMatrix(PGL_VIEW_MATRIX, Matrix4());
    rasterizer->SetMatrix(PGL_MODEL_MATRIX, Matrix4());
    rasterizer->SetState(PGL_DEPTH_TEST, PGL_DISABLE);
    rasterizer->SetState(PGL_PROJECTION_MODE, PGL_ORTHOGRAPHIC);
}

void Graphics_pgl::SetModelMatrix(Matrix4 model)
{
    rasterizer->SetMatrix(PGL_MODEL_MATRIX, model);
}

Texture* Graphics_pgl::CreateTexture(int type, int width, int height, const void* texels, bool renderTarget)
{
    // Only 2D textures are made, and the renderTarget flag is ignored.
    if (type != TEXTURE_2D) {
        Log("Graphics_pgl::CreateTexture() : (PseudoGL Warning) Only 2D Textures supported!");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        Log("Graphics_pgl::CreateTexture() : (PseudoGL Warning) Invalid Texture Size!");
        return nullptr;
    }
    return new Texture_pgl(rasterizer->CreateTexture(width, height, texels, 32), PGLOwner(rasterizer));
}

bool Graphics_pgl::SetTexture(int type, int unit, Texture* texture)
{
    // type is ignored. Only units 0 and 1 exist, and a rejected unit leaves the bindings as they
    // were.
    if (unit != 0 && unit != 1) {
        Log("Graphics_pgl::SetTexture() : (PseudoGL Warning) Invalid Texture Unit!");
        return false;
    }
    rasterizer->SetTexture(unit, _Wrapped(texture));
    return true;
}

Buffer* Graphics_pgl::CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic)
{
    return new Buffer_pgl(layout, stride, count, PGLOwner(rasterizer), dynamic);
}

bool Graphics_pgl::SetBuffer(Buffer* buffer)
{
    // Every array is cleared first, so no array missing from the new layout keeps pointing into an
    // older buffer. A null buffer therefore unbinds all of them.
    vertices = Binding();
    vertexArrays.clear();
    for (int kind = PGL_POSITION_ARRAY; kind <= PGL_SPRITE_OFFSET_ARRAY; ++kind)
        rasterizer->SetArray(kind, nullptr, 0, 0);
    if (!buffer)
        return true;
    auto* vertexBuffer = static_cast<Buffer_pgl*>(buffer);
    // The walk stops at END, which SetFormat always stores.
    for (const VertexElement* e = vertexBuffer->GetFormat(); e->type != END; ++e) {
        const int kind = _ArrayKind(e->type);
        if (kind >= 0)
            vertexArrays.push_back(BoundArray{kind, e->offset, e->components});
    }
    // Sharing the blocks keeps their memory alive while bound, even after the buffer is deleted.
    vertices.blocks = vertexBuffer->Blocks();
    vertexStride = vertexBuffer->GetStride();
    _BindVertexArrays();
    return true;
}

void Graphics_pgl::_BindVertexArrays()
{
    vertices.bound = vertices.blocks->Data();
    // Offsets are added to a float pointer, so they count floats: an offset of 3 starts at byte
    // 12. The stride, in contrast, is passed in bytes.
    const float* data = reinterpret_cast<const float*>(vertices.bound);
    for (const BoundArray& a : vertexArrays)
        rasterizer->SetArray(a.kind, data + a.offset, vertexStride, a.components);
}

IndexBuffer* Graphics_pgl::CreateIndexBuffer(int type, int count, bool dynamic)
{
    return new IndexBuffer_pgl(type, count, PGLOwner(rasterizer), dynamic);
}

bool Graphics_pgl::SetIndexBuffer(IndexBuffer* buffer)
{
    auto* indexBuffer = static_cast<IndexBuffer_pgl*>(buffer);
    // A null buffer is allowed. An unknown type is rejected before the current binding is touched.
    if (indexBuffer && indexBuffer->GetType() != INDEX_16 && indexBuffer->GetType() != INDEX_32) {
        Log("Graphics_pgl::SetIndexBuffer() : (PseudoGL Warning) Invalid Buffer Type!");
        return false;
    }
    indices = Binding();
    if (!indexBuffer) {
        rasterizer->SetIndexArray(PGL_INDEX_16, nullptr, 2);
        return true;
    }
    indices.blocks = indexBuffer->Blocks();
    indexType = indexBuffer->GetType();
    _BindIndexArray();
    return true;
}

void Graphics_pgl::_BindIndexArray()
{
    indices.bound = indices.blocks->Data();
    // Each index is 2 or 4 bytes as the type says, though the block reserves 4 bytes for each
    // index.
    if (indexType == INDEX_16)
        rasterizer->SetIndexArray(PGL_INDEX_16, indices.bound, 2);
    else
        rasterizer->SetIndexArray(PGL_INDEX_32, indices.bound, 4);
}

bool Graphics_pgl::Draw(int polygonType, int start, int count)
{
    if (polygonType != POLYGON_TRIANGLES && polygonType != POLYGON_POINTSPRITES) {
        Log("Graphics_pgl::Draw() : (PseudoGL Warning) Invalid Polygon Type!");
        return false;
    }
    // A bound buffer locked since it was bound lives in another block now.
    if (vertices.blocks && vertices.blocks->Data() != vertices.bound)
        _BindVertexArrays();
    if (indices.blocks && indices.blocks->Data() != indices.bound)
        _BindIndexArray();
    // Point sprites go to the rasterizer's sprite mode. start and count are passed through
    // unchanged.
    rasterizer->Draw(polygonType == POLYGON_TRIANGLES ? PGL_TRIANGLES : PGL_SPRITES, start, count);
    // Marking after the draw is recorded makes the block's count include this draw, so a later
    // Lock either waits for it or moves to a fresh block.
    if (vertices.blocks)
        vertices.blocks->MarkUsed();
    if (indices.blocks)
        indices.blocks->MarkUsed();
    return true;
}

bool Graphics_pgl::DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                            float vTop, float vBottom)
{
    // A null texture draws nothing and still returns true.
    if (!texture)
        return true;
    FillRectQuad(rectVertices, x, y, w, h, uLeft, uRight, vTop, vBottom);
    // The pipelines draw later: they read a copy, as the next rectangle reuses these vertices.
    const auto* vertices =
        static_cast<const QuadVertex*>(rasterizer->KeepUntilDrawn(rectVertices, sizeof rectVertices));
    const int stride = sizeof(QuadVertex);
    // Each QuadVertex is read as 3 position floats and 2 texture coordinate floats. The colour
    // array is cleared so no buffer colours apply.
    rasterizer->SetArray(PGL_POSITION_ARRAY, &vertices[0].x, stride, 3);
    rasterizer->SetArray(PGL_TEXCOORD0_ARRAY, &vertices[0].u, stride, 2);
    rasterizer->SetArray(PGL_COLOUR_ARRAY, nullptr, 0, 0);
    rasterizer->SetTexture(0, _Wrapped(texture));
    rasterizer->SetTexture(1, nullptr);
    // count is in primitives: two triangles over the four corners through the shared index table.
    rasterizer->SetIndexArray(PGL_INDEX_16, rectQuadIndices, 2);
    rasterizer->Draw(PGL_TRIANGLES, 0, 2);
    _UnbindOverlayArrays();
    return true;
}

bool Graphics_pgl::DrawText(const std::string& text, float x, float y, braxVector colour, int alignment)
{
    if (!font)
        return true;
    const int vertices = BuildTextQuads(text, x, y, 1.0f, colour, alignment, textVertices);
    // The pipelines draw later: they read a copy, as the next text reuses these vertices.
    const size_t bytes = sizeof(TextVertex) * static_cast<size_t>(vertices > 0 ? vertices : 0);
    const auto* kept = static_cast<const TextVertex*>(rasterizer->KeepUntilDrawn(textVertices, bytes));
    const int stride = sizeof(TextVertex);
    rasterizer->SetArray(PGL_POSITION_ARRAY, &kept[0].x, stride, 3);
    rasterizer->SetArray(PGL_TEXCOORD0_ARRAY, &kept[0].u, stride, 2);
    rasterizer->SetArray(PGL_COLOUR_ARRAY, &kept[0].r, stride, 4);
    rasterizer->SetTexture(0, _Wrapped(font));
    rasterizer->SetTexture(1, nullptr);
    // With no index array the quads read the kept vertices in order.
    rasterizer->SetIndexArray(PGL_INDEX_16, nullptr, 2);
    rasterizer->Draw(PGL_QUADS, 0, vertices / 4); // four vertices a glyph
    _UnbindOverlayArrays();
    return true;
}

void Graphics_pgl::_UnbindOverlayArrays()
{
    // The buffers' arrays are gone: the caller binds its buffer again before its next Draw.
    vertices = Binding();
    indices = Binding();
    rasterizer->SetArray(PGL_POSITION_ARRAY, nullptr, 16, 3);
    rasterizer->SetArray(PGL_TEXCOORD0_ARRAY, nullptr, 16, 2);
    rasterizer->SetArray(PGL_COLOUR_ARRAY, nullptr, 16, 4);
    rasterizer->SetTexture(0, nullptr);
    rasterizer->SetIndexArray(PGL_INDEX_16, nullptr, 2);
}

// The device builds its own presenter for the window.
Graphics* CreateGraphics_pgl(Window* window)
{
    return new Graphics_pgl(window);
}

} // namespace braxGame
