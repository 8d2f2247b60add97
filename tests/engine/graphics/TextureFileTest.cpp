/*
 * Tests the palette texture reader, building its input files with BinaryWriter. FileBytes writes a
 * magic and two header numbers, then an image body from WriteImage. Each test runs in a ScratchDir
 * whose Log.txt collects the reader's complaints. The tests cover whole-file loading through
 * LoadTexture, bodies whose counts and sizes do not fit their bytes, devices that fail to create
 * or lock a texture, a body read from the middle of a stream, and the presence byte read by
 * ReadEmbeddedTexture. Every refusal must return null, write one log line and make no device call.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "engine/graphics/TextureFile.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/ScratchDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// An image body without the leading ignored number: palette count, colours, width, height,
// indices; each field as given, so tests can write inconsistent ones.
void WriteImage(BinaryWriter& w, int32_t paletteCount, const std::vector<uint32_t>& palette, int32_t width,
                int32_t height, const std::vector<uint16_t>& indices)
{
    // Fields go in the order the reader takes them: palette count, colours, width, height, then
    // one 16-bit index per texel.
    w.I32(paletteCount);
    for (uint32_t c : palette)
        w.U32(c);
    w.I32(width);
    w.I32(height);
    for (uint16_t i : indices)
        w.U16(i);
}

// Builds a whole file as a string ready for ScratchDir::Write: the magic, the two header numbers,
// then the body bytes copied as they are.
std::string FileBytes(uint32_t magic, const BinaryWriter& image)
{
    BinaryWriter w;
    w.U32(magic);
    w.U32(7);  // second number, never tested
    w.U32(99); // ignored number of the body
    w.Bytes(image.Data().data(), image.Size());
    return std::string(reinterpret_cast<const char*>(w.Data().data()), w.Size());
}

// A 2 x 1 image with indices 1 then 0, so the texels must come out as the two palette colours in
// reverse order.
BinaryWriter TwoByOne()
{
    BinaryWriter image;
    WriteImage(image, 2, {0x80FF0000u, 0x0100FF00u}, 2, 1, {1, 0});
    return image;
}

FakeTexture* AsFake(Texture* t) { return dynamic_cast<FakeTexture*>(t); }

} // namespace

TEST(LoadTexture, TurnsPaletteIndicesIntoTexelsBitForBit)
{
    ScratchDir dir;
    // The path is relative, so Media is created inside the scratch directory.
    std::filesystem::create_directory("Media");
    dir.Write("Media/two.braxTexture", FileBytes(TEXTURE_FILE_MAGIC, TwoByOne()));
    RecordingGraphics graphics;

    // The file is loaded once without mipmaps and once with them; only the Unlock argument should
    // change.
    for (bool mipmaps : {false, true}) {
        graphics.ClearCalls();
        std::unique_ptr<Texture> texture(LoadTexture("Media\\two.braxTexture", &graphics, mipmaps));
        ASSERT_TRUE(texture);
        EXPECT_THAT(AsFake(texture.get())->texels, ElementsAre(0x0100FF00u, 0x80FF0000u));
        const std::string name = AsFake(texture.get())->name;
        // Exactly three calls: creation with no initial data, then Lock, then Unlock. The texels
        // are filled between the lock and the unlock.
        EXPECT_THAT(graphics.Calls(), ElementsAre("CreateTexture(0, 2, 1, null, 0) -> " + name, name + ".Lock()",
                                                  name + ".Unlock(" + (mipmaps ? "1" : "0") + ")"));
    }
    // Forward slashes are fixed before the file is opened.
    std::unique_ptr<Texture> texture(LoadTexture("Media/two.braxTexture", &graphics, false));
    EXPECT_TRUE(texture);
}

TEST(LoadTexture, MissingFileAndWrongMagicAreLoggedAndGiveNull)
{
    ScratchDir dir;
    dir.Write("wrong.braxTexture", FileBytes(0xDEADBEEFu, TwoByOne()));
    // Three bytes, fewer than the four-byte magic needs.
    dir.Write("short.braxTexture", std::string("\xAD\xDE\xE1", 3));
    RecordingGraphics graphics;

    // No Media directory exists here. The log line below shows the path with backslashes, so
    // slashes are converted before the open is attempted.
    EXPECT_EQ(LoadTexture("Media/none.braxTexture", &graphics, false), nullptr);
    EXPECT_EQ(LoadTexture("wrong.braxTexture", &graphics, false), nullptr);
    EXPECT_EQ(LoadTexture("short.braxTexture", &graphics, false), nullptr);
    EXPECT_TRUE(graphics.Calls().empty());
    // One line per failure, in call order, each ending in CRLF.
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! Unable to open file: \"Media\\none.braxTexture\"\r\n"
                                   "Windows Time! Invalid Texture file: \"wrong.braxTexture\"\r\n"
                                   "Windows Time! Invalid Texture file: \"short.braxTexture\"\r\n");
}

TEST(LoadTexture, RefusesBodiesThatDoNotFitTheirBytes)
{
    struct Case {
        const char* what;
        int32_t paletteCount;
        std::vector<uint32_t> palette;
        int32_t width, height;
        std::vector<uint16_t> indices;
    };
    // For example, 65536 x 65536 is 2^32, which wraps to 0 in 32 bits. A 2 x 2 image needs 4
    // indices, but only 3 are written. Index 2 is out of range for a two-colour palette, and with
    // no colours at all every index is out of range.
    const Case cases[] = {
        {"palette count past the end", 3, {1, 2}, 1, 1, {0}},
        {"negative palette count", -1, {}, 1, 1, {0}},
        {"huge palette count", 0x7FFFFFFF, {1}, 1, 1, {0}},
        {"zero width", 1, {1}, 0, 1, {}},
        {"negative height", 1, {1}, 1, -2, {0, 0}},
        {"size that overflows 32 bits", 1, {1}, 65536, 65536, {0}},
        {"indices cut short", 2, {1, 2}, 2, 2, {0, 1, 0}},
        {"index past the palette", 2, {1, 2}, 2, 1, {0, 2}},
        {"indices with an empty palette", 0, {}, 1, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory and device for each case, so the log holds exactly one line and the
        // call list starts empty.
        ScratchDir dir;
        BinaryWriter image;
        WriteImage(image, c.paletteCount, c.palette, c.width, c.height, c.indices);
        dir.Write("bad.braxTexture", FileBytes(TEXTURE_FILE_MAGIC, image));
        RecordingGraphics graphics;
        EXPECT_EQ(LoadTexture("bad.braxTexture", &graphics, false), nullptr);
        EXPECT_TRUE(graphics.Calls().empty());
        EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! Invalid Texture file: \"bad.braxTexture\"\r\n");
    }
}

TEST(LoadTexture, CopesWithADeviceThatGivesNoTextureOrNoTexels)
{
    ScratchDir dir;
    dir.Write("two.braxTexture", FileBytes(TEXTURE_FILE_MAGIC, TwoByOne()));
    RecordingGraphics graphics;

    graphics.failCreateTexture = true;
    EXPECT_EQ(LoadTexture("two.braxTexture", &graphics, false), nullptr);

    graphics.failCreateTexture = false;
    graphics.failTextureLock = true;
    // Here the texture is created and then fails to lock. The reader must release it, which the
    // zero live count confirms.
    EXPECT_EQ(LoadTexture("two.braxTexture", &graphics, false), nullptr);
    EXPECT_EQ(graphics.Counts().liveTextures, 0);
    EXPECT_THAT(dir.Read("Log.txt"), HasSubstr("Failed to Lock Texture"));
}

TEST(ReadPaletteTexture, ReadsOneBodyFromTheMiddleOfAStream)
{
    BinaryWriter w;
    w.U8(0xAA); // something before the picture
    w.U32(0);   // the ignored number
    WriteImage(w, 1, {0xFF123456u}, 1, 2, {0, 0});
    w.U8(0xBB); // something after it
    // The reader starts at the ignored number, since the byte before it is consumed first.
    BinaryReader in(w.Data());
    in.U8();
    RecordingGraphics graphics;
    std::unique_ptr<Texture> texture(ReadPaletteTexture(&graphics, in, true));
    ASSERT_TRUE(texture);
    // A 1 x 2 image whose indices are both 0, so both texels are the only colour.
    EXPECT_THAT(AsFake(texture.get())->texels, ElementsAre(0xFF123456u, 0xFF123456u));
    EXPECT_TRUE(AsFake(texture.get())->mipmapped);
    // The reader stops exactly at the end of the body, leaving the trailing byte unread.
    EXPECT_EQ(in.U8(), 0xBB);
    EXPECT_TRUE(in.Ok());
}

TEST(ReadEmbeddedTexture, PresenceByteDecidesWhatIsRead)
{
    ScratchDir dir;
    RecordingGraphics graphics;
    // A presence byte of 0 or -1 means no body follows. Only that byte is consumed, which is why
    // the position is 1.
    for (int8_t absent : {int8_t(0), int8_t(-1)}) {
        BinaryWriter w;
        w.I8(absent);
        w.U8(0x42);
        BinaryReader in(w.Data());
        EXPECT_EQ(ReadEmbeddedTexture(&graphics, in), nullptr);
        EXPECT_EQ(in.Position(), 1u);
    }
    EXPECT_TRUE(graphics.Calls().empty());

    BinaryWriter w;
    // A presence byte of 1, like the 5 in the next test, is followed by a body.
    w.I8(1);
    WriteImage(w, 2, {0x11u, 0x22u}, 2, 1, {1, 1});
    w.U8(0x42);
    {
        BinaryReader in(w.Data());
        std::unique_ptr<Texture> texture(ReadEmbeddedTexture(&graphics, in));
        ASSERT_TRUE(texture);
        // Both indices are 1, so both texels are the second colour.
        EXPECT_THAT(AsFake(texture.get())->texels, ElementsAre(0x22u, 0x22u));
        // Embedded textures are not mipmapped.
        EXPECT_FALSE(AsFake(texture.get())->mipmapped);
        EXPECT_EQ(in.U8(), 0x42);
    }
    {
        // Without a device the picture is skipped.
        BinaryReader in(w.Data());
        // With no device the body is still read past, leaving the reader at the byte after it.
        EXPECT_EQ(ReadEmbeddedTexture(nullptr, in), nullptr);
        EXPECT_EQ(in.U8(), 0x42);
        EXPECT_TRUE(in.Ok());
    }
}

TEST(ReadEmbeddedTexture, RefusesABadPictureAndFailsTheReader)
{
    ScratchDir dir;
    BinaryWriter w;
    w.I8(5);
    // Index 3 is out of range for a one-colour palette.
    WriteImage(w, 1, {0x11u}, 1, 1, {3});
    BinaryReader in(w.Data());
    RecordingGraphics graphics;
    // The third argument is the name the log line reports.
    EXPECT_EQ(ReadEmbeddedTexture(&graphics, in, "Media\\Vantor.braxWeapons"), nullptr);
    // A refused body also puts the reader into a failed state.
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! Invalid Texture file: \"Media\\Vantor.braxWeapons\"\r\n");
}
