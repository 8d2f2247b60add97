/*
 * Creates one Direct3D 11 2D texture with a single mip level through the owning device, together
 * with a shader view for sampling and, when asked, a render-target view. For ordinary 2D textures,
 * Lock and Unlock give CPU access: Lock returns a zeroed block of width × height × 4 bytes, and
 * Unlock copies the whole block into mip 0 and then frees it.
 */
#include "renderers/d3d11/Texture_d3d11.h"

#include "engine/Log.h"
#include "renderers/d3d11/Graphics_d3d11.h"

namespace braxGame {

Texture_d3d11::Texture_d3d11(Graphics_d3d11* graphics_, int type_, int width_, int height_, const void* texels,
                             bool renderTarget)
    : graphics(graphics_), width(width_), height(height_), type(type_)
{
    // A size of 0 (or less) makes an empty texture.
    ID3D11Device* device = graphics->GetDevice();
    if (width <= 0 || height <= 0 || !device)
        return;
    D3D11_TEXTURE2D_DESC description = {};
    description.Width = static_cast<UINT>(width);
    description.Height = static_cast<UINT>(height);
    description.MipLevels = 1;
    description.ArraySize = 1;
    // A render-target texel is four 32-bit floats, 16 bytes; an ordinary texel is four bytes.
    description.Format = renderTarget ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_B8G8R8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = D3D11_BIND_SHADER_RESOURCE | (renderTarget ? D3D11_BIND_RENDER_TARGET : 0);
    // Texels given here fill an ordinary texture at once; the render target's float texels can't take them.
    D3D11_SUBRESOURCE_DATA initial = {texels, static_cast<UINT>(width) * 4, 0};
    const bool fill = texels && !renderTarget;
    if (FAILED(device->CreateTexture2D(&description, fill ? &initial : nullptr, texture.Out()))) {
        Log("braxGraphics::CreateTexture() : (Direct3D 11 Error) Unable to create the texture!");
        return;
    }
    if (renderTarget) {
        D3D11_RENDER_TARGET_VIEW_DESC viewDescription = {};
        viewDescription.Format = description.Format;
        viewDescription.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        viewDescription.Texture2D.MipSlice = 0;
        if (FAILED(device->CreateRenderTargetView(texture.Get(), &viewDescription, renderTargetView.Out()))) {
            Log("braxGraphics::CreateTexture() : (Direct3D 11 Error) Unable to create the render texture view!");
            return;
        }
    }
    // Both kinds get a shader view, so a render target can also be sampled after it has been drawn
    // into.
    if (FAILED(device->CreateShaderResourceView(texture.Get(), nullptr, shaderView.Out())))
        Log("braxGraphics::CreateTexture() : (Direct3D 11 Error) Unable to create the texture shader view!");
}

void* Texture_d3d11::Lock()
{
    // Render targets hold 16-byte float texels that a block of 32-bit words can't describe.
    if (type != TEXTURE_2D || !texture || renderTargetView)
        return nullptr;
    // Nothing is read back from the device: the block starts zeroed and Unlock writes all of it,
    // so any texel left unwritten becomes zero.
    lockCopy.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    lockHeld = true;
    return lockCopy.data();
}

bool Texture_d3d11::Unlock(bool buildMipmaps)
{
    ID3D11DeviceContext* context = graphics->GetContext();
    // Without a prior Lock nothing is copied and Unlock returns false.
    if (!texture || !lockHeld || !context)
        return false;
    // One mip level only: buildMipmaps has nothing to build.
    context->UpdateSubresource(texture.Get(), 0, nullptr, lockCopy.data(), static_cast<UINT>(width) * 4, 0);
    lockCopy.clear();
    lockCopy.shrink_to_fit();
    lockHeld = false;
    return true;
}

int Texture_d3d11::GetWidth()
{
    return width;
}

int Texture_d3d11::GetHeight()
{
    return height;
}

bool Texture_d3d11::IsRenderTarget()
{
    return renderTargetView.Get() != nullptr;
}

int Texture_d3d11::GetType()
{
    return type;
}

} // namespace braxGame
