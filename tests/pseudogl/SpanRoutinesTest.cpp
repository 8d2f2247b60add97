/*
 * Holds the lane span routines to a scalar model, Reference, that redoes each fill one pixel at a
 * time: texel lookup with wrapping, fixed-point colour modulation, depth and alpha tests, and
 * perspective chunks. The first test runs every routine in routineCases against the model on
 * random spans and compares the colour and depth buffers. SpanFixture owns the colour, depth and
 * texel memory that a PGLSpan points into, and presets it to sentinel values so that untouched
 * pixels show. The other tests pin single behaviours with hand-worked numbers, several of them
 * comparing a lane routine with SpanFillGeneral.
 */
#include "pseudogl/PGLSpanRoutines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A plain scalar model of the lane arithmetic, written from the definitions one step at a
// time, to hold the SSE2 routines to bit-exact results.
namespace Reference {

// NaN and values outside the int range give INT_MIN, as SSE2 truncating conversions do, so that
// huge coordinates such as 3.0e9 pick the same texel in the model and in the routine.
int Truncate(float f)
{
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return INT_MIN;
    return static_cast<int>(f);
}

uint32_t Byte(uint32_t word, int k)
{
    return (word >> (8 * k)) & 0xFFu;
}

// Coordinates are fixed point with 65536 per repetition: only the low 16 bits of the truncated
// value count, and scaling them by the size and shifting by 16 picks the texel. For u = -16384 and
// width 64, the low bits are 49152 and the column is 49152 x 64 >> 16 = 48.
uint32_t TexelIndex(float u, float v, int width, int height)
{
    const uint32_t ui = static_cast<uint32_t>(Truncate(u)) & 0xFFFFu;
    const uint32_t vi = static_cast<uint32_t>(Truncate(v)) & 0xFFFFu;
    const uint32_t x = (ui * static_cast<uint32_t>(width)) >> 16;
    const uint32_t y = (vi * static_cast<uint32_t>(height)) >> 16;
    return x + y * static_cast<uint32_t>(width);
}

// Puts the texel byte in the high half of a 16-bit lane and the same byte of the texel index in
// the low half, then shifts down 4. For byte 200 and index byte 0 this gives 3200, about byte x
// 16.
int TexelLane(uint32_t texel, uint32_t index, int k)
{
    return static_cast<int>((Byte(texel, k) * 256 + Byte(index, k)) >> 4);
}

// Widens a colour byte to 12 bits, so 255 becomes 255 x 257 >> 4 = 4095.
int ColourLane(uint32_t colour, int k)
{
    return static_cast<int>((Byte(colour, k) * 257) >> 4);
}

// Signed 16-bit product keeping the high half, so two 12-bit lanes come back in byte units: 3200 x
// 4095 >> 16 = 199.
int Mul(int a, int b)
{
    return (static_cast<int16_t>(a) * static_cast<int16_t>(b)) >> 16;
}

// Sign-extends the low 12 bits of p and clamps the result to 0..255, so a lane that went negative
// gives 0 and one above 255 gives 255.
uint32_t NarrowByte(int p)
{
    const int value = static_cast<int16_t>(static_cast<uint16_t>(p << 4)) >> 4;
    return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

enum class Kind { Textured, TexturedPerspective, TexturedDepth, TexturedDepthPerspective, Multi, MultiPerspective };

// For each routine: whether it tests and writes depth, whether it refuses values up to 0x0F000000,
// whether it scales coordinates by w, and how many pixels share one linear piece of w.
struct Traits {
    bool depth, alphaTest, perspective;
    int chunk;
};

Traits TraitsOf(Kind kind)
{
    switch (kind) {
    case Kind::Textured: return {false, true, false, 1};
    case Kind::TexturedPerspective: return {false, true, true, 6};
    case Kind::TexturedDepth: return {true, true, false, 1};
    case Kind::TexturedDepthPerspective: return {true, true, true, 6};
    case Kind::Multi: return {true, false, false, 1};
    // Only the non-perspective multi-texture routine skips the alpha test; the perspective
    // textured routines use chunks of 6 pixels and the multi-texture one uses chunks of 4.
    case Kind::MultiPerspective: return {true, true, true, 4};
    }
    return {};
}

// Perspective single-texture fills return the texel unchanged. The other single-texture fills
// modulate each byte lane by the span colour. Two-texture fills modulate by the second texel, and
// bring in the colour only in the non-perspective case.
uint32_t Shade(Kind kind, const PGLSpan& s, float u0, float v0, float u1, float v1)
{
    const uint32_t i0 = TexelIndex(u0, v0, s.textureSizes[0][0], s.textureSizes[0][1]);
    const uint32_t t0 = s.texels[0][i0];
    uint32_t out = 0;
    switch (kind) {
    case Kind::TexturedPerspective:
    case Kind::TexturedDepthPerspective:
        return t0;
    case Kind::Textured:
    case Kind::TexturedDepth:
        for (int k = 0; k < 4; ++k)
            out |= NarrowByte(Mul(TexelLane(t0, i0, k), ColourLane(s.colour, k))) << (8 * k);
        return out;
    case Kind::Multi:
    case Kind::MultiPerspective: {
        const uint32_t i1 = TexelIndex(u1, v1, s.textureSizes[1][0], s.textureSizes[1][1]);
        const uint32_t t1 = s.texels[1][i1];
        for (int k = 0; k < 4; ++k) {
            const int a = TexelLane(t0, i0, k);
            const int b = TexelLane(t1, i1, k);
            // The first product is shifted back up 4, so it is a 12-bit lane again before the
            // second multiply.
            const int p = kind == Kind::Multi ? Mul(b, static_cast<int16_t>(Mul(a, ColourLane(s.colour, k)) << 4))
                                              : Mul(b, a);
            out |= NarrowByte(p) << (8 * k);
        }
        return out;
    }
    }
    return 0;
}

// The span is taken by value, so advancing z and the coordinates here leaves the caller's span as
// it was; only the buffers it points to are written.
void Fill(Kind kind, PGLSpan s)
{
    const Traits t = TraitsOf(kind);
    float u0 = s.texCoords[0], v0 = s.texCoords[1], u1 = s.texCoords[2], v1 = s.texCoords[3];
    uint32_t z = s.z;
    float q = s.inverseW;
    float w = 1.0f, wStep = 0.0f;
    int chunkLeft = 0;
    for (int i = 0; i < s.pixelCount; ++i) {
        // At each chunk start, w is computed exactly as 1 / q, and so is the w at the chunk's end
        // from q advanced n steps; in between, w moves linearly by wStep. The last chunk shrinks
        // to the pixels left. With q = 1, a step of 0.5 and chunks of 6, w goes from 1 toward 0.25
        // by -0.125 per pixel.
        if (t.perspective && chunkLeft == 0) {
            const int n = s.pixelCount - i < t.chunk ? s.pixelCount - i : t.chunk;
            const float qNext = q + static_cast<float>(n) * s.inverseWStep;
            w = 1.0f / q;
            wStep = (1.0f / qNext - w) / static_cast<float>(n);
            q = qNext;
            chunkLeft = n;
        }
        // The depth test passes on equal depth.
        if (!t.depth || z <= s.depthPointer[i]) {
            const float m = t.perspective ? w : 1.0f;
            const uint32_t value = t.perspective ? Shade(kind, s, u0 * m, v0 * m, u1 * m, v1 * m)
                                                 : Shade(kind, s, u0, v0, u1, v1);
            // Depth is written only together with colour, so a value refused by the alpha test
            // keeps the stored depth.
            if (!t.alphaTest || value > 0x0F000000u) {
                s.colourPointer[i] = value;
                if (t.depth)
                    s.depthPointer[i] = z;
            }
        }
        // The signed step is added as unsigned, so depth wraps modulo 2^32.
        z += static_cast<uint32_t>(s.zStep);
        u0 += s.texCoordSteps[0];
        v0 += s.texCoordSteps[1];
        u1 += s.texCoordSteps[2];
        v1 += s.texCoordSteps[3];
        if (t.perspective) {
            w += wStep;
            --chunkLeft;
        }
    }
}

} // namespace Reference

struct RoutineCase {
    const char* name;
    PGLSpanRoutine routine;
    Reference::Kind kind;
};

const RoutineCase routineCases[] = {
    {"Textured", SpanFillTextured, Reference::Kind::Textured},
    {"TexturedPerspective", SpanFillTexturedPerspective, Reference::Kind::TexturedPerspective},
    {"TexturedDepth", SpanFillTexturedDepth, Reference::Kind::TexturedDepth},
    {"TexturedDepthPerspective", SpanFillTexturedDepthPerspective, Reference::Kind::TexturedDepthPerspective},
    {"MultiTexturedDepth", SpanFillMultiTexturedDepth, Reference::Kind::Multi},
    {"MultiTexturedDepthPerspective", SpanFillMultiTexturedDepthPerspective, Reference::Kind::MultiPerspective},
};

// A span with its own colour, depth and texture memory.
struct SpanFixture {
    // Colour and depth start at 0x01020304 and 0x00800000, so pixels a routine leaves alone can be
    // told apart.
    std::vector<uint32_t> colour, depth, texels0, texels1;
    PGLSpan span;
    PGLRenderState state;

    explicit SpanFixture(int pixels) : colour(pixels, 0x01020304u), depth(pixels, 0x00800000u)
    {
        span.pixelCount = pixels;
        span.colourPointer = colour.data();
        span.depthPointer = depth.data();
        // Inverse w of 1 makes w start at 1 for perspective routines unless a test changes it.
        span.inverseW = 1.0f;
    }

    // The texels are moved into the fixture's own vector before its data pointer is taken, so the
    // span points at memory that lives as long as the fixture.
    void SetTexture(int unit, int width, int height, std::vector<uint32_t> texels)
    {
        (unit == 0 ? texels0 : texels1) = std::move(texels);
        span.texels[unit] = (unit == 0 ? texels0 : texels1).data();
        span.textureSizes[unit][0] = width;
        span.textureSizes[unit][1] = height;
        span.addressWords[unit][0] = 1;
        span.addressWords[unit][1] = static_cast<int16_t>(width);
        span.addressWords[unit][2] = 1;
        span.addressWords[unit][3] = 1;
    }

    void SetTexture(int unit, int width, int height, uint32_t texel)
    {
        SetTexture(unit, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, texel));
    }
};

TEST(SpanRoutines, LaneRoutinesMatchTheScalarModelOnRandomSpans)
{
    std::mt19937 random(1234);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const RoutineCase& c : routineCases) {
        for (int trial = 0; trial < 400; ++trial) {
            // Lengths of 1 to 40 pixels cover partial last chunks of every size.
            SpanFixture fixture(integer(1, 40));
            for (int unit = 0; unit < 2; ++unit) {
                const int width = integer(1, 97), height = integer(1, 97);
                std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
                for (uint32_t& t : texels)
                    t = static_cast<uint32_t>(random());
                fixture.SetTexture(unit, width, height, std::move(texels));
            }
            PGLSpan& s = fixture.span;
            // Coordinates of either sign, including ones far outside one repetition.
            const float range = trial % 4 == 0 ? 3.0e9f : 400000.0f;
            for (int k = 0; k < 4; ++k) {
                s.texCoords[k] = uniform(-range, range);
                s.texCoordSteps[k] = uniform(-9000.0f, 9000.0f);
            }
            s.colour = static_cast<uint32_t>(random());
            s.z = static_cast<uint32_t>(random());
            s.zStep = integer(-100000, 100000);
            s.inverseW = uniform(0.05f, 4.0f);
            s.inverseWStep = uniform(-0.001f, 0.001f);
            for (uint32_t& d : fixture.depth)
                d = static_cast<uint32_t>(random());
            for (uint32_t& p : fixture.colour)
                p = static_cast<uint32_t>(random());

            // The copy's vectors have their own storage, but its span still points into fixture;
            // pointing it at the copy keeps the model off the buffers the routine is checked on.
            SpanFixture expected = fixture;
            expected.span.colourPointer = expected.colour.data();
            expected.span.depthPointer = expected.depth.data();
            expected.span.texels[0] = expected.texels0.data();
            expected.span.texels[1] = expected.texels1.data();
            Reference::Fill(c.kind, expected.span);
            c.routine(&fixture.span, &fixture.state);
            ASSERT_EQ(fixture.colour, expected.colour) << c.name << " trial " << trial;
            ASSERT_EQ(fixture.depth, expected.depth) << c.name << " trial " << trial;
        }
    }
}

TEST(SpanRoutines, AlphaTestRefusesValuesUpTo0x0F000000AndKeepsTheirDepth)
{
    struct Case {
        uint32_t texel;
        bool written;
    };
    const Case cases[] = {{0x0F000000u, false}, {0x0EFFFFFFu, false}, {0x0F000001u, true}, {0xFF000000u, true}};
    for (const Case& c : cases) {
        SpanFixture fixture(1);
        fixture.SetTexture(0, 4, 4, c.texel);
        fixture.span.z = 100;
        // This routine writes the texel unchanged, so a written pixel equals the texel exactly.
        SpanFillTexturedDepthPerspective(&fixture.span, &fixture.state);
        EXPECT_EQ(fixture.colour[0], c.written ? c.texel : 0x01020304u) << std::hex << c.texel;
        EXPECT_EQ(fixture.depth[0], c.written ? 100u : 0x00800000u) << std::hex << c.texel;
    }
}

TEST(SpanRoutines, MultiTexturedDepthWritesTransparentTexels)
{
    SpanFixture fixture(2);
    fixture.SetTexture(0, 4, 4, 0x00000000u);
    fixture.SetTexture(1, 4, 4, 0x00FFFFFFu);
    fixture.span.colour = 0xFFFFFFFFu;
    fixture.span.z = 5;
    // Without an alpha test, the all-zero product of a black first texel is written, and its depth
    // with it.
    SpanFillMultiTexturedDepth(&fixture.span, &fixture.state);
    EXPECT_EQ(fixture.colour[0], 0u);
    EXPECT_EQ(fixture.depth[1], 5u);
}

TEST(SpanRoutines, EqualDepthPassesInLaneRoutinesButNotInTheGeneralOne)
{
    SpanFixture lanes(1);
    lanes.SetTexture(0, 2, 2, 0xFF112233u);
    // Stored and incoming depth are equal here.
    lanes.span.z = lanes.depth[0];
    SpanFillTexturedDepthPerspective(&lanes.span, &lanes.state);
    EXPECT_EQ(lanes.colour[0], 0xFF112233u);

    SpanFixture general(1);
    general.SetTexture(0, 2, 2, 0xFF112233u);
    // With depthTest set, the general routine refuses equal depth but accepts a depth one lower.
    general.state.depthTest = true;
    general.span.z = general.depth[0];
    SpanFillGeneral(&general.span, &general.state);
    EXPECT_EQ(general.colour[0], 0x01020304u);
    general.span.z = general.depth[0] - 1;
    // Points the span back at pixel 0 before the second fill.
    general.span.colourPointer = general.colour.data();
    general.span.depthPointer = general.depth.data();
    SpanFillGeneral(&general.span, &general.state);
    EXPECT_NE(general.colour[0], 0x01020304u);
}

TEST(SpanRoutines, CoordinateOneWrapsToColumnZeroAndHalfReadsTheMiddle)
{
    std::vector<uint32_t> row(64);
    for (int x = 0; x < 64; ++x)
        row[x] = 0xFF000000u | static_cast<uint32_t>(x);
    struct Case {
        float u;
        uint32_t column;
    };
    // 65536 has low bits 0, so column 0; 32768 x 64 >> 16 = 32; -16384 wraps to 49152, so column
    // 48; -196608 + 1024 wraps to 1024, so column 1.
    const Case cases[] = {{65536.0f, 0}, {32768.0f, 32}, {-16384.0f, 48}, {-65536.0f * 3 + 1024.0f, 1}};
    for (const Case& c : cases) {
        SpanFixture fixture(1);
        fixture.SetTexture(0, 64, 1, row);
        fixture.span.texCoords[0] = c.u;
        // Inverse w of 1 keeps w at 1, and this routine does not modulate, so the texel's low byte
        // is the column read.
        SpanFillTexturedPerspective(&fixture.span, &fixture.state);
        EXPECT_EQ(fixture.colour[0] & 0xFFu, c.column) << c.u;
    }
}

TEST(SpanRoutines, NegativeCoordinatesWrapInTheGeneralRoutineAsInTheLaneRoutines)
{
    std::vector<uint32_t> texels(8 * 8);
    for (int i = 0; i < 64; ++i)
        texels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    const float coords[] = {-0.25f * 65536.0f, -1.0f, -65536.0f * 7.5f, -3.0e9f};
    for (float u : coords) {
        SpanFixture lanes(1), general(1);
        lanes.SetTexture(0, 8, 8, texels);
        general.SetTexture(0, 8, 8, texels);
        // The low 6 bits of each texel hold its index, so both routines' results show which texel
        // they read.
        lanes.span.texCoords[0] = general.span.texCoords[0] = u;
        lanes.span.texCoords[1] = general.span.texCoords[1] = u * 0.5f;
        lanes.span.colour = general.span.colour = 0xFFFFFFFFu;
        SpanFillTexturedPerspective(&lanes.span, &lanes.state);
        SpanFillGeneral(&general.span, &general.state);
        // The general routine modulates by white as (byte x 255) >> 8.
        EXPECT_EQ(general.colour[0] & 0x3Fu, ((lanes.colour[0] & 0x3Fu) * 255) >> 8) << u;
    }
    // A quarter turn below zero reads the texel three quarters across.
    SpanFixture fixture(1);
    fixture.SetTexture(0, 8, 8, texels);
    fixture.span.colour = 0xFFFFFFFFu;
    fixture.span.texCoords[0] = -0.25f * 65536.0f;
    SpanFillGeneral(&fixture.span, &fixture.state);
    // -16384 wraps to 49152, which is column 49152 x 8 >> 16 = 6; modulating by white gives 6 x
    // 255 >> 8 = 5.
    EXPECT_EQ(fixture.colour[0] & 0x3Fu, (6u * 255) >> 8);
}

TEST(SpanRoutines, WhiteTimesTexelLosesAtMostOneStepInLanesAndExactlyOneInTheGeneralRoutine)
{
    const uint32_t texel = 0xFF3264C8u; // bytes 0 to 3: 200, 100, 50, 255
    for (int x = 0; x < 256; ++x) {
        std::vector<uint32_t> texels(256, texel);
        SpanFixture fixture(1);
        fixture.SetTexture(0, 256, 1, texels);
        fixture.span.colour = 0xFFFFFFFFu;
        // x x 256 x 256 >> 16 = x, so the pixel reads column x, and only lane 0 receives a nonzero
        // index byte. That lane gives 199 for x below 16 and 200 from 16 up; the other lanes
        // always lose one step, as in alpha 4080 x 4095 >> 16 = 254.
        fixture.span.texCoords[0] = x * 256.0f;
        SpanFillTextured(&fixture.span, &fixture.state);
        const uint32_t p = fixture.colour[0];
        EXPECT_TRUE((p & 0xFF) == 199 || (p & 0xFF) == 200) << x;
        EXPECT_TRUE(((p >> 8) & 0xFF) == 99 || ((p >> 8) & 0xFF) == 100) << x;
        EXPECT_TRUE(((p >> 16) & 0xFF) == 49 || ((p >> 16) & 0xFF) == 50) << x;
        EXPECT_TRUE((p >> 24) == 254 || (p >> 24) == 255) << x;
    }
    SpanFixture general(1);
    general.SetTexture(0, 4, 4, texel);
    general.span.colour = 0xFFFFFFFFu;
    SpanFillGeneral(&general.span, &general.state);
    // 255, 50, 100 and 200, each times 255 >> 8, give 254, 49, 99 and 199.
    EXPECT_EQ(general.colour[0], 0xFE3163C7u);
}

TEST(SpanRoutines, PerspectiveSpansAreCutIntoChunksOfSix)
{
    // Inverse w runs 1, 1.5, 2, ... over 13 pixels; w = 1 / (inverse w) is exact at the chunk
    // starts (pixels 0, 6 and 12) and linear in between. A 4096-texel row read at u = 0.5 x w
    // shows w in the texel number.
    SpanFixture fixture(13);
    std::vector<uint32_t> texels(4096);
    for (int i = 0; i < 4096; ++i)
        texels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    fixture.SetTexture(0, 4096, 1, texels);
    fixture.span.inverseW = 1.0f;
    fixture.span.inverseWStep = 0.5f;
    // 32768 is half a repetition, so the column read is 2048 x w.
    fixture.span.texCoords[0] = 32768.0f;
    SpanFillTexturedPerspective(&fixture.span, &fixture.state);
    auto column = [&](int i) { return fixture.colour[i] & 0xFFFu; };
    EXPECT_EQ(column(0), 2048u);                    // w = 1
    EXPECT_EQ(column(3), 1280u);                    // w = 1 - 3 x 0.125 (exact would be 0.4)
    EXPECT_EQ(column(6), 512u);                     // w = 1 / 4
    // The last chunk has one pixel, so w is exactly 1/7 there: u truncates to 4681, and the column
    // is 4681 x 4096 >> 16 = 292.
    EXPECT_EQ(column(12), (32768u / 7u) * 4096u >> 16); // w = 1 / 7
}

TEST(SpanRoutines, SolidFillWritesThePackedColourOnly)
{
    SpanFixture fixture(5);
    fixture.span.colour = 0x80FF0000u;
    // Four pixels are filled out of five in storage, so the fifth must keep its sentinel.
    fixture.span.pixelCount = 4;
    SpanFillSolid(&fixture.span, &fixture.state);
    EXPECT_EQ(fixture.colour, (std::vector<uint32_t>{0x80FF0000u, 0x80FF0000u, 0x80FF0000u, 0x80FF0000u, 0x01020304u}));
    EXPECT_EQ(fixture.depth[0], 0x00800000u);
}

} // namespace
