#pragma once
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Quads.h"

#include <cstdint>
#include <memory>
#include <vector>

class PGLRender;

namespace braxGame {

class FramePresenter;
class PGLBufferBlocks;
class Window;

// The software graphics device: the PseudoGL rasterizer draws into a frame buffer of the
// window's size, which a presenter shows in the window (Direct2D on Windows). No shaders, no
// render targets. A presenter that cannot show anything leaves the device fully usable.
// Not here: shaders, render targets (the flag is ignored), cube textures, texture units past 1.
class Graphics_pgl : public Graphics {
public:
    explicit Graphics_pgl(Window* window);
    // With a presenter of the caller's (the device owns it).
    Graphics_pgl(Window* window, FramePresenter* presenter);
    ~Graphics_pgl() override;

    int GetWidth() override;
    int GetHeight() override;
    void Clear(bool colour, bool depth) override;
    void End3D() override {}
    void Present() override;
    void SetFont(Texture* font) override;
    void Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest) override;
    void Set2D(float right, float bottom) override;
    void SetModelMatrix(Matrix4 model) override;
    Texture* CreateTexture(int type, int width, int height, const void* texels, bool renderTarget) override;
    bool SetTexture(int type, int unit, Texture* texture) override;
    bool SetRenderTarget(int type, Texture* texture) override { return false; }
    Buffer* CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic) override;
    bool SetBuffer(Buffer* buffer) override;
    IndexBuffer* CreateIndexBuffer(int type, int count, bool dynamic) override;
    bool SetIndexBuffer(IndexBuffer* buffer) override;
    Shader* LoadShader(const std::string& vertexFile, const std::string& pixelFile) override { return nullptr; }
    Shader* CreateShader() override { return nullptr; }
    bool SetShader(Shader* shader) override { return false; }
    bool DrawText(const std::string& text, float x, float y, braxVector colour, int alignment) override;
    bool Draw(int polygonType, int start, int count) override;
    bool DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight, float vTop,
                  float vBottom) override;
    int GetCapabilities() override { return CAPABILITY_POINTSPRITES; }

    // The finished picture (the recorded draws done): GetHeight() rows of GetWidth() pixels
    // 0xAARRGGBB, top row first.
    const uint32_t* GetFrameBuffer() const;
    Texture* GetFont() const { return font; }
    // The rasterizer, for the benchmarks and tests.
    const PGLRender& GetRasterizer() const { return *rasterizer; }

private:
    // The bound vertex or index buffer's memory and the block the rasterizer's arrays point at:
    // a dynamic buffer locked after binding has moved to another block.
    struct Binding {
        std::shared_ptr<PGLBufferBlocks> blocks;
        const uint32_t* bound = nullptr;
    };
    // One rasterizer array of the bound vertex buffer's layout.
    struct BoundArray {
        int kind, offset, components;
    };

    void _CreateDefaultFont();
    // Unbinds what DrawRect and DrawText bound for their own vertices.
    void _UnbindOverlayArrays();
    // Points the rasterizer's arrays at the vertex buffer's current block.
    void _BindVertexArrays();
    void _BindIndexArray();

    Window* window;
    Binding vertices, indices;
    std::vector<BoundArray> vertexArrays;
    int vertexStride = 0;
    int indexType = 0;
    TextVertex textVertices[TEXT_MAX_VERTICES];
    QuadVertex rectVertices[4];
    Texture* font = nullptr; // owned
    // Shared with the buffers and textures, which finish its recorded draws before they change.
    std::shared_ptr<PGLRender> rasterizer;
    std::unique_ptr<FramePresenter> presenter;
    std::vector<uint32_t> frameBuffer;
    int frameWidth = 0;
};

// The renderer table's factory of the "software" row.
Graphics* CreateGraphics_pgl(Window* window);

} // namespace braxGame
