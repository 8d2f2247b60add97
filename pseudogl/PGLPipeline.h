#pragma once
#include "engine/Math.h"
#include "pseudogl/PGLCommandQueue.h"
#include "pseudogl/PGLRasterizer.h"
#include "pseudogl/PGLSetUpQueue.h"
#include "pseudogl/PseudoGL.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// One triangle ready for rasterization (positions divided by w, w replaced by 1/w).
struct PGLTriangle {
    braxGame::braxVector position[3];
    braxGame::braxVector colour[3];
    braxGame::braxVector texCoord0[3];
    braxGame::braxVector texCoord1[3];
    PGLTriangle();
};

// One sprite ready for rasterization.
struct PGLSprite {
    braxGame::braxVector position{0, 0, 0, 1};
    braxGame::braxVector colour{1, 1, 1, 1};
    braxGame::braxVector texRect0{0, 0, 1, 1}; // u0, v0, u1, v1
    braxGame::braxVector texRect1{0, 0, 1, 1};
    braxGame::braxVector size{1, 1, 0, 0};
    braxGame::braxVector offset{0, 0, 0, 1};
};

// One worker of the renderer: it runs every recorded command (PGLCommandQueue) in order for the
// rows that belong to it, at its own pace. When the pipelines share set-ups, triangles and quads
// are transformed, clipped and set up once, by whichever pipeline claims their chunk, and each
// pipeline fills only the set-ups binned to its rows; otherwise, and for sprites, every pipeline
// maps every primitive and skips those without its rows. The rows drawn are the same either way.
class PGLPipeline {
public:
    static constexpr int ScratchTriangles = 10;
    // A chunk takes a few microseconds to set up: waiting longer for it means that the pipeline
    // setting it up was descheduled, and the set-ups are made again by the waiting one.
    static constexpr std::chrono::microseconds ChunkPatience{30};

    PGLPipeline();
    ~PGLPipeline(); // stops and joins the worker; every command must have been run

    // Pipelines of the renderer: pipeline k is at home in the slots k, k + count, ...
    void SetPipelineCount(int count) { pipelineCount = count; }
    // Slots the rows are dealt to (PGLCommandQueue); 1 at construction.
    void SetSlotCount(int count) { slotCount = count; }
    // The renderer's queues, and whether the pipelines fill triangles and quads from shared
    // set-ups (otherwise each pipeline sets up every triangle itself).
    void SetQueues(PGLCommandQueue* commandQueue, PGLSetUpQueue* setUpQueue, bool share)
    {
        commands = commandQueue;
        setUps = setUpQueue;
        shareSetUps = share;
    }
    void StartThread(int index);
    // Holds the slot when it is free and runs its commands until it has none left before
    // until; false when it ran none. Any thread may run any slot through its own pipeline.
    // Stopping short of the slot's work, it wakes a pipeline for the rest.
    bool RunSlot(int slot, uint64_t until = UINT64_MAX);
    // Runs the commands of the slot this thread holds (TryHold) that come before until, then
    // lets the slot go; false when it ran none.
    bool RunHeld(int slot, uint64_t until);
    // One command for the rows of the slot in hand.
    void Run(PGLCommand& command);
    // Sets up chunk j of a draw into the set-up queue and publishes it (any thread that holds
    // the claim to it).
    void SetUpChunk(PGLCommand& command, int j);
    // Sets up a small draw as it is recorded, at its firstSetUp of its chunk (room for every
    // primitive's triangles), and counts them in setUpCount; returns the slots they reach.
    uint32_t SetUpAhead(PGLCommand& command);

    void DrawSprite(int start, int i);

    // Near-plane clip in clip space (behind: z <= 0); writes 0, 1 or 2 triangles.
    static int ClipNearPlane(const PGLTriangle& triangle, PGLTriangle* output);

    // Geometry steps, public for the tests: vertex numbers in, triangles appended to output.
    int _TransformTriangle(const unsigned vertices[3], PGLTriangle* output);
    int _TransformQuad(const unsigned vertices[4], PGLTriangle* output);
    bool _TransformSprite(int start, int i, PGLSprite& sprite);
    // The state must outlive its use.
    void _SetState(const PGLRenderState& renderState) { state = &renderState; }

private:
    friend void PipelineThread(PGLPipeline* pipeline, int index);
    unsigned _FetchIndex(int position) const;
    void _FetchVertex(unsigned n, PGLTriangle& out, int slot) const;
    // Fetches, transforms and clips triangle or quad i into the scratch list; returns the count.
    int _TransformPrimitive(int kind, int start, int i);
    // Sets up primitive i here and fills this pipeline's rows of it.
    void _FillPrimitive(int kind, int start, int i);
    // Fills this pipeline's rows of a draw's shared set-ups, setting up chunks nobody claimed.
    void _FillSharedSetUps(PGLCommand& command);
    // Fills this pipeline's rows of set-ups [first, first + count) of the chunk.
    void _FillSetUps(uint64_t chunk, int first, int count);
    // Sets up primitives [first, end) of the command into out and the slots each reaches into
    // owners; returns how many it made and adds their slots to reach.
    int _SetUpPrimitives(PGLCommand& command, int first, int end, PGLTriangleSetUp* out, uint32_t* owners,
                         uint32_t& reach);
    // Waits for another pipeline's set-ups of the chunk, setting up unclaimed ones meanwhile;
    // false when they take longer than ChunkPatience.
    bool _AwaitChunk(PGLCommand& command, uint64_t chunk);
    // Claims and sets up the next chunk of the draw nobody has claimed; false when none is left.
    bool _SetUpClaimed(PGLCommand& command);
    // Width words of each of this pipeline's rows of the buffers.
    void _Clear(bool colour, bool depth);

    PGLCommandQueue* commands = nullptr;
    PGLSetUpQueue* setUps = nullptr;
    bool shareSetUps = false;
    PGLTriangleSetUp setUp; // the triangle in hand when set-ups are not shared
    const PGLRenderState* state = nullptr; // the command's
    PGLRasterizer rasterizer;
    int triangleCount = 0;
    PGLTriangle triangles[ScratchTriangles];
    int threadIndex = 0; // the slot in hand: its rows are the ones filled
    int pipelineCount = 1;
    int slotCount = 1;
    std::atomic<bool> running{true};
    std::thread thread;
};

void PipelineThread(PGLPipeline* pipeline, int index);
