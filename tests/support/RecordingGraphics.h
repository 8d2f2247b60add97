#pragma once
#include "engine/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A graphics device for tests: it draws nothing, records every call as one line of text and
// makes textures and buffers that hold real memory. Objects are named by kind and creation
// number ("T1", "B2", "I1"; "null" for none), so a test can read the log like a script:
//   "CreateTexture(0, 2, 1, null, 0) -> T1", "T1.Lock()", "T1.Unlock(1)", "SetTexture(0, 0, T1)",
//   "Draw(0, 0, 2)", "T1.~Texture()".
// Objects keep writing to the same log after the device is gone.
class RecordingGraphics;

struct RecordingLog {
    std::vector<std::string> lines;
    int liveTextures = 0;
    int liveBuffers = 0;
    int liveIndexBuffers = 0;
};

class FakeTexture : public braxGame::Texture {
public:
    FakeTexture(std::shared_ptr<RecordingLog> log, std::string name, int width, int height, bool renderTarget,
                bool failLock);
    ~FakeTexture() override;
    void* Lock() override;
    bool Unlock(bool buildMipmaps) override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    bool IsRenderTarget() override { return renderTarget; }
    int GetType() override { return braxGame::TEXTURE_2D; }

    const std::string name;
    const int width, height;
    const bool renderTarget;
    std::vector<uint32_t> texels; // width x height 0xAARRGGBB words
    bool mipmapped = false;

private:
    std::shared_ptr<RecordingLog> log;
    bool failLock;
};

class FakeBuffer : public braxGame::Buffer {
public:
    FakeBuffer(std::shared_ptr<RecordingLog> log, std::string name, int stride, int count, bool failLock);
    ~FakeBuffer() override;
    bool SetFormat(const braxGame::VertexElement* layout) override;
    const braxGame::VertexElement* GetFormat() override { return layout.data(); }
    void SetStride(int bytes) override { stride = bytes; }
    int GetStride() override { return stride; }
    void* Lock() override;
    bool Unlock() override;

    // The vertex floats of vertex i.
    const float* Vertex(int i) const { return reinterpret_cast<const float*>(bytes.data() + i * stride); }

    const std::string name;
    const int count;
    int stride;
    std::vector<braxGame::VertexElement> layout;
    std::vector<uint8_t> bytes; // count x stride

private:
    std::shared_ptr<RecordingLog> log;
    bool failLock;
};

class FakeIndexBuffer : public braxGame::IndexBuffer {
public:
    FakeIndexBuffer(std::shared_ptr<RecordingLog> log, std::string name, int type, int count, bool failLock);
    ~FakeIndexBuffer() override;
    void SetType(int value) override { type = value; }
    int GetType() override { return type; }
    void* Lock() override;
    bool Unlock() override;

    // Index i as a number, whatever the type.
    uint32_t Index(int i) const;

    const std::string name;
    const int count;
    int type;
    std::vector<uint8_t> bytes; // count x 4, whatever the type

private:
    std::shared_ptr<RecordingLog> log;
    bool failLock;
};

class RecordingGraphics : public braxGame::Graphics {
public:
    RecordingGraphics(int width = 640, int height = 480);
    ~RecordingGraphics() override;

    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Clear(bool colour, bool depth) override;
    void End3D() override;
    void Present() override;
    void SetFont(braxGame::Texture* font) override;
    void Set3D(braxGame::braxVector eye, braxGame::braxVector target, braxGame::braxVector up, float fov,
               bool depthTest) override;
    void Set2D(float right, float bottom) override;
    void SetModelMatrix(braxGame::Matrix4 model) override;
    braxGame::Texture* CreateTexture(int type, int width, int height, const void* texels, bool renderTarget) override;
    bool SetTexture(int type, int unit, braxGame::Texture* texture) override;
    bool SetRenderTarget(int type, braxGame::Texture* texture) override;
    braxGame::Buffer* CreateBuffer(const braxGame::VertexElement* layout, int stride, int count, bool dynamic) override;
    bool SetBuffer(braxGame::Buffer* buffer) override;
    braxGame::IndexBuffer* CreateIndexBuffer(int type, int count, bool dynamic) override;
    bool SetIndexBuffer(braxGame::IndexBuffer* buffer) override;
    braxGame::Shader* LoadShader(const std::string& vertexFile, const std::string& pixelFile) override;
    braxGame::Shader* CreateShader() override;
    bool SetShader(braxGame::Shader* shader) override;
    bool DrawText(const std::string& text, float x, float y, braxGame::braxVector colour, int alignment) override;
    bool Draw(int polygonType, int start, int count) override;
    bool DrawRect(braxGame::Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                  float vTop, float vBottom) override;
    int GetCapabilities() override { return capabilities; }

    // The recorded lines, and a way to start a fresh script.
    const std::vector<std::string>& Calls() const { return log->lines; }
    void ClearCalls() { log->lines.clear(); }
    const RecordingLog& Counts() const { return *log; }

    // Failure switches for the next objects made.
    bool failCreateTexture = false;
    bool failTextureLock = false;
    bool failBufferLock = false;
    int capabilities = 0;

    // What is bound now.
    braxGame::Texture* font = nullptr; // owned
    braxGame::Buffer* boundBuffer = nullptr;
    braxGame::IndexBuffer* boundIndexBuffer = nullptr;
    braxGame::Texture* boundTextures[2] = {nullptr, nullptr};
    braxGame::Matrix4 modelMatrix;
    // The vertex buffer bound at the last Draw, so a test can read what a batch wrote.
    FakeBuffer* lastDrawnBuffer = nullptr;

private:
    void _Record(const std::string& line) { log->lines.push_back(line); }

    std::shared_ptr<RecordingLog> log;
    int width, height;
    int textureCount = 0, bufferCount = 0, indexBufferCount = 0;
};

// Name of a fake object for the log ("null" for none, "?" for an object of another device).
std::string FakeName(braxGame::Texture* texture);
std::string FakeName(braxGame::Buffer* buffer);
std::string FakeName(braxGame::IndexBuffer* buffer);
