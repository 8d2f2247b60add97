#pragma once
#include "engine/Math.h"
#include "game/world/ParticleManager.h"
#include "game/world/SceneInteractionDelegate.h"
#include "game/world/WeaponDefs.h"
#include "game/world/WeaponsFormat.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace braxGame {
class Graphics;
class Network;
class Scene;
class Sound;
class SoundPlayer;
class Texture;
} // namespace braxGame

// The game side of combat: the player's weapons (owned, ammunition, switching, firing, the view
// model), the projectile and explosion definitions, and the effects the world asks for.
class braxWeapon : public braxGame::SceneInteractionDelegate, public braxGame::ParticleEventDelegate {
public:
    // Registers itself as a listener of the particles.
    braxWeapon(braxGame::ParticleManager* particles, braxGame::Scene* scene, braxGame::Network* network);
    ~braxWeapon() override;
    braxWeapon(const braxWeapon&) = delete;
    braxWeapon& operator=(const braxWeapon&) = delete;

    bool LoadWeapons(braxGame::Graphics* graphics, braxGame::SoundPlayer* sounds, const std::string& fileName);
    void Update(braxGame::braxVector cameraPosition, braxGame::braxVector cameraDirection, int ownerId, float dt);
    void Draw(braxGame::Graphics* graphics, int screenWidth);
    // Only an owned weapon is taken; the view model switches over half the switch time.
    void SelectWeapon(int index);
    // As SelectWeapon, but the weapon is in hand at once, without the switch (a level entry
    // restoring the weapon of the save).
    void SelectWeaponAtOnce(int index);
    // The first weapon of that slot number, -1 when none.
    int FindWeaponIndex(int slot) const;
    void CycleWeapon(bool forward);
    void SelectNextWeaponWithAmmo();
    void AddShellTexture(braxGame::Texture* texture);
    void AddShellParticleTexture(int particleTexture);
    void AddGib(int particleTexture, int bloodType);
    void AddPainSound(braxGame::Sound* sound);

    // SceneInteractionDelegate
    void CreateExplosion(braxGame::braxVector position, int explosionIndex, int detailLevel, int ownerId) override;
    float GetExplosionRadius(int explosionIndex) override;
    int GetExplosionDamage(int explosionIndex) override;
    int GetExplosionDecal(int explosionIndex) override;
    void CreateProjectile(int projectileIndex, int ownerId, braxGame::braxVector position,
                          braxGame::braxVector direction, int damage) override;
    float GetProjectileRange(int projectileIndex) override;
    bool AddAmmo(int weaponIndex, int amount) override;
    bool GiveWeapon(int weaponIndex, int ammo) override;
    void OnActorHurt(braxGame::Actor* actor, braxGame::Actor* attacker) override;
    void SpawnGibs(braxGame::Actor* actor) override;
    void PlayCorpseSound() override;
    // ParticleEventDelegate
    void OnParticleEvent(braxGame::ParticleEvent event) override;

    std::vector<braxGame::WeaponDef> weapons;
    std::vector<braxGame::ProjectileDef> projectiles;
    std::vector<braxGame::ExplosionDef> explosions;
    int defaultExplosions[braxGame::DEFAULT_EXPLOSION_COUNT] = {0, 0, 0, 0}; // what -1 to -4 stand for
    int previousWeapon = -1;
    int currentWeapon = -1;
    braxGame::WeaponDef* currentDef = nullptr; // the weapon in hand, null when none
    int impactDecal = -1; // decal of projectile hits on the level
    braxGame::RandomSource gibRandom = std::rand; // the gibs' flight directions

    // Set by the in-game task every frame.
    bool fireInput = false;
    bool movingInput = false;
    int swayHold = 0;     // while 0 the sway returns to rest
    float swayOffset = 0; // sideways view-model offset

    // Read by the in-game task's drawing.
    braxGame::braxVector flash = braxGame::braxVector(0, 0, 0, 1); // x = 1 at a shot, y random
    float recoilValue = 0;
    float flashTimer = 0, flashLength = 0;
    float recoilTimer = 0, recoilLength = 0;

private:
    // -1 to -4 become the default explosions; other indices stay.
    int _ResolveExplosion(int index) const;
    // Null when the index names no definition.
    braxGame::ExplosionDef* _Explosion(int index);
    const braxGame::ProjectileDef* _Projectile(int index) const;
    bool _ValidWeapon(int index) const;
    void _RefreshCurrent();
    void _Fire(braxGame::WeaponDef& weapon, braxGame::braxVector camera, braxGame::braxVector direction, int ownerId);
    void _AdvanceTimers(float dt);
    void _EjectShellCasings(int ownerId, braxGame::braxVector camera, braxGame::braxVector direction);
    void _SpawnExplosionSet(const braxGame::ExplosionParticles& set, int textureIndex, braxGame::braxVector position,
                            int detailLevel, float verticalScale);
    void _DamageActors(const braxGame::ExplosionDef& explosion, braxGame::braxVector position, int ownerId);
    void _BreakProps(const braxGame::ExplosionDef& explosion, braxGame::braxVector position);
    braxGame::Texture* _DrawnFrame() const;
    static void _PlayNext(braxGame::Sound* const (&sounds)[braxGame::DEFINITION_SOUNDS], int& next, bool positional,
                          braxGame::braxVector at);

    braxGame::ParticleManager* particles;
    braxGame::Scene* scene;
    braxGame::Network* network;
    bool autoSwitchArmed = true;
    int shotsFired = 0;
    bool triggerHeld = false;
    int firePhase = 0; // 0 idle, 1 firing frame, 2 recovering
    float fireFrameTimer = 0;
    float cooldown = 0;
    float bobClock = 0;
    float bobAmplitude = 0;
    float recoverTimer = 0;
    float idleClock = 0;
    float switchTimer = 0.25f;
    float switchDuration = 0.5f;
    braxGame::braxVector cameraPosition = braxGame::braxVector(0, 0, 0, 1);
    int shellCounter = 0;
    bool shellsPending = false;
    std::vector<braxGame::Texture*> shellTextures; // owned
    std::vector<int> shellParticleTextures;
    std::vector<std::pair<int, int>> gibs; // (particle texture, blood type)
    int painSoundIndex = 0;
    std::vector<braxGame::Sound*> painSounds;
    bool bloodDecalReady = false;
};
