#include "pseudogl/PGLPipeline.h"

#include <chrono>
#include <emmintrin.h>

using braxGame::braxVector;

namespace {

braxVector _Transform(const braxGame::Matrix4& m, const braxVector& p)
{
    return braxVector(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w,
                      m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
                      m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w,
                      m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w);
}

// Element k of vertex n of an array, or the fallback when the array does not supply it.
inline float _Element(const PGLArray& array, unsigned n, int k, float fallback)
{
    if (!array.data || k >= array.components)
        return fallback;
    const char* base = reinterpret_cast<const char*>(array.data) + static_cast<size_t>(n) * array.stride;
    return reinterpret_cast<const float*>(base)[k];
}

// The cut point from inside vertex i to outside vertex o, written over slot `slot` of out
// (which keeps that slot's colour and the z and w of its texture coordinates).
void _CutPoint(const PGLTriangle& source, int i, int o, PGLTriangle& out, int slot)
{
    const braxVector& I = source.position[i];
    const braxVector& O = source.position[o];
    float t = 0.0f;
    if (I.z - O.z > 0.0f && I.z > 0.0f)
        t = I.z / (I.z - O.z);
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    braxVector& p = out.position[slot];
    p.x = I.x + (O.x - I.x) * t;
    p.y = I.y + (O.y - I.y) * t;
    p.z = 0.0f;
    p.w = I.w + (O.w - I.w) * t;
    braxVector& a = out.texCoord0[slot];
    a.x = source.texCoord0[i].x + (source.texCoord0[o].x - source.texCoord0[i].x) * t;
    a.y = source.texCoord0[i].y + (source.texCoord0[o].y - source.texCoord0[i].y) * t;
    braxVector& b = out.texCoord1[slot];
    b.x = source.texCoord1[i].x + (source.texCoord1[o].x - source.texCoord1[i].x) * t;
    b.y = source.texCoord1[i].y + (source.texCoord1[o].y - source.texCoord1[i].y) * t;
}

} // namespace

PGLTriangle::PGLTriangle()
{
    for (int v = 0; v < 3; ++v) {
        position[v] = braxVector(0, 0, 0, 1);
        colour[v] = braxVector(1, 1, 1, 1);
        texCoord0[v] = braxVector(0, 0, 0, 1);
        texCoord1[v] = braxVector(0, 0, 0, 1);
    }
}

PGLPipeline::PGLPipeline() = default;

PGLPipeline::~PGLPipeline()
{
    running.store(false);
    posted.Notify();
    if (thread.joinable())
        thread.join();
}

void PGLPipeline::StartThread(int index)
{
    work.store(false);
    // Stored before the thread starts: the caller's thread may run this pipeline's jobs too.
    threadIndex = index;
    thread = std::thread(PipelineThread, this, index);
}

void PGLPipeline::Submit(const PGLRenderState& renderState, int kind, int start, int count)
{
    jobKind = kind;
    jobStart = start;
    jobCount = count;
    state = renderState;
    rasterizer.SelectSpanRoutines(state);
    // Work first, then the claim: whoever claims the job clears work when it is done.
    work.store(true);
    claimed.store(false);
    generation.fetch_add(1);
    posted.Notify();
}

bool PGLPipeline::TryRun()
{
    if (claimed.exchange(true))
        return false;
    _RunJob();
    _FinishJob();
    return true;
}

void PGLPipeline::Wait()
{
    Wait(std::chrono::steady_clock::now() + StealAfter);
}

void PGLPipeline::Wait(std::chrono::steady_clock::time_point stealAt)
{
    auto done = [this] { return !work.load(std::memory_order_acquire); };
    // A worker that has not taken its job by then is asleep or off its core: do it here.
    while (!done() && std::chrono::steady_clock::now() < stealAt)
        _mm_pause();
    if (done() || TryRun())
        return;
    finished.Wait(done);
}

bool PGLPipeline::_WaitForWork(unsigned seen)
{
    posted.Wait([this, seen] {
        return generation.load(std::memory_order_acquire) != seen || !running.load(std::memory_order_relaxed);
    });
    return running.load();
}

void PGLPipeline::_FinishJob()
{
    work.store(false);
    finished.Notify();
}

void PGLPipeline::_RunJob()
{
    for (int i = 0; i < jobCount; ++i) {
        switch (jobKind) {
        case PGL_TRIANGLES: DrawTriangle(jobStart, i); break;
        case PGL_QUADS: DrawQuad(jobStart, i); break;
        case PGL_SPRITES: DrawSprite(jobStart, i); break;
        default: i = jobCount; break;
        }
    }
    jobKind = 0;
    jobStart = 0;
    jobCount = 0;
}

void PipelineThread(PGLPipeline* pipeline, int index)
{
    unsigned seen = pipeline->generation.load();
    while (pipeline->running.load()) {
        if (!pipeline->_WaitForWork(seen))
            break;
        seen = pipeline->generation.load();
        pipeline->TryRun();
    }
}

unsigned PGLPipeline::_FetchIndex(int position) const
{
    if (!state.indexData)
        return static_cast<unsigned>(position);
    if (state.indexType == PGL_INDEX_32)
        return static_cast<const uint32_t*>(state.indexData)[position];
    return static_cast<const uint16_t*>(state.indexData)[position];
}

void PGLPipeline::_FetchVertex(unsigned n, PGLTriangle& out, int slot) const
{
    const PGLArray& p = state.positionArray;
    out.position[slot] = braxVector(_Element(p, n, 0, 0.0f), _Element(p, n, 1, 0.0f), _Element(p, n, 2, 0.0f),
                                    _Element(p, n, 3, 1.0f));
    const PGLArray& c = state.colourArray;
    out.colour[slot] = braxVector(_Element(c, n, 0, 1.0f), _Element(c, n, 1, 1.0f), _Element(c, n, 2, 1.0f),
                                  _Element(c, n, 3, 1.0f));
    out.texCoord0[slot].x = _Element(state.texCoordArrays[0], n, 0, 0.0f);
    out.texCoord0[slot].y = _Element(state.texCoordArrays[0], n, 1, 0.0f);
    out.texCoord1[slot].x = _Element(state.texCoordArrays[1], n, 0, 0.0f);
    out.texCoord1[slot].y = _Element(state.texCoordArrays[1], n, 1, 0.0f);
}

int PGLPipeline::ClipNearPlane(const PGLTriangle& triangle, PGLTriangle* output)
{
    const bool behind[3] = {triangle.position[0].z <= 0.0f, triangle.position[1].z <= 0.0f,
                            triangle.position[2].z <= 0.0f};
    const int behindCount = behind[0] + behind[1] + behind[2];
    if (behindCount == 0) {
        output[0] = triangle;
        return 1;
    }
    if (behindCount == 3)
        return 0;
    if (behindCount == 1) {
        const int h = behind[0] ? 0 : (behind[1] ? 1 : 2);
        const int l = (h + 1) % 3;
        const int m = (h + 2) % 3;
        output[0] = triangle;
        _CutPoint(triangle, l, h, output[0], h);
        output[1] = triangle;
        _CutPoint(triangle, m, h, output[1], h);
        output[1].position[l] = output[0].position[h];
        output[1].texCoord0[l] = output[0].texCoord0[h];
        output[1].texCoord1[l] = output[0].texCoord1[h];
        return 2;
    }
    const int inside = !behind[0] ? 0 : (behind[1] ? 2 : 1);
    output[0] = triangle;
    for (int slot = 0; slot < 3; ++slot)
        if (slot != inside)
            _CutPoint(triangle, inside, slot, output[0], slot);
    return 1;
}

int PGLPipeline::_TransformTriangle(const unsigned vertices[3], PGLTriangle* output)
{
    PGLTriangle triangle;
    for (int v = 0; v < 3; ++v) {
        _FetchVertex(vertices[v], triangle, v);
        triangle.position[v] = _Transform(state.modelViewProjection, triangle.position[v]);
    }
    const int added = ClipNearPlane(triangle, output);
    for (int t = 0; t < added; ++t)
        for (braxVector& p : output[t].position) {
            const float r = 1.0f / p.w;
            p.x *= r;
            p.y *= r;
            p.z *= r;
            p.w = r;
        }
    return added;
}

int PGLPipeline::_TransformQuad(const unsigned vertices[4], PGLTriangle* output)
{
    const unsigned first[3] = {vertices[0], vertices[1], vertices[2]};
    const unsigned second[3] = {vertices[2], vertices[3], vertices[0]};
    const int added = _TransformTriangle(first, output);
    return added + _TransformTriangle(second, output + added);
}

int PGLPipeline::_TransformPrimitive(int kind, int start, int i)
{
    if (kind == PGL_QUADS) {
        const int base = start + 4 * i;
        const unsigned vertices[4] = {_FetchIndex(base), _FetchIndex(base + 1), _FetchIndex(base + 2),
                                      _FetchIndex(base + 3)};
        return _TransformQuad(vertices, triangles);
    }
    const int base = start + 3 * i;
    const unsigned vertices[3] = {_FetchIndex(base), _FetchIndex(base + 1), _FetchIndex(base + 2)};
    return _TransformTriangle(vertices, triangles);
}

void PGLPipeline::DrawTriangle(int start, int i)
{
    _FillPrimitive(PGL_TRIANGLES, start, i);
}

void PGLPipeline::DrawQuad(int start, int i)
{
    _FillPrimitive(PGL_QUADS, start, i);
}

void PGLPipeline::_FillPrimitive(int kind, int start, int i)
{
    if (!shareSetUps) {
        triangleCount = _TransformPrimitive(kind, start, i);
        for (int t = 0; t < triangleCount; ++t)
            if (rasterizer.SetUpTriangle(triangles[t], setUp, threadIndex, pipelineCount))
                rasterizer.FillTriangle(setUp, threadIndex, pipelineCount);
        triangleCount = 0;
        return;
    }
    for (int spins = 0; !setUps->IsReady(i); ++spins) {
        // Nothing left to claim: another pipeline is setting this primitive up right now.
        if (!_SetUpClaimed(kind, start)) {
            _mm_pause();
            if (spins > 256)
                std::this_thread::yield();
        }
    }
    const PGLTriangleSetUp* shared = setUps->TrianglesOf(i);
    for (int t = 0, count = setUps->CountOf(i); t < count; ++t)
        rasterizer.FillTriangle(shared[t], threadIndex, pipelineCount);
}

bool PGLPipeline::DrawAloneIfSmall(const PGLRenderState& renderState, int kind, int start, int count)
{
    state = renderState;
    rasterizer.SelectSpanRoutines(state);
    while (_SetUpClaimed(kind, start)) {
    }
    float pixels = 0;
    for (int i = 0; i < count; ++i) {
        const PGLTriangleSetUp* shared = setUps->TrianglesOf(i);
        for (int t = 0, n = setUps->CountOf(i); t < n; ++t)
            pixels += shared[t].BoundingPixels();
    }
    if (!(pixels <= static_cast<float>(SmallDrawPixels)))
        return false;
    for (int i = 0; i < count; ++i) {
        const PGLTriangleSetUp* shared = setUps->TrianglesOf(i);
        for (int t = 0, n = setUps->CountOf(i); t < n; ++t)
            rasterizer.FillTriangle(shared[t], 0, 1);
    }
    return true;
}

bool PGLPipeline::_SetUpClaimed(int kind, int start)
{
    int first = 0, end = 0;
    if (!setUps->Claim(first, end))
        return false;
    for (int i = first; i < end; ++i) {
        triangleCount = _TransformPrimitive(kind, start, i);
        PGLTriangleSetUp* shared = setUps->TrianglesOf(i);
        int count = 0;
        for (int t = 0; t < triangleCount; ++t)
            if (rasterizer.SetUpTriangle(triangles[t], shared[count]))
                ++count;
        triangleCount = 0;
        setUps->Publish(i, count);
    }
    return true;
}

bool PGLPipeline::_TransformSprite(int start, int i, PGLSprite& sprite)
{
    const unsigned n = static_cast<unsigned>(start + i);
    PGLTriangle vertex;
    _FetchVertex(n, vertex, 0);
    const braxVector clip = _Transform(state.modelViewProjection, vertex.position[0]);
    if (!(clip.z > 0.0f))
        return false;
    if (state.spriteSizeArray.data) {
        sprite.size.x = _Element(state.spriteSizeArray, n, 0, 1.0f);
        sprite.size.y = _Element(state.spriteSizeArray, n, 1, 1.0f);
    }
    if (state.spriteOffsetArray.data) {
        sprite.offset.x = _Element(state.spriteOffsetArray, n, 0, 0.0f);
        sprite.offset.y = _Element(state.spriteOffsetArray, n, 1, 0.0f);
    }
    sprite.colour = vertex.colour[0];
    braxVector* rects[2] = {&sprite.texRect0, &sprite.texRect1};
    for (int unit = 0; unit < 2; ++unit) {
        const PGLArray& a = state.texCoordArrays[unit];
        if (a.data)
            *rects[unit] = braxVector(_Element(a, n, 0, 0.0f), _Element(a, n, 1, 0.0f), _Element(a, n, 2, 1.0f),
                                      _Element(a, n, 3, 1.0f));
    }
    const float r = 1.0f / clip.w;
    sprite.position = braxVector(clip.x * r, clip.y * r, clip.z * r, r);
    sprite.size.x *= r;
    sprite.size.y *= r;
    sprite.offset.x *= r;
    sprite.offset.y *= r;
    return true;
}

void PGLPipeline::DrawSprite(int start, int i)
{
    PGLSprite sprite;
    if (_TransformSprite(start, i, sprite))
        rasterizer.RasterizeSprite(sprite, threadIndex, pipelineCount);
}
