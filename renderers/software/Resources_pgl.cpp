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

Buffer_pgl::Buffer_pgl(const VertexElement* layout, int stride_, int count, PGLOwner owner_)
    : owner(owner_), vertices(static_cast<size_t>(std::max(0, stride_ / 4)) * static_cast<size_t>(std::max(0, count))),
      stride(stride_)
{
    SetFormat(layout);
}

bool Buffer_pgl::SetFormat(const VertexElement* layout)
{
    format.clear();
    for (const VertexElement* e = layout; e; ++e) {
        format.push_back(*e);
        if (e->type == END)
            break;
    }
    if (format.empty())
        format.push_back(VertexElement{0, END, 0});
    return true;
}

IndexBuffer_pgl::IndexBuffer_pgl(int type_, int count, PGLOwner owner_)
    : owner(owner_), indices(static_cast<size_t>(std::max(0, count))), type(type_)
{
}

Texture_pgl::Texture_pgl(PseudoGLTexture2D* texture_, PGLOwner owner_) : texture(texture_), owner(owner_) {}

Texture_pgl::~Texture_pgl()
{
    owner.FinishDraws();
    delete texture;
}

void* Texture_pgl::Lock()
{
    owner.FinishDraws();
    return texture->GetPixels();
}

bool Texture_pgl::Unlock(bool buildMipmaps)
{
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
