/*
 * Holds the player's weapons and the projectile and explosion definitions from the weapons file,
 * and turns them into particles, damage, decals and sounds. LoadWeapons fills the three lists and
 * hands pictures to the particle manager. Update runs each frame from the input flags: it drives
 * the switch timer, fires through _Fire and CreateProjectile, and advances the timers that Draw
 * animates with. When a damaging particle hits, OnParticleEvent leads to CreateExplosion, whose
 * damage reaches actors and props. currentWeapon is the weapon asked for; previousWeapon and
 * currentDef are the one in hand, and they catch up only half-way through a switch or in
 * SelectWeaponAtOnce.
 */
#include "game/world/braxWeapon.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/graphics/Graphics.h"
#include "game/world/Actor.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "game/world/Scene.h"
#include "game/world/WeaponsFormat.h"
#include "sound/Sound.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace braxGame;

namespace {

const float EXPLOSION_SOUND_RADIUS = 100.0f;
// Slots 0 to 9 are cycled through; _Wrap maps any integer into that range.
const int SLOT_COUNT = 10;
const int VIEW_MODEL_EDGE = 127; // the frame size assumed when a frame has no picture

// Straight up when the vector is too short to have a direction.
braxVector _ScaledTo(braxVector v, float length)
{
    const float current = Length(v);
    // Below 0.001 the result is +y at unit length, whatever length was asked for.
    return current < 0.001f ? Point(0, 1, 0) : Scale(v, length / current);
}

braxVector _RandomUnitVector()
{
    braxVector v;
    v.Randomize();
    return v;
}

// Three RandomUnit draws in x, y, z order.
braxVector _RandomDeviation(float scale)
{
    const float x = RandomUnit() * scale;
    const float y = RandomUnit() * scale;
    const float z = RandomUnit() * scale;
    return Point(x, y, z);
}

braxVector _Middle(const Actor& actor)
{
    return Point(actor.position.x, actor.position.y + actor.size.y / 2, actor.position.z);
}

int _Wrap(int slot)
{
    // Example: slot -1 gives (-1 % 10 + 10) % 10 = 9, and slot 10 gives 0.
    return (slot % SLOT_COUNT + SLOT_COUNT) % SLOT_COUNT;
}

Texture* _Frame(const std::vector<Texture*>& frames, int index)
{
    // The index wraps by the frame count, so an ever-growing counter loops the animation.
    return frames.empty() ? nullptr : frames[static_cast<size_t>(index % static_cast<int>(frames.size()))];
}

} // namespace

braxWeapon::braxWeapon(ParticleManager* particles, Scene* scene, Network* network)
    : particles(particles), scene(scene), network(network)
{
    // Registers this object with the particle manager, through which OnParticleEvent is called
    // back.
    particles->AddDelegate(this);
}

braxWeapon::~braxWeapon()
{
    // Only frame and shell pictures are deleted here. Projectile and explosion pictures were
    // handed to the particle manager, and sounds belong to the sound player.
    for (WeaponDef& weapon : weapons) {
        for (std::vector<Texture*>* frames : {&weapon.idleFrames, &weapon.firingFrames, &weapon.recoverFrames}) {
            for (Texture* texture : *frames)
                delete texture;
        }
    }
    for (Texture* texture : shellTextures)
        delete texture;
}

bool braxWeapon::LoadWeapons(Graphics* graphics, SoundPlayer* sounds, const std::string& fileName)
{
    const std::string path = FixPath(fileName);
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(path, WEAPONS_FILE_MAGIC, "Weapon", bytes))
        return false;
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);

    // A file that ends early keeps the entries read in full; the rest of the game copes with
    // fewer definitions.
    const int32_t weaponCount = in.I32();
    // The reservation is made only if the count fits the bytes left at one byte per weapon, so a
    // damaged count cannot reserve a huge vector.
    if (weaponCount > 0 && in.Fits(static_cast<uint64_t>(weaponCount), 1))
        weapons.reserve(weapons.size() + static_cast<size_t>(weaponCount));
    for (int32_t i = 0; in.Ok() && i < weaponCount; ++i) {
        WeaponDef weapon;
        // A weapon that fails is dropped. Its failure always leaves the reader failed, so the loop
        // ends there too.
        if (ReadWeaponDef(in, graphics, sounds, weapon))
            weapons.push_back(std::move(weapon));
    }

    const int32_t projectileCount = in.I32();
    for (int32_t i = 0; in.Ok() && i < projectileCount; ++i) {
        ProjectileDef projectile;
        std::unique_ptr<Texture> particle, trail;
        if (!ReadProjectileDef(in, graphics, projectile, particle, trail))
            break;
        // Ownership passes to the particle manager and the definition keeps the index. A missing
        // picture becomes -1, which spawns treat as none.
        projectile.particleTextureIndex = particle ? particles->AddTexture(particle.release()) : -1;
        projectile.trailTextureIndex = trail ? particles->AddTexture(trail.release()) : -1;
        projectiles.push_back(std::move(projectile));
    }

    // These four entries are what explosion indices -1 to -4 resolve to.
    for (int& index : defaultExplosions)
        index = in.I32();

    const int32_t explosionCount = in.I32();
    for (int32_t i = 0; in.Ok() && i < explosionCount; ++i) {
        ExplosionDef explosion;
        std::unique_ptr<Texture> first, second;
        if (!ReadExplosionDef(in, graphics, sounds, explosion, first, second))
            break;
        // The particle manager owns the first picture; the decals only draw with it.
        Texture* decalPicture = first.get();
        explosion.firstTextureIndex = first ? particles->AddTexture(first.release()) : -1;
        explosion.secondTextureIndex = second ? particles->AddTexture(second.release()) : -1;
        if (scene)
            explosion.decalTextureIndex = scene->GetDecals().AddTexture(graphics, decalPicture);
        explosions.push_back(std::move(explosion));
    }

    // Slot 1's weapon becomes both chosen and held at once, with no switch. If no weapon has slot
    // 1 both are -1 and currentDef is null.
    previousWeapon = currentWeapon = FindWeaponIndex(1);
    _RefreshCurrent();
    // Entries read before the failure stay loaded even though false is returned.
    if (!in.Ok()) {
        Log("Invalid Weapon file: \"" + path + "\"");
        return false;
    }
    return true;
}

int braxWeapon::_ResolveExplosion(int index) const
{
    // Example: -1 maps to defaultExplosions[0] and -4 to defaultExplosions[3]. Any other index, -5
    // included, passes through for the caller's range check.
    return index <= -1 && index >= -4 ? defaultExplosions[-index - 1] : index;
}

ExplosionDef* braxWeapon::_Explosion(int index)
{
    index = _ResolveExplosion(index);
    if (index < 0 || index >= static_cast<int>(explosions.size()))
        return nullptr;
    return &explosions[static_cast<size_t>(index)];
}

const ProjectileDef* braxWeapon::_Projectile(int index) const
{
    if (index < 0 || index >= static_cast<int>(projectiles.size()))
        return nullptr;
    return &projectiles[static_cast<size_t>(index)];
}

bool braxWeapon::_ValidWeapon(int index) const
{
    return index >= 0 && index < static_cast<int>(weapons.size());
}

void braxWeapon::_RefreshCurrent()
{
    // The pointer follows previousWeapon, the weapon in hand, and points into weapons. It must be
    // refreshed whenever previousWeapon changes.
    currentDef = _ValidWeapon(previousWeapon) ? &weapons[static_cast<size_t>(previousWeapon)] : nullptr;
}

void braxWeapon::_PlayNext(Sound* const (&sounds)[DEFINITION_SOUNDS], int& next, bool positional, braxVector at)
{
    // The slots are used in turn. next advances even past an empty slot, so the rotation stays in
    // step.
    Sound* sound = sounds[next];
    if (sound) {
        if (positional)
            sound->Play(at, EXPLOSION_SOUND_RADIUS, false, true);
        else
            sound->Play2D(false, true);
    }
    next = (next + 1) % DEFINITION_SOUNDS;
}

float braxWeapon::GetExplosionRadius(int explosionIndex)
{
    const ExplosionDef* explosion = _Explosion(explosionIndex);
    return explosion ? explosion->radius : 0;
}

int braxWeapon::GetExplosionDamage(int explosionIndex)
{
    const ExplosionDef* explosion = _Explosion(explosionIndex);
    return explosion ? explosion->damage : 0;
}

int braxWeapon::GetExplosionDecal(int explosionIndex)
{
    const ExplosionDef* explosion = _Explosion(explosionIndex);
    // A missing explosion gives decal 0, not -1.
    return explosion ? explosion->decalTextureIndex : 0;
}

float braxWeapon::GetProjectileRange(int projectileIndex)
{
    const ProjectileDef* projectile = _Projectile(projectileIndex);
    return projectile ? projectile->range : 0;
}

void braxWeapon::CreateProjectile(int projectileIndex, int ownerId, braxVector position, braxVector direction,
                                  int damage)
{
    const ProjectileDef* projectile = _Projectile(projectileIndex);
    if (!projectile)
        return;
    ParticleSpawn spawn;
    spawn.textureIndex = projectile->particleTextureIndex;
    spawn.trailTextureIndex = projectile->trailTextureIndex;
    spawn.position = position;
    // The direction's length scales the speed; _Fire passes a normalized aim.
    spawn.velocity = Scale(direction, projectile->speed);
    spawn.size = braxVector(projectile->size, projectile->size, 0, 1);
    spawn.sizeRate = braxVector(projectile->sizeGrowth, projectile->sizeGrowth, 0, 1);
    spawn.acceleration = Point(0, -projectile->gravity, 0);
    spawn.damaging = true;
    spawn.colliding = true;
    spawn.trail = projectile->trailTextureIndex >= 0;
    // A projectile that does not move would otherwise live for ever (or for NaN seconds).
    spawn.lifetime = projectile->speed > 0 ? projectile->range / projectile->speed : 0;
    spawn.trailSpacing = 1;
    spawn.ownerId = ownerId;
    spawn.explosionIndex = projectile->explosionIndex;
    spawn.damage = damage;
    particles->QueueSpawn(spawn);
    if (network)
        network->SendProjectile(position, direction, projectileIndex, ownerId, damage);
}

void braxWeapon::_SpawnExplosionSet(const ExplosionParticles& set, int textureIndex, braxVector position,
                                    int detailLevel, float verticalScale)
{
    // A set without a picture spawns nothing, whatever its count.
    if (textureIndex < 0)
        return;
    // Never more than the particle queue keeps: the rest would only be dropped.
    const int count = detailLevel < 1 && set.count != 0 ? 1 : std::min(set.count, MAX_EFFECT_PARTICLES);
    for (int i = 0; i < count; ++i) {
        ParticleSpawn spawn;
        spawn.textureIndex = textureIndex;
        spawn.position = position;
        const float vx = RandomUnit() * set.speed;
        // Only the vertical speed takes verticalScale; CreateExplosion's second set spreads at
        // half height.
        const float vy = RandomUnit() * set.speed * verticalScale;
        const float vz = RandomUnit() * set.speed;
        spawn.velocity = Point(vx, vy, vz);
        spawn.size = braxVector(set.size, set.size, 0, 1);
        spawn.sizeRate = braxVector(set.sizeGrowth, set.sizeGrowth, 0, 1);
        // Each particle's downward pull equals its set's speed, so faster sets also fall faster.
        spawn.acceleration = Point(0, -set.speed, 0);
        spawn.lifetime = set.lifetime;
        particles->QueueSpawn(spawn);
    }
}

void braxWeapon::CreateExplosion(braxVector position, int explosionIndex, int detailLevel, int ownerId)
{
    // An unknown index falls back to defaultExplosions[2], the one -3 stands for. If that is also
    // out of range, nothing happens.
    int index = _ResolveExplosion(explosionIndex);
    if (index < 0 || index >= static_cast<int>(explosions.size()))
        index = defaultExplosions[2];
    if (index < 0 || index >= static_cast<int>(explosions.size()))
        return;
    ExplosionDef& explosion = explosions[static_cast<size_t>(index)];

    _SpawnExplosionSet(explosion.first, explosion.firstTextureIndex, position, detailLevel, 1.0f);
    _SpawnExplosionSet(explosion.second, explosion.secondTextureIndex, position, detailLevel, 0.5f);
    // The sound plays even when the blast does no damage.
    _PlayNext(explosion.sounds, explosion.nextSound, true, position);

    // damage is an int, so only damage of 1 or more reaches actors and props. Without a scene
    // there is nothing to hit.
    if (!(explosion.damage > 0.01f) || !scene)
        return;
    _DamageActors(explosion, position, ownerId);
    _BreakProps(explosion, position);
}

void braxWeapon::_DamageActors(const ExplosionDef& explosion, braxVector position, int ownerId)
{
    ActorManager& actors = scene->GetActorManager();
    Collision& collision = scene->GetCollision();
    // -1 means no owner, so the damage is credited to no one.
    Actor* owner = ownerId != -1 ? actors.FindActor(ownerId) : nullptr;
    // A script's blast (no owner) spares the player as the shooter's own blast spares the shooter.
    const Actor* spared = ownerId != -1 ? owner : actors.GetActor(actors.playerIndex);
    for (int i = 0; i < actors.ActorCount(); ++i) {
        Actor& actor = *actors.GetActor(i);
        if (actor.health <= 0)
            continue;
        const braxVector middle = _Middle(actor);
        const braxVector d = Subtract(middle, position);
        const float dist = Length(d);
        float radius = explosion.radius;
        float damage = static_cast<float>(explosion.damage);
        // Example: radius 6 and damage 100 become radius 2 and damage 50 for the spared actor.
        // Damage 5 becomes trunc(2.5) = 2.
        if (spared && &actor == spared) {
            radius /= 3;
            damage = std::trunc(damage * 0.5f);
        }
        // The negated test also skips a zero or NaN radius. An actor out of reach, or behind world
        // geometry on the line from the blast, is not hurt but turns towards the blast.
        if (!(dist < radius) || collision.TraceWorld(position, d).hit) {
            actor.TurnTowards(position);
            continue;
        }
        // Damage falls off linearly: distance 1 of radius 4 at damage 100 gives (1 - 0.25) * 100 =
        // 75. TruncateWithin keeps the value inside int range.
        actor.TakeDamage(owner, TruncateWithin((1 - dist / radius) * damage, INT_MIN, INT_MAX));
        // A non-negative blood type is used directly as an explosion index; a negative one uses
        // explosion -2's decal.
        const int decal = GetExplosionDecal(actor.bloodType < 0 ? -2 : actor.bloodType);
        // At the blast's centre there is no blast line: the splashes take only their deviation.
        const braxVector line = Normalize(d);
        // The splashes start one unit back from the actor's middle, towards the blast.
        const braxVector from = Subtract(middle, line);
        for (int splash = 0; splash < 2; ++splash) {
            // Each of the two splashes is aimed along the blast line with a little random
            // deviation, set to length 5 and tipped one unit down.
            braxVector aim = _ScaledTo(Add(line, _RandomDeviation(0.2f)), 5);
            aim.y -= 1;
            scene->AddImpactDecals(decal, from, aim);
        }
    }
}

void braxWeapon::_BreakProps(const ExplosionDef& explosion, braxVector position)
{
    Collision& collision = scene->GetCollision();
    for (SceneObject& prop : scene->GetProps()) {
        // Props already dying are skipped, so a prop is never scheduled twice.
        if (!prop.active || !prop.alive || !prop.destructible || prop.dying)
            continue;
        // Reach is measured to the prop's base position, but the sight line is traced to its
        // middle.
        const float dist = Length(Subtract(prop.position, position));
        if (!(dist < explosion.radius))
            continue;
        const braxVector middle = Point(prop.position.x, prop.position.y + prop.size.y / 2, prop.position.z);
        if (collision.TraceWorld(position, Subtract(middle, position)).hit)
            continue;
        // Nearer props go first, so a blast ripples outwards.
        prop.dying = true;
        // The countdown is the prop's fraction of the radius: a prop at 3 of radius 6 gets 0.5.
        prop.countdown = dist / explosion.radius;
    }
}

bool braxWeapon::AddAmmo(int weaponIndex, int amount)
{
    if (amount <= 0 || !_ValidWeapon(weaponIndex))
        return false;
    WeaponDef& weapon = weapons[static_cast<size_t>(weaponIndex)];
    // With maximumAmmo 0, meaning unlimited, an ammo of 0 is already at the maximum, so unlimited
    // weapons never take ammunition.
    if (weapon.ammo >= weapon.maximumAmmo)
        return false;
    // Ammo is capped at the maximum: 8 of 10 plus 5 gives 10.
    weapon.ammo = std::min(weapon.ammo + amount, weapon.maximumAmmo);
    return true;
}

bool braxWeapon::GiveWeapon(int weaponIndex, int ammo)
{
    if (!_ValidWeapon(weaponIndex))
        return false;
    WeaponDef& weapon = weapons[static_cast<size_t>(weaponIndex)];
    // A full weapon is refused only if it has a limit. An unlimited weapon can always be given.
    if (weapon.ammo >= weapon.maximumAmmo && weapon.maximumAmmo >= 1)
        return false;
    const bool wasOwned = weapon.owned;
    weapon.owned = true;
    // A negative amount means a twentieth of the maximum, so a maximum of 200 gives 10. The result
    // is ignored, so the weapon is given even when no ammo is added.
    AddAmmo(weaponIndex, ammo < 0 ? weapon.maximumAmmo / 20 : ammo);
    // Only a newly owned weapon is switched to.
    if (!wasOwned)
        SelectWeapon(weaponIndex);
    return true;
}

int braxWeapon::FindWeaponIndex(int slot) const
{
    // When slots repeat, the first weapon with that slot wins.
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (weapons[i].slotNumber == slot)
            return static_cast<int>(i);
    }
    return -1;
}

void braxWeapon::SelectWeapon(int index)
{
    if (!_ValidWeapon(index) || !weapons[static_cast<size_t>(index)].owned)
        return;
    currentWeapon = index;
    // The timer starts only when none is running. A new choice during a switch just changes
    // currentWeapon, and the running timer hands it over once half-way.
    if (currentWeapon != previousWeapon && switchTimer <= 0)
        switchTimer = switchDuration;
    // Any selection disarms the automatic switch until the next shot.
    autoSwitchArmed = false;
}

void braxWeapon::SelectWeaponAtOnce(int index)
{
    SelectWeapon(index);
    // The held weapon becomes the chosen one at once. A timer SelectWeapon started still runs out,
    // with the new weapon already in hand.
    previousWeapon = currentWeapon;
    _RefreshCurrent();
}

void braxWeapon::CycleWeapon(bool forward)
{
    // With no weapon held the search starts from slot 1, so it first looks at slot 2 going forward
    // or slot 0 going back.
    int slot = currentDef ? currentDef->slotNumber : 1;
    // Ten steps visit every slot once and end on the current slot, so a lone owned weapon
    // reselects itself.
    for (int step = 0; step < SLOT_COUNT; ++step) {
        slot = _Wrap(forward ? slot + 1 : slot - 1);
        const int index = FindWeaponIndex(slot);
        if (index >= 0 && weapons[static_cast<size_t>(index)].owned) {
            SelectWeapon(index);
            return;
        }
    }
}

void braxWeapon::SelectNextWeaponWithAmmo()
{
    int slot = currentDef ? currentDef->slotNumber : 1;
    int index = -1;
    // Walks the following slots, at most one step per weapon, stopping at the first owned weapon
    // that can fire.
    for (size_t step = 0; step < weapons.size(); ++step) {
        slot = _Wrap(slot + 1);
        index = FindWeaponIndex(slot);
        if (index < 0)
            continue;
        const WeaponDef& weapon = weapons[static_cast<size_t>(index)];
        // An unlimited weapon never holds ammunition and always has some to fire.
        if (weapon.owned && (weapon.ammo >= 1 || weapon.maximumAmmo == 0))
            break;
    }
    if (index >= 0 && weapons[static_cast<size_t>(index)].owned)
        SelectWeapon(index);
}

void braxWeapon::AddShellTexture(Texture* texture)
{
    shellTextures.push_back(texture);
}

void braxWeapon::AddShellParticleTexture(int particleTexture)
{
    shellParticleTextures.push_back(particleTexture);
}

void braxWeapon::AddGib(int particleTexture, int bloodType)
{
    // Each gib pairs a particle picture with the blood type it belongs to.
    gibs.emplace_back(particleTexture, bloodType);
}

void braxWeapon::AddPainSound(Sound* sound)
{
    painSounds.push_back(sound);
}

void braxWeapon::Update(braxVector camera, braxVector direction, int ownerId, float dt)
{
    // Re-arms the single blood decal per update that OnParticleEvent allows.
    bloodDecalReady = true;
    cameraPosition = camera;

    // While switching, nothing fires, and the bob, sway, cooldown and fire animation timers stand
    // still.
    if (switchTimer > 0) {
        switchTimer -= dt;
        // Half-way the old weapon is out of view and the new one comes up.
        if (switchTimer <= switchDuration / 2 && previousWeapon != currentWeapon) {
            firePhase = 0;
            previousWeapon = currentWeapon;
            _RefreshCurrent();
        }
        switchTimer = std::max(switchTimer, 0.0f);
        return;
    }

    if (currentDef) {
        WeaponDef& weapon = *currentDef;
        const bool hasAmmo = weapon.ammo >= 1 || weapon.maximumAmmo == 0;
        // A held trigger fires again only for an automatic weapon. _Fire sets triggerHeld, and it
        // clears once fireInput is released.
        const bool mayFire = !triggerHeld || weapon.automatic == 1;
        if (fireInput && cooldown <= 0 && hasAmmo && mayFire)
            _Fire(weapon, camera, direction, ownerId);
    }
    if (!fireInput)
        triggerHeld = false;
    // After firing has emptied a limited weapon and the trigger is released, the next weapon with
    // ammo is chosen.
    if (!fireInput && autoSwitchArmed && currentDef && currentDef->ammo < 1 && currentDef->maximumAmmo > 0)
        SelectNextWeaponWithAmmo();

    // The bob fades in and out at one unit per second up to 0.2. Its clock runs only while the bob
    // is above zero.
    if (movingInput)
        bobAmplitude = std::min(bobAmplitude + dt, 0.2f);
    else
        bobAmplitude = std::max(bobAmplitude - dt, 0.0f);
    if (bobAmplitude > 0)
        bobClock += dt;
    if (swayHold == 0)
        swayOffset = std::fabs(swayOffset) <= dt ? 0 : swayOffset - std::copysign(dt, swayOffset);

    _AdvanceTimers(dt);

    // Casings fly once the cooldown drops below 80% of the interval. With an interval of 1, that
    // is once cooldown falls below 0.8, about 0.2 s after the shot.
    if (shellsPending && currentDef && cooldown < 0.8f * currentDef->fireInterval) {
        _EjectShellCasings(ownerId, camera, direction);
        shellsPending = false;
    }
}

void braxWeapon::_Fire(WeaponDef& weapon, braxVector camera, braxVector direction, int ownerId)
{
    // Update fires again only after _AdvanceTimers has brought the cooldown to zero or below.
    cooldown = weapon.fireInterval;
    flash.x = 1;
    flash.y = RandomUnit();
    recoilValue = weapon.recoil;
    // The flash lasts the interval or 0.1 s, whichever is shorter. The recoil lasts five times the
    // recoil value, but at least 0.3 s.
    flashTimer = flashLength = std::min(cooldown, 0.1f);
    recoilTimer = recoilLength = std::max(weapon.recoil * 5, 0.3f);

    // right is the aim turned a quarter in the x-z plane. The muzzle sits 0.05 off the camera
    // along right plus the perpendicular from Cross.
    const braxVector right = Point(-direction.z, 0, direction.x);
    const braxVector muzzle = Add(camera, Scale(Add(right, Cross(direction, right)), 0.05f));
    // The three flags are set inside the loop, so only a shot that makes at least one projectile
    // holds the trigger, arms the auto-switch and queues casings.
    for (int pellet = 0; pellet < std::min(weapon.pellets, MAX_EFFECT_PARTICLES); ++pellet) {
        const braxVector aim = Normalize(Add(direction, Scale(_RandomUnitVector(), weapon.spread)));
        CreateProjectile(weapon.projectileIndex, ownerId, muzzle, aim, weapon.damage);
        shellsPending = true;
        triggerHeld = true;
        autoSwitchArmed = true;
    }
    _PlayNext(weapon.sounds, weapon.nextSound, false, camera);

    // Unlimited weapons never use ammo.
    if (weapon.maximumAmmo > 0)
        weapon.ammo -= 1;
    ++shotsFired;
    firePhase = 1;
    fireFrameTimer = weapon.fireFrameTime;
}

void braxWeapon::_AdvanceTimers(float dt)
{
    flashTimer = std::max(flashTimer - dt, 0.0f);
    recoilTimer -= dt;
    // The recoil snaps to zero once it is within 0.1 s of the end.
    if (recoilTimer <= 0.1f)
        recoilTimer = 0;
    if (cooldown > 0)
        cooldown -= dt;

    // Phase 1 shows firing frames for fireFrameTime, then phase 2 counts up through recoverTime.
    // Phase 0 idles, and its clock steps two idle frames per second.
    if (firePhase == 1) {
        // The check comes before the decrement, so phase 1 always lasts at least one update.
        if (fireFrameTimer <= 0) {
            firePhase = 2;
            recoverTimer = 0;
        } else {
            fireFrameTimer -= dt;
        }
    } else if (firePhase == 2) {
        recoverTimer += dt;
        if (currentDef && recoverTimer > currentDef->recoverTime)
            firePhase = 0;
    } else {
        idleClock += 2 * dt;
    }
}

void braxWeapon::_EjectShellCasings(int ownerId, braxVector camera, braxVector direction)
{
    if (!currentDef || shellParticleTextures.empty())
        return;
    // shellKind 1 throws one casing, 2 throws two, and any other value none.
    const int casings = currentDef->shellKind == 1 ? 1 : currentDef->shellKind == 2 ? 2 : 0;
    const braxVector right = Normalize(Point(-direction.z, 0, direction.x));
    const braxVector up = Cross(right, direction);
    // The owner's collision velocity is added, so casings keep pace with a moving shooter.
    const CollisionEntity* body = scene ? scene->GetCollision().GetEntity(ownerId) : nullptr;
    for (int i = 0; i < casings; ++i) {
        ParticleSpawn spawn;
        spawn.position = Subtract(Add(Add(camera, Scale(direction, 0.3f)), Scale(right, 0.075f)),
                                   Scale(up, 0.1f));
        const braxVector throwDirection =
            Add(Add(Add(Scale(up, 3), direction), right), Scale(_RandomUnitVector(), 0.25f));
        spawn.velocity = _ScaledTo(throwDirection, 3);
        if (body)
            spawn.velocity = Add(spawn.velocity, body->velocity);
        // Shell pictures are used in turn across all casings, and the counter always stays below
        // the list size.
        spawn.textureIndex = shellParticleTextures[static_cast<size_t>(shellCounter)];
        spawn.colliding = true;
        spawn.lifetime = 60;
        spawn.size = braxVector(0.1f, 0.1f, 0, 1);
        spawn.acceleration = Point(0, -9, 0);
        spawn.trailTextureIndex = -1;
        spawn.ownerId = ownerId;
        particles->QueueSpawn(spawn);
        shellCounter = (shellCounter + 1) % static_cast<int>(shellParticleTextures.size());
    }
}

void braxWeapon::SpawnGibs(Actor* actor)
{
    if (!actor || gibs.empty() || actor->restoredDead)
        return;
    // Negative blood types match gibs of type -2, the same mapping the decals use.
    const int type = actor->bloodType < 0 ? -2 : actor->bloodType;
    for (const std::pair<int, int>& gib : gibs) {
        if (gib.second != type)
            continue;
        ParticleSpawn spawn;
        spawn.position = actor->position;
        spawn.textureIndex = gib.first;
        spawn.colliding = true;
        spawn.lifetime = 60;
        spawn.size = braxVector(1, 1, 0, 0);
        spawn.acceleration = Point(0, -9, 0);
        spawn.ownerId = -1;
        spawn.explosionIndex = -1;
        spawn.damage = 0;
        spawn.trailTextureIndex = -1;
        const float a = RandomUnit(gibRandom);
        // The upward part lies from 0.5 to 1.49 before the vector is set to length 6, so gibs
        // always fly upwards.
        const float b = static_cast<float>(gibRandom() % 100) / 100 + 0.5f;
        const float c = RandomUnit(gibRandom);
        spawn.velocity = _ScaledTo(Point(c, b, a), 6);
        particles->QueueSpawn(spawn);
    }
}

void braxWeapon::OnParticleEvent(ParticleEvent event)
{
    const Particle* particle = event.particle;
    if (!particle || !particle->damaging || !scene)
        return;
    const CollisionHit& hit = event.hit;
    ActorManager& actors = scene->GetActorManager();
    const Actor* shooter = actors.FindActor(particle->ownerId);
    // Every actor turns towards the shooter, or towards the hit point when the shooter is unknown.
    const braxVector noise = shooter ? shooter->position : hit.point;
    for (int i = 0; i < actors.ActorCount(); ++i)
        actors.GetActor(i)->TurnTowards(noise);

    // entityId -1 is a world hit. A decal is placed 0.05 in front of the surface, facing into it,
    // only if HasOwnExplosion is false for the particle's explosion and an impact decal is set.
    if (hit.entityId == -1) {
        if (!HasOwnExplosion(particle->explosionIndex) && impactDecal >= 0)
            scene->AddDecal(impactDecal, Add(hit.point, Scale(hit.normal, 0.05f)), Scale(hit.normal, -1),
                            braxVector(0.1f, 0.1f, 0.1f, 1));
        return;
    }
    const Actor* actor = actors.FindActor(hit.entityId);
    if (!actor)
        return;
    // The blood type picks both the splash decal and the small burst: non-negative types index the
    // explosion list, and negative ones use -2.
    const int bloodType = actor->bloodType < 0 ? -2 : actor->bloodType;
    // One splash decal per frame is enough; every hit still bleeds.
    if (bloodDecalReady) {
        braxVector aim = _ScaledTo(particle->velocity, 5);
        aim.y -= 1;
        scene->AddImpactDecals(GetExplosionDecal(bloodType), Add(hit.point, Scale(_RandomUnitVector(), 0.1f)),
                               aim);
    }
    // The burst sits 0.1 back along the particle's path, at detail 2 with owner -1. If that
    // explosion does damage, it spares the player.
    CreateExplosion(Subtract(hit.point, Scale(_ScaledTo(particle->velocity, 1), 0.1f)), bloodType, 2, -1);
    bloodDecalReady = false;
}

void braxWeapon::OnActorHurt(Actor* actor, Actor* attacker)
{
    if (!scene || painSounds.empty() || !attacker)
        return;
    ActorManager& actors = scene->GetActorManager();
    if (!actor || actor != actors.GetActor(actors.playerIndex))
        return;
    // Pain sounds play in turn, only for the player and only when an attacker is known.
    Sound* sound = painSounds[static_cast<size_t>(painSoundIndex)];
    if (sound)
        sound->Play2D(false, true);
    painSoundIndex = (painSoundIndex + 1) % static_cast<int>(painSounds.size());
}

void braxWeapon::PlayCorpseSound()
{
    // The corpse sound is explosion -2's, played without position.
    ExplosionDef* explosion = _Explosion(-2);
    if (explosion)
        _PlayNext(explosion->sounds, explosion->nextSound, false, cameraPosition);
}

Texture* braxWeapon::_DrawnFrame() const
{
    // Only Draw calls this, after checking currentDef.
    const WeaponDef& weapon = *currentDef;
    if (firePhase == 1)
        return _Frame(weapon.firingFrames, shotsFired);
    if (firePhase == 2) {
        const int count = static_cast<int>(weapon.recoverFrames.size());
        if (count == 0)
            return nullptr;
        // Without a recover time the animation is over at once: its last frame.
        int index = count - 1;
        if (weapon.recoverTime > 0)
            index = static_cast<int>(std::floor(recoverTimer / weapon.recoverTime * static_cast<float>(count)));
        return weapon.recoverFrames[static_cast<size_t>(std::max(0, std::min(index, count - 1)))];
    }
    return _Frame(weapon.idleFrames, static_cast<int>(idleClock));
}

void braxWeapon::Draw(Graphics* graphics, int screenWidth)
{
    if (!currentDef || !graphics)
        return;
    Texture* frame = _DrawnFrame();
    // The drawn size is one less than the picture's, or VIEW_MODEL_EDGE when there is no picture.
    const float w = static_cast<float>(frame ? frame->GetWidth() - 1 : VIEW_MODEL_EDGE);
    const float h = static_cast<float>(frame ? frame->GetHeight() - 1 : VIEW_MODEL_EDGE);
    // The weapon sinks out of view in the first half of a switch and rises in the second.
    float s = switchTimer / switchDuration;
    // rise is 0 at both ends of a switch and 1 half-way. At s 0.75, rise is 0.5 and the lift is a
    // quarter of h.
    const float rise = 1 - std::fabs(s - 0.5f) * 2;
    const float lift = rise * rise * h;
    // Moving s above half into -0.5 to 0 makes the sideways offset s * h jump across the centre as
    // the new weapon comes up.
    if (s > 0.5f)
        s -= 1;
    // screenWidth / 2 is integer division, done before the conversion.
    const float centre = std::round(static_cast<float>(screenWidth / 2) - w * 0.25f);
    // The horizontal bob follows |sin 5t| and the vertical |cos 10t|, both scaled by the amplitude
    // and by 32.
    const float x = s * h + (std::fabs(std::sin(5 * bobClock)) * bobAmplitude + swayOffset * 5) * 32 + centre;
    const float y = std::fabs(std::cos(10 * bobClock)) * bobAmplitude * -32 - lift;
    graphics->DrawRect(frame, x, y, w, h, 0, 1, 0, 1);
}
