#pragma once
#include <d3d11.h>
#undef DrawText // windows.h renames it; see Graphics_d3d11.h

#include "engine/graphics/Graphics.h"
#include "renderers/d3d11/ComRef.h"

#include <map>
#include <vector>

namespace braxGame {

class Graphics_d3d11;
class Shader_d3d11;

// A vertex buffer: a CPU copy filled between Lock and Unlock and uploaded on Unlock (or when bound
// while still pending), the layout as Direct3D input elements, and one input layout per program.
class Buffer_d3d11 : public Buffer {
public:
    Buffer_d3d11(Graphics_d3d11* graphics, int byteSize, int stride, bool dynamic);
    ~Buffer_d3d11() override;

    bool SetFormat(const VertexElement* layout) override;
    const VertexElement* GetFormat() override;
    void SetStride(int bytes) override;
    int GetStride() override;
    void* Lock() override;
    bool Unlock() override;

    bool HasColour() const { return hasColour; }
    ID3D11Buffer* GetDeviceBuffer() const { return deviceBuffer.Get(); }

private:
    friend class Graphics_d3d11;
    void _Upload();
    ID3D11InputLayout* _GetInputLayout(Shader_d3d11* shader);
    void _ReleaseInputLayouts();

    Graphics_d3d11* graphics;
    ComRef<ID3D11Buffer> deviceBuffer;
    std::map<Shader_d3d11*, ID3D11InputLayout*> inputLayouts;
    std::vector<VertexElement> elements;
    std::vector<D3D11_INPUT_ELEMENT_DESC> inputElements;
    int stride;
    int byteSize;
    std::vector<unsigned char> cpuCopy;
    bool locked = false;
    bool dirty = false;
    bool hasColour = false;
    bool dynamic;
};

// An index buffer, written straight into mapped device memory (every Lock discards the old indices).
class IndexBuffer_d3d11 : public IndexBuffer {
public:
    IndexBuffer_d3d11(Graphics_d3d11* graphics, int byteSize, int type, bool dynamic);

    void SetType(int type) override;
    int GetType() override;
    void* Lock() override;
    bool Unlock() override;

    ID3D11Buffer* GetDeviceBuffer() const { return deviceBuffer.Get(); }

private:
    Graphics_d3d11* graphics;
    ComRef<ID3D11Buffer> deviceBuffer;
    int type;
    int byteSize;
    bool dynamic;
    bool mapped = false;
};

} // namespace braxGame
