/*
 * Checks ReadSceneMaterial against records built with BinaryWriter. A record holds an id and a
 * base picture name with an embedded flag. Then comes a second-picture byte (0 for none, 2 for
 * runs here), the second picture's name and its embedded flag. An embedded picture is a
 * three-colour palette, a width and a height, then either one 16-bit index per pixel or (index,
 * length) runs. Decoded pictures go into the shared TextureCache, and a refused record leaves the
 * cache empty.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/SceneMaterial.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace braxGame;

namespace {

const uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu;

// The palette count of 3 is what puts index 3 out of range in the bad-picture cases.
void WritePalette(BinaryWriter& w, int width, int height)
{
    w.I32(3);
    w.U32(RED);
    w.U32(GREEN);
    w.U32(BLUE);
    w.I32(width);
    w.I32(height);
}

// A 2x2 picture of indices 0, 1, 2, 1.
void WriteRawPicture(BinaryWriter& w)
{
    WritePalette(w, 2, 2);
    for (uint16_t index : {0, 1, 2, 1})
        w.U16(index);
}

// Each run is a 16-bit palette index followed by a signed 32-bit length.
void WriteRuns(BinaryWriter& w, int width, int height, const std::vector<std::pair<uint16_t, int32_t>>& runs)
{
    WritePalette(w, width, height);
    for (const auto& run : runs) {
        w.U16(run.first);
        w.I32(run.second);
    }
}

struct Loaded {
    bool ok;
    SceneMaterial material;
};

Loaded Read(const BinaryWriter& w, RecordingGraphics* graphics, TextureCache& cache)
{
    BinaryReader in(w.Data());
    Loaded loaded;
    // A fresh budget for each read, so every record is checked against LEVEL_PICTURE_PIXELS on its
    // own.
    PixelBudget pictures{LEVEL_PICTURE_PIXELS};
    loaded.ok = ReadSceneMaterial(in, graphics, cache, loaded.material, "Media\\level.braxScene", pictures);
    return loaded;
}

std::vector<uint32_t> Texels(Texture* texture)
{
    return static_cast<FakeTexture*>(texture)->texels;
}

TEST(SceneMaterial, EmbeddedPicturesBecomeCachedTexturesAndNamedOnesAreShared)
{
    RecordingGraphics graphics;
    TextureCache cache;
    BinaryWriter first;
    first.I32(7);
    first.String8("wall");
    first.I8(1);
    WriteRawPicture(first);
    first.I8(2); // second picture stored as runs
    first.String8("light");
    first.I8(1);
    // Runs (2, 0) and (1, 2) over 3 pixels give blue, then green twice.
    WriteRuns(first, 3, 1, {{2, 0}, {1, 2}});
    const Loaded a = Read(first, &graphics, cache);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(7, a.material.id);
    ASSERT_NE(nullptr, a.material.baseTexture);
    ASSERT_NE(nullptr, a.material.secondTexture);
    EXPECT_EQ((std::vector<uint32_t>{RED, GREEN, BLUE, GREEN}), Texels(a.material.baseTexture));
    EXPECT_EQ((std::vector<uint32_t>{BLUE, GREEN, GREEN}), Texels(a.material.secondTexture));
    // Only the base picture is mipmapped.
    EXPECT_TRUE(static_cast<FakeTexture*>(a.material.baseTexture)->mipmapped);
    EXPECT_FALSE(static_cast<FakeTexture*>(a.material.secondTexture)->mipmapped);
    EXPECT_EQ(2u, cache.Size());

    BinaryWriter second; // names both pictures and one that no earlier material embedded
    second.I32(8);
    second.String8("wall");
    // Flag 0 stores only the name, so "wall" resolves to the texture cached from the first record.
    second.I8(0);
    second.I8(1);
    second.String8("floor");
    second.I8(0);
    const Loaded b = Read(second, &graphics, cache);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.material.baseTexture, b.material.baseTexture);
    EXPECT_EQ("floor", b.material.secondTextureName);
    // "floor" was never embedded, so the name is kept but no texture is found.
    EXPECT_EQ(nullptr, b.material.secondTexture);
}

TEST(SceneMaterial, WithoutDeviceThePicturesAreReadPast)
{
    TextureCache cache;
    BinaryWriter w;
    w.I32(1);
    w.String8("wall");
    w.I8(1);
    WriteRawPicture(w);
    // Second-picture byte 0 ends the record.
    w.I8(0);
    w.U32(0xDEFEC8EDu); // what follows the record
    BinaryReader in(w.Data());
    SceneMaterial material;
    PixelBudget pictures{LEVEL_PICTURE_PIXELS};
    ASSERT_TRUE(ReadSceneMaterial(in, nullptr, cache, material, "level", pictures));
    EXPECT_EQ(nullptr, material.baseTexture);
    EXPECT_EQ(0u, cache.Size());
    // Reading the value after the record shows that the embedded picture's bytes were skipped in
    // full.
    EXPECT_EQ(0xDEFEC8EDu, in.U32());
}

TEST(SceneMaterial, BadPicturesAreRefusedWithoutOverrun)
{
    struct Case {
        const char* what;
        int8_t mode;
        std::vector<std::pair<uint16_t, int32_t>> runs;
        int width, height;
    };
    const Case cases[] = {
        {"index past the palette", 2, {{3, 1}}, 1, 1},
        {"runs end early", 2, {{0, 2}}, 2, 2},
        {"unknown mode", 3, {{0, 1}}, 1, 1},
        {"huge picture", 2, {{0, 0x7FFFFFFF}}, 65536, 65536},
    };
    // In the huge case, 65536 by 65536 is 2^32 pixels, more than a signed 32-bit count holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraphics graphics;
        TextureCache cache;
        BinaryWriter w;
        w.I32(1);
        w.String8("wall");
        w.I8(0);
        w.I8(c.mode);
        w.String8("light");
        w.I8(1);
        WriteRuns(w, c.width, c.height, c.runs);
        EXPECT_FALSE(Read(w, &graphics, cache).ok);
        EXPECT_EQ(0u, cache.Size());
    }
}

TEST(SceneMaterial, RunsFillOnePixelForShortLengthsAndStopAtTheLastPixel)
{
    RecordingGraphics graphics;
    TextureCache cache;
    BinaryWriter w;
    w.I32(1);
    w.String8("wall");
    w.I8(0);
    w.I8(2);
    w.String8("light");
    w.I8(1);
    // Lengths 0 and -5 still fill one pixel each, and 9 stops at the fourth and last pixel, giving
    // red, green, blue, blue.
    WriteRuns(w, 4, 1, {{0, 0}, {1, -5}, {2, 9}});
    const Loaded loaded = Read(w, &graphics, cache);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ((std::vector<uint32_t>{RED, GREEN, BLUE, BLUE}), Texels(loaded.material.secondTexture));
}

} // namespace
