/*
 * Records one frame of the game's device calls into a FrameRecording that holds everything it
 * needs, and plays that frame back on another device. FrameRecorder overrides the
 * RecordingGraphics calls: between StartFrame and TakeFrame each one runs in the base and also
 * appends a Call, and textures and vertex and index data are copied into the frame's lists, which
 * calls refer to by index. A buffer bind is left open until the next draw, so the contents
 * recorded are the ones the draw used. FrameReplay makes each listed resource once on a target
 * device, and its Draw plays the calls back in order between Clear and Present. RecordLevelFrame
 * warms the level up on a recorder and records the drawn half of one more frame.
 */
#include "bench/FrameRecording.h"
#include "bench/FirstLevel.h"

#include <algorithm>
#include <cstring>

using namespace braxGame;

// Counts only the calls that put pixels on screen; the state calls are left out.
int FrameRecording::Draws() const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const Call& call) {
        return call.op == DRAW || call.op == RECT || call.op == TEXT;
    }));
}

FrameRecorder::FrameRecorder(int width, int height, int capabilities_) : RecordingGraphics(width, height)
{
    capabilities = capabilities_;
}

void FrameRecorder::StartFrame()
{
    // Ids are per frame, so the pointer-to-id maps are cleared along with the lists they index.
    frame = FrameRecording();
    frame.capabilities = capabilities;
    textureIds.clear();
    bufferIds.clear();
    indexIds.clear();
    vertices = indexes = Binding();
    recording = true;
    // What stays bound from the frame before.
    for (int unit : {0, 1}) {
        // The state the device has at frame start is written first, so a replay begins from the
        // same bindings as the live device.
        FrameRecording::Call& call = _Add(FrameRecording::TEXTURE);
        call.unit = unit;
        call.resource = _Texture(boundTextures[unit]);
    }
    _Add(FrameRecording::MODEL).model = modelMatrix;
    // These calls go through the recording overrides, so each adds a bind call that waits for its
    // contents at the first draw.
    SetBuffer(boundBuffer);
    SetIndexBuffer(boundIndexBuffer);
    ClearCalls(); // the text log is of no use here and would only grow
}

FrameRecording FrameRecorder::TakeFrame()
{
    recording = false;
    // The font is looked up once recording has stopped, which only adds its texture to the list
    // and no call.
    frame.font = _Texture(font);
    ClearCalls();
    return std::move(frame);
}

FrameRecording::Call& FrameRecorder::_Add(FrameRecording::Op op)
{
    frame.calls.emplace_back();
    frame.calls.back().op = op;
    return frame.calls.back();
}

int FrameRecorder::_Texture(Texture* texture)
{
    // Only the recorder's own fake textures have texels to copy; any other texture, and null,
    // records as -1.
    auto* fake = dynamic_cast<FakeTexture*>(texture);
    if (!fake)
        return -1;
    auto found = textureIds.find(texture);
    if (found != textureIds.end())
        return found->second;
    // The texels are copied as they are the first time the texture is seen in the frame; later
    // uses reuse that id.
    frame.textures.push_back({fake->width, fake->height, fake->texels, fake->mipmapped});
    return textureIds[texture] = static_cast<int>(frame.textures.size()) - 1;
}

namespace {

// The id of what a buffer holds now: the one recorded last for it when the bytes are the same,
// else a new copy.
template <class Key, class Data, class Copy>
int _Contents(std::map<Key*, int>& ids, std::vector<Data>& list, Key* key, const std::vector<uint8_t>& bytes, Copy copy)
{
    auto found = ids.find(key);
    // Compares only with the last copy made for this key. If a buffer holds X (id 0), then Y (id
    // 1), then X again, the check is against Y, so it gets a new id 2.
    if (found != ids.end() && list[static_cast<size_t>(found->second)].bytes == bytes)
        return found->second;
    list.push_back(copy());
    return ids[key] = static_cast<int>(list.size()) - 1;
}

} // namespace

int FrameRecorder::_BufferNow(Buffer* buffer)
{
    auto* fake = dynamic_cast<FakeBuffer*>(buffer);
    if (!fake)
        return -1;
    // A null or non-fake buffer gives -1. The bytes are compared, so a refill with identical data
    // reuses the id.
    return _Contents(bufferIds, frame.buffers, buffer, fake->bytes, [&] {
        return FrameRecording::BufferData{fake->layout, fake->stride, fake->count, fake->bytes};
    });
}

int FrameRecorder::_IndexNow(IndexBuffer* buffer)
{
    auto* fake = dynamic_cast<FakeIndexBuffer*>(buffer);
    if (!fake)
        return -1;
    return _Contents(indexIds, frame.indices, buffer, fake->bytes,
                     [&] { return FrameRecording::IndexData{fake->type, fake->count, fake->bytes}; });
}

void FrameRecorder::_Bind(Binding& binding, FrameRecording::Op op, bool some)
{
    _Add(op);
    // A null bind has nothing to resolve: its call keeps resource -1. Resetting id makes the next
    // draw state its contents.
    binding.pendingCall = some ? static_cast<int>(frame.calls.size()) - 1 : -1;
    binding.id = -1;
}

void FrameRecorder::_Resolve(Binding& binding, FrameRecording::Op op, int id)
{
    // The open bind call takes the contents, so replay binds the right copy at the point where the
    // game bound it.
    if (binding.pendingCall >= 0)
        frame.calls[static_cast<size_t>(binding.pendingCall)].resource = id;
    else if (id != binding.id)
        _Add(op).resource = id;
    binding.pendingCall = -1;
    binding.id = id;
}

void FrameRecorder::End3D()
{
    RecordingGraphics::End3D();
    if (recording)
        _Add(FrameRecording::END3D);
}

void FrameRecorder::Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest)
{
    RecordingGraphics::Set3D(eye, target, up, fov, depthTest);
    if (!recording)
        return;
    FrameRecording::Call& call = _Add(FrameRecording::SET3D);
    call.v[0] = eye;
    call.v[1] = target;
    call.v[2] = up;
    call.f[0] = fov;
    call.depthTest = depthTest;
}

void FrameRecorder::Set2D(float right, float bottom)
{
    RecordingGraphics::Set2D(right, bottom);
    if (!recording)
        return;
    FrameRecording::Call& call = _Add(FrameRecording::SET2D);
    call.f[0] = right;
    call.f[1] = bottom;
}

void FrameRecorder::SetModelMatrix(Matrix4 model)
{
    RecordingGraphics::SetModelMatrix(model);
    if (recording)
        _Add(FrameRecording::MODEL).model = model;
}

bool FrameRecorder::SetTexture(int type, int unit, Texture* texture)
{
    const bool done = RecordingGraphics::SetTexture(type, unit, texture);
    if (recording && done) {
        FrameRecording::Call& call = _Add(FrameRecording::TEXTURE);
        call.unit = unit;
        call.resource = _Texture(texture);
    }
    return done;
}

// A bind takes the contents the buffer has at the next draw (the caller may fill it after binding).
bool FrameRecorder::SetBuffer(Buffer* buffer)
{
    RecordingGraphics::SetBuffer(buffer);
    if (recording)
        _Bind(vertices, FrameRecording::BUFFER, buffer != nullptr);
    return true;
}

bool FrameRecorder::SetIndexBuffer(IndexBuffer* buffer)
{
    RecordingGraphics::SetIndexBuffer(buffer);
    if (recording)
        _Bind(indexes, FrameRecording::INDEX, buffer != nullptr);
    return true;
}

bool FrameRecorder::Draw(int polygonType, int start, int count)
{
    const bool done = RecordingGraphics::Draw(polygonType, start, count);
    if (recording && done) {
        // Both bindings are resolved before the DRAW call is added, so any bind call they add
        // comes ahead of the draw on replay.
        _Resolve(vertices, FrameRecording::BUFFER, _BufferNow(boundBuffer));
        _Resolve(indexes, FrameRecording::INDEX, _IndexNow(boundIndexBuffer));
        FrameRecording::Call& call = _Add(FrameRecording::DRAW);
        call.polygonType = polygonType;
        call.start = start;
        call.count = count;
    }
    return done;
}

// Devices draw rectangles and text from vertices of their own: afterwards a caller binds its
// buffers again, so the recorder forgets what was bound.
bool FrameRecorder::DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                             float vTop, float vBottom)
{
    RecordingGraphics::DrawRect(texture, x, y, w, h, uLeft, uRight, vTop, vBottom);
    if (recording) {
        FrameRecording::Call& call = _Add(FrameRecording::RECT);
        call.resource = _Texture(texture);
        const float values[8] = {x, y, w, h, uLeft, uRight, vTop, vBottom};
        std::copy(values, values + 8, call.f);
        // With id at -1, the next draw that has no new bind adds a bind call, which rebinds the
        // game's buffer on replay.
        vertices.id = indexes.id = -1;
    }
    return true;
}

bool FrameRecorder::DrawText(const std::string& text, float x, float y, braxVector colour, int alignment)
{
    RecordingGraphics::DrawText(text, x, y, colour, alignment);
    if (recording) {
        FrameRecording::Call& call = _Add(FrameRecording::TEXT);
        call.text = text;
        call.f[0] = x;
        call.f[1] = y;
        call.v[0] = colour;
        call.unit = alignment;
        vertices.id = indexes.id = -1;
    }
    return true;
}

namespace {

Texture* _MakeTexture(Graphics* device, const FrameRecording::TextureData& data)
{
    // The texture is created empty and filled through Lock, because its data are uint32 texels of
    // width times height.
    Texture* texture = device->CreateTexture(TEXTURE_2D, data.width, data.height, nullptr, false);
    if (!texture)
        return nullptr;
    if (void* texels = texture->Lock()) {
        // The copy is skipped when the device made a texture of another size, which would not hold
        // the recorded texels.
        if (texture->GetWidth() == data.width && texture->GetHeight() == data.height)
            std::memcpy(texels, data.texels.data(), data.texels.size() * 4);
    }
    texture->Unlock(data.mipmapped);
    return texture;
}

} // namespace

FrameReplay::FrameReplay(const FrameRecording& frame_, Graphics* device_) : frame(frame_), device(device_)
{
    // The font gets a texture of its own, made apart from the textures list and handed straight to
    // the device.
    if (frame.font >= 0)
        device->SetFont(_MakeTexture(device, frame.textures[static_cast<size_t>(frame.font)]));
    for (const FrameRecording::TextureData& data : frame.textures)
        textures.emplace_back(_MakeTexture(device, data));
    for (const FrameRecording::BufferData& data : frame.buffers) {
        Buffer* buffer = device->CreateBuffer(data.layout.data(), data.stride, data.count, true);
        if (buffer) {
            if (void* bytes = buffer->Lock())
                std::memcpy(bytes, data.bytes.data(), data.bytes.size());
            buffer->Unlock();
        }
        // A failed buffer is still pushed as null, so the list positions keep matching the ids in
        // the recorded calls.
        buffers.emplace_back(buffer);
    }
    for (const FrameRecording::IndexData& data : frame.indices) {
        IndexBuffer* buffer = device->CreateIndexBuffer(data.type, data.count, true);
        if (buffer) {
            if (void* bytes = buffer->Lock())
                std::memcpy(bytes, data.bytes.data(), static_cast<size_t>(data.count) * (data.type == INDEX_16 ? 2 : 4));
            buffer->Unlock();
        }
        indices.emplace_back(buffer);
    }
}

FrameReplay::~FrameReplay()
{
    // Nothing of the frame stays bound to resources that are going.
    device->SetBuffer(nullptr);
    // This runs before the member vectors free their resources, because members are destroyed
    // after the destructor body.
    device->SetIndexBuffer(nullptr);
    device->SetTexture(TEXTURE_2D, 0, nullptr);
    device->SetTexture(TEXTURE_2D, 1, nullptr);
}

void FrameReplay::Draw()
{
    // Maps a recorded texture id to this device's copy, and -1 to null.
    auto texture = [&](int id) { return id >= 0 ? textures[static_cast<size_t>(id)].get() : nullptr; };
    device->Clear(true, true);
    for (const FrameRecording::Call& call : frame.calls) {
        const float* f = call.f;
        switch (call.op) {
        case FrameRecording::SET3D: device->Set3D(call.v[0], call.v[1], call.v[2], f[0], call.depthTest); break;
        case FrameRecording::SET2D: device->Set2D(f[0], f[1]); break;
        case FrameRecording::MODEL: device->SetModelMatrix(call.model); break;
        case FrameRecording::END3D: device->End3D(); break;
        case FrameRecording::TEXTURE: device->SetTexture(TEXTURE_2D, call.unit, texture(call.resource)); break;
        case FrameRecording::BUFFER:
            device->SetBuffer(call.resource >= 0 ? buffers[static_cast<size_t>(call.resource)].get() : nullptr);
            break;
        case FrameRecording::INDEX:
            device->SetIndexBuffer(call.resource >= 0 ? indices[static_cast<size_t>(call.resource)].get() : nullptr);
            break;
        case FrameRecording::DRAW: device->Draw(call.polygonType, call.start, call.count); break;
        case FrameRecording::RECT:
            device->DrawRect(texture(call.resource), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
            break;
        case FrameRecording::TEXT: device->DrawText(call.text, f[0], f[1], call.v[0], call.unit); break;
        }
    }
    device->Present();
}

FrameRecording RecordLevelFrame(const std::string& dataDir, int width, int height, int capabilities,
                                const BenchView& view, int warmup)
{
    ScratchFolder folder(dataDir, width, height);
    if (!folder.Ready())
        return FrameRecording();
    FrameRecorder* recorder = nullptr;
    // BenchGame takes ownership of the recorder as its device; the raw pointer is kept only to
    // start and take the frame.
    BenchGame game([&](Window*) { return recorder = new FrameRecorder(width, height, capabilities); });
    LevelRun run(game.App(), view);
    for (int i = 0; i < warmup; ++i)
        run.Frame();
    // Only the drawn half of the last frame is recorded, so the world update stays out of the
    // recording.
    run.Update();
    recorder->StartFrame();
    run.Draw();
    // The frame is taken before run, game and folder are destroyed in reverse order, which shuts
    // the task down, frees the recorder and leaves the scratch folder.
    return recorder->TakeFrame();
}
