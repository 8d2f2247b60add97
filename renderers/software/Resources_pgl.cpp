/*
 * Resources of the software device, plus the bookkeeping that keeps their memory from changing
 * under draws the rasterizer has recorded but not yet run. PGLOwner holds only a weak reference,
 * so a destroyed rasterizer counts as having nothing pending. PGLBufferBlocks compares the command
 * count noted by MarkUsed with the rasterizer's progress. Lock returns the current block once it
 * is drawn, and otherwise waits (static) or swaps in a copy (dynamic). Textures finish all
 * recorded draws before their texels are written or freed.
 */
#include "renderers/software/Resources_pgl.h"
#include "pseudogl/PGLRender.h"
#include "pseudogl/PseudoGLTexture2D.h"

#include <algorithm>

namespace braxGame {

void PGLOwner::FinishDraws() const
{
    if (const std::shared_ptr<PGLRender> rasterizer = owner.lock())
        rasterizer->Finish();
}

uint64_t PGLOwner::Recorded() const
{
    const std::shared_ptr<PGLRender> rasterizer = owner.lock();
    // Without a rasterizer the count is 0.
    return rasterizer ? rasterizer->Recorded() : 0;
}

bool PGLOwner::IsDrawn(uint64_t upTo) const
{
    const std::shared_ptr<PGLRender> rasterizer = owner.lock();
    return !rasterizer || rasterizer->IsDrawn(upTo);
}

void PGLOwner::WaitUntilDrawn(uint64_t upTo) const
{
    if (const std::shared_ptr<PGLRender> rasterizer = owner.lock())
        rasterizer->WaitUntilDrawn(upTo);
}

PGLBufferBlocks::PGLBufferBlocks(size_t words, bool dynamic_, PGLOwner owner_)
    : owner(owner_), dynamic(dynamic_), current(words)
{
}

PGLBufferBlocks::~PGLBufferBlocks()
{
    // lastUse covers every block, including retired ones, because the most recent use is always
    // the largest count.
    if (!owner.IsDrawn(lastUse))
        owner.WaitUntilDrawn(lastUse);
}

void* PGLBufferBlocks::Lock()
{
    if (owner.IsDrawn(usedUntil))
        return current.data();
    // A static buffer has a single block, so the caller waits for the draws that read it.
    if (!dynamic) {
        owner.WaitUntilDrawn(usedUntil);
        return current.data();
    }
    // For example, with a block read by draws up to command 40 that have not run, the block
    // retires with 40 and a copy becomes current.
    std::vector<uint32_t> fresh = _FreeBlock();
    // The lock hands out the buffer's contents: callers may rewrite only part of it.
    fresh.assign(current.begin(), current.end());
    retired.push_back(Retired{std::move(current), usedUntil});
    current = std::move(fresh);
    // No recorded draw reads the new block yet.
    usedUntil = 0;
    return current.data();
}

std::vector<uint32_t> PGLBufferBlocks::_FreeBlock()
{
    // The first retired block whose draws are done is reused, and its old words are overwritten by
    // the assign in Lock.
    for (size_t i = 0; i < retired.size(); ++i)
        if (owner.IsDrawn(retired[i].usedUntil)) {
            std::vector<uint32_t> block = std::move(retired[i].words);
            retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
            return block;
        }
    // Below MaxRetired a new empty vector is returned, and the assign in Lock allocates it.
    if (retired.size() < MaxRetired)
        return std::vector<uint32_t>();
    // The oldest block is drawn first.
    owner.WaitUntilDrawn(retired.front().usedUntil);
    std::vector<uint32_t> block = std::move(retired.front().words);
    retired.erase(retired.begin());
    return block;
}

void PGLBufferBlocks::MarkUsed()
{
    usedUntil = owner.Recorded();
    lastUse = usedUntil;
}

Buffer_pgl::Buffer_pgl(const VertexElement* layout, int stride_, int count, PGLOwner owner, bool dynamic)
    : blocks(std::make_shared<PGLBufferBlocks>(
          static_cast<size_t>(std::max(0, stride_ / 4)) * static_cast<size_t>(std::max(0, count)), dynamic, owner)),
      stride(stride_)
{
    SetFormat(layout);
}

bool Buffer_pgl::SetFormat(const VertexElement* layout)
{
    format.clear();
    // Copies up to and including END. A null layout copies nothing, and an END element is then
    // added.
    for (const VertexElement* e = layout; e; ++e) {
        format.push_back(*e);
        if (e->type == END)
            break;
    }
    if (format.empty())
        format.push_back(VertexElement{0, END, 0});
    return true;
}

IndexBuffer_pgl::IndexBuffer_pgl(int type_, int count, PGLOwner owner, bool dynamic)
    : blocks(std::make_shared<PGLBufferBlocks>(static_cast<size_t>(std::max(0, count)), dynamic, owner)), type(type_)
{
}

Texture_pgl::Texture_pgl(PseudoGLTexture2D* texture_, PGLOwner owner_) : texture(texture_), owner(owner_) {}

Texture_pgl::~Texture_pgl()
{
    // Waits for recorded draws that may sample the texture before freeing it.
    owner.FinishDraws();
    delete texture;
}

void* Texture_pgl::Lock()
{
    // The returned pointer is level 0 itself, so writes reach the texture directly.
    owner.FinishDraws();
    return texture->GetPixels();
}

bool Texture_pgl::Unlock(bool buildMipmaps)
{
    // Without buildMipmaps, existing mipmap levels are left as they were.
    if (buildMipmaps)
        texture->BuildMipmaps();
    return true;
}

int Texture_pgl::GetWidth()
{
    return texture->GetWidth();
}

int Texture_pgl::GetHeight()
{
    return texture->GetHeight();
}

} // namespace braxGame
