#pragma once
#include "engine/graphics/Graphics.h"

#include <memory>

namespace braxGame {

class Buffer_ogl;
class OglContext;
class Shader_ogl;
class Window;

// The OpenGL 3.0 device: a legacy context with GLSL 1.30 programs, vertex buffer objects and
// optional framebuffer objects. A device whose set-up failed logs why and then refuses every
// operation (false or null) until it is deleted.
// Not here: point sprites (Draw refuses them), cube textures; render targets need framebuffer objects.
class Graphics_ogl : public Graphics {
public:
    // SetTexture takes units 0 to 7 (the game uses 0 and 1).
    static constexpr unsigned TEXTURE_UNIT_COUNT = 8;

    // Takes ownership of the context.
    Graphics_ogl(Window* window, OglContext* context);
    ~Graphics_ogl() override;

    // True after a complete set-up.
    bool IsReady() const { return ready; }

    int GetWidth() override;
    int GetHeight() override;
    void Clear(bool colour, bool depth) override;
    void End3D() override;
    void Present() override;
    void SetFont(Texture* font) override;
    void Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest) override;
    void Set2D(float width, float height) override;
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

    // What the device hands to programs and binds, for the tests.
    const Matrix4& GetProjection() const { return projection; }
    const Matrix4& GetModelView() const { return modelView; }
    Shader* GetCurrentProgram() const;
    Shader* GetSingleTextureProgram() const;
    Shader* GetTwoTextureProgram() const;
    bool IsColourActive() const { return colourActive; }
    Texture* GetFont() const { return font; }

private:
    bool _Initialize();
    void _CreateFont();
    void _Create2DBuffers();
    void _CreateDefaultShaders();
    void _SelectDefaultShader();
    void _ClearSecondUnit();
    void _PrepareShader();
    void _UseProgram(Shader_ogl* program);

    Window* window = nullptr;
    Texture* font = nullptr;
    std::unique_ptr<OglContext> context;
    Matrix4 view;
    Matrix4 projection;
    Matrix4 modelView;
    braxVector eyePosition = braxVector(0, 0, 0, 1);
    Texture* renderTarget = nullptr;
    Shader_ogl* currentProgram = nullptr;
    Buffer_ogl* boundBuffer = nullptr;
    Shader_ogl* singleTextureProgram = nullptr;
    Shader_ogl* twoTextureProgram = nullptr;
    bool defaultPrograms = false;
    bool colourActive = false;
    bool shaderSupport = false;
    bool framebufferSupport = false;
    bool indexed = false;
    bool unitBound[TEXTURE_UNIT_COUNT] = {};
    float width = 0;
    float height = 0;
    unsigned int indexType = 0;
    Buffer* quadBuffer = nullptr;
    IndexBuffer* quadIndexBuffer = nullptr;
    Buffer* textBuffer = nullptr;
    IndexBuffer* textIndexBuffer = nullptr;
    bool ready = false;
};

} // namespace braxGame
