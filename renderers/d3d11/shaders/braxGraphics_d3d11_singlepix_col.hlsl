// Single-texture program with vertex colour, pixel stage: the texel times the colour, not drawn
// when the product's alpha is below 0.1.

Texture2D shaderTexture : register(t0);
SamplerState SampleType : register(s0);

struct PixelShaderInput
{
    float4 position : SV_POSITION;
    float4 colour : COLOUR;
    float2 tex0 : TEX0;
};

float4 main(PixelShaderInput input) : SV_TARGET
{
    float4 colour = shaderTexture.Sample(SampleType, input.tex0) * input.colour;
    clip(colour.a < 0.1 ? -1.0 : 1.0);
    return colour;
}
