// Single-texture program, vertex stage.
// The matrices arrive as row-major floats, so each column-major matrix here is the transpose and
// the position multiplies from the left: clip = projection * (model-view * position).

cbuffer MatrixBuffer : register(b0)
{
    matrix braxProjMatrix;
    matrix ModelMatrix;
};

struct VertexShaderInput
{
    float4 position : POSITION;
    float2 tex0 : TEX0;
};

struct PixelShaderInput
{
    float4 position : SV_POSITION;
    float2 tex0 : TEX0;
    float2 tex1 : TEX1;
};

PixelShaderInput main(VertexShaderInput input)
{
    PixelShaderInput output;
    output.position = mul(mul(input.position, ModelMatrix), braxProjMatrix);
    output.tex0 = input.tex0;
    output.tex1 = input.tex0;
    return output;
}
