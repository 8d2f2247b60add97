/*
 * Tests how a props-file type record becomes a SceneObject template, and how a placed object takes
 * a type, a box and a countdown. Records come from WriteProps with the file header and type count
 * cut off, or are built by hand after the barrel's fields so each picture slot can be written
 * directly. ReadPropType appends the textures it makes to the caller's vector, which owns them,
 * and the template only points at them.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "engine/ContentFile.h"
#include "game/world/SceneObject.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace braxGame;

namespace {

// A barrel: 2 x 4, offset (0.5, 1), destructible and exploding, giving health 25; no pictures.
PropTypeRecord Barrel()
{
    PropTypeRecord barrel = PropType(12, "Barrel");
    barrel.width = 2;
    barrel.height = 4;
    barrel.offsetX = 0.5f;
    barrel.offsetY = 1;
    barrel.destructible = barrel.explodes = barrel.givesHealth = true;
    barrel.explosion = -2;
    barrel.weapon = 3;
    barrel.amount = 25;
    barrel.hasPicture = false;
    barrel.pictureName.clear();
    return barrel;
}

// One type record as the props file holds it, without the file's header and type count.
std::vector<uint8_t> RecordBytes(const PropTypeRecord& type)
{
    BinaryWriter w;
    WriteProps(w, {type});
    // Skips the content header and the 4-byte type count that WriteProps writes before the record.
    return std::vector<uint8_t>(w.Data().begin() + CONTENT_HEADER_BYTES + 4, w.Data().end());
}

// The barrel's fields without its two picture slots (without pictures, each slot is its mode, an
// empty name and the presence flag).
BinaryWriter BarrelFields()
{
    std::vector<uint8_t> bytes = RecordBytes(Barrel());
    // Drops the last 6 bytes: two picture slots of 3 bytes each when there are no pictures.
    bytes.resize(bytes.size() - 2 * 3);
    BinaryWriter w;
    w.Bytes(bytes.data(), bytes.size());
    return w;
}

TEST(PropType, RecordWithBothPicturesMakesATemplate)
{
    PropTypeRecord barrel = Barrel();
    barrel.hasPicture = barrel.hasDestroyed = true;
    barrel.picture = OneColour(0xFF112233u);
    barrel.destroyed = OneColour(0xFF445566u);
    const std::vector<uint8_t> bytes = RecordBytes(barrel);
    RecordingGraphics graphics;
    std::vector<std::unique_ptr<Texture>> textures;
    SceneObject type;
    BinaryReader in(bytes);
    ASSERT_TRUE(ReadPropType(in, &graphics, textures, type, "props"));
    EXPECT_EQ(12, type.typeId);
    EXPECT_EQ("Barrel", type.name);
    EXPECT_EQ(2, type.size.x);
    EXPECT_EQ(4, type.size.y);
    EXPECT_EQ(0.5f, type.offset.x);
    // The barrel never sets solid, so the template is not solid.
    EXPECT_FALSE(type.solid);
    EXPECT_TRUE(type.destructible && type.explodes && type.givesHealth);
    EXPECT_FALSE(type.givesWeapon);
    EXPECT_EQ(-2, type.explosionIndex);
    EXPECT_EQ(25, type.amount);
    ASSERT_EQ(2u, textures.size());
    EXPECT_EQ(textures[0].get(), type.texture);
    EXPECT_EQ(textures[1].get(), type.destroyedTexture);
    // Only the destroyed picture is made with mipmaps.
    EXPECT_FALSE(static_cast<FakeTexture*>(type.texture)->mipmapped);
    EXPECT_TRUE(static_cast<FakeTexture*>(type.destroyedTexture)->mipmapped);
    EXPECT_EQ(0xFF445566u, static_cast<FakeTexture*>(type.destroyedTexture)->texels[0]);
    // The reader must consume the whole record, both picture slots included.
    EXPECT_EQ(0u, in.Remaining());
}

TEST(PropType, OnlyPictureModeOneCarriesAPicture)
{
    BinaryWriter w = BarrelFields();
    w.U8(2);   // nothing follows for this slot
    w.U8(1);
    w.String8("crate");
    w.I8(0);   // named, not embedded
    // A marker after the record: reading it back proves the reader took exactly the two slots and
    // no more.
    w.U32(0xB16B00B5u);
    std::vector<std::unique_ptr<Texture>> textures;
    SceneObject type;
    BinaryReader in(w.Data());
    RecordingGraphics graphics;
    ASSERT_TRUE(ReadPropType(in, &graphics, textures, type, "props"));
    EXPECT_EQ(nullptr, type.texture);
    EXPECT_EQ(nullptr, type.destroyedTexture);
    EXPECT_TRUE(textures.empty());
    EXPECT_EQ(0xB16B00B5u, in.U32());
}

TEST(PropType, TruncatedOrBadRecordsAreRefused)
{
    PropTypeRecord barrel = Barrel();
    barrel.hasPicture = true;
    barrel.picture = OneColour(0xFF000000u);
    const std::vector<uint8_t> whole = RecordBytes(barrel);
    // Cuts 3 and 20 end inside the fixed fields, whole.size() - 3 drops the entire destroyed slot
    // (3 bytes without a picture), and - 1 drops only its last byte.
    for (size_t cut : {size_t(3), size_t(20), whole.size() - 3, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        BinaryReader in(whole.data(), cut);
        std::vector<std::unique_ptr<Texture>> textures;
        SceneObject type;
        EXPECT_FALSE(ReadPropType(in, nullptr, textures, type, "props"));
    }
    barrel.picture.indices = {1}; // past the one colour
    const std::vector<uint8_t> badIndex = RecordBytes(barrel);
    BinaryReader in(badIndex);
    std::vector<std::unique_ptr<Texture>> textures;
    SceneObject type;
    RecordingGraphics graphics;
    EXPECT_FALSE(ReadPropType(in, &graphics, textures, type, "props"));
    // A refused picture leaves nothing in the caller's texture vector.
    EXPECT_TRUE(textures.empty());
}

TEST(SceneObject, TypeBoxAndCountdown)
{
    SceneObject type;
    type.name = "Barrel";
    type.size = braxVector(2, 4, 0, 1);
    type.offset = braxVector(0.5f, 1, 0, 1);
    type.destructible = true;
    type.solid = true;
    type.amount = 9;

    SceneObject placed;
    placed.typeId = 12;
    placed.position = braxVector(10, 2, -3, 1);
    placed.active = placed.visible = true;
    // TakeTypeFrom copies the type's name and amount but keeps the placed object's position and
    // flags, and the object comes out alive.
    placed.TakeTypeFrom(type);
    EXPECT_EQ("Barrel", placed.name);
    EXPECT_EQ(9, placed.amount);
    EXPECT_EQ(10, placed.position.x);
    EXPECT_TRUE(placed.active && placed.visible && placed.alive);
    EXPECT_TRUE(placed.NeedsBody());

    // The box is the position minus the offset, plus or minus half the size: x is 10 - 0.5 ± 1,
    // giving 8.5 to 10.5; y is 2 - 1 ± 2, giving -1 to 3; z has size 0, so both ends are -3.
    placed.ComputeBox();
    EXPECT_EQ(8.5f, placed.boxMin.x);
    EXPECT_EQ(-1, placed.boxMin.y);
    EXPECT_EQ(-3, placed.boxMin.z);
    EXPECT_EQ(10.5f, placed.boxMax.x);
    EXPECT_EQ(3, placed.boxMax.y);
    EXPECT_EQ(-3, placed.boxMax.z);

    placed.Update(0.5f); // not dying: no countdown
    EXPECT_EQ(-1.0f, placed.countdown);
    placed.dying = true;
    placed.Update(0.5f); // a countdown below 0 does not run
    EXPECT_EQ(-1.0f, placed.countdown);
    placed.countdown = 0.75f;
    // Once dying with a positive countdown, the update subtracts the frame time: 0.75 - 0.5 leaves
    // 0.25.
    placed.Update(0.5f);
    EXPECT_EQ(0.25f, placed.countdown);
}

} // namespace
