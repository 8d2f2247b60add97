#pragma once
#include <d3d11.h>
#include <d3dcommon.h>
#undef DrawText // windows.h renames it; see Graphics_d3d11.h

#include "engine/graphics/Graphics.h"
#include "renderers/d3d11/ComRef.h"

#include <string>
#include <vector>

namespace braxGame {

class Graphics_d3d11;

// One variable of a reflected constant buffer of the vertex stage, with its CPU-side value.
struct UniformRecord {
    std::string name;
    int constantBuffer; // index into the program's constant buffers
    int offset;         // bytes from the start of that buffer
    int size;           // bytes
    std::vector<unsigned char> data;
};

// A vertex and a pixel stage, compiled from HLSL files (Load), read from compiled files (Compile)
// or taken from compiled bytes (CompileFromMemory). Finalize reflects the vertex stage's constant
// buffers into uniforms; their values reach the device before every draw.
// Unlike the other backends: Compile reads compiled bytes from the named file, and a stage of any
// kind but vertex and pixel is passed over with true.
class Shader_d3d11 : public Shader {
public:
    explicit Shader_d3d11(Graphics_d3d11* graphics);
    ~Shader_d3d11() override;

    int GetUniformPosition(const char* name) override;
    void SetUniform(int position, int value) override;
    void SetUniform(int position, const float matrix[16]) override;
    void SetUniform(int position, float x, float y, float z, float w) override;
    void SetUniform(int position, float x, float y, float z) override;
    void SetUniform(int position, float x, float y) override;
    void SetUniform(int position, float value) override;
    bool Compile(int kind, const std::string& fileName) override;
    bool Load(int kind, const std::string& fileName) override;
    bool Finalize() override;

    bool CompileFromMemory(int kind, const void* bytes, int size);
    void _UpdateConstantBuffers();

    ID3DBlob* GetVertexCode() const { return vertexCode.Get(); }
    ID3D11VertexShader* GetVertexShader() const { return vertexShader.Get(); }
    ID3D11PixelShader* GetPixelShader() const { return pixelShader.Get(); }
    int GetModelViewPosition() const { return modelViewPosition; }
    int GetProjectionPosition() const { return projectionPosition; }

private:
    void _SetBytes(int position, const void* bytes, int count);

    Graphics_d3d11* graphics;
    ComRef<ID3D11VertexShader> vertexShader;
    ComRef<ID3D11PixelShader> pixelShader;
    ComRef<ID3DBlob> vertexCode;
    ComRef<ID3DBlob> pixelCode;
    std::vector<ID3D11Buffer*> constantBuffers;
    std::vector<UniformRecord> uniforms;
    int modelViewPosition = -1;
    int projectionPosition = -1;
};

} // namespace braxGame
