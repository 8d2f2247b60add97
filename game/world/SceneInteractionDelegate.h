#pragma once
#include "engine/Math.h"

namespace braxGame {

class Actor;

// How the world asks for combat effects: explosions, projectiles, pick-ups, hurts and gibs. The
// weapons object answers. Explosion indices -1 to -4 stand for the four default explosions.
class SceneInteractionDelegate {
public:
    virtual ~SceneInteractionDelegate() {}
    virtual void CreateExplosion(braxVector position, int explosionIndex, int detailLevel, int ownerId) = 0;
    virtual float GetExplosionRadius(int explosionIndex) = 0;
    virtual int GetExplosionDamage(int explosionIndex) = 0;
    virtual int GetExplosionDecal(int explosionIndex) = 0;
    virtual void CreateProjectile(int projectileIndex, int ownerId, braxVector position, braxVector direction,
                                  int damage) = 0;
    virtual float GetProjectileRange(int projectileIndex) = 0;
    virtual bool AddAmmo(int weaponIndex, int amount) = 0;
    virtual bool GiveWeapon(int weaponIndex, int ammo) = 0;
    virtual void OnActorHurt(Actor* actor, Actor* attacker) = 0;
    virtual void SpawnGibs(Actor* actor) = 0;
    virtual void PlayCorpseSound() = 0;
};

} // namespace braxGame
