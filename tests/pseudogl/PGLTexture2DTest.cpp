/*
 * Checks textures made through PGLRender::CreateTexture: how a 24-bit, 32-bit or absent source
 * becomes 32-bit texels, and how BuildMipmaps fills the reduced levels read back through
 * GetMipLevel, GetMipWidth and GetMipHeight. Mip level 0 is the first halved picture, not the
 * texels themselves, and stays null until BuildMipmaps runs. The last test draws with a 0 x 0
 * texture and out-of-range coordinates, and expects nothing to be written.
 */
#include "pseudogl/PGLRender.h"
#include "pseudogl/PGLTexture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(PGLTexture2D, MipLevelsAreTwoByTwoBoxAveragesTruncated)
{
    PGLRender gl(8, 8, nullptr, 1);
    const uint32_t texels[] = {0x10203040u, 0x20304050u, 0x30405060u, 0x40506070u};
    // The bytes of each lane average to 0x28, 0x38, 0x48 and 0x58, which form the single texel of
    // level 0.
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(2, 2, texels, 32));
    EXPECT_EQ(texture->GetMipLevel(0), nullptr);
    texture->BuildMipmaps();
    EXPECT_EQ(texture->GetMipLevel(0)[0], 0x28384858u);

    // Each lane sums to 5, and 5 / 4 truncates to 1 rather than rounding up.
    const uint32_t ones[] = {0x01010101u, 0x01010101u, 0x01010101u, 0x02020202u};
    std::unique_ptr<PseudoGLTexture2D> truncated(gl.CreateTexture(2, 2, ones, 32));
    truncated->BuildMipmaps();
    EXPECT_EQ(truncated->GetMipLevel(0)[0], 0x01010101u);
}

TEST(PGLTexture2D, LevelSizesHalveButNeverGoBelowOneByOne)
{
    struct Case {
        int width, height;
        std::pair<int, int> levels[3];
    };
    // Each case lists the sizes of levels 0 to 2; a side already at 1 stays 1 while the other side
    // keeps halving.
    const Case cases[] = {
        {64, 32, {{32, 16}, {16, 8}, {8, 4}}},
        {4, 2, {{2, 1}, {1, 1}, {1, 1}}},
        {1, 1, {{1, 1}, {1, 1}, {1, 1}}},
        {16, 1, {{8, 1}, {4, 1}, {2, 1}}},
    };
    PGLRender gl(8, 8, nullptr, 1);
    for (const Case& c : cases) {
        std::vector<uint32_t> texels(static_cast<size_t>(c.width) * c.height, 0xFF8040C0u);
        std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(c.width, c.height, texels.data(), 32));
        texture->BuildMipmaps();
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(texture->GetMipWidth(level), c.levels[level].first) << c.width << "x" << c.height;
            EXPECT_EQ(texture->GetMipHeight(level), c.levels[level].second) << c.width << "x" << c.height;
            // A uniform picture stays uniform at every level, the 1 x 1 ones included.
            const uint32_t* mip = texture->GetMipLevel(level);
            ASSERT_NE(mip, nullptr);
            for (int i = 0; i < c.levels[level].first * c.levels[level].second; ++i)
                EXPECT_EQ(mip[i], 0xFF8040C0u);
        }
        // Only three levels are readable, whatever the base size; a fourth gives null.
        EXPECT_EQ(texture->GetMipLevel(3), nullptr);
    }
}

TEST(PGLTexture2D, RebuildingReusesLevelsAndPicksUpNewTexels)
{
    PGLRender gl(8, 8, nullptr, 1);
    std::vector<uint32_t> texels(16, 0x00000000u);
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(4, 4, texels.data(), 32));
    texture->BuildMipmaps();
    // Kept so the next build can be shown to write into the same storage instead of new levels.
    const uint32_t* level1 = texture->GetMipLevel(0);
    for (int i = 0; i < 16; ++i)
        texture->GetPixels()[i] = 0x40404040u;
    // Changing texels leaves the levels stale until BuildMipmaps runs again.
    EXPECT_EQ(texture->GetMipLevel(0)[0], 0u);
    texture->BuildMipmaps();
    EXPECT_EQ(texture->GetMipLevel(0), level1);
    // Level 1 of a 4 x 4 texture is 1 x 1 and now holds the new uniform value.
    EXPECT_EQ(texture->GetMipLevel(1)[0], 0x40404040u);
}

TEST(PGLTexture2D, CreateTextureReadsTwentyFourAndThirtyTwoBitSourcesAndMakesOpaqueNoiseWithout)
{
    PGLRender gl(8, 8, nullptr, 1);
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    std::unique_ptr<PseudoGLTexture2D> fromRgb(gl.CreateTexture(2, 1, rgb, 24));
    // Source bytes 1, 2, 3 fill texel bytes 0 to 2 in order and alpha becomes 0xFF, giving
    // 0xFF030201.
    EXPECT_EQ(fromRgb->GetPixels()[0], 0xFF030201u);
    EXPECT_EQ(fromRgb->GetPixels()[1], 0xFF060504u);
    EXPECT_EQ(fromRgb->GetBitsPerPixel(), 32);

    const uint32_t words[] = {0x12345678u, 0x00000000u};
    std::unique_ptr<PseudoGLTexture2D> fromWords(gl.CreateTexture(1, 2, words, 32));
    EXPECT_EQ(fromWords->GetPixels()[0], 0x12345678u);
    EXPECT_EQ(fromWords->GetHeight(), 2);

    // A null source gives opaque texels whose colour bytes all stay below 255.
    std::unique_ptr<PseudoGLTexture2D> noise(gl.CreateTexture(16, 16, nullptr, 32));
    for (int i = 0; i < 256; ++i) {
        const uint32_t t = noise->GetPixels()[i];
        EXPECT_EQ(t >> 24, 0xFFu);
        EXPECT_LT(t & 0xFF, 255u);
        EXPECT_LT((t >> 8) & 0xFF, 255u);
        EXPECT_LT((t >> 16) & 0xFF, 255u);
    }
}

} // namespace

namespace {

TEST(PGLTexture2D, AnEmptyTextureSamplesOneBlackTexelInsteadOfReadingOutside)
{
    PGLRender gl(16, 16, nullptr, 2);
    gl.Clear(true, true);
    std::unique_ptr<PseudoGLTexture2D> empty(gl.CreateTexture(0, 0, nullptr, 32));
    empty->BuildMipmaps();
    EXPECT_EQ(empty->GetMipLevel(0), nullptr);
    gl.SetTexture(0, empty.get());
    gl.SetState(PGL_PROJECTION_MODE, PGL_PERSPECTIVE);
    const float positions[] = {-1, -1, 0.5f, 1, -1, 1, 0.5f, 1, 1, 1, 0.5f, 1};
    // Texture coordinates of both signs, far outside one repetition, are sampled from a texture
    // with no texels.
    const float coords[] = {0, 0, -3.5f, 7.25f, 100, -100};
    gl.SetArray(PGL_POSITION_ARRAY, positions, 16, 4);
    gl.SetArray(PGL_TEXCOORD0_ARRAY, coords, 8, 2);
    EXPECT_EQ(gl.Draw(PGL_TRIANGLES, 0, 1), PGL_DONE);
    // Black with alpha 0 fails the alpha test: nothing is written.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(gl.GetColourBuffer()[i], 0u);
}

} // namespace
