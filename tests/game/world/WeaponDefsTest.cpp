/*
 * Tests that weapon, projectile and explosion definitions are read correctly from byte streams
 * built field by field with BinaryWriter. Recording doubles for graphics and sound count live
 * textures and the sound files opened. Shotgun and WriteBlast write well-formed entries whose
 * particle counts can be varied. The tests check the parsed fields and frame lists, that truncated
 * entries leave no textures or sounds behind, and that per-shot or per-blast counts that are
 * negative or above ParticleManager::MAX_QUEUED fail both the read and the reader.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "game/world/ParticleManager.h"
#include "game/world/WeaponDefs.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace braxGame;

namespace {

// Shared by every embedded picture: passing its address writes a picture, while passing nullptr
// writes an absent one that reads back as a null frame or texture.
const Picture grey = GreyPicture();

// A shotgun: 8 pellets, slot 3, sound "shot.ogg", one idle frame, firing frames (none, picture),
// no recover frames.
BinaryWriter Shotgun(int pellets = 8)
{
    BinaryWriter w;
    w.String8("Shotgun");
    w.I32(12);
    w.F32(0.8f);
    w.I32(1);
    // The pellet count is the only parameter, so the limit test can put any value into this slot.
    w.I32(pellets);
    w.F32(0.1f);
    w.I32(40);
    w.F32(0.1f);
    w.F32(0.5f);
    w.F32(0.3f);
    w.I32(3);
    w.I32(2);
    w.I32(0);
    w.String8("shot.ogg");
    // A frame count followed by that many embedded pictures; here one idle frame, then two firing
    // frames, then zero recover frames.
    w.I32(1);
    WriteEmbeddedPicture(w, &grey);
    w.I32(2);
    WriteEmbeddedPicture(w, nullptr);
    WriteEmbeddedPicture(w, &grey);
    w.I32(0);
    return w;
}

// An explosion of damage 50 and radius 4 whose sets throw 10 and 11 particles, without a first
// picture (so without a decal either).
void WriteBlast(BinaryWriter& w, int firstCount = 10, int secondCount = 11)
{
    w.String8("Blast");
    for (int set = 0; set < 2; ++set) {
        // The first set gets size 1 and the second size 2, which lets the test tell the two sets
        // apart.
        w.F32(1.0f + set);
        w.F32(0.5f);
        w.F32(3);
        w.F32(0.75f);
        w.I32(set == 0 ? firstCount : secondCount);
    }
    w.I32(50);
    w.F32(4);
    // An empty sound name, so the explosion loads no sound instances.
    w.String8("");
    WriteEmbeddedPicture(w, nullptr);
    WriteEmbeddedPicture(w, &grey);
}

TEST(WeaponDefs, WeaponEntryWithFramesAndFiveSoundInstances)
{
    const BinaryWriter w = Shotgun();
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    BinaryReader in(w.Data());
    WeaponDef weapon;
    ASSERT_TRUE(ReadWeaponDef(in, &graphics, &sounds, weapon));
    EXPECT_EQ(0u, in.Remaining());
    EXPECT_EQ("Shotgun", weapon.name);
    EXPECT_EQ(12, weapon.damage);
    EXPECT_EQ(8, weapon.pellets);
    EXPECT_EQ(40, weapon.maximumAmmo);
    EXPECT_EQ(0.5f, weapon.recoverTime);
    EXPECT_EQ(3, weapon.slotNumber);
    EXPECT_EQ(2, weapon.shellKind);
    ASSERT_EQ(1u, weapon.idleFrames.size());
    ASSERT_EQ(2u, weapon.firingFrames.size());
    EXPECT_NE(nullptr, weapon.idleFrames[0]);
    EXPECT_EQ(nullptr, weapon.firingFrames[0]);
    EXPECT_NE(nullptr, weapon.firingFrames[1]);
    EXPECT_TRUE(weapon.recoverFrames.empty());
    EXPECT_EQ(5u, sounds.files.size());
    for (int i = 0; i < DEFINITION_SOUNDS; ++i) {
        EXPECT_EQ("Media\\Sounds\\shot.ogg", sounds.files[static_cast<size_t>(i)]);
        EXPECT_EQ(sounds.GetSound(i), weapon.sounds[i]);
    }
    EXPECT_FALSE(weapon.owned);
    // The frame lists hold raw Texture pointers, and the test deletes them itself.
    for (Texture* t : weapon.idleFrames)
        delete t;
    for (Texture* t : weapon.firingFrames)
        delete t;
}

TEST(WeaponDefs, CutEntriesLeaveNoTexturesOrSoundsBehind)
{
    const BinaryWriter w = Shotgun();
    // Cuts every seventh length from 1 byte up to one byte short. Each cut must fail, leave the
    // live texture count where it was, and open no sounds.
    for (size_t cut = 1; cut < w.Size(); cut += 7) {
        SCOPED_TRACE(cut);
        RecordingGraphics graphics;
        RecordingSoundPlayer sounds;
        const int texturesBefore = graphics.Counts().liveTextures;
        // The reader sees only the first cut bytes of the complete entry.
        BinaryReader in(w.Data().data(), cut);
        WeaponDef weapon;
        EXPECT_FALSE(ReadWeaponDef(in, &graphics, &sounds, weapon));
        EXPECT_EQ(texturesBefore, graphics.Counts().liveTextures);
        EXPECT_TRUE(sounds.files.empty());
    }
}

TEST(WeaponDefs, ProjectileAndExplosionEntries)
{
    BinaryWriter w;
    w.String8("Rocket");
    w.F32(0.5f);
    w.F32(0.25f);
    w.F32(20);
    w.F32(2);
    w.F32(100);
    w.I32(4);
    WriteEmbeddedPicture(w, &grey);
    WriteEmbeddedPicture(w, nullptr); // no trail
    WriteBlast(w);
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    BinaryReader in(w.Data());
    ProjectileDef projectile;
    std::unique_ptr<Texture> particle, trail;
    // The particle and trail textures are returned through unique_ptrs. The trail stays null
    // because its picture was written as absent.
    ASSERT_TRUE(ReadProjectileDef(in, &graphics, projectile, particle, trail));
    EXPECT_EQ("Rocket", projectile.name);
    EXPECT_EQ(100, projectile.range);
    EXPECT_EQ(4, projectile.explosionIndex);
    EXPECT_NE(nullptr, particle);
    EXPECT_EQ(nullptr, trail);
    EXPECT_EQ(-1, projectile.particleTextureIndex); // given by the particle manager later

    ExplosionDef explosion;
    std::unique_ptr<Texture> first, second;
    ASSERT_TRUE(ReadExplosionDef(in, &graphics, &sounds, explosion, first, second));
    EXPECT_EQ("Blast", explosion.name);
    EXPECT_EQ(1.0f, explosion.first.size);
    EXPECT_EQ(2.0f, explosion.second.size);
    EXPECT_EQ(11, explosion.second.count);
    EXPECT_EQ(50, explosion.damage);
    EXPECT_EQ(4, explosion.radius);
    EXPECT_EQ(nullptr, first);
    EXPECT_NE(nullptr, second);
    EXPECT_TRUE(sounds.files.empty()); // an empty sound name makes no sounds
    EXPECT_EQ(nullptr, explosion.sounds[0]);
    EXPECT_EQ(0u, in.Remaining());
}

TEST(WeaponDefs, CountsThePerShotOrPerBlastParticlesCannotHoldAreRefused)
{
    const int most = ParticleManager::MAX_QUEUED;
    const struct {
        int pellets, firstCount, secondCount;
        bool kept;
    } cases[] = {
        {0, 0, 0, true},        {most, most, most, true},       {most + 1, 1, 1, false},
        {8, most + 1, 1, false}, {8, 1, 20000000, false},        {2147483647, 1, 1, false},
        {-1, 1, 1, false},       {8, -5, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pellets << " " << c.firstCount << " " << c.secondCount);
        RecordingGraphics graphics;
        BinaryWriter w = Shotgun(c.pellets);
        WriteBlast(w, c.firstCount, c.secondCount);
        BinaryReader in(w.Data());
        WeaponDef weapon;
        ExplosionDef explosion;
        std::unique_ptr<Texture> first, second;
        // Because of &&, the explosion is read only when the weapon entry was kept. A refused
        // pellet count therefore leaves first and second null.
        const bool kept = ReadWeaponDef(in, &graphics, nullptr, weapon) &&
                          ReadExplosionDef(in, &graphics, nullptr, explosion, first, second);
        EXPECT_EQ(c.kept, kept);
        EXPECT_EQ(c.kept, in.Ok()); // the file's reader stops and reports it
        for (std::vector<Texture*>* frames : {&weapon.idleFrames, &weapon.firingFrames, &weapon.recoverFrames}) {
            for (Texture* t : *frames)
                delete t;
        }
        // After the frames are deleted, the only textures that may remain live are the ones held
        // by first and second. Any other surviving texture makes this difference nonzero.
        EXPECT_EQ(0, graphics.Counts().liveTextures - (first ? 1 : 0) - (second ? 1 : 0));
    }
}

} // namespace
