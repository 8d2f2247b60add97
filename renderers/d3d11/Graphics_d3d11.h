#pragma once
// windows.h renames DrawText to DrawTextW; the device operation keeps its own name. Include this
// header before anything that brings in both windows.h and the graphics interface.
#include <d3d11.h>
#include <dxgi.h>
#undef DrawText

#include "engine/graphics/Graphics.h"
#include "renderers/d3d11/ComRef.h"
#include "renderers/d3d11/GraphicsFactory_d3d11.h"

#include <memory>

namespace braxGame {

class Window;
class Buffer_d3d11;
class Shader_d3d11;

// The Direct3D 11 device: swap chain of the one window, depth buffer, fixed pipeline states, the
// camera matrices, 2D rectangle and text buffers, the font and the three built-in programs.
// A device whose construction stopped early stays harmless: operations that need the missing
// Direct3D objects do nothing.
// Not here: point sprites (Draw refuses them), cube textures, texture units other than 0 and 1.
class Graphics_d3d11 : public Graphics {
public:
    explicit Graphics_d3d11(Window* window);
    ~Graphics_d3d11() override;

    // True after a complete set-up.
    bool IsReady() const { return ready; }

    int GetWidth() override;
    int GetHeight() override;
    void Clear(bool colour, bool depth) override;
    void End3D() override;
    void Present() override;
    void SetFont(Texture* font) override;
    void Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest) override;
    void Set2D(float right, float bottom) override;
    void SetModelMatrix(Matrix4 model) override;
    Texture* CreateTexture(int type, int width, int height, const void* texels, bool renderTarget) override;
    bool SetTexture(int type, int unit, Texture* texture) override;
    bool SetRenderTarget(int type, Texture* texture) override;
    Buffer* CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic) override;
    bool SetBuffer(Buffer* buffer) override;
    IndexBuffer* CreateIndexBuffer(int type, int count, bool dynamic) override;
    bool SetIndexBuffer(IndexBuffer* buffer) override;
    Shader* LoadShader(const std::string& vertexFile, const std::string& pixelFile) override;
    Shader* CreateShader() override;
    bool SetShader(Shader* shader) override;
    bool DrawText(const std::string& text, float x, float y, braxVector colour, int alignment) override;
    bool Draw(int polygonType, int start, int count) override;
    bool DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight, float vTop,
                  float vBottom) override;
    int GetCapabilities() override;

    // For the companion objects (and tests): null when construction stopped before they existed.
    ID3D11Device* GetDevice() const { return device.Get(); }
    ID3D11DeviceContext* GetContext() const { return context.Get(); }
    IDXGISwapChain* GetSwapChain() const { return swapChain.Get(); }

private:
    bool _Initialize();
    void _GetRefreshRate(int* numerator, int* denominator);
    void _CreateFontTexture();
    void _Create2DBuffers();
    void _CreateDefaultShaders();
    void _PrepareShader();
    void _SelectDefaultShader();
    void _BindShaderStages(Shader_d3d11* shader);
    void _BindDepthState(bool depthTest);

    Window* window = nullptr;
    bool ready = false;
    ComRef<IDXGISwapChain> swapChain;
    ComRef<ID3D11Device> device;
    ComRef<ID3D11DeviceContext> context;
    ComRef<ID3D11RenderTargetView> backBufferView;
    ComRef<ID3D11DepthStencilView> depthView;
    ComRef<ID3D11RasterizerState> rasterState;
    ComRef<ID3D11SamplerState> pointSampler;
    ComRef<ID3D11SamplerState> linearSampler;
    ComRef<ID3D11DepthStencilState> depthOnState;
    ComRef<ID3D11DepthStencilState> depthOffState;
    std::unique_ptr<Texture> fontTexture;
    Matrix4 projection;
    Matrix4 view;
    Matrix4 modelView;
    Shader_d3d11* boundShader = nullptr;
    Buffer_d3d11* boundBuffer = nullptr;
    std::unique_ptr<Shader_d3d11> singleProgram;
    std::unique_ptr<Shader_d3d11> singleColourProgram;
    std::unique_ptr<Shader_d3d11> doubleProgram;
    bool defaultsActive = true;
    bool bufferHasColour = false;
    bool indexed = false;
    bool textureOnUnit[2] = {false, false};
    float width = 0;
    float height = 0;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_R32_UINT;
    std::unique_ptr<Buffer> quadBuffer;
    std::unique_ptr<IndexBuffer> quadIndexBuffer;
    std::unique_ptr<Buffer> textBuffer;
    std::unique_ptr<IndexBuffer> textIndexBuffer;
};

} // namespace braxGame
