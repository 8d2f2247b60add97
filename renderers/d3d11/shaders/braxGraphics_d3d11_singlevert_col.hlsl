// Single-texture program with vertex colour, vertex stage (see braxGraphics_d3d11_singlevert for
// the matrix order).

cbuffer MatrixBuffer : register(b0)
{
    matrix braxProjMatrix;
    matrix ModelMatrix;
};

struct VertexShaderInput
{
    float4 position : POSITION;
    float2 tex0 : TEX0;
    float4 colour : COLOUR;
};

struct PixelShaderInput
{
    float4 position : SV_POSITION;
    float4 colour : COLOUR;
    float2 tex0 : TEX0;
};

PixelShaderInput main(VertexShaderInput input)
{
    PixelShaderInput output;
    output.position = mul(mul(input.position, ModelMatrix), braxProjMatrix);
    output.colour = input.colour;
    output.tex0 = input.tex0;
    return output;
}
