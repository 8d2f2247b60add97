#pragma once
#include "engine/graphics/Graphics.h"

#include <cstdint>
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
    // Commands recorded so far (0 without a rasterizer).
    uint64_t Recorded() const;
    // Whether the first upTo recorded commands are done.
    bool IsDrawn(uint64_t upTo) const;
    // Returns when they are.
    void WaitUntilDrawn(uint64_t upTo) const;

private:
    std::weak_ptr<PGLRender> owner;
};

// The memory of a vertex or index buffer, which the recorded draws read in place. Locking a block
// that a recorded draw still reads waits for that draw; a dynamic buffer instead moves to a fresh
// block holding the same data, and the draws keep the old one until they are done. Old blocks
// are used again once the pipelines are past them. Only the caller's thread uses it.
class PGLBufferBlocks {
public:
    // Blocks waiting for their draws, at most: past that the oldest one is waited for.
    static constexpr size_t MaxRetired = 8;

    PGLBufferBlocks(size_t words, bool dynamic, PGLOwner owner);
    ~PGLBufferBlocks(); // waits for the draws that read any of its blocks

    // The current block, writable: no draw recorded so far reads it.
    void* Lock();
    // The current block, as draws recorded from now on read it.
    const uint32_t* Data() const { return current.data(); }
    // A draw that reads the current block was just recorded.
    void MarkUsed();

private:
    struct Retired {
        std::vector<uint32_t> words;
        uint64_t usedUntil; // drawn once the first usedUntil commands are
    };
    // A block no draw reads any more, or a new one.
    std::vector<uint32_t> _FreeBlock();

    PGLOwner owner;
    bool dynamic;
    std::vector<uint32_t> current;
    uint64_t usedUntil = 0; // the current block's
    uint64_t lastUse = 0;   // any block's
    std::vector<Retired> retired;
};

// Vertex buffer of the software device: plain memory the rasterizer reads in place. Unlike the
// other backends, SetFormat(null) leaves an empty layout and returns true.
class Buffer_pgl : public Buffer {
public:
    Buffer_pgl(const VertexElement* layout, int stride, int count, PGLOwner owner = PGLOwner(), bool dynamic = false);
    bool SetFormat(const VertexElement* layout) override;
    const VertexElement* GetFormat() override { return format.data(); }
    void SetStride(int bytes) override { stride = bytes; }
    int GetStride() override { return stride; }
    void* Lock() override { return blocks->Lock(); }
    bool Unlock() override { return true; }

    const float* Data() const { return reinterpret_cast<const float*>(blocks->Data()); }
    // Shared with the device while the buffer is bound, so that what draws read stays valid.
    const std::shared_ptr<PGLBufferBlocks>& Blocks() const { return blocks; }

private:
    std::shared_ptr<PGLBufferBlocks> blocks; // (stride / 4) x count floats
    std::vector<VertexElement> format;
    int stride;
};

// Index buffer of the software device: count x 4 bytes whatever the type.
class IndexBuffer_pgl : public IndexBuffer {
public:
    IndexBuffer_pgl(int type, int count, PGLOwner owner = PGLOwner(), bool dynamic = false);
    void SetType(int value) override { type = value; }
    int GetType() override { return type; }
    void* Lock() override { return blocks->Lock(); }
    bool Unlock() override { return true; }

    const void* Data() const { return blocks->Data(); }
    const std::shared_ptr<PGLBufferBlocks>& Blocks() const { return blocks; }

private:
    std::shared_ptr<PGLBufferBlocks> blocks;
    int type;
};

// A software texture. Unlike the other backends, Lock finishes the recorded draws and hands out
// its level 0 texels themselves (so the block holds them), and Unlock is true even without a Lock.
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
