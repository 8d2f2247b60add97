#pragma once
#include "game/world/ParticleManager.h"

#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class BinaryReader;
class Graphics;
class Sound;
class SoundPlayer;
class Texture;

// The most particles one shot (its pellets) or one explosion set may throw: the particle queue
// keeps no more in a frame. A file asking for more, or for fewer than none, is refused.
const int MAX_EFFECT_PARTICLES = ParticleManager::MAX_QUEUED;

// Each definition plays one of five instances of its sound in turn, so rapid shots overlap.
const int DEFINITION_SOUNDS = 5;

// One of the player's weapons. The frame pictures belong to the weapons object; the sounds to
// the sound player.
struct WeaponDef {
    std::vector<Texture*> idleFrames;
    std::vector<Texture*> firingFrames;
    std::vector<Texture*> recoverFrames;
    std::string name;
    int damage = 0;
    float fireInterval = 0;
    float fireFrameTime = 0;
    float recoverTime = 0;
    float recoil = 0;
    int projectileIndex = 0;
    int pellets = 0;
    float spread = 0;
    int slotNumber = 0;
    int shellKind = 0; // casings per shot
    int automatic = 0; // 1: fires while the trigger is held
    std::string fireSoundName;
    Sound* sounds[DEFINITION_SOUNDS] = {};
    int nextSound = 0;
    int ammo = 0;
    int maximumAmmo = 0; // 0: unlimited
    bool owned = false;
};

// What weapons and actors fire.
struct ProjectileDef {
    int particleTextureIndex = -1; // in the particle manager; -1: none
    int trailTextureIndex = -1;
    std::string name;
    float size = 0;
    float sizeGrowth = 0;
    float speed = 0;
    float gravity = 0;
    float range = 0;
    int explosionIndex = -1;
};

// One set of explosion particles.
struct ExplosionParticles {
    float size = 0;
    float sizeGrowth = 0;
    float speed = 0;
    float lifetime = 0;
    int count = 0;
};

// Explosions, impacts, blood and gibs.
struct ExplosionDef {
    int firstTextureIndex = -1; // in the particle manager; -1: none
    int secondTextureIndex = -1;
    std::string name;
    ExplosionParticles first;
    ExplosionParticles second;
    int damage = 0;
    float radius = 0;
    int decalTextureIndex = -1;
    std::string soundName;
    Sound* sounds[DEFINITION_SOUNDS] = {};
    int nextSound = 0;
};

// Readers of the weapons file's entries. Pictures come back as textures for the caller to hand
// on (null where the file embeds none or there is no device); sounds are made through the sound
// player when one is given. False, with the reader failed and no texture left behind, when the
// entry doesn't fit its bytes or a particle count is outside 0 to MAX_EFFECT_PARTICLES.
bool ReadWeaponDef(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, WeaponDef& weapon);
bool ReadProjectileDef(BinaryReader& in, Graphics* graphics, ProjectileDef& projectile,
                       std::unique_ptr<Texture>& particleTexture, std::unique_ptr<Texture>& trailTexture);
bool ReadExplosionDef(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, ExplosionDef& explosion,
                      std::unique_ptr<Texture>& firstTexture, std::unique_ptr<Texture>& secondTexture);

} // namespace braxGame
