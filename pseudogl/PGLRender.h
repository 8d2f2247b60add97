#pragma once
#include "pseudogl/PseudoGL.h"

#include "pseudogl/PGLPipeline.h"

#include <cstdint>
#include <memory>
#include <vector>

class PGLCommandQueue;
class PGLSetUpQueue;

// The rasterizer: render state, depth buffer (and colour buffer when the caller gives none)
// and up to eight pipeline workers that share every draw by scanline.
//
// Draws and clears are recorded with a copy of the render state and run by the pipelines while
// the caller goes on; the picture is the same as if each had run at once. Finish waits for them;
// every call that reads or copies the buffers finishes first. Vertex, index and texture data are
// read in place until then: the caller keeps them unchanged, or hands over a copy made with
// KeepUntilDrawn.
class PGLRender : public PseudoGL {
public:
    static constexpr int MaxPipelines = 8;
    // From this many pipelines on, each triangle is set up once and shared: with fewer, reading
    // another core's set-up costs more than repeating it.
    static constexpr int SharedSetUpFrom = 2;
    // Slots of rows per pipeline when set-ups are shared (one otherwise). A pipeline that loses
    // its CPU holds up the one slot in its hands until it runs again: with several per pipeline
    // that is a small part of the frame, and the others share the rest.
    static constexpr int SlotsPerPipeline = 4;
    // Draws of at most this many primitives are set up on the caller's thread as they are
    // recorded, so that only the slots they reach look at them, and are handed over in batches.
    static constexpr int SmallDraw = 8;
    // Commands the caller waits for when the ring of commands is full.
    static constexpr int RoomMadeAtOnce = PGLCommandQueue::Capacity / 16;
    // Bytes KeepUntilDrawn holds before it finishes the recorded draws to let them go.
    static constexpr size_t KeepLimit = 8u << 20;
    // KeepUntilDrawn copies into blocks of this size, reused from frame to frame.
    static constexpr size_t KeptBlockBytes = 64u << 10;

    // colourBuffer: width x height pixels the caller keeps, or null for an owned one.
    // pipelineCount 0 takes the hardware thread count (capped at 8, at least 1).
    PGLRender(int width, int height, uint32_t* colourBuffer, int pipelineCount = 0);
    ~PGLRender() override;

    void Clear(bool colour, bool depth) override;
    void CopyColourBuffer(uint32_t* destination, int width, int height, int pitch) override;
    void MergeByDepth(PseudoGL* other) override;
    void CopyState(PseudoGL* other) override;
    PseudoGLTexture2D* CreateTexture(int width, int height, const void* data, int bitsPerPixel) override;
    int SetArray(int kind, const float* data, int stride, int components) override;
    int SetIndexArray(int type, const void* data, int bytesPerIndex) override;
    int SetMatrix(int which, braxGame::Matrix4 matrix) override;
    int SetTexture(int unit, PseudoGLTexture2D* texture) override;
    int SetState(int state, int value) override;
    int Draw(int kind, int start, int count) override;
    // Returns when every recorded draw and clear is done.
    void Finish();
    // Commands recorded so far: a draw recorded now is done once IsDrawn(Recorded()) holds.
    uint64_t Recorded() const;
    // Whether the first upTo recorded commands were run by every pipeline (and no pipeline
    // reads what they use any more).
    bool IsDrawn(uint64_t upTo);
    // Returns when the first upTo recorded commands are done (later ones may still run).
    void WaitUntilDrawn(uint64_t upTo);
    // How often the caller asked to wait for the pipelines (Finish or WaitUntilDrawn), whether
    // or not they were done already.
    uint64_t WaitRequests() const { return waitRequests; }
    // A copy of bytes of data that stays unchanged until the draws recorded before the next
    // Finish are done.
    const void* KeepUntilDrawn(const void* data, size_t bytes);
    uint32_t* GetColourBuffer() override
    {
        Finish();
        return state.colourBuffer;
    }
    size_t GetColourBufferSize() override { return BufferBytes(state.width, state.height); }
    uint32_t* GetDepthBuffer() override
    {
        Finish();
        return state.depthBuffer;
    }
    size_t GetDepthBufferSize() override { return BufferBytes(state.width, state.height); }
    int GetWidth() override { return state.width; }
    int GetHeight() override { return state.height; }
    int GetPitch() override { return state.pitch; }
    void SetPitch(int pixels) override { state.pitch = pixels; }

    int GetPipelineCount() const { return pipelineCount; }
    const PGLRenderState& GetState() const { return state; }

    // Bytes of a buffer of width x height words (more than an int holds from 2^29 words on).
    static size_t BufferBytes(int width, int height)
    {
        return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
    // Pipelines for a reported hardware thread count: at most 8, at least 1 (a report of 0
    // means the count is unknown, not that there is nothing to draw with).
    static int PipelineCountFor(unsigned hardwareThreads);

private:
    // Returns when every slot has run the commands before sequence, and their set-ups are all
    // made, running free slots itself.
    void _RunUntil(uint64_t sequence);
    // Waits for room in the command ring.
    void _MakeRoomForCommand();
    // Whether the ring of set-ups has chunkCount chunks free, as far as setUpTail tells.
    bool _HasChunks(int chunkCount);

    // Moves setUpTail up to upTo (commands all slots have run) past commands whose set-ups are
    // all made; with wait, waits for those still being made, else stops at the first.
    void _ReleaseSetUps(uint64_t upTo, bool wait);
    // Waits until chunkCount chunks of set-ups are free.
    void _WaitForChunks(int chunkCount);
    // The next command, a draw with the current state.
    PGLCommand& _NextDraw(int kind, int start, int count);
    // Records a draw for the pipelines to set up and fill; chunkCount chunks of shared set-ups of
    // perChunk primitives each, or none.
    void _Record(int kind, int start, int count, int chunkCount, int perChunk);
    // Records a small draw set up here, into the chunk of the small draws recorded just before
    // it while it has room for mostSetUps more, else into a new chunk.
    void _RecordSetUp(int kind, int start, int count, int mostSetUps);

    PGLRenderState state;
    int pipelineCount = 0;
    int slotCount = 0;
    std::unique_ptr<PGLCommandQueue> commands;
    std::unique_ptr<PGLSetUpQueue> setUps;
    bool sharedSetUps = false; // the pipelines fill triangles from the queue's set-ups
    uint64_t chunkHead = 0;    // the next chunk of set-ups to hand out
    // Set-ups made in chunk chunkHead - 1 by the small draws recorded last; full when the last
    // command was anything else.
    int smallFill = PGLSetUpQueue::ChunkSetUps;
    uint64_t setUpTail = 0;    // commands before it are run and have no set-up being made
    PGLPipeline recorder;      // sets up small draws on the caller's thread; has no thread
    // KeepUntilDrawn's copies, in blocks kept from frame to frame: [0, keptBlock) are full, the
    // copies in keptBlock end at keptOffset.
    std::vector<std::vector<char>> keptBlocks;
    size_t keptBlock = 0, keptOffset = 0, keptBytes = 0;
    uint64_t waitRequests = 0;
    std::unique_ptr<PGLPipeline> pipelines[MaxPipelines];
};
