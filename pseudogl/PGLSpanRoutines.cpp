/*
 * Fills one span of pixels per call. The lane-based routines instantiate an affine or a
 * perspective loop over a shade mode, a depth switch and, for affine loops, an alpha-test switch;
 * the byte-wise general routine covers every other combination. Each loop shades with texel
 * addressing built once per span, steps texture coordinates, z and, for perspective, inverse w by
 * the span's per-pixel increments, and writes colour and depth in place. The lane-based loops keep
 * their running values in locals and leave the span unchanged; the general routine advances the
 * span's own fields.
 */
#include "pseudogl/PGLSpanRoutines.h"

#include "pseudogl/PGLTruncate.h"

#include <emmintrin.h>

namespace {

// Per-span constants of the texel addressing of both units.
struct Addressing {
    __m128i sizes;  // 16-bit lanes (w0, 0, h0, 0, w1, 0, h1, 0): multiply-high gives x and y
    __m128i widths; // 32-bit lanes (w0, 0, w1, 0): row offsets y x width
    const uint32_t* texels0;
    const uint32_t* texels1;

    explicit Addressing(const PGLSpan* span)
    {
        const auto w0 = static_cast<short>(span->textureSizes[0][0]);
        const auto h0 = static_cast<short>(span->textureSizes[0][1]);
        const auto w1 = static_cast<short>(span->textureSizes[1][0]);
        const auto h1 = static_cast<short>(span->textureSizes[1][1]);
        sizes = _mm_setr_epi16(w0, 0, h0, 0, w1, 0, h1, 0);
        widths = _mm_setr_epi32(span->textureSizes[0][0], 0, span->textureSizes[1][0], 0);
        texels0 = span->texels[0];
        texels1 = span->texels[1];
    }

    // Texel indices of both units in 32-bit lanes 0 and 2, from (u0, v0, u1, v1): only the low
    // 16 bits of each truncated coordinate count, so every coordinate wraps into the texture.
    __m128i Indices(__m128 uv) const
    {
        // Truncation gives (u0, v0, u1, v1) as 32-bit integers; read as 16-bit lanes, each low
        // half is multiplied by its size and each high half by 0, so 32-bit lane 0 holds
        // (low16(u0) x w0) >> 16. Example: u0 = 32768.7 with w0 = 256 gives 128; u0 = -1 has low
        // half 65535 and gives 255.
        const __m128i xy = _mm_mulhi_epu16(_mm_cvttps_epi32(uv), sizes);
        // Shifting each 64-bit half right by 32 moves y0 and y1 into the even lanes, and the
        // unsigned 32 x 32 multiply gives y x width there.
        const __m128i rows = _mm_mul_epu32(_mm_srli_epi64(xy, 32), widths);
        // Lane 0 becomes x0 + y0 x w0 and lane 2 becomes x1 + y1 x w1; lanes 1 and 3 hold
        // leftovers that no caller reads.
        return _mm_add_epi32(xy, rows);
    }
};

// 12-bit lanes of a texel: (texel byte x 256 + index byte) >> 4.
inline __m128i _TexelLanes(__m128i index, uint32_t texel)
{
    // Only lanes 0 to 3 carry texel bytes; the rest hold index bytes alone, and _Narrow drops
    // them. Example: texel byte 0xFF with index byte 0 gives 0xFF00 >> 4 = 4080.
    return _mm_srli_epi16(_mm_unpacklo_epi8(index, _mm_cvtsi32_si128(static_cast<int>(texel))), 4);
}

// 12-bit lanes of the packed colour: (byte x 257) >> 4.
inline __m128i _ColourLanes(uint32_t colour)
{
    const __m128i c = _mm_cvtsi32_si128(static_cast<int>(colour));
    // Example: byte 0xFF gives 4095 and byte 0x80 gives 0x8080 >> 4 = 2056.
    return _mm_srli_epi16(_mm_unpacklo_epi8(c, c), 4);
}

// Keeps the low 12 bits of each lane as a signed value, so lanes with bit 11 set pack to 0 and
// others above 255 pack to 255; returns the bytes of lanes 0 to 3 as one colour.
inline uint32_t _Narrow(__m128i lanes)
{
    const __m128i p = _mm_srai_epi16(_mm_slli_epi16(lanes, 4), 4);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
}

enum class Shade {
    Modulate,      // texel 0 x colour
    Plain,         // texel 0 as it is
    MultiModulate, // (texel 0 x colour) x texel 1
    Multi,         // texel 0 x texel 1
};

// Multiply-high of two 12-bit lanes lands in 0 to 255: texel byte 0xFF (4080) times colour byte
// 0x80 (2056) is 8388480, and >> 16 gives 127. Texel 1 is read after the shuffle moves lane 2 down
// to lane 0.
template <Shade S>
inline uint32_t _ShadePixel(__m128 uv, const Addressing& at, __m128i colourLanes)
{
    const __m128i index = at.Indices(uv);
    const uint32_t texel0 = at.texels0[_mm_cvtsi128_si32(index)];
    if (S == Shade::Plain)
        return texel0;
    const __m128i t0 = _TexelLanes(index, texel0);
    if (S == Shade::Modulate)
        return _Narrow(_mm_mulhi_epi16(t0, colourLanes));
    const __m128i index1 = _mm_shuffle_epi32(index, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128i t1 = _TexelLanes(index1, at.texels1[_mm_cvtsi128_si32(index1)]);
    if (S == Shade::MultiModulate)
        return _Narrow(_mm_mulhi_epi16(t1, _mm_slli_epi16(_mm_mulhi_epi16(t0, colourLanes), 4)));
    return _Narrow(_mm_mulhi_epi16(t1, t0));
}

// Passes when the alpha byte is above 15, or equals 15 with any colour bit set.
inline bool _AlphaPasses(uint32_t value)
{
    return value > 0x0F000000u;
}

// Coordinates step linearly in screen space. The depth test is less-or-equal, and colour and depth
// are written only when the pixel passes it and, with AlphaTest, the alpha test. The aligned loads
// need texCoords and texCoordSteps on 16-byte boundaries.
template <Shade S, bool Depth, bool AlphaTest>
void _FillAffine(const PGLSpan* span)
{
    const Addressing at(span);
    const __m128i colourLanes = _ColourLanes(span->colour);
    __m128 uv = _mm_load_ps(span->texCoords);
    const __m128 duv = _mm_load_ps(span->texCoordSteps);
    uint32_t* P = span->colourPointer;
    uint32_t* Z = span->depthPointer;
    uint32_t z = span->z;
    // A negative step converts to its two's complement, so the unsigned add still lowers z; z
    // wraps modulo 2^32.
    const uint32_t zStep = static_cast<uint32_t>(span->zStep);
    const int n = span->pixelCount;
    for (int i = 0; i < n; ++i) {
        if (!Depth || z <= Z[i]) {
            const uint32_t value = _ShadePixel<S>(uv, at, colourLanes);
            if (!AlphaTest || _AlphaPasses(value)) {
                P[i] = value;
                if (Depth)
                    Z[i] = z;
            }
        }
        // z and uv advance for every pixel, drawn or not, so later pixels keep their correct
        // values.
        z += zStep;
        uv = _mm_add_ps(uv, duv);
    }
}

// w = 1 / (inverse w) is exact at the ends of each chunk of Chunk pixels and linear inside it.
template <Shade S, bool Depth, int Chunk>
void _FillPerspective(const PGLSpan* span)
{
    // uv holds coordinates already multiplied by inverse w, so each pixel multiplies them back by
    // w; the alpha test always applies here.
    const Addressing at(span);
    const __m128i colourLanes = _ColourLanes(span->colour);
    __m128 uv = _mm_load_ps(span->texCoords);
    const __m128 duv = _mm_load_ps(span->texCoordSteps);
    uint32_t* P = span->colourPointer;
    uint32_t* Z = span->depthPointer;
    uint32_t z = span->z;
    const uint32_t zStep = static_cast<uint32_t>(span->zStep);
    float q = span->inverseW;
    const float qStep = span->inverseWStep;
    const int n = span->pixelCount;
    for (int i = 0; i < n;) {
        // Example: n = 14 with Chunk 6 runs chunks of 6, 6 and 2 pixels.
        const int chunk = n - i < Chunk ? n - i : Chunk;
        const float qNext = q + static_cast<float>(chunk) * qStep;
        // w restarts from 1 / q in every chunk, so stepping errors never carry over. Example: q =
        // 0.5, qStep = 0.05, chunk = 6 gives qNext = 0.8, w = 2 and wStep = (1.25 - 2) / 6 =
        // -0.125.
        float w = 1.0f / q;
        const float wStep = (1.0f / qNext - w) / static_cast<float>(chunk);
        q = qNext;
        for (const int chunkEnd = i + chunk; i < chunkEnd; ++i) {
            if (!Depth || z <= Z[i]) {
                const uint32_t value = _ShadePixel<S>(_mm_mul_ps(uv, _mm_set1_ps(w)), at, colourLanes);
                if (_AlphaPasses(value)) {
                    P[i] = value;
                    if (Depth)
                        Z[i] = z;
                }
            }
            z += zStep;
            uv = _mm_add_ps(uv, duv);
            w += wStep;
        }
    }
}

} // namespace

// No depth test, depth write or alpha test: every pixel takes the flat colour.
void SpanFillSolid(PGLSpan* span, const PGLRenderState*)
{
    uint32_t* P = span->colourPointer;
    const uint32_t colour = span->colour;
    for (int i = 0; i < span->pixelCount; ++i)
        P[i] = colour;
}

void SpanFillTextured(PGLSpan* span, const PGLRenderState*)
{
    _FillAffine<Shade::Modulate, false, true>(span);
}

// Perspective fills use texels without the colour; the chunk length (6, or 4 for two textures)
// sets how many pixels share one linear step of w.
void SpanFillTexturedPerspective(PGLSpan* span, const PGLRenderState*)
{
    _FillPerspective<Shade::Plain, false, 6>(span);
}

void SpanFillTexturedDepth(PGLSpan* span, const PGLRenderState*)
{
    _FillAffine<Shade::Modulate, true, true>(span);
}

void SpanFillTexturedDepthPerspective(PGLSpan* span, const PGLRenderState*)
{
    _FillPerspective<Shade::Plain, true, 6>(span);
}

// Modulates both textures with the colour but skips the alpha test, which every other textured
// fill applies.
void SpanFillMultiTexturedDepth(PGLSpan* span, const PGLRenderState*)
{
    _FillAffine<Shade::MultiModulate, true, false>(span);
}

void SpanFillMultiTexturedDepthPerspective(PGLSpan* span, const PGLRenderState*)
{
    _FillPerspective<Shade::Multi, true, 4>(span);
}

// The depth test is strictly less-than, and depth is written whenever the test is on; there is no
// alpha test.
void SpanFillGeneral(PGLSpan* span, const PGLRenderState* state)
{
    const bool perspective = state->Perspective();
    for (int i = 0; i < span->pixelCount; ++i) {
        // Re-read each pixel because the loop advances span->colourPointer itself; on return every
        // stepped field points past the span's end.
        uint32_t* P = span->colourPointer;
        if (!state->depthTest || span->z < *span->depthPointer) {
            uint32_t pixel = span->colour;
            for (int unit = 0; unit < 2; ++unit) {
                const uint32_t* texels = span->texels[unit];
                if (!texels)
                    continue;
                float u = span->texCoords[2 * unit];
                float v = span->texCoords[2 * unit + 1];
                if (perspective) {
                    // Each unit divides by inverse w separately; inverseW only steps once the
                    // pixel is done.
                    const float w = 1.0f / span->inverseW;
                    u *= w;
                    v *= w;
                }
                // The low 16 bits of the truncated coordinate, unsigned: negative ones wrap too.
                const uint32_t width = static_cast<uint32_t>(span->textureSizes[unit][0]);
                const uint32_t height = static_cast<uint32_t>(span->textureSizes[unit][1]);
                // The same mapping as Indices: a coordinate range of 65536 covers the texture
                // once, and negative values wrap.
                const uint32_t x = ((static_cast<uint32_t>(PGLTruncate(u)) & 0xFFFFu) * width) >> 16;
                const uint32_t y = ((static_cast<uint32_t>(PGLTruncate(v)) & 0xFFFFu) * height) >> 16;
                const uint32_t texel = texels[x + y * width];
                uint32_t out = 0;
                // Byte-wise product of the texel and the running pixel, which starts as the
                // colour: 0xFF x 0xFF gives 254, and 0x80 x 0xFF gives 127.
                for (int k = 0; k < 32; k += 8)
                    out |= ((((texel >> k) & 0xFFu) * ((pixel >> k) & 0xFFu)) >> 8) << k;
                pixel = out;
            }
            *P = pixel;
            if (state->depthTest)
                *span->depthPointer = span->z;
        }
        span->colourPointer++;
        span->depthPointer++;
        for (int k = 0; k < 4; ++k)
            span->texCoords[k] += span->texCoordSteps[k];
        span->z += static_cast<uint32_t>(span->zStep);
        span->inverseW += span->inverseWStep;
    }
}
