/*
 * Parses the weapons file's three kinds of entry from a BinaryReader into definition records. Each
 * reader resets its record, reads the fixed fields in file order and checks the particle counts.
 * It then reads the embedded pictures, and makes sounds only once everything has fitted. Any
 * failure leaves the reader failed, and every picture read so far is released before false is
 * returned, so callers only test the result.
 */
#include "game/world/WeaponDefs.h"
#include "engine/BinaryReader.h"
#include "engine/Helpers.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "sound/SoundPlayer.h"

namespace braxGame {

namespace {

// Each of the DEFINITION_SOUNDS slots gets its own CreateSound of the same file, so the slots can
// play at once. With no player or no name the slots stay null.
void _MakeSounds(SoundPlayer* player, const std::string& name, Sound* (&out)[DEFINITION_SOUNDS])
{
    if (!player || name.empty())
        return;
    for (Sound*& sound : out)
        sound = player->GetSound(player->CreateSound("Media\\Sounds\\" + name, false));
}

// A count of embedded pictures, each at least its presence byte long, then the pictures; every
// result is kept, also none. On a bad picture the ones read are deleted.
bool _ReadFrames(BinaryReader& in, Graphics* graphics, std::vector<Texture*>& frames)
{
    const int32_t count = in.I32();
    // Fits, at one byte per picture, rejects a count larger than the bytes left before any picture
    // is read.
    if (!in.Ok() || count < 0 || !in.Fits(static_cast<uint64_t>(count), 1)) {
        in.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Whatever the read returned is pushed before the check. On failure it is among the frames
        // _DeleteFrames later deletes.
        frames.push_back(ReadEmbeddedTexture(graphics, in));
        if (!in.Ok())
            return false;
    }
    return true;
}

void _DeleteFrames(WeaponDef& weapon)
{
    for (std::vector<Texture*>* frames : {&weapon.idleFrames, &weapon.firingFrames, &weapon.recoverFrames}) {
        for (Texture* texture : *frames)
            delete texture;
        frames->clear();
    }
}

// Marks the reader failed when a particle count is one no frame could keep.
void _CheckParticleCount(BinaryReader& in, int32_t count)
{
    if (count < 0 || count > MAX_EFFECT_PARTICLES)
        in.Fail();
}

void _ReadParticles(BinaryReader& in, ExplosionParticles& particles)
{
    particles.size = in.F32();
    particles.sizeGrowth = in.F32();
    particles.speed = in.F32();
    particles.lifetime = in.F32();
    particles.count = in.I32();
    _CheckParticleCount(in, particles.count);
}

// Two embedded pictures; nothing is kept unless both read.
bool _ReadTexturePair(BinaryReader& in, Graphics* graphics, std::unique_ptr<Texture>& first,
                      std::unique_ptr<Texture>& second)
{
    // Both are read before one check, since the reader's state covers either failure. On failure
    // both pointers are emptied, deleting what they held.
    first.reset(ReadEmbeddedTexture(graphics, in));
    second.reset(ReadEmbeddedTexture(graphics, in));
    if (in.Ok())
        return true;
    first.reset();
    second.reset();
    return false;
}

} // namespace

bool ReadWeaponDef(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, WeaponDef& weapon)
{
    // Assigning a fresh record clears earlier contents, including sound pointers, ammo and
    // ownership.
    weapon = WeaponDef();
    weapon.name = ReadString8(in);
    weapon.damage = in.I32();
    weapon.fireInterval = in.F32();
    weapon.projectileIndex = in.I32();
    weapon.pellets = in.I32();
    weapon.spread = in.F32();
    weapon.maximumAmmo = in.I32();
    weapon.fireFrameTime = in.F32();
    weapon.recoverTime = in.F32();
    weapon.recoil = in.F32();
    weapon.slotNumber = in.I32();
    weapon.shellKind = in.I32();
    weapon.automatic = in.I32();
    weapon.fireSoundName = ReadString8(in);
    // The pellet count is limited like a particle set because _Fire queues one projectile per
    // pellet.
    _CheckParticleCount(in, weapon.pellets);
    if (!in.Ok())
        return false;
    if (!_ReadFrames(in, graphics, weapon.idleFrames) || !_ReadFrames(in, graphics, weapon.firingFrames) ||
        !_ReadFrames(in, graphics, weapon.recoverFrames)) {
        _DeleteFrames(weapon);
        return false;
    }
    // Sounds come last, so an entry that fails to read never creates any.
    _MakeSounds(sounds, weapon.fireSoundName, weapon.sounds);
    return true;
}

bool ReadProjectileDef(BinaryReader& in, Graphics* graphics, ProjectileDef& projectile,
                       std::unique_ptr<Texture>& particleTexture, std::unique_ptr<Texture>& trailTexture)
{
    projectile = ProjectileDef();
    projectile.name = ReadString8(in);
    projectile.size = in.F32();
    projectile.sizeGrowth = in.F32();
    projectile.speed = in.F32();
    projectile.gravity = in.F32();
    projectile.range = in.F32();
    projectile.explosionIndex = in.I32();
    // The pictures are read only if the fixed fields fitted.
    return in.Ok() && _ReadTexturePair(in, graphics, particleTexture, trailTexture);
}

bool ReadExplosionDef(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, ExplosionDef& explosion,
                      std::unique_ptr<Texture>& firstTexture, std::unique_ptr<Texture>& secondTexture)
{
    explosion = ExplosionDef();
    explosion.name = ReadString8(in);
    // Each set's count is checked as it is read. A bad one fails the reader, which the Ok test
    // below catches.
    _ReadParticles(in, explosion.first);
    _ReadParticles(in, explosion.second);
    explosion.damage = in.I32();
    explosion.radius = in.F32();
    explosion.soundName = ReadString8(in);
    if (!in.Ok() || !_ReadTexturePair(in, graphics, firstTexture, secondTexture))
        return false;
    _MakeSounds(sounds, explosion.soundName, explosion.sounds);
    return true;
}

} // namespace braxGame
