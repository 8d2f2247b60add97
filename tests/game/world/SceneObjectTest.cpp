#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "game/world/SceneObject.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace braxGame;

namespace {

// A barrel: 2 x 4, offset (0.5, 1), destructible and exploding, giving health 25.
void WriteBarrelFields(BinaryWriter& w)
{
    w.I32(12);
    w.String8("Barrel");
    w.F32(2);
    w.F32(4);
    w.F32(0.5f);
    w.F32(1);
    w.I8(0);  // solid
    w.I8(1);  // destructible
    w.I8(1);  // explodes
    w.I32(-2);
    w.I8(0);  // gives weapon
    w.I32(3);
    w.I8(1);  // gives health
    w.I32(25);
}

void WritePicture(BinaryWriter& w, uint32_t colour)
{
    w.U8(1);
    w.String8("unused name");
    w.I8(1);
    w.I32(1);
    w.U32(colour);
    w.I32(1);
    w.I32(1);
    w.U16(0);
}

TEST(PropType, RecordWithBothPicturesMakesATemplate)
{
    BinaryWriter w;
    WriteBarrelFields(w);
    WritePicture(w, 0xFF112233u);
    WritePicture(w, 0xFF445566u);
    RecordingGraphics graphics;
    std::vector<std::unique_ptr<Texture>> textures;
    SceneObject type;
    BinaryReader in(w.Data());
    ASSERT_TRUE(ReadPropType(in, &graphics, textures, type, "props"));
    EXPECT_EQ(12, type.typeId);
    EXPECT_EQ("Barrel", type.name);
    EXPECT_EQ(2, type.size.x);
    EXPECT_EQ(4, type.size.y);
    EXPECT_EQ(0.5f, type.offset.x);
    EXPECT_FALSE(type.solid);
    EXPECT_TRUE(type.destructible && type.explodes && type.givesHealth);
    EXPECT_FALSE(type.givesWeapon);
    EXPECT_EQ(-2, type.explosionIndex);
    EXPECT_EQ(25, type.amount);
    ASSERT_EQ(2u, textures.size());
    EXPECT_EQ(textures[0].get(), type.texture);
    EXPECT_EQ(textures[1].get(), type.destroyedTexture);
    EXPECT_FALSE(static_cast<FakeTexture*>(type.texture)->mipmapped);
    EXPECT_TRUE(static_cast<FakeTexture*>(type.destroyedTexture)->mipmapped);
    EXPECT_EQ(0xFF445566u, static_cast<FakeTexture*>(type.destroyedTexture)->texels[0]);
}

TEST(PropType, OnlyPictureModeOneCarriesAPicture)
{
    BinaryWriter w;
    WriteBarrelFields(w);
    w.U8(2);   // nothing follows for this slot
    w.U8(1);
    w.String8("crate");
    w.I8(0);   // named, not embedded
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
    BinaryWriter whole;
    WriteBarrelFields(whole);
    WritePicture(whole, 0xFF000000u);
    whole.U8(0);
    for (size_t cut : {size_t(3), size_t(20), whole.Size() - 3, whole.Size() - 1}) {
        SCOPED_TRACE(cut);
        BinaryReader in(whole.Data().data(), cut);
        std::vector<std::unique_ptr<Texture>> textures;
        SceneObject type;
        EXPECT_FALSE(ReadPropType(in, nullptr, textures, type, "props"));
    }
    BinaryWriter badIndex;
    WriteBarrelFields(badIndex);
    badIndex.U8(1);
    badIndex.String8("x");
    badIndex.I8(1);
    badIndex.I32(1);
    badIndex.U32(0);
    badIndex.I32(1);
    badIndex.I32(1);
    badIndex.U16(1); // past the one colour
    badIndex.U8(0);
    BinaryReader in(badIndex.Data());
    std::vector<std::unique_ptr<Texture>> textures;
    SceneObject type;
    RecordingGraphics graphics;
    EXPECT_FALSE(ReadPropType(in, &graphics, textures, type, "props"));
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
    placed.TakeTypeFrom(type);
    EXPECT_EQ("Barrel", placed.name);
    EXPECT_EQ(9, placed.amount);
    EXPECT_EQ(10, placed.position.x);
    EXPECT_TRUE(placed.active && placed.visible && placed.alive);
    EXPECT_TRUE(placed.NeedsBody());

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
    placed.Update(0.5f);
    EXPECT_EQ(0.25f, placed.countdown);
}

} // namespace
