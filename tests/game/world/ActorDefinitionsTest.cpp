/*
 * Checks ReadActorType, which parses one actor type entry from a BinaryReader into an Actor
 * template and an ActorTypeSheet. Each test writes an entry with BinaryWriter, using
 * WriteGuardFields for the fixed fields and WriteSheet for the optional sheet block, then reads it
 * back. The reads use either recording graphics and sound players or null devices. The cases cover
 * a full entry, every combination of the two sheet flags, and entries cut short at many points.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/ActorFormat.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

// A guard: type id 40, 1 x 2, team 2, 60 health, sounds "shout.ogg" and "die.ogg" only.
void WriteGuardFields(BinaryWriter& w)
{
    w.I32(40);
    w.String8("Guard");
    w.F32(1);
    w.F32(2);
    w.I32(2);
    w.I32(60);
    w.I32(7);
    w.F32(3.5f);
    w.F32(1.25f);
    w.I32(1);
    w.I32(15);
    w.I8(0);
    // Of the four sound names, the empty second and third load nothing, so only two files reach
    // the player and idleSound stays null in the first test.
    w.String8("shout.ogg");
    w.String8("");
    w.String8("");
    w.String8("die.ogg");
}

// The early returns follow the two flags. The name and picture byte are written only for a sheet
// byte of exactly 1, and the picture data only for a picture byte above 0, so each stream ends
// where the reader must stop.
void WriteSheet(BinaryWriter& w, uint8_t hasSheet, int8_t hasPicture)
{
    w.U8(hasSheet);
    if (hasSheet != 1)
        return;
    w.String8("guard sheet");
    w.I8(hasPicture);
    if (hasPicture <= 0)
        return;
    w.I32(1);
    w.U32(0xFF00FF00u);
    w.I32(2);
    w.I32(1);
    w.U16(0);
    w.U16(0);
}

TEST(ActorDefinitions, EntryBecomesATemplateWithItsSoundsAndSheet)
{
    BinaryWriter w;
    WriteGuardFields(w);
    WriteSheet(w, 1, 1);
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    BinaryReader in(w.Data());
    Actor type;
    ActorTypeSheet sheet;
    ASSERT_TRUE(ReadActorType(in, &graphics, &sounds, type, sheet));
    // No bytes are left over, so the reader consumed the whole entry, sheet and picture included.
    EXPECT_EQ(0u, in.Remaining());
    EXPECT_EQ("Guard", type.typeName);
    EXPECT_EQ(2, type.size.y);
    EXPECT_EQ(2, type.team);
    EXPECT_EQ(60, type.health);
    EXPECT_EQ(60, type.maximumHealth);
    EXPECT_EQ(7, type.projectileValue);
    EXPECT_EQ(3.5f, type.speed);
    EXPECT_EQ(15, type.bloodType);
    EXPECT_FALSE(type.painPauses);
    EXPECT_TRUE(type.thinking && type.drawn);
    EXPECT_EQ(1.5f, type.attackRange);
    EXPECT_EQ(1, type.heading.x);
    EXPECT_EQ((std::vector<std::string>{"Media\\Sounds\\shout.ogg", "Media\\Sounds\\die.ogg"}), sounds.files);
    EXPECT_EQ(sounds.GetSound(0), type.attackSound);
    EXPECT_EQ(nullptr, type.idleSound);
    EXPECT_EQ(sounds.GetSound(1), type.deathSound);
    EXPECT_TRUE(sheet.present);
    ASSERT_NE(nullptr, sheet.picture);
    EXPECT_EQ(0xFF00FF00u, static_cast<FakeTexture*>(sheet.picture.get())->texels[1]);
}

TEST(ActorDefinitions, OnlyASheetByteOfOneWithAPictureGivesASheet)
{
    const struct {
        uint8_t hasSheet;
        int8_t hasPicture;
        bool present;
    } cases[] = {{0, 0, false}, {2, 0, false}, {1, 0, false}, {1, -1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        // Labels each case as sheet byte times 10 plus picture byte; for example, 1 and -1 give 9.
        SCOPED_TRACE(int(c.hasSheet) * 10 + c.hasPicture);
        BinaryWriter w;
        WriteGuardFields(w);
        WriteSheet(w, c.hasSheet, c.hasPicture);
        w.U32(NPC_FILE_MAGIC); // the next entry's first bytes stay unread
        BinaryReader in(w.Data());
        Actor type;
        ActorTypeSheet sheet;
        ASSERT_TRUE(ReadActorType(in, nullptr, nullptr, type, sheet));
        EXPECT_EQ(c.present, sheet.present);
        // With null devices nothing is created, even in the one case where present is true.
        EXPECT_EQ(nullptr, sheet.picture); // no device
        EXPECT_EQ(NPC_FILE_MAGIC, in.U32());
    }
}

TEST(ActorDefinitions, CutEntriesMakeNothing)
{
    BinaryWriter w;
    WriteGuardFields(w);
    WriteSheet(w, 1, 1);
    // Tries every fifth length from 1 up to short of the whole entry (1, 6, 11 and so on). Each
    // read must fail with no sheet, no new texture and no sound loaded.
    for (size_t cut = 1; cut < w.Size(); cut += 5) {
        SCOPED_TRACE(cut);
        RecordingGraphics graphics;
        RecordingSoundPlayer sounds;
        const int texturesBefore = graphics.Counts().liveTextures;
        BinaryReader in(w.Data().data(), cut);
        Actor type;
        ActorTypeSheet sheet;
        EXPECT_FALSE(ReadActorType(in, &graphics, &sounds, type, sheet));
        EXPECT_FALSE(sheet.present);
        EXPECT_EQ(texturesBefore, graphics.Counts().liveTextures);
        EXPECT_TRUE(sounds.files.empty());
    }
}

} // namespace
