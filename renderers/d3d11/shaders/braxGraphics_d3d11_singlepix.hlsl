// Single-texture program, pixel stage: texels with alpha below 0.1 are not drawn.
#include "braxGraphics_d3d11_utils.hlsli"

Texture2D shaderTexture : register(t0);
SamplerState SampleType : register(s0);

struct PixelShaderInput
{
    float4 position : SV_POSITION;
    float2 tex0 : TEX0;
    float2 tex1 : TEX1;
};

float4 main(PixelShaderInput input) : SV_TARGET
{
    float4 colour = shaderTexture.Sample(SampleType, input.tex0);
    if (colour.a < 0.1)
        discard;
    return colour;
}
