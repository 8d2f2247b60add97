/*
 * Records drawing calls as commands in a ring that pipeline threads run slot by slot, and owns the
 * colour and depth buffers, the command ring, the set-up queue and the pipelines. Each command
 * carries a copy of the render state, so later state changes do not reach commands already
 * recorded. Large triangle draws get a range of set-up chunks that the pipelines fill. Small ones
 * are set up here into a shared chunk and sent only to the slots they reach. setUpTail marks the
 * oldest command whose set-ups may still be in use; chunks and ring entries are reused only behind
 * it, which is why Finish, the wait calls and the room-making calls advance it.
 */
#include "pseudogl/PGLRender.h"

#include "pseudogl/PGLCommandQueue.h"
#include "pseudogl/PGLPipeline.h"
#include "pseudogl/PGLSetUpQueue.h"
#include "pseudogl/PGLTexture2D.h"

#include <cstdlib>
#include <cstring>
#include <thread>

// A set-up's owners are a bit mask over slots, so every slot of every pipeline needs a bit in the
// queue's mask.
static_assert(PGLRender::MaxPipelines * PGLRender::SlotsPerPipeline <= PGLCommandQueue::MaxSlots,
              "a slot is one bit of a set-up's owners");

int PGLRender::PipelineCountFor(unsigned hardwareThreads)
{
    // std::thread::hardware_concurrency returns 0 when the count is unknown; one pipeline is used
    // then.
    if (hardwareThreads == 0)
        return 1;
    return hardwareThreads > MaxPipelines ? MaxPipelines : static_cast<int>(hardwareThreads);
}

PGLRender::PGLRender(int width, int height, uint32_t* colourBuffer, int requestedPipelines)
{
    state.width = width;
    state.height = height;
    state.halfWidth = width / 2;
    state.halfHeight = height / 2;
    state.pitch = width;
    state.colourFormat = PGL_COLOUR_FORMAT_32;
    // A negative width or height counts as zero, so no buffer is sized from a negative product.
    const size_t pixels = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
    if (colourBuffer) {
        state.colourBuffer = colourBuffer;
        // A caller's buffer is drawn into but never freed here; the depth buffer below is always
        // owned.
        state.ownsColourBuffer = false;
    } else {
        state.colourBuffer = new uint32_t[pixels];
        state.ownsColourBuffer = true;
    }
    state.depthBuffer = new uint32_t[pixels];
    state.ownsDepthBuffer = true;

    pipelineCount = requestedPipelines > 0 ? PipelineCountFor(static_cast<unsigned>(requestedPipelines))
                                           : PipelineCountFor(std::thread::hardware_concurrency());
    // With shared set-ups each pipeline serves SlotsPerPipeline slots; without them there is one
    // slot per pipeline.
    sharedSetUps = pipelineCount >= SharedSetUpFrom;
    // Without shared set-ups every slot would set up every triangle again.
    slotCount = sharedSetUps ? pipelineCount * SlotsPerPipeline : pipelineCount;
    commands.reset(new PGLCommandQueue(slotCount));
    setUps.reset(new PGLSetUpQueue());
    recorder.SetPipelineCount(pipelineCount);
    recorder.SetSlotCount(slotCount);
    // The recorder uses the same queues, so the calling thread can run slots itself in _RunUntil.
    recorder.SetQueues(commands.get(), setUps.get(), sharedSetUps);
    for (int i = 0; i < pipelineCount; ++i) {
        pipelines[i].reset(new PGLPipeline());
        pipelines[i]->SetPipelineCount(pipelineCount);
        pipelines[i]->SetSlotCount(slotCount);
        pipelines[i]->SetQueues(commands.get(), setUps.get(), sharedSetUps);
        // The thread is started only after its counts and queues are set.
        pipelines[i]->StartThread(i);
    }
}

PGLRender::~PGLRender()
{
    // Every recorded command is run first, so no pipeline still writes the buffers freed below;
    // the pipelines go before the buffers.
    Finish();
    for (auto& pipeline : pipelines)
        pipeline.reset();
    if (state.ownsColourBuffer)
        delete[] state.colourBuffer;
    if (state.ownsDepthBuffer)
        delete[] state.depthBuffer;
}

void PGLRender::Finish()
{
    ++waitRequests;
    _RunUntil(commands->Recorded());
    // All draws are done, so every kept copy may be overwritten: the blocks stay allocated and are
    // refilled from the first.
    keptBlock = 0;
    keptOffset = 0;
    keptBytes = 0;
}

uint64_t PGLRender::Recorded() const
{
    return commands->Recorded();
}

bool PGLRender::IsDrawn(uint64_t upTo)
{
    // The caller asks because it wants them drawn: they go to the pipelines now.
    commands->HandOver();
    if (!commands->IsRun(upTo))
        return false;
    // Releases without waiting, so this returns false while a pipeline is still making set-ups for
    // a command before upTo.
    _ReleaseSetUps(upTo, false);
    return setUpTail >= upTo;
}

void PGLRender::WaitUntilDrawn(uint64_t upTo)
{
    ++waitRequests;
    _RunUntil(upTo);
}

void PGLRender::_RunUntil(uint64_t sequence)
{
    // The caller has nothing else to do: it runs the commands it waits for on the slots nobody
    // holds (a pipeline woken for them may not have a CPU yet), then sleeps until the slots held
    // by others are done.
    commands->HandOver();
    while (!commands->IsRun(sequence)) {
        bool ran = false;
        for (int slot = 0; slot < slotCount; ++slot)
            ran = recorder.RunSlot(slot, sequence) || ran;
        // Only when this thread could run nothing does it sleep.
        if (!ran)
            commands->WaitUntilRun(sequence);
    }
    // Waits (yielding) for set-ups still being made, so setUpTail reaches the sequence on return.
    _ReleaseSetUps(sequence, true);
}

// Returns a copy that stays valid until the next Finish, whether called directly or reached
// through the limit below.
const void* PGLRender::KeepUntilDrawn(const void* data, size_t bytes)
{
    // Bounded: past the limit the recorded draws are run first and their copies let go.
    if (keptBytes + bytes > KeepLimit)
        Finish();
    // Copies are 16-byte aligned, for the vertices read from them.
    const size_t size = (bytes + 15) & ~static_cast<size_t>(15);
    // A copy that does not fit in the rest of the current block goes to the start of the next; the
    // unused tail is skipped.
    if (keptBlock < keptBlocks.size() && keptOffset + size > keptBlocks[keptBlock].size()) {
        ++keptBlock;
        keptOffset = 0;
    }
    // Moving a std::vector keeps its buffer, so growing keptBlocks leaves earlier copies where
    // they are.
    if (keptBlock == keptBlocks.size())
        keptBlocks.emplace_back();
    std::vector<char>& block = keptBlocks[keptBlock];
    if (block.size() < size) // a block no copy uses yet
        block.resize(size > KeptBlockBytes ? size : KeptBlockBytes);
    char* copy = block.data() + keptOffset;
    std::memcpy(copy, data, bytes);
    keptOffset += size;
    keptBytes += size;
    return copy;
}

void PGLRender::Clear(bool colour, bool depth)
{
    if (!colour && !depth)
        return;
    _MakeRoomForCommand();
    PGLCommand& command = commands->Next();
    command.type = PGLCommand::CLEAR;
    command.colour = colour;
    command.depth = depth;
    command.chunkCount = 0;
    command.unfinishedChunks.store(0, std::memory_order_relaxed);
    // A clear owns no chunks, but firstChunk at the head keeps _HasChunks' in-use range right when
    // it is the oldest unreleased command.
    command.firstChunk = chunkHead;
    command.state = state;
    // As in _Record, the next small draw starts a new chunk.
    smallFill = PGLSetUpQueue::ChunkSetUps;
    commands->Publish(commands->AllSlots(), true);
}

// Copies after all draws are done; for other sizes each pixel is repeated fx times across and each
// row fy times down, e.g. 320x200 into 640x400 gives fx = fy = 2.
void PGLRender::CopyColourBuffer(uint32_t* destination, int width, int height, int pitch)
{
    Finish();
    if (width == state.width && height == state.height && pitch == width) {
        std::memcpy(destination, state.colourBuffer, GetColourBufferSize());
        return;
    }
    const int fx = width / state.width;
    const int fy = height / state.height;
    for (int y = 0; y < state.height; ++y) {
        const uint32_t* source = state.colourBuffer + static_cast<size_t>(y) * state.pitch;
        uint32_t* row = destination + static_cast<size_t>(y) * fy * pitch;
        for (int x = 0; x < state.width; ++x)
            for (int i = 0; i < fx; ++i)
                row[x * fx + i] = source[x];
        for (int r = 1; r < fy; ++r)
            std::memcpy(row + static_cast<size_t>(r) * pitch, row, static_cast<size_t>(pitch) * 4);
    }
}

// Per pixel, the other renderer's colour and depth win where its depth is less or equal, so ties
// go to it.
void PGLRender::MergeByDepth(PseudoGL* other)
{
    Finish();
    const uint32_t* otherDepth = other->GetDepthBuffer();
    const uint32_t* otherColour = other->GetColourBuffer();
    const size_t pixels = static_cast<size_t>(state.width) * state.height;
    for (size_t i = 0; i < pixels; ++i)
        if (otherDepth[i] <= state.depthBuffer[i]) {
            state.depthBuffer[i] = otherDepth[i];
            state.colourBuffer[i] = otherColour[i];
        }
}

// Only another PGLRender is read; textures, units, arrays, indices, depth switches and matrices
// are copied, but not the buffers or the size.
void PGLRender::CopyState(PseudoGL* other)
{
    const PGLRender* source = dynamic_cast<PGLRender*>(other);
    if (!source || source == this)
        return;
    const PGLRenderState& s = source->state;
    for (int unit = 0; unit < 2; ++unit) {
        state.textures[unit] = s.textures[unit];
        state.unitSwitches[unit] = s.unitSwitches[unit];
        state.unitModes[unit] = s.unitModes[unit];
        state.texCoordArrays[unit] = s.texCoordArrays[unit];
    }
    state.depthTest = s.depthTest;
    state.depthWrite = s.depthWrite;
    state.positionArray = s.positionArray;
    state.colourArray = s.colourArray;
    state.spriteSizeArray = s.spriteSizeArray;
    state.spriteOffsetArray = s.spriteOffsetArray;
    state.indexData = s.indexData;
    state.bytesPerIndex = s.bytesPerIndex;
    state.indexType = s.indexType;
    state.model = s.model;
    state.view = s.view;
    state.projection = s.projection;
    state.viewProjection = s.viewProjection;
    state.modelViewProjection = s.modelViewProjection;
}

// 24-bit sources are read as blue, green, red bytes: bytes 10 20 30 give 0xFF1E140A.
PseudoGLTexture2D* PGLRender::CreateTexture(int width, int height, const void* data, int bitsPerPixel)
{
    PGLTexture2D* texture = new PGLTexture2D(width, height);
    uint32_t* texels = texture->GetPixels();
    const size_t count = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
    if (data && bitsPerPixel == 24) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < count; ++i)
            texels[i] = 0xFF000000u | static_cast<uint32_t>(bytes[3 * i + 2]) << 16 |
                        static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i];
    } else if (data && bitsPerPixel == 32) {
        std::memcpy(texels, data, count * 4);
    } else if (!data) {
        // Opaque noise until the owner writes the texels.
        for (size_t i = 0; i < count; ++i) {
            const uint32_t b = static_cast<uint32_t>(std::rand() % 255);
            const uint32_t g = static_cast<uint32_t>(std::rand() % 255);
            const uint32_t r = static_cast<uint32_t>(std::rand() % 255);
            texels[i] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    } else {
        // Other source depths are not read; the texels start black rather than undefined.
        std::memset(texels, 0, count * 4);
    }
    return texture;
}

int PGLRender::SetArray(int kind, const float* data, int stride, int components)
{
    PGLArray* array = nullptr;
    switch (kind) {
    case PGL_POSITION_ARRAY: array = &state.positionArray; break;
    case PGL_COLOUR_ARRAY: array = &state.colourArray; break;
    case PGL_TEXCOORD0_ARRAY: array = &state.texCoordArrays[0]; break;
    case PGL_TEXCOORD1_ARRAY: array = &state.texCoordArrays[1]; break;
    case PGL_SPRITE_SIZE_ARRAY: array = &state.spriteSizeArray; break;
    case PGL_SPRITE_OFFSET_ARRAY: array = &state.spriteOffsetArray; break;
    default: return PGL_UNKNOWN;
    }
    // Only the pointer is stored: the data must stay readable until the draws using it are run,
    // for example through KeepUntilDrawn.
    array->data = data;
    array->stride = stride;
    array->components = components;
    return PGL_DONE;
}

int PGLRender::SetIndexArray(int type, const void* data, int bytesPerIndex)
{
    if (type != PGL_INDEX_16 && type != PGL_INDEX_32)
        return PGL_INDEX_TYPE_REFUSED;
    state.indexType = type;
    state.indexData = data;
    state.bytesPerIndex = bytesPerIndex;
    return PGL_DONE;
}

int PGLRender::SetMatrix(int which, braxGame::Matrix4 matrix)
{
    switch (which) {
    case PGL_MODEL_MATRIX: state.model = matrix; break;
    case PGL_VIEW_MATRIX: state.view = matrix; break;
    case PGL_PROJECTION_MATRIX: state.projection = matrix; break;
    default: return PGL_UNKNOWN;
    }
    // viewProjection = projection x view is recomputed only when one of those changes, before
    // modelViewProjection = viewProjection x model.
    if (which != PGL_MODEL_MATRIX)
        state.viewProjection = state.projection.Multiply(state.view);
    state.modelViewProjection = state.viewProjection.Multiply(state.model);
    return PGL_DONE;
}

int PGLRender::SetTexture(int unit, PseudoGLTexture2D* texture)
{
    if (unit != 0 && unit != 1)
        return PGL_UNKNOWN;
    state.textures[unit] = texture;
    return PGL_DONE;
}

int PGLRender::SetState(int which, int value)
{
    switch (which) {
    case PGL_DEPTH_TEST:
    case PGL_DEPTH_WRITE:
        if (value != PGL_ENABLE && value != PGL_DISABLE)
            return PGL_VALUE_REFUSED;
        (which == PGL_DEPTH_TEST ? state.depthTest : state.depthWrite) = value == PGL_ENABLE;
        return PGL_DONE;
    case PGL_TEXTURE0_SWITCH:
    case PGL_TEXTURE1_SWITCH:
        if (value != PGL_TEXTURE_ON && value != PGL_TEXTURE_OFF)
            return PGL_VALUE_REFUSED;
        state.unitSwitches[which - PGL_TEXTURE0_SWITCH] = value == PGL_TEXTURE_ON ? 1 : 0;
        return PGL_DONE;
    case PGL_PROJECTION_MODE:
        if (value != PGL_ORTHOGRAPHIC && value != PGL_PERSPECTIVE)
            return PGL_VALUE_REFUSED;
        state.unitModes[0] = value == PGL_PERSPECTIVE ? 1 : 0;
        return PGL_DONE;
    default:
        return PGL_UNKNOWN;
    }
}

int PGLRender::Draw(int kind, int start, int count)
{
    // Nothing to draw: no pipeline needs to see it.
    if (count <= 0 || (kind != PGL_TRIANGLES && kind != PGL_QUADS && kind != PGL_SPRITES))
        return PGL_DONE;
    // Sprites, and every draw when set-ups are not shared, become one command that each slot maps
    // itself.
    if (kind == PGL_SPRITES || !sharedSetUps) {
        _Record(kind, start, count, 0, 0);
        return PGL_DONE;
    }
    // A triangle clipped by the near plane makes two; a quad up to four.
    const int trianglesEach = kind == PGL_QUADS ? 4 : 2;
    // Small draws are set up now, with room reserved for the most triangles they can make after
    // clipping.
    if (count <= SmallDraw) {
        _RecordSetUp(kind, start, count, count * trianglesEach);
        return PGL_DONE;
    }
    const int entries = kind == PGL_QUADS ? 4 : 3;
    const int perChunk = PGLSetUpQueue::PrimitivesPerChunk(trianglesEach);
    const int perDraw = perChunk * PGLSetUpQueue::ChunksPerDraw;
    // Long draws are split into commands of at most perDraw primitives; start moves by 3 entries
    // per triangle or 4 per quad, and chunks are rounded up: 10 primitives at 4 per chunk take 3.
    for (int done = 0; done < count; done += perDraw) {
        const int primitives = count - done < perDraw ? count - done : perDraw;
        _Record(kind, start + entries * done, primitives, (primitives + perChunk - 1) / perChunk, perChunk);
    }
    return PGL_DONE;
}

void PGLRender::_MakeRoomForCommand()
{
    // The ring is full: its oldest command is run, and its set-ups made, before its entry is
    // used again. The caller waits for a few more at once rather than for each in turn.
    if (commands->Recorded() < PGLCommandQueue::Capacity)
        return;
    // With Recorded equal to Capacity, reused is 1: command 0, whose entry Next will overwrite,
    // must be run and its set-ups released.
    const uint64_t reused = commands->Recorded() - PGLCommandQueue::Capacity + 1;
    if (commands->IsRun(reused))
        _ReleaseSetUps(reused, false);
    if (setUpTail < reused)
        _RunUntil(reused + RoomMadeAtOnce);
}

void PGLRender::_ReleaseSetUps(uint64_t upTo, bool wait)
{
    // Stops, when not waiting, at the first command whose chunks are still being set up, so
    // setUpTail only passes commands whose chunks are free.
    for (; setUpTail < upTo; ++setUpTail)
        while (commands->At(setUpTail).unfinishedChunks.load(std::memory_order_acquire) != 0) {
            if (!wait)
                return;
            // Rare: the pipeline making them has no CPU; let it have this one.
            std::this_thread::yield();
        }
}

bool PGLRender::_HasChunks(int chunkCount)
{
    // Chunk numbers only grow; the ring holds those from the first chunk of the oldest unreleased
    // command up to chunkHead, e.g. head 10, in use from 4 and 3 wanted need at least 9 chunks.
    const uint64_t inUseFrom = setUpTail < commands->Recorded() ? commands->At(setUpTail).firstChunk : chunkHead;
    return chunkHead + static_cast<uint64_t>(chunkCount) - inUseFrom <= PGLSetUpQueue::Chunks;
}

void PGLRender::_WaitForChunks(int chunkCount)
{
    // The chunks in use run from the first one of the oldest command that is not run or still
    // has set-ups being made.
    while (!_HasChunks(chunkCount)) {
        const uint64_t oldest = commands->OldestUnfinished();
        _ReleaseSetUps(oldest, false);
        if (_HasChunks(chunkCount))
            break;
        // Set-ups still being made are waited for one command at a time; otherwise the oldest
        // unrun command is run so its chunks can be released.
        if (setUpTail < oldest)
            _ReleaseSetUps(setUpTail + 1, true);
        else
            _RunUntil(oldest + 1);
    }
}

PGLCommand& PGLRender::_NextDraw(int kind, int start, int count)
{
    _MakeRoomForCommand();
    PGLCommand& command = commands->Next();
    command.type = PGLCommand::DRAW;
    command.kind = kind;
    command.start = start;
    command.count = count;
    // The state is copied into the command, so later Set calls do not change it.
    command.state = state;
    return command;
}

void PGLRender::_Record(int kind, int start, int count, int chunkCount, int perChunk)
{
    // Chunks are secured before the ring entry is taken, since waiting for them may run commands.
    if (chunkCount > 0)
        _WaitForChunks(chunkCount);
    PGLCommand& command = _NextDraw(kind, start, count);
    command.firstChunk = chunkHead;
    command.chunkCount = chunkCount;
    command.primitivesPerChunk = perChunk;
    command.setUpAhead = false;
    // _ReleaseSetUps treats the command as holding its chunks until this count reads zero.
    command.unfinishedChunks.store(chunkCount, std::memory_order_relaxed);
    chunkHead += static_cast<uint64_t>(chunkCount);
    // Small draws recorded after it take a new chunk, so that the chunks of the commands in the
    // ring stay in order.
    smallFill = PGLSetUpQueue::ChunkSetUps;
    commands->Publish(commands->AllSlots(), count > SmallDraw);
}

void PGLRender::_RecordSetUp(int kind, int start, int count, int mostSetUps)
{
    // Small draws share the current chunk while the reserved set-ups fit; otherwise a new chunk is
    // taken after waiting for room.
    if (smallFill + mostSetUps > PGLSetUpQueue::ChunkSetUps) {
        _WaitForChunks(1);
        ++chunkHead;
        smallFill = 0;
    }
    PGLCommand& command = _NextDraw(kind, start, count);
    // The shared chunk is the last one taken, at chunkHead - 1.
    command.firstChunk = chunkHead - 1;
    command.chunkCount = 0;
    command.setUpAhead = true;
    command.firstSetUp = smallFill;
    command.unfinishedChunks.store(0, std::memory_order_relaxed);
    // Set up here, it goes only to the slots it reaches, which only fill it, with the next few.
    const uint32_t reach = recorder.SetUpAhead(command);
    // Only the set-ups actually made advance the fill, not the reserved most.
    smallFill += command.setUpCount;
    commands->Publish(reach, false);
}
