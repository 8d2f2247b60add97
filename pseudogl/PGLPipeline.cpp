/*
 * A rendering worker thread and the geometry it runs. PipelineThread waits on the command queue,
 * holds slots (its home ones first) and, through RunHeld, runs every command that reaches a slot,
 * in order, for that slot's rows. Each command does one of three things. A clear memsets the owned
 * rows. A sprite draw maps one vertex per sprite to a screen rectangle. A triangle or quad draw
 * takes each primitive through index fetch, model-view-projection transform, near-plane clip and
 * division by w; then it either sets the triangle up and fills it here, or fills set-ups that the
 * draw shares in the set-up queue. Run and _SetUpPrimitives point state at the command's render
 * state, and every fetch and transform after them reads it.
 */
#include "pseudogl/PGLPipeline.h"

#include <chrono>
#include <cstring>
#include <emmintrin.h>

using braxGame::braxVector;

namespace {

// Row-major: output component r is row r of m (elements 4r to 4r+3) times p, so a translation in
// m[3], m[7] and m[11] is added scaled by p.w.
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
    // With no array, or a component the array lacks, the fallback is used. A two-component
    // position array therefore gives z 0 and w 1.
    if (!array.data || k >= array.components)
        return fallback;
    // The stride is in bytes. The product is taken in size_t so that a large n times stride cannot
    // overflow int.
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
    // The cut point lies exactly on the plane. The colour is not interpolated, so the slot keeps
    // the colour of the vertex it replaces.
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
    // Default vertex: at the origin with w 1, white, and texture coordinates (0, 0, 0, 1).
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
    // running is cleared before the wake, so a worker woken in WaitForWork sees false and leaves
    // its loop before the join.
    running.store(false);
    if (commands)
        commands->WakeAll();
    if (thread.joinable())
        thread.join();
}

void PGLPipeline::StartThread(int index)
{
    threadIndex = index;
    thread = std::thread(PipelineThread, this, index);
}

// Each wake runs at most one slot that had work, then waits again. Home slots are index, index +
// stride, and so on; the others are tried round from index + 1. For example, with 8 slots and 3
// pipelines, pipeline 1's home slots are 1, 4 and 7, and it then tries 2, 3, 5, 6 and 0.
void PipelineThread(PGLPipeline* pipeline, int index)
{
    PGLCommandQueue& commands = *pipeline->commands;
    const int slots = commands.SlotCount();
    const int stride = pipeline->pipelineCount;
    while (commands.WaitForWork(pipeline->running)) {
        // The home slots first (their rows are in this core's cache), then any other one left
        // behind, after which the home slots are looked at again.
        bool ran = false;
        for (int slot = index; slot < slots && !ran; slot += stride)
            ran = pipeline->RunSlot(slot);
        for (int k = 1; k < slots && !ran; ++k) {
            const int slot = (index + k) % slots;
            if (slot % stride != index)
                ran = pipeline->RunSlot(slot);
        }
    }
}

bool PGLPipeline::RunSlot(int slot, uint64_t until)
{
    // The loop repeats because commands can be handed over after RunHeld read HandedOver but
    // before it released the slot. The checks are cheapest first, and TryHold settles which of two
    // racing threads wins.
    bool ran = false;
    // Commands handed over while the slot was being released are run by whoever holds it next.
    while (commands->RanOf(slot) < until && commands->IsFree(slot) && commands->TryHold(slot))
        ran = RunHeld(slot, until) || ran;
    // Run only up to what the caller waits for: a pipeline takes the rest.
    if (until != UINT64_MAX && commands->IsFree(slot))
        commands->WakeOne();
    return ran;
}

bool PGLPipeline::RunHeld(int slot, uint64_t until)
{
    bool ran = false;
    // Run, _Clear and the fills draw the rows of threadIndex, so it must name the held slot before
    // any command runs.
    threadIndex = slot;
    // Read under the hold: the last holder may have run past until since this thread looked, and
    // a slot's progress never goes back (its commands would run twice, after the caller had let
    // their entries and set-ups be reused). Only holders store it, each at least what it read.
    uint64_t next = commands->RanOf(slot);
    const uint64_t handedOver = commands->HandedOver();
    // end is capped at until, but never drops below next. A holder behind until that finds the
    // slot already past it only stores next back, unchanged.
    uint64_t end = handedOver < until ? handedOver : until;
    if (end < next)
        end = next;
    // Entries older than the ring were reused: the slot ran those of them that reached it.
    if (end > PGLCommandQueue::Capacity && next < end - PGLCommandQueue::Capacity)
        next = end - PGLCommandQueue::Capacity;
    for (; next < end; ++next)
        if (commands->Reaches(next, slot)) {
            Run(commands->At(next));
            // Progress is published after each command, so a caller waiting for an early sequence
            // need not wait for the rest of the batch.
            commands->Ran(slot, next + 1);
            ran = true;
        }
    // This also counts the commands that did not reach the slot, as passed over. The release comes
    // last, after all progress is stored.
    commands->Ran(slot, end);
    commands->Release(slot);
    return ran;
}

void PGLPipeline::Run(PGLCommand& command)
{
    // A clear uses only the state's buffers and sizes. Draws also select span routines from it,
    // and kinds other than triangles, quads and sprites draw nothing.
    state = &command.state;
    if (command.type == PGLCommand::CLEAR) {
        _Clear(command.colour, command.depth);
        return;
    }
    rasterizer.SelectSpanRoutines(command.state);
    switch (command.kind) {
    case PGL_TRIANGLES:
    case PGL_QUADS:
        if (command.setUpAhead)
            _FillSetUps(command.firstChunk, command.firstSetUp, command.setUpCount);
        else if (shareSetUps)
            _FillSharedSetUps(command);
        else
            for (int i = 0; i < command.count; ++i)
                _FillPrimitive(command.kind, command.start, i);
        break;
    case PGL_SPRITES:
        for (int i = 0; i < command.count; ++i)
            DrawSprite(command.start, i);
        break;
    default:
        break;
    }
}

void PGLPipeline::_Clear(bool colour, bool depth)
{
    // width words of each owned row: colour rows are pitch words apart, depth rows width.
    const size_t width = static_cast<size_t>(state->width);
    const size_t pitch = static_cast<size_t>(state->pitch);
    const size_t bytes = width * 4;
    for (int y = 0; y < state->height; ++y) {
        // A row the slot does not own moves y to the last row of its band, so the ++y lands on the
        // next band. If BandRows were 8, y 10 would become 15 and the next row tried would be 16.
        if (!(PGLRasterizer::RowOwners(y, y + 1, slotCount) >> threadIndex & 1u)) {
            y = (y / PGLRasterizer::BandRows + 1) * PGLRasterizer::BandRows - 1;
            continue;
        }
        // Each buffer word is 4 bytes. Colour is set to 0 and depth to all 0xFF bytes. Colour rows
        // are pitch words apart and depth rows width words apart.
        if (colour)
            std::memset(state->colourBuffer + pitch * y, 0, bytes);
        if (depth)
            std::memset(state->depthBuffer + width * y, 0xFF, bytes);
    }
}

unsigned PGLPipeline::_FetchIndex(int position) const
{
    // Without index data, primitives read vertices in order. Otherwise indices are 32-bit for
    // PGL_INDEX_32 and 16-bit for anything else.
    if (!state->indexData)
        return static_cast<unsigned>(position);
    if (state->indexType == PGL_INDEX_32)
        return static_cast<const uint32_t*>(state->indexData)[position];
    return static_cast<const uint16_t*>(state->indexData)[position];
}

void PGLPipeline::_FetchVertex(unsigned n, PGLTriangle& out, int slot) const
{
    const PGLArray& p = state->positionArray;
    out.position[slot] = braxVector(_Element(p, n, 0, 0.0f), _Element(p, n, 1, 0.0f), _Element(p, n, 2, 0.0f),
                                    _Element(p, n, 3, 1.0f));
    const PGLArray& c = state->colourArray;
    out.colour[slot] = braxVector(_Element(c, n, 0, 1.0f), _Element(c, n, 1, 1.0f), _Element(c, n, 2, 1.0f),
                                  _Element(c, n, 3, 1.0f));
    // Only u and v are read from the texture-coordinate arrays; z and w are fixed at 0 and 1.
    out.texCoord0[slot] =
        braxVector(_Element(state->texCoordArrays[0], n, 0, 0.0f), _Element(state->texCoordArrays[0], n, 1, 0.0f), 0, 1);
    out.texCoord1[slot] =
        braxVector(_Element(state->texCoordArrays[1], n, 0, 0.0f), _Element(state->texCoordArrays[1], n, 1, 0.0f), 0, 1);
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
    // With one vertex h behind, l and m are the next two in cyclic order. output[0] is (l, m, cut
    // l to h) and output[1] is (cut l to h, m, cut m to h). Slot order is kept, so both triangles
    // keep the original winding.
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
    // Two vertices are behind here. inside is the one that is not: 0 when vertex 0 is in front,
    // otherwise 2 if vertex 1 is behind, else 1.
    const int inside = !behind[0] ? 0 : (behind[1] ? 2 : 1);
    output[0] = triangle;
    for (int slot = 0; slot < 3; ++slot)
        if (slot != inside)
            _CutPoint(triangle, inside, slot, output[0], slot);
    return 1;
}

int PGLPipeline::_TransformTriangle(const unsigned vertices[3], PGLTriangle* output)
{
    // Fetched straight into the output: most triangles lie wholly in front of the near plane.
    PGLTriangle& fetched = output[0];
    for (int v = 0; v < 3; ++v) {
        _FetchVertex(vertices[v], fetched, v);
        fetched.position[v] = _Transform(state->modelViewProjection, fetched.position[v]);
    }
    int added = 1;
    if (fetched.position[0].z <= 0.0f || fetched.position[1].z <= 0.0f || fetched.position[2].z <= 0.0f) {
        // The triangle is copied first because ClipNearPlane writes output[0], which is the
        // triangle it reads. Output needs room for two triangles.
        const PGLTriangle triangle = fetched;
        added = ClipNearPlane(triangle, output);
    }
    // Perspective divide: x, y and z are divided by w, and w becomes 1/w, the form PGLTriangle
    // expects.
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
    // The quad is split along its 0 to 2 diagonal into (0, 1, 2) and (2, 3, 0). After clipping
    // that is at most four triangles, within ScratchTriangles.
    const unsigned second[3] = {vertices[2], vertices[3], vertices[0]};
    const int added = _TransformTriangle(first, output);
    return added + _TransformTriangle(second, output + added);
}

int PGLPipeline::_TransformPrimitive(int kind, int start, int i)
{
    if (kind == PGL_QUADS) {
        // Quads take four index positions each and triangles three: start 6 and quad i 2 read
        // positions 14 to 17.
        const int base = start + 4 * i;
        const unsigned vertices[4] = {_FetchIndex(base), _FetchIndex(base + 1), _FetchIndex(base + 2),
                                      _FetchIndex(base + 3)};
        return _TransformQuad(vertices, triangles);
    }
    const int base = start + 3 * i;
    const unsigned vertices[3] = {_FetchIndex(base), _FetchIndex(base + 1), _FetchIndex(base + 2)};
    return _TransformTriangle(vertices, triangles);
}

void PGLPipeline::_FillPrimitive(int kind, int start, int i)
{
    triangleCount = _TransformPrimitive(kind, start, i);
    for (int t = 0; t < triangleCount; ++t)
        if (rasterizer.SetUpTriangle(triangles[t], setUp, threadIndex, slotCount))
            rasterizer.FillTriangle(setUp, threadIndex, slotCount);
    triangleCount = 0;
}

void PGLPipeline::_FillSharedSetUps(PGLCommand& command)
{
    // Chunk j holds primitives [j * primitivesPerChunk, up to count). For example, count 100 and
    // 32 per chunk make chunk 3 hold primitives 96 to 99.
    for (int j = 0; j < command.chunkCount; ++j) {
        const uint64_t chunk = command.firstChunk + static_cast<uint64_t>(j);
        if (!_AwaitChunk(command, chunk)) {
            // The pipeline setting it up has lost its CPU: the same set-ups, made here.
            const int first = j * command.primitivesPerChunk;
            const int end = first + command.primitivesPerChunk < command.count ? first + command.primitivesPerChunk
                                                                               : command.count;
            for (int i = first; i < end; ++i)
                _FillPrimitive(command.kind, command.start, i);
            continue;
        }
        // Fills every set-up the chunk published, through the owner masks.
        _FillSetUps(chunk, 0, setUps->CountOf(chunk));
    }
}

void PGLPipeline::_FillSetUps(uint64_t chunk, int first, int count)
{
    // owners[t] holds the slots set-up t reaches, so a set-up without this slot's bit is skipped
    // without reading its geometry.
    const uint32_t own = 1u << threadIndex;
    const PGLTriangleSetUp* shared = setUps->SetUpsOf(chunk);
    const uint32_t* owners = setUps->OwnersOf(chunk);
    for (int t = first; t < first + count; ++t)
        if (owners[t] & own)
            rasterizer.FillTriangle(shared[t], threadIndex, slotCount);
}

bool PGLPipeline::_AwaitChunk(PGLCommand& command, uint64_t chunk)
{
    // Mostly ready: every slot of every draw asks, and a clock read costs more than the check.
    if (setUps->IsReady(chunk))
        return true;
    const auto until = std::chrono::steady_clock::now() + ChunkPatience;
    // While it waits, it sets up other chunks of the same draw. Because until is fixed, time spent
    // on them counts toward the patience, and the clock is checked only after a pause round.
    while (!setUps->IsReady(chunk)) {
        // Nothing left to claim: another pipeline is setting this chunk up right now.
        if (_SetUpClaimed(command))
            continue;
        for (int i = 0; i < 64; ++i)
            _mm_pause();
        if (std::chrono::steady_clock::now() > until)
            return false;
    }
    return true;
}

bool PGLPipeline::_SetUpClaimed(PGLCommand& command)
{
    // The relaxed read avoids a fetch_add on the counter every pipeline shares once all chunks are
    // claimed. The fetch_add gives each j to exactly one thread, and a j at or past chunkCount
    // means others took the last ones.
    if (command.nextChunk.load(std::memory_order_relaxed) >= command.chunkCount)
        return false;
    const int j = command.nextChunk.fetch_add(1, std::memory_order_relaxed);
    if (j >= command.chunkCount)
        return false;
    SetUpChunk(command, j);
    return true;
}

void PGLPipeline::SetUpChunk(PGLCommand& command, int j)
{
    const uint64_t chunk = command.firstChunk + static_cast<uint64_t>(j);
    const int first = j * command.primitivesPerChunk;
    const int end = first + command.primitivesPerChunk < command.count ? first + command.primitivesPerChunk
                                                                       : command.count;
    uint32_t reach = 0;
    const int count = _SetUpPrimitives(command, first, end, setUps->SetUpsOf(chunk), setUps->OwnersOf(chunk), reach);
    // The set-ups are published before the decrement, and the release order keeps it so.
    setUps->Publish(chunk, count);
    command.unfinishedChunks.fetch_sub(1, std::memory_order_release);
}

uint32_t PGLPipeline::SetUpAhead(PGLCommand& command)
{
    uint32_t reach = 0;
    // These set-ups go in at firstSetUp of the draw's chunk. The count is stored in the command,
    // and the slots the set-ups reach are returned for publishing it.
    command.setUpCount =
        _SetUpPrimitives(command, 0, command.count, setUps->SetUpsOf(command.firstChunk) + command.firstSetUp,
                         setUps->OwnersOf(command.firstChunk) + command.firstSetUp, reach);
    return reach;
}

int PGLPipeline::_SetUpPrimitives(PGLCommand& command, int first, int end, PGLTriangleSetUp* out,
                                  uint32_t* owners, uint32_t& reach)
{
    // The state and span routines are set here as well as in Run, so the set-ups are made with
    // this command's state whichever thread calls.
    state = &command.state;
    rasterizer.SelectSpanRoutines(command.state);
    int count = 0;
    for (int i = first; i < end; ++i) {
        triangleCount = _TransformPrimitive(command.kind, command.start, i);
        for (int t = 0; t < triangleCount; ++t)
            if (rasterizer.SetUpTriangle(triangles[t], out[count])) {
                // Each kept set-up records the slots its rows fall in, and reach gathers them all
                // for the draw.
                owners[count] = PGLRasterizer::RowOwners(out[count].firstRow, out[count].endRow, slotCount);
                reach |= owners[count];
                ++count;
            }
        triangleCount = 0;
    }
    return count;
}

bool PGLPipeline::_TransformSprite(int start, int i, PGLSprite& sprite)
{
    // Each sprite is vertex start + i, with no index array.
    const unsigned n = static_cast<unsigned>(start + i);
    PGLTriangle vertex;
    _FetchVertex(n, vertex, 0);
    const braxVector clip = _Transform(state->modelViewProjection, vertex.position[0]);
    // Sprites not strictly in front of the near plane, including a NaN z, are dropped whole rather
    // than clipped.
    if (!(clip.z > 0.0f))
        return false;
    // Without size or offset arrays, the PGLSprite defaults of size 1 and offset 0 are used. A
    // texture rectangle missing z or w defaults to 1.
    if (state->spriteSizeArray.data) {
        sprite.size.x = _Element(state->spriteSizeArray, n, 0, 1.0f);
        sprite.size.y = _Element(state->spriteSizeArray, n, 1, 1.0f);
    }
    if (state->spriteOffsetArray.data) {
        sprite.offset.x = _Element(state->spriteOffsetArray, n, 0, 0.0f);
        sprite.offset.y = _Element(state->spriteOffsetArray, n, 1, 0.0f);
    }
    sprite.colour = vertex.colour[0];
    braxVector* rects[2] = {&sprite.texRect0, &sprite.texRect1};
    for (int unit = 0; unit < 2; ++unit) {
        const PGLArray& a = state->texCoordArrays[unit];
        if (a.data)
            *rects[unit] = braxVector(_Element(a, n, 0, 0.0f), _Element(a, n, 1, 0.0f), _Element(a, n, 2, 1.0f),
                                      _Element(a, n, 3, 1.0f));
    }
    // Size and offset shrink with distance: w 4 gives r 0.25, so a size of 1 becomes 0.25.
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
        rasterizer.RasterizeSprite(sprite, threadIndex, slotCount);
}
