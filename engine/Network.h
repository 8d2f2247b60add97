/*
 * Declares the multiplayer interface and its single binding, Network_null, which does nothing on
 * every call. Its connection calls and queries answer false, its integer queries answer 0, and its
 * sends and updates return at once. CreateNetwork is the factory callers use to get a binding.
 */
#pragma once
#include "engine/Math.h"

namespace braxGame {

class ActorManager;
class Collision;
}
class braxWeapon;

namespace braxGame {

// Multiplayer seam: hosting, joining and world sync. The only binding does nothing.
class Network {
public:
    virtual ~Network() {}
    virtual bool Host() = 0;
    virtual bool Join() = 0;
    virtual bool Disconnect() = 0;
    virtual void SendProjectile(braxVector position, braxVector direction, int projectile, int owner,
                                int value) = 0;
    virtual void Update(float dt, ActorManager* actors, Collision* collision, braxWeapon* weapons) = 0;
    virtual bool Reserved6() = 0;
    virtual bool IsLevelChangeBlocked() = 0;
    virtual int Reserved8() = 0;
    virtual int Reserved9(int) = 0;
};

class Network_null : public Network {
public:
    bool Host() override { return false; }
    bool Join() override { return false; }
    bool Disconnect() override { return false; }
    void SendProjectile(braxVector, braxVector, int, int, int) override {}
    void Update(float, ActorManager*, Collision*, braxWeapon*) override {}
    bool Reserved6() override { return false; }
    // False, so the network never holds back a level change.
    bool IsLevelChangeBlocked() override { return false; }
    int Reserved8() override { return 0; }
    int Reserved9(int) override { return 0; }
};

Network* CreateNetwork();

} // namespace braxGame
