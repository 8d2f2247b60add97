#pragma once
#include "engine/Math.h"
#include "engine/WakeSignal.h"
#include "pseudogl/PGLRasterizer.h"
#include "pseudogl/PGLSetUpQueue.h"
#include "pseudogl/PseudoGL.h"

#include <atomic>
#include <chrono>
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

// One worker of the renderer: for every draw it fills the rows that belong to it. When the
// pipelines share set-ups, triangles and quads are transformed, clipped and set up once, by
// whichever pipeline claims them; otherwise, and for sprites, every pipeline maps every
// primitive. Submit and Wait run on the caller's thread, which also runs a job itself when its
// worker is late; the rows drawn are the same either way.
class PGLPipeline {
public:
    static constexpr int ScratchTriangles = 10;

    PGLPipeline();
    ~PGLPipeline(); // stops and joins the worker; no job may be posted

    void SetPipelineCount(int count) { pipelineCount = count; }
    // The set-up queue of the renderer, and whether the pipelines fill triangles and quads from
    // it (otherwise each pipeline sets up every triangle itself).
    void SetSetUpQueue(PGLSetUpQueue* queue, bool share)
    {
        setUps = queue;
        shareSetUps = share;
    }
    void StartThread(int index);
    void Submit(const PGLRenderState& renderState, int kind, int start, int count);
    // Returns when the job is done; runs it on the calling thread when the worker has not
    // taken it by stealAt (a few microseconds after the submission without one).
    void Wait();
    void Wait(std::chrono::steady_clock::time_point stealAt);
    static constexpr std::chrono::microseconds StealAfter{2};
    // Runs the posted job here unless another thread has taken it; true when it ran here.
    bool TryRun();
    // Caller's thread, while no job is posted, with the set-up queue begun for this draw: sets
    // up every primitive into the queue and, when together they reach at most SmallDrawPixels,
    // fills all their rows here and returns true. Otherwise the set-ups wait in the queue for
    // the pipelines when they share them.
    bool DrawAloneIfSmall(const PGLRenderState& renderState, int kind, int start, int count);
    // Below this the hand-off to the workers costs more than the whole draw.
    static constexpr int SmallDrawPixels = 1024;

    // Primitive i of the job, on the thread that runs it: its rows of this pipeline.
    void DrawTriangle(int start, int i);
    void DrawQuad(int start, int i);
    void DrawSprite(int start, int i);

    // Near-plane clip in clip space (behind: z <= 0); writes 0, 1 or 2 triangles.
    static int ClipNearPlane(const PGLTriangle& triangle, PGLTriangle* output);

    // Geometry steps, public for the tests: vertex numbers in, triangles appended to output.
    int _TransformTriangle(const unsigned vertices[3], PGLTriangle* output);
    int _TransformQuad(const unsigned vertices[4], PGLTriangle* output);
    bool _TransformSprite(int start, int i, PGLSprite& sprite);
    void _SetState(const PGLRenderState& renderState) { state = renderState; }

private:
    friend void PipelineThread(PGLPipeline* pipeline, int index);
    void _RunJob();
    unsigned _FetchIndex(int position) const;
    void _FetchVertex(unsigned n, PGLTriangle& out, int slot) const;
    bool _WaitForWork(unsigned seen);
    void _FinishJob();
    // Fetches, transforms and clips triangle or quad i into the scratch list; returns the count.
    int _TransformPrimitive(int kind, int start, int i);
    // Fills this pipeline's rows of primitive i: set up here, or taken from the shared queue.
    void _FillPrimitive(int kind, int start, int i);
    // Claims and sets up the next primitives nobody has claimed; false when none are left.
    bool _SetUpClaimed(int kind, int start);

    PGLSetUpQueue* setUps = nullptr;
    bool shareSetUps = false;
    PGLTriangleSetUp setUp; // the triangle in hand when set-ups are not shared
    PGLRenderState state;
    PGLRasterizer rasterizer;
    int triangleCount = 0;
    PGLTriangle triangles[ScratchTriangles];
    int threadIndex = -1;
    int jobKind = 0;
    int jobStart = 0;
    int jobCount = 0;
    std::atomic<bool> running{true};
    std::thread thread;
    std::atomic<bool> work{false};
    int pipelineCount = 1;
    // A posted job is run by whichever thread claims it first: the worker, or the caller when
    // the worker is late. Either side spins briefly, then sleeps on its signal.
    std::atomic<bool> claimed{true};
    std::atomic<unsigned> generation{0};
    braxGame::WakeSignal posted;   // a job is posted, or the pipeline stops
    braxGame::WakeSignal finished; // the job is done
};

void PipelineThread(PGLPipeline* pipeline, int index);
