#pragma once
#include <d3d11.h>
#undef DrawText // windows.h renames it; see Graphics_d3d11.h

#include "engine/graphics/Graphics.h"
#include "renderers/d3d11/ComRef.h"

#include <vector>

namespace braxGame {

class Graphics_d3d11;

// A 2D texture (B8G8R8A8, so 0xAARRGGBB words copy straight in) or a floating-point render target.
// Texels arrive only through Lock and Unlock: Lock hands out a fresh block, Unlock copies it in.
class Texture_d3d11 : public Texture {
public:
    Texture_d3d11(Graphics_d3d11* graphics, int type, int width, int height, const void* texels, bool renderTarget);

    void* Lock() override;
    bool Unlock(bool buildMipmaps) override;
    int GetWidth() override;
    int GetHeight() override;
    bool IsRenderTarget() override;
    int GetType() override;

    ID3D11ShaderResourceView* GetShaderView() const { return shaderView.Get(); }
    ID3D11RenderTargetView* GetRenderTargetView() const { return renderTargetView.Get(); }
    ID3D11Texture2D* GetDeviceTexture() const { return texture.Get(); }

private:
    Graphics_d3d11* graphics;
    ComRef<ID3D11Texture2D> texture;
    ComRef<ID3D11RenderTargetView> renderTargetView;
    ComRef<ID3D11ShaderResourceView> shaderView;
    int width;
    int height;
    int type;
    std::vector<unsigned char> lockCopy; // empty outside Lock and Unlock
    bool lockHeld = false;
};

} // namespace braxGame
