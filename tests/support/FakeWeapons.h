/*
 * Stands in for the scene's weapons delegate in tests. Each creation or event call appends its
 * arguments to a public vector or bumps a counter, and each query returns a fixed value, so a test
 * can run world code and then check what was asked of it.
 */
#pragma once
#include "game/world/SceneInteractionDelegate.h"

#include <vector>

// A weapons object for tests: records what the world asks of it and answers with set values.
class FakeWeapons : public braxGame::SceneInteractionDelegate {
public:
    struct Explosion {
        braxGame::braxVector position;
        int index, detail, owner;
    };
    struct Projectile {
        int index, owner;
        braxGame::braxVector position, direction;
        int damage;
    };

    void CreateExplosion(braxGame::braxVector position, int index, int detail, int owner) override
    {
        explosions.push_back({position, index, detail, owner});
    }
    // For any index, explosions report radius 0, damage 0 and decal -1.
    float GetExplosionRadius(int) override { return 0; }
    int GetExplosionDamage(int) override { return 0; }
    int GetExplosionDecal(int) override { return -1; }
    void CreateProjectile(int index, int owner, braxGame::braxVector position, braxGame::braxVector direction,
                          int damage) override
    {
        projectiles.push_back({index, owner, position, direction, damage});
    }
    float GetProjectileRange(int) override { return projectileRange; }
    bool AddAmmo(int, int) override { return true; }
    // Records every weapon index offered, repeats included, and answers with acceptWeapons, so a
    // test can refuse the offer and still see that it was made.
    bool GiveWeapon(int index, int) override
    {
        givenWeapons.push_back(index);
        return acceptWeapons;
    }
    void OnActorHurt(braxGame::Actor* actor, braxGame::Actor*) override { hurt.push_back(actor); }
    void SpawnGibs(braxGame::Actor* actor) override { gibs.push_back(actor); }
    void PlayCorpseSound() override { ++corpseSounds; }

    // What GetProjectileRange returns for every index; a test sets it before the world asks.
    float projectileRange = 5;
    bool acceptWeapons = true;
    std::vector<Explosion> explosions;
    std::vector<Projectile> projectiles;
    std::vector<int> givenWeapons;
    std::vector<braxGame::Actor*> hurt;
    std::vector<braxGame::Actor*> gibs;
    int corpseSounds = 0;
};
