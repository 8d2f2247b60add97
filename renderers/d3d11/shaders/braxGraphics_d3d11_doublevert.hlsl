// Two-texture program, vertex stage (see braxGraphics_d3d11_singlevert for the matrix order).

cbuffer MatrixBuffer : register(b0)
{
    matrix ModelMatrix;
    matrix braxProjMatrix;
};

struct VertexShaderInput
{
    float4 position : POSITION;
    float2 tex0 : TEX0;
    float2 tex1 : TEX1;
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
    output.tex1 = input.tex1;
    return output;
}
