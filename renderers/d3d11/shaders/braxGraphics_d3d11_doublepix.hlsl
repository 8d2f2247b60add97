// Two-texture program, pixel stage: the point-sampled base texture times the linearly filtered
// light texture; base texels with alpha below 0.1 are not drawn, whatever the light holds.
#include "braxGraphics_d3d11_utils.hlsli"

Texture2D shaderTexture0 : register(t0);
Texture2D shaderTexture1 : register(t1);
SamplerState SampleType_nearest : register(s0);
SamplerState SampleType_linear : register(s1);

struct PixelShaderInput
{
    float4 position : SV_POSITION;
    float2 tex0 : TEX0;
    float2 tex1 : TEX1;
};

float4 main(PixelShaderInput input) : SV_TARGET
{
    float4 light = shaderTexture1.Sample(SampleType_linear, input.tex1);
    float4 colour = shaderTexture0.Sample(SampleType_nearest, input.tex0);
    if (colour.a < 0.1)
        discard;
    return colour * light;
}
