/*
 * Holds one Direct3D 11 program: the compiled bytes of its vertex and pixel stages, the stage
 * objects made from them, and CPU copies of the vertex stage's constant-buffer variables. Load,
 * Compile or CompileFromMemory fill vertexCode and pixelCode. Finalize must come after both: it
 * creates the stage objects through the owning device's Direct3D device and reflects the vertex
 * code into uniform records, plus one dynamic buffer per constant buffer. SetUniform only writes
 * the CPU copies, and _UpdateConstantBuffers moves every copy into its buffer and binds the
 * buffers.
 */
#include "renderers/d3d11/Shader_d3d11.h"

#include "engine/Helpers.h"
#include "engine/Log.h"
#include "renderers/d3d11/Graphics_d3d11.h"

#include <d3dcompiler.h>
#include <cstring>

namespace braxGame {

Shader_d3d11::Shader_d3d11(Graphics_d3d11* graphics_) : graphics(graphics_) {}

Shader_d3d11::~Shader_d3d11()
{
    // These raw pointers hold one reference each, taken by CreateBuffer in Finalize, and are
    // released only here and at the start of the next Finalize.
    for (ID3D11Buffer* buffer : constantBuffers)
        buffer->Release();
}

int Shader_d3d11::GetUniformPosition(const char* name)
{
    // This is a linear search by exact name. The index is the position SetUniform expects, and it
    // stays valid only until the next Finalize rebuilds the list.
    for (size_t i = 0; i < uniforms.size(); ++i)
        if (uniforms[i].name == name)
            return static_cast<int>(i);
    Log(std::string("braxShader::GetUniformPosition() : ") + "Uniform not found! \"" + name + "\"");
    return -1;
}

void Shader_d3d11::_SetBytes(int position, const void* bytes, int count)
{
    if (position < 0 || position >= static_cast<int>(uniforms.size())) {
        Log("braxShader::SetUniform() : Uniform not found!");
        return;
    }
    UniformRecord& uniform = uniforms[static_cast<size_t>(position)];
    // A write shorter than the variable is allowed and leaves its remaining bytes unchanged; a
    // longer one is refused. For example, a 12-byte float3 takes SetUniform(x, y, z) but refuses
    // the 16-byte four-float form.
    if (uniform.size < count) {
        Log("braxShader::SetUniform() : Uniform size overflow!");
        return;
    }
    memcpy(uniform.data.data(), bytes, static_cast<size_t>(count));
}

void Shader_d3d11::SetUniform(int position, int value)
{
    // The int is copied as its raw 4 bytes, with no conversion to float.
    _SetBytes(position, &value, 4);
}

void Shader_d3d11::SetUniform(int position, const float matrix[16])
{
    // The 64 bytes are sixteen floats copied in memory order, with no transposition.
    _SetBytes(position, matrix, 64);
}

void Shader_d3d11::SetUniform(int position, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    _SetBytes(position, values, 16);
}

void Shader_d3d11::SetUniform(int position, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    _SetBytes(position, values, 12);
}

void Shader_d3d11::SetUniform(int position, float x, float y)
{
    const float values[2] = {x, y};
    _SetBytes(position, values, 8);
}

void Shader_d3d11::SetUniform(int position, float value)
{
    _SetBytes(position, &value, 4);
}

bool Shader_d3d11::Load(int kind, const std::string& fileName)
{
    if (kind != SHADER_VERTEX && kind != SHADER_PIXEL)
        return true;
    const bool vertex = kind == SHADER_VERTEX;
    // code refers to the member itself, so the compiled blob lands directly in vertexCode or
    // pixelCode.
    ComRef<ID3DBlob>& code = vertex ? vertexCode : pixelCode;
    const std::wstring path = ToWideString(fileName);
    // The entry points are fixed: the HLSL file must define VShader or PShader, and both stages
    // compile for shader model 4.0.
    if (FAILED(D3DCompileFromFile(path.c_str(), nullptr, nullptr, vertex ? "VShader" : "PShader",
                                  vertex ? "vs_4_0" : "ps_4_0", 0, 0, code.Out(), nullptr))) {
        Log(vertex ? "braxShader::Load() : (Direct3D11 Warning) Failed to Compile Vertex Shader!"
                   : "braxShader::Load() : (Direct3D11 Warning) Failed to Compile Pixel Shader!");
        return false;
    }
    return true;
}

static void _LogCompileFailure(int kind)
{
    Log(kind == SHADER_VERTEX ? "braxShader::Compile() : (Direct3D11 Warning) Failed to Compile Vertex Shader!"
                              : "braxShader::Compile() : (Direct3D11 Warning) Failed to Compile Pixel Shader!");
}

bool Shader_d3d11::Compile(int kind, const std::string& fileName)
{
    if (kind != SHADER_VERTEX && kind != SHADER_PIXEL)
        return true;
    ComRef<ID3DBlob>& code = kind == SHADER_VERTEX ? vertexCode : pixelCode;
    const std::wstring path = ToWideString(fileName);
    if (FAILED(D3DReadFileToBlob(path.c_str(), code.Out()))) {
        _LogCompileFailure(kind);
        return false;
    }
    return true;
}

bool Shader_d3d11::CompileFromMemory(int kind, const void* bytes, int size)
{
    if (kind != SHADER_VERTEX && kind != SHADER_PIXEL)
        return true;
    ComRef<ID3DBlob>& code = kind == SHADER_VERTEX ? vertexCode : pixelCode;
    // A null pointer, a size of 0 or less, or a failed allocation leaves the stage with no code,
    // so a later Finalize fails on it.
    if (!bytes || size <= 0 || FAILED(D3DCreateBlob(static_cast<SIZE_T>(size), code.Out()))) {
        code.Reset();
        _LogCompileFailure(kind);
        return false;
    }
    memcpy(code->GetBufferPointer(), bytes, static_cast<size_t>(size));
    return true;
}

bool Shader_d3d11::Finalize()
{
    ID3D11Device* device = graphics->GetDevice();
    // Finalize needs the device and both blobs. The vertex stage is checked first, so when both
    // are missing only the vertex message appears.
    if (!device || !vertexCode ||
        FAILED(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), nullptr,
                                          vertexShader.Out()))) {
        Log("braxShader::Finalize() : (Direct3D11 Warning) Unable to Create vertex shader!");
        return false;
    }
    if (!pixelCode || FAILED(device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(),
                                                       nullptr, pixelShader.Out()))) {
        Log("braxShader::Finalize() : (Direct3D11 Warning) Unable to Create pixel shader!");
        return false;
    }
    ComRef<ID3D11ShaderReflection> reflection;
    D3D11_SHADER_DESC description = {};
    // Only the vertex code is reflected, so variables of the pixel stage's constant buffers get no
    // records here.
    if (FAILED(D3DReflect(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), IID_ID3D11ShaderReflection,
                          reinterpret_cast<void**>(reflection.Out()))) ||
        FAILED(reflection->GetDesc(&description))) {
        Log("braxShader::Finalize() : (Direct3D11 Warning) Unable to get shader reflection!");
        return false;
    }

    // A repeated Finalize starts over: old records and buffers go first, so positions returned
    // earlier may now name other variables.
    uniforms.clear();
    for (ID3D11Buffer* buffer : constantBuffers)
        buffer->Release();
    constantBuffers.clear();
    for (UINT i = 0; i < description.ConstantBuffers; ++i) {
        ID3D11ShaderReflectionConstantBuffer* reflected = reflection->GetConstantBufferByIndex(i);
        D3D11_SHADER_BUFFER_DESC bufferDescription = {};
        reflected->GetDesc(&bufferDescription);
        for (UINT v = 0; v < bufferDescription.Variables; ++v) {
            D3D11_SHADER_VARIABLE_DESC variable = {};
            reflected->GetVariableByIndex(v)->GetDesc(&variable);
            UniformRecord uniform;
            uniform.name = variable.Name ? variable.Name : "";
            uniform.constantBuffer = static_cast<int>(i);
            uniform.offset = static_cast<int>(variable.StartOffset);
            uniform.size = static_cast<int>(variable.Size);
            // The CPU copy starts as zeros of the variable's reflected size, so a uniform never
            // set uploads as zeros.
            uniform.data.assign(variable.Size, 0);
            uniforms.push_back(uniform);
        }
        D3D11_BUFFER_DESC constants = {};
        constants.ByteWidth = bufferDescription.Size;
        constants.Usage = D3D11_USAGE_DYNAMIC;
        constants.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        constants.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        ID3D11Buffer* buffer = nullptr;
        if (FAILED(device->CreateBuffer(&constants, nullptr, &buffer))) {
            Log("braxGraphics::_CreateDefaultShaders() : (Direct3D11 Warning) Failed to create Uniform Constants Buffer!");
            return false;
        }
        constantBuffers.push_back(buffer);
    }
    reflection.Reset();
    // These are the positions the device uses to feed its model-view and projection matrices. Each
    // is -1, with a logged message, when the vertex code declares no such variable.
    modelViewPosition = GetUniformPosition("ModelMatrix");
    projectionPosition = GetUniformPosition("braxProjMatrix");
    return true;
}

void Shader_d3d11::_UpdateConstantBuffers()
{
    ID3D11DeviceContext* context = graphics->GetContext();
    if (!context)
        return;
    for (size_t i = 0; i < constantBuffers.size(); ++i) {
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        // WRITE_DISCARD hands out a fresh block, which is why every record of buffer i is copied
        // again on each call. A failed map stops the loop, so the buffers after it are neither
        // updated nor bound.
        if (FAILED(context->Map(constantBuffers[i], 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) {
            Log("braxGraphics::_UpdateConstantBuffers() : (Direct3D11 Warning) Failed to Lock Uniform Constants Buffer!");
            return;
        }
        for (const UniformRecord& uniform : uniforms)
            if (uniform.constantBuffer == static_cast<int>(i))
                memcpy(static_cast<unsigned char*>(mapped.pData) + uniform.offset, uniform.data.data(),
                       static_cast<size_t>(uniform.size));
        context->Unmap(constantBuffers[i], 0);
        // Buffer i goes to vertex-stage slot i, in the order reflection listed the buffers.
        context->VSSetConstantBuffers(static_cast<UINT>(i), 1, &constantBuffers[i]);
    }
}

} // namespace braxGame
