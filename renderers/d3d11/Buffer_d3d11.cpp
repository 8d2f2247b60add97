/*
 * Implements the Direct3D 11 vertex and index buffers. A vertex buffer keeps a CPU copy that Lock
 * hands out and Unlock uploads, by a discard Map when dynamic or by UpdateSubresource otherwise.
 * SetFormat turns the engine layout into input element descriptions, and _GetInputLayout builds
 * and caches one input layout per shader from them. That cache is dropped whenever the format
 * changes or the buffer is destroyed. An index buffer has no CPU copy: Lock maps the device buffer
 * directly with discard and Unlock unmaps it, so every index must be written between the two
 * calls.
 */
#include "renderers/d3d11/Buffer_d3d11.h"

#include "engine/Log.h"
#include "renderers/d3d11/Graphics_d3d11.h"
#include "renderers/d3d11/InputElementPlan.h"
#include "renderers/d3d11/Shader_d3d11.h"

#include <cstring>

namespace braxGame {

namespace {

// Indexed by component count minus one, so 3 components read index 2 and give
// DXGI_FORMAT_R32G32B32_FLOAT.
const DXGI_FORMAT floatFormats[4] = {DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_R32G32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT,
                                     DXGI_FORMAT_R32G32B32A32_FLOAT};

} // namespace

// cpuCopy is sized to byteSize up front so Lock can return it without allocating, while the device
// buffer is created empty and only filled on upload; a failed creation leaves deviceBuffer null,
// which _Upload then skips.
Buffer_d3d11::Buffer_d3d11(Graphics_d3d11* graphics_, int byteSize_, int stride_, bool dynamic_)
    : graphics(graphics_), stride(stride_), byteSize(byteSize_), cpuCopy(static_cast<size_t>(byteSize_)),
      dynamic(dynamic_)
{
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = static_cast<UINT>(byteSize);
    // Dynamic buffers are written through a discard Map and need CPU write access, while default
    // buffers take UpdateSubresource and carry no CPU access flags.
    description.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
    description.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    description.CPUAccessFlags = dynamic ? D3D11_CPU_ACCESS_WRITE : 0;
    ID3D11Device* device = graphics->GetDevice();
    if (!device || FAILED(device->CreateBuffer(&description, nullptr, deviceBuffer.Out())))
        Log("braxGraphics::CreateBuffer() : (Direct3D11 Warning) Failed to Create Vertex Buffer!");
}

// Input layouts sit in the map as raw pointers, so they are released by hand here, while
// deviceBuffer releases itself through ComRef.
Buffer_d3d11::~Buffer_d3d11()
{
    _ReleaseInputLayouts();
}

bool Buffer_d3d11::SetFormat(const VertexElement* layout)
{
    // No layout to copy: the buffer keeps the one it has.
    if (!layout)
        return false;
    // A copy is kept so GetFormat can still return the layout after the caller's array is gone;
    // CountLayoutEntries decides how many entries are copied.
    elements.assign(layout, layout + CountLayoutEntries(layout));
    inputElements.clear();
    // PlanInputElements also sets hasColour, which SetBuffer reads later to choose the colour
    // program.
    for (const InputElementPlan& plan : PlanInputElements(layout, &hasColour)) {
        D3D11_INPUT_ELEMENT_DESC element = {};
        element.SemanticName = plan.semanticName;
        element.SemanticIndex = static_cast<UINT>(plan.semanticIndex);
        element.Format = floatFormats[plan.components - 1];
        // Every element reads from slot 0, the only slot SetBuffer binds.
        element.InputSlot = 0;
        element.AlignedByteOffset = static_cast<UINT>(plan.byteOffset);
        element.InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
        element.InstanceDataStepRate = 0;
        inputElements.push_back(element);
    }
    // Input layouts made from the old elements no longer describe this buffer.
    _ReleaseInputLayouts();
    return true;
}

const VertexElement* Buffer_d3d11::GetFormat()
{
    // Null until a layout has been set.
    return elements.empty() ? nullptr : elements.data();
}

void Buffer_d3d11::SetStride(int bytes)
{
    // Reaches the device only when SetBuffer next binds this buffer; the device buffer keeps its
    // byteSize.
    stride = bytes;
}

int Buffer_d3d11::GetStride()
{
    return stride;
}

void* Buffer_d3d11::Lock()
{
    locked = true;
    // dirty is set on Lock rather than on write, so any Lock/Unlock pair uploads the whole copy.
    dirty = true;
    return cpuCopy.data();
}

bool Buffer_d3d11::Unlock()
{
    // Cleared before _Upload, which refuses to run while locked is set.
    locked = false;
    _Upload();
    return true;
}

void Buffer_d3d11::_Upload()
{
    // SetBuffer calls this too, so binding a buffer between Lock and Unlock leaves the device with
    // the older contents.
    if (locked) {
        Log("braxGraphics::Lock() : (Direct3D11 Warning) Vertex buffer still locked! Unlocking required before use!");
        return;
    }
    ID3D11DeviceContext* context = graphics->GetContext();
    // Nothing written since the last upload, a buffer that failed to create, or a missing context
    // all return early; dirty stays set, so the data remains pending.
    if (!dirty || !deviceBuffer || !context)
        return;
    if (dynamic) {
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // Discard hands out fresh memory, so the whole copy is written each time rather than only
        // a changed range.
        if (FAILED(context->Map(deviceBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
            Log("Buffer::Lock() : (Direct3D11 Warning) Failed to Lock Vertex Buffer to feed into D3D!");
            return;
        }
        memcpy(mapped.pData, cpuCopy.data(), cpuCopy.size());
        context->Unmap(deviceBuffer.Get(), 0);
    } else {
        // A null box writes the whole resource; the row and depth pitches are ignored for buffers.
        context->UpdateSubresource(deviceBuffer.Get(), 0, nullptr, cpuCopy.data(), 0, 0);
    }
    // Only reached after a successful write, so a failed Map leaves the data pending for the next
    // bind or Unlock.
    dirty = false;
}

ID3D11InputLayout* Buffer_d3d11::_GetInputLayout(Shader_d3d11* shader)
{
    // Layouts are keyed by shader, because CreateInputLayout checks the elements against each
    // vertex program's input signature.
    auto cached = inputLayouts.find(shader);
    if (cached != inputLayouts.end())
        return cached->second;
    ID3D11Device* device = graphics->GetDevice();
    ID3DBlob* code = shader->GetVertexCode();
    ID3D11InputLayout* layout = nullptr;
    if (!device || !code ||
        FAILED(device->CreateInputLayout(inputElements.data(), static_cast<UINT>(inputElements.size()),
                                         code->GetBufferPointer(), code->GetBufferSize(), &layout))) {
        Log("braxBuffer::_GetInputLayout() : (Direct3D11 Warning) Unable to make Input layout!");
        // Failures are not cached, so each later call retries the creation and logs again.
        return nullptr;
    }
    // The map holds this reference until _ReleaseInputLayouts.
    inputLayouts[shader] = layout;
    return layout;
}

void Buffer_d3d11::_ReleaseInputLayouts()
{
    for (auto& entry : inputLayouts)
        entry.second->Release();
    inputLayouts.clear();
}

IndexBuffer_d3d11::IndexBuffer_d3d11(Graphics_d3d11* graphics_, int byteSize_, int type_, bool dynamic_)
    : graphics(graphics_), type(type_), byteSize(byteSize_), dynamic(dynamic_)
{
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = static_cast<UINT>(byteSize);
    // Lock maps this buffer with discard, which needs dynamic usage and CPU write access.
    description.Usage = D3D11_USAGE_DYNAMIC;
    description.BindFlags = D3D11_BIND_INDEX_BUFFER;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ID3D11Device* device = graphics->GetDevice();
    if (!device || FAILED(device->CreateBuffer(&description, nullptr, deviceBuffer.Out())))
        Log("braxGraphics::CreateBuffer() : (Direct3D11 Warning) Failed to Create Index Buffer!");
}

void IndexBuffer_d3d11::SetType(int type_)
{
    type = type_;
}

int IndexBuffer_d3d11::GetType()
{
    return type;
}

void* IndexBuffer_d3d11::Lock()
{
    ID3D11DeviceContext* context = graphics->GetContext();
    D3D11_MAPPED_SUBRESOURCE memory = {};
    // On failure null is returned and mapped is left unchanged, so callers test the pointer before
    // writing, as _Create2DBuffers does.
    if (!deviceBuffer || !context || FAILED(context->Map(deviceBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &memory))) {
        Log("IndexBuffer::Lock() : (Direct3D11 Warning) Failed to Lock Index Buffer!");
        return nullptr;
    }
    // Recorded so that Unlock only unmaps what was actually mapped.
    mapped = true;
    return memory.pData;
}

bool IndexBuffer_d3d11::Unlock()
{
    // Only a buffer that Lock mapped is unmapped.
    if (mapped)
        graphics->GetContext()->Unmap(deviceBuffer.Get(), 0);
    mapped = false;
    return true;
}

} // namespace braxGame
