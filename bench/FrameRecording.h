#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"
#include "tests/support/RecordingGraphics.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One frame of the game's own draws, as the in-game task hands them to a device, kept with the
// textures and vertex and index data they use as they were at each draw, so that the frame can
// be drawn again on any device.
struct FrameRecording {
    struct TextureData {
        int width = 0, height = 0;
        std::vector<uint32_t> texels;
        bool mipmapped = false;
    };
    struct BufferData {
        std::vector<braxGame::VertexElement> layout;
        int stride = 0, count = 0;
        std::vector<uint8_t> bytes;
    };
    struct IndexData {
        int type = 0, count = 0;
        std::vector<uint8_t> bytes;
    };
    enum Op { SET3D, SET2D, MODEL, END3D, TEXTURE, BUFFER, INDEX, DRAW, RECT, TEXT };
    // Resource fields index the lists above; -1 is none.
    struct Call {
        Op op;
        int unit = 0, resource = -1, polygonType = 0, start = 0, count = 0;
        float f[8] = {};
        braxGame::braxVector v[4];
        braxGame::Matrix4 model;
        bool depthTest = false;
        std::string text;
    };

    std::vector<TextureData> textures;
    std::vector<BufferData> buffers;
    std::vector<IndexData> indices;
    std::vector<Call> calls;
    int font = -1;         // the texture the device drew text with
    int capabilities = 0; // of the device the frame was recorded for
    int Draws() const;
};

// A device that draws nothing and, while recording, keeps every call of the frame.
class FrameRecorder : public RecordingGraphics {
public:
    FrameRecorder(int width, int height, int capabilities);

    void StartFrame();
    // The frame recorded since StartFrame.
    FrameRecording TakeFrame();

    void End3D() override;
    void Set3D(braxGame::braxVector eye, braxGame::braxVector target, braxGame::braxVector up, float fov,
               bool depthTest) override;
    void Set2D(float right, float bottom) override;
    void SetModelMatrix(braxGame::Matrix4 model) override;
    bool SetTexture(int type, int unit, braxGame::Texture* texture) override;
    bool SetBuffer(braxGame::Buffer* buffer) override;
    bool SetIndexBuffer(braxGame::IndexBuffer* buffer) override;
    bool DrawText(const std::string& text, float x, float y, braxGame::braxVector colour, int alignment) override;
    bool Draw(int polygonType, int start, int count) override;
    bool DrawRect(braxGame::Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                  float vTop, float vBottom) override;

private:
    FrameRecording::Call& _Add(FrameRecording::Op op);
    int _Texture(braxGame::Texture* texture);
    int _BufferNow(braxGame::Buffer* buffer);
    int _IndexNow(braxGame::IndexBuffer* buffer);
    // A vertex or index buffer binding: the bind call waiting for the next draw to say what the
    // buffer holds, and the contents bound as of the last draw (-1: none or unknown).
    struct Binding {
        int pendingCall = -1;
        int id = -1;
    };
    void _Bind(Binding& binding, FrameRecording::Op op, bool some);
    // At a draw: the waiting bind call gets the contents, or a bind is added when they changed.
    void _Resolve(Binding& binding, FrameRecording::Op op, int id);

    bool recording = false;
    FrameRecording frame;
    std::map<braxGame::Texture*, int> textureIds;
    std::map<braxGame::Buffer*, int> bufferIds;       // latest contents of each
    std::map<braxGame::IndexBuffer*, int> indexIds;   // latest contents of each
    Binding vertices, indexes;
};

// A recorded frame made anew on a device: its resources made there once (the font handed to the
// device), then drawn as often as asked.
class FrameReplay {
public:
    FrameReplay(const FrameRecording& frame, braxGame::Graphics* device);
    ~FrameReplay();
    FrameReplay(const FrameReplay&) = delete;
    FrameReplay& operator=(const FrameReplay&) = delete;

    // Clear, every call, Present.
    void Draw();

private:
    const FrameRecording& frame;
    braxGame::Graphics* device;
    std::vector<std::unique_ptr<braxGame::Texture>> textures;
    std::vector<std::unique_ptr<braxGame::Buffer>> buffers;
    std::vector<std::unique_ptr<braxGame::IndexBuffer>> indices;
};

struct BenchView;

// One frame of the first level at a view, as the in-game task draws it on a device of this size
// and these capabilities, after some frames of warm-up; dataDir holds the Media folder. Empty
// (no calls) when the level could not be played.
FrameRecording RecordLevelFrame(const std::string& dataDir, int width, int height, int capabilities,
                                const BenchView& view, int warmup);
