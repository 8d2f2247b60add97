#pragma once
#include "engine/graphics/Graphics.h"

#include <memory>
#include <vector>

class PGLRender;
class PseudoGLTexture2D;

namespace braxGame {

// The rasterizer the resources of one software device feed. Its draws are recorded and run
// later, so a resource lets them finish before its memory is written or freed; a resource that
// outlives its device has nothing left to wait for.
class PGLOwner {
public:
    PGLOwner() = default;
    explicit PGLOwner(const std::shared_ptr<PGLRender>& rasterizer) : owner(rasterizer) {}
    // Returns when the recorded draws, which may read the resource, are done.
    void FinishDraws() const;

private:
    std::weak_ptr<PGLRender> owner;
};

// Vertex buffer of the software device: plain memory the rasterizer reads in place.
class Buffer_pgl : public Buffer {
public:
    Buffer_pgl(const VertexElement* layout, int stride, int count, PGLOwner owner = PGLOwner());
    ~Buffer_pgl() override { owner.FinishDraws(); }
    bool SetFormat(const VertexElement* layout) override;
    const VertexElement* GetFormat() override { return format.data(); }
    void SetStride(int bytes) override { stride = bytes; }
    int GetStride() override { return stride; }
    void* Lock() override
    {
        owner.FinishDraws();
        return vertices.data();
    }
    bool Unlock() override { return true; }

    const float* Data() const { return vertices.data(); }

private:
    PGLOwner owner;
    std::vector<float> vertices; // (stride / 4) x count floats
    std::vector<VertexElement> format;
    int stride;
};

// Index buffer of the software device: count x 4 bytes whatever the type.
class IndexBuffer_pgl : public IndexBuffer {
public:
    IndexBuffer_pgl(int type, int count, PGLOwner owner = PGLOwner());
    ~IndexBuffer_pgl() override { owner.FinishDraws(); }
    void SetType(int value) override { type = value; }
    int GetType() override { return type; }
    void* Lock() override
    {
        owner.FinishDraws();
        return indices.data();
    }
    bool Unlock() override { return true; }

    const void* Data() const { return indices.data(); }

private:
    PGLOwner owner;
    std::vector<uint32_t> indices;
    int type;
};

// A software texture; Lock hands out its level 0 texels themselves.
class Texture_pgl : public Texture {
public:
    // Takes ownership of the texture.
    explicit Texture_pgl(PseudoGLTexture2D* texture, PGLOwner owner = PGLOwner());
    ~Texture_pgl() override;
    void* Lock() override;
    bool Unlock(bool buildMipmaps) override;
    int GetWidth() override;
    int GetHeight() override;
    bool IsRenderTarget() override { return false; }
    int GetType() override { return TEXTURE_2D; }

    PseudoGLTexture2D* Wrapped() const { return texture; }

private:
    PseudoGLTexture2D* texture;
    PGLOwner owner;
};

} // namespace braxGame
