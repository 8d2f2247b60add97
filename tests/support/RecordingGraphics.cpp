/*
 * Stands in for the graphics device in tests. Every call becomes one text line in a shared log,
 * and creation calls hand out fake textures, buffers and index buffers named T1, B1, I1 and so on
 * in creation order. The fakes hold the same log, add their own lock, unlock and destructor lines
 * to it, and keep live counts there so a test can detect leaks. Fail flags on the device make
 * creation or locking fail, and the bound objects and last model matrix stay readable for
 * assertions.
 */
#include "tests/support/RecordingGraphics.h"

#include <cstring>
#include <sstream>

using namespace braxGame;

namespace {

// Uses default stream formatting: 0.5 gives "0.5" and 640 gives "640", with at most six
// significant digits.
std::string Num(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Bool(bool value) { return value ? "1" : "0"; }

// Compares bytes with a default-constructed Matrix4, so any bit difference, even 0.0 against -0.0,
// counts as not matching.
bool IsIdentity(const Matrix4& m)
{
    const Matrix4 identity;
    return std::memcmp(m.m, identity.m, sizeof m.m) == 0;
}

} // namespace

// "null" for a null pointer, and "?" for a texture that this device did not create.
std::string FakeName(Texture* texture)
{
    if (!texture)
        return "null";
    auto* fake = dynamic_cast<FakeTexture*>(texture);
    return fake ? fake->name : "?";
}

std::string FakeName(Buffer* buffer)
{
    if (!buffer)
        return "null";
    auto* fake = dynamic_cast<FakeBuffer*>(buffer);
    return fake ? fake->name : "?";
}

std::string FakeName(IndexBuffer* buffer)
{
    if (!buffer)
        return "null";
    auto* fake = dynamic_cast<FakeIndexBuffer*>(buffer);
    return fake ? fake->name : "?";
}

FakeTexture::FakeTexture(std::shared_ptr<RecordingLog> log_, std::string name_, int width_, int height_,
                         bool renderTarget_, bool failLock_)
    : name(std::move(name_)), width(width_), height(height_), renderTarget(renderTarget_),
      texels(static_cast<size_t>(width_ > 0 && height_ > 0 ? width_ * height_ : 0)), log(std::move(log_)),
      failLock(failLock_)
{
    // The constructor raises and the destructor lowers the count, so a live count of 0 after
    // teardown shows every texture was deleted.
    ++log->liveTextures;
}

FakeTexture::~FakeTexture()
{
    log->lines.push_back(name + ".~Texture()");
    --log->liveTextures;
}

void* FakeTexture::Lock()
{
    log->lines.push_back(name + ".Lock()");
    // The lock is logged even when it fails, and with failLock set it returns null.
    return failLock ? nullptr : texels.data();
}

bool FakeTexture::Unlock(bool buildMipmaps)
{
    log->lines.push_back(name + ".Unlock(" + Bool(buildMipmaps) + ")");
    // Keeps whether mipmaps were asked for, and always reports success.
    mipmapped = buildMipmaps;
    return true;
}

FakeBuffer::FakeBuffer(std::shared_ptr<RecordingLog> log_, std::string name_, int stride_, int count_, bool failLock_)
    : name(std::move(name_)), count(count_), stride(stride_),
      bytes(static_cast<size_t>(stride_ > 0 && count_ > 0 ? stride_ * count_ : 0)), log(std::move(log_)),
      failLock(failLock_)
{
    ++log->liveBuffers;
}

FakeBuffer::~FakeBuffer()
{
    log->lines.push_back(name + ".~Buffer()");
    --log->liveBuffers;
}

bool FakeBuffer::SetFormat(const VertexElement* elements)
{
    layout.clear();
    // Copies elements up to and including the END element, so the array passed in must end with
    // one.
    for (const VertexElement* e = elements;; ++e) {
        layout.push_back(*e);
        if (e->type == END)
            break;
    }
    return true;
}

void* FakeBuffer::Lock()
{
    log->lines.push_back(name + ".Lock()");
    return failLock ? nullptr : bytes.data();
}

bool FakeBuffer::Unlock()
{
    log->lines.push_back(name + ".Unlock()");
    return true;
}

FakeIndexBuffer::FakeIndexBuffer(std::shared_ptr<RecordingLog> log_, std::string name_, int type_, int count_,
                                 bool failLock_)
    : name(std::move(name_)), count(count_), type(type_), bytes(static_cast<size_t>(count_ > 0 ? count_ * 4 : 0)),
      log(std::move(log_)), failLock(failLock_)
{
    ++log->liveIndexBuffers;
}

FakeIndexBuffer::~FakeIndexBuffer()
{
    log->lines.push_back(name + ".~IndexBuffer()");
    --log->liveIndexBuffers;
}

void* FakeIndexBuffer::Lock()
{
    log->lines.push_back(name + ".Lock()");
    return failLock ? nullptr : bytes.data();
}

bool FakeIndexBuffer::Unlock()
{
    log->lines.push_back(name + ".Unlock()");
    return true;
}

// Index i is read from byte 2 * i for INDEX_16 and from byte 4 * i otherwise. memcpy reads it
// whatever the byte alignment.
uint32_t FakeIndexBuffer::Index(int i) const
{
    if (type == INDEX_16) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, bytes.data() + 4 * i, 4);
    return v;
}

RecordingGraphics::RecordingGraphics(int width_, int height_)
    : log(std::make_shared<RecordingLog>()), width(width_), height(height_)
{
}

RecordingGraphics::~RecordingGraphics()
{
    // The device owns the font texture set through SetFont.
    delete font;
}

void RecordingGraphics::Clear(bool colour, bool depth)
{
    _Record("Clear(" + Bool(colour) + ", " + Bool(depth) + ")");
}

void RecordingGraphics::End3D()
{
    _Record("End3D()");
}

void RecordingGraphics::Present()
{
    _Record("Present()");
}

void RecordingGraphics::SetFont(Texture* texture)
{
    _Record("SetFont(" + FakeName(texture) + ")");
    // Setting a different font deletes the previous one; setting the same texture again keeps it.
    if (texture != font)
        delete font;
    font = texture;
}

void RecordingGraphics::Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest)
{
    _Record("Set3D((" + Num(eye.x) + ", " + Num(eye.y) + ", " + Num(eye.z) + "), (" + Num(target.x) + ", " +
            Num(target.y) + ", " + Num(target.z) + "), (" + Num(up.x) + ", " + Num(up.y) + ", " + Num(up.z) + "), " +
            Num(fov) + ", " + Bool(depthTest) + ")");
}

void RecordingGraphics::Set2D(float right, float bottom)
{
    _Record("Set2D(" + Num(right) + ", " + Num(bottom) + ")");
}

void RecordingGraphics::SetModelMatrix(Matrix4 model)
{
    modelMatrix = model;
    // Only identity or not is logged; the full matrix is kept in modelMatrix for tests that need
    // its values.
    _Record(std::string("SetModelMatrix(") + (IsIdentity(model) ? "identity" : "matrix") + ")");
}

Texture* RecordingGraphics::CreateTexture(int type, int w, int h, const void* texels, bool renderTarget)
{
    const std::string call = "CreateTexture(" + std::to_string(type) + ", " + std::to_string(w) + ", " +
                             std::to_string(h) + ", " + (texels ? "texels" : "null") + ", " + Bool(renderTarget) + ")";
    // Fails for failCreateTexture or any type other than TEXTURE_2D. A failed call uses no name,
    // so the first success is still T1.
    if (failCreateTexture || type != TEXTURE_2D) {
        _Record(call + " -> null");
        return nullptr;
    }
    auto* texture = new FakeTexture(log, "T" + std::to_string(++textureCount), w, h, renderTarget, failTextureLock);
    // Copies 4 bytes per texel, so the caller must supply w * h * 4 bytes.
    if (texels)
        std::memcpy(texture->texels.data(), texels, texture->texels.size() * 4);
    _Record(call + " -> " + texture->name);
    return texture;
}

bool RecordingGraphics::SetTexture(int type, int unit, Texture* texture)
{
    _Record("SetTexture(" + std::to_string(type) + ", " + std::to_string(unit) + ", " + FakeName(texture) + ")");
    // Only units 0 and 1 exist. Any other unit is still logged but returns false and changes no
    // binding.
    if (unit < 0 || unit > 1)
        return false;
    boundTextures[unit] = texture;
    return true;
}

bool RecordingGraphics::SetRenderTarget(int type, Texture* texture)
{
    _Record("SetRenderTarget(" + std::to_string(type) + ", " + FakeName(texture) + ")");
    // Render targets are never supported; the call is logged and fails.
    return false;
}

Buffer* RecordingGraphics::CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic)
{
    // failBufferLock applies to both vertex and index buffers made from now on.
    auto* buffer = new FakeBuffer(log, "B" + std::to_string(++bufferCount), stride, count, failBufferLock);
    if (layout)
        buffer->SetFormat(layout);
    _Record("CreateBuffer(" + std::to_string(stride) + ", " + std::to_string(count) + ", " + Bool(dynamic) + ") -> " +
            buffer->name);
    return buffer;
}

bool RecordingGraphics::SetBuffer(Buffer* buffer)
{
    _Record("SetBuffer(" + FakeName(buffer) + ")");
    boundBuffer = buffer;
    return true;
}

IndexBuffer* RecordingGraphics::CreateIndexBuffer(int type, int count, bool dynamic)
{
    auto* buffer =
        new FakeIndexBuffer(log, "I" + std::to_string(++indexBufferCount), type, count, failBufferLock);
    _Record("CreateIndexBuffer(" + std::to_string(type) + ", " + std::to_string(count) + ", " + Bool(dynamic) +
            ") -> " + buffer->name);
    return buffer;
}

bool RecordingGraphics::SetIndexBuffer(IndexBuffer* buffer)
{
    _Record("SetIndexBuffer(" + FakeName(buffer) + ")");
    boundIndexBuffer = buffer;
    return true;
}

Shader* RecordingGraphics::LoadShader(const std::string& vertexFile, const std::string& pixelFile)
{
    _Record("LoadShader(" + vertexFile + ", " + pixelFile + ")");
    // Shaders are never created or set: loading and creating give null, and SetShader returns
    // false.
    return nullptr;
}

Shader* RecordingGraphics::CreateShader()
{
    _Record("CreateShader()");
    return nullptr;
}

bool RecordingGraphics::SetShader(Shader* shader)
{
    _Record(std::string("SetShader(") + (shader ? "shader" : "null") + ")");
    return false;
}

bool RecordingGraphics::DrawText(const std::string& text, float x, float y, braxVector colour, int alignment)
{
    _Record("DrawText(\"" + text + "\", " + Num(x) + ", " + Num(y) + ", (" + Num(colour.x) + ", " + Num(colour.y) +
            ", " + Num(colour.z) + ", " + Num(colour.w) + "), " + std::to_string(alignment) + ")");
    return true;
}

bool RecordingGraphics::Draw(int polygonType, int start, int count)
{
    // Keeps the buffer bound when the draw was issued; null if it is not a fake.
    lastDrawnBuffer = dynamic_cast<FakeBuffer*>(boundBuffer);
    _Record("Draw(" + std::to_string(polygonType) + ", " + std::to_string(start) + ", " + std::to_string(count) + ")");
    // Triangles always succeed and point sprites only when bit 0 of capabilities is set; any other
    // type fails, but every draw is logged.
    return polygonType == POLYGON_TRIANGLES || (polygonType == POLYGON_POINTSPRITES && (capabilities & 1));
}

bool RecordingGraphics::DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                                 float vTop, float vBottom)
{
    // The texture and all eight coordinates are logged, so a test can check placement and the
    // texture-coordinate range.
    _Record("DrawRect(" + FakeName(texture) + ", " + Num(x) + ", " + Num(y) + ", " + Num(w) + ", " + Num(h) + ", " +
            Num(uLeft) + ", " + Num(uRight) + ", " + Num(vTop) + ", " + Num(vBottom) + ")");
    return true;
}
