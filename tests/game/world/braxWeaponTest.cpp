#include "engine/Network.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/PinnedRandom.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// Pistol (slot 1, unlimited, one 2 x 1 idle frame), rifle (slot 2, automatic, 100 rounds),
// shotgun (slot 3, three pellets, 8 shells); a bullet without trail and a motionless rocket with
// one; blood (harmless) and a blast without a first picture. Defaults: -1 blast, -2 and -3 blood,
// -4 names nothing.
std::string Arsenal(bool withPistol = true)
{
    WeaponsFile file;
    WeaponRecord pistol = Weapon("Pistol", withPistol ? 1 : 4, 1);
    pistol.shellKind = 1;
    pistol.fireSound = "pistol.ogg";
    WeaponRecord rifle = Weapon("Rifle", 2);
    rifle.damage = 5;
    rifle.fireInterval = 0.1f;
    rifle.maxAmmo = 100;
    rifle.automatic = 1;
    WeaponRecord shotgun = Weapon("Shotgun", 3);
    shotgun.damage = 8;
    shotgun.fireInterval = 1.0f;
    shotgun.pellets = 3;
    shotgun.maxAmmo = 8;
    shotgun.shellKind = 2;
    file.weapons = {pistol, rifle, shotgun};

    const struct {
        const char* name;
        float speed;
        int explosion;
        bool trail;
    } projectiles[] = {{"Bullet", 50, -1, false}, {"Rocket", 0, 1, true}};
    for (const auto& p : projectiles) {
        ProjectileRecord projectile;
        projectile.name = p.name;
        projectile.size = 0.1f;
        projectile.speed = p.speed;
        projectile.gravity = 2;
        projectile.range = 100;
        projectile.explosion = p.explosion;
        projectile.hasParticle = true;
        projectile.particle = GreyPicture();
        projectile.hasTrail = p.trail;
        projectile.trail = GreyPicture();
        file.projectiles.push_back(projectile);
    }
    file.defaults = {{1, 0, 0, 9}};

    const struct {
        const char* name;
        float firstSpeed;
        int firstCount;
        float secondSpeed;
        int secondCount;
        int damage;
        float radius;
        const char* sound;
        bool firstPicture;
    } explosions[] = {
        {"Blood", 2, 4, 4, 2, 0, 0, "splat.ogg", true},
        {"Blast", 8, 3, 8, 2, 100, 6, "boom.ogg", false},
    };
    for (const auto& e : explosions) {
        ExplosionRecord explosion;
        explosion.name = e.name;
        explosion.first = {0.2f, 0, e.firstSpeed, 1, e.firstCount};
        explosion.second = {0.2f, 0, e.secondSpeed, 1, e.secondCount};
        explosion.damage = e.damage;
        explosion.radius = e.radius;
        explosion.sound = e.sound;
        explosion.hasFirst = e.firstPicture;
        explosion.firstPicture = GreyPicture();
        explosion.hasSecond = true;
        explosion.secondPicture = GreyPicture();
        file.explosions.push_back(explosion);
    }
    return WeaponsFileBytes(file);
}

// A floor from -10 to 10 at y = 0 and a wall at x = 5 facing -x; nothing else.
std::string LevelFile()
{
    SceneFile level;
    level.meshes = {Floor(10), Polygon(0, {{5, 0, -10, 1}, {5, 0, 10, 1}, {5, 10, 10, 1}, {5, 10, -10, 1}})};
    level.materials = {NamedMaterial(1, "stone")};
    return SceneFileBytes(level);
}

struct RecordingNetwork : Network_null {
    void SendProjectile(braxVector, braxVector, int projectile, int owner, int value) override
    {
        sent.push_back({projectile, owner, value});
    }
    struct Sent {
        int projectile, owner, value;
    };
    std::vector<Sent> sent;
};

struct WeaponFixture : ::testing::Test {
    WeaponFixture() : scene(2), weapon(&scene.GetParticleManager(), &scene, &network)
    {
        dir.Write("level", LevelFile());
        dir.Write("weapons", Arsenal());
        EXPECT_TRUE(scene.LoadScene(&graphics, "level"));
    }

    bool Load() { return weapon.LoadWeapons(&graphics, &sounds, "weapons"); }

    // An idle, thinking actor 2 high standing at x, z (its middle 1 above the floor).
    Actor& AddActor(float x, float z)
    {
        Actor actor;
        actor.size = braxVector(1, 2, 0, 1);
        actor.position = braxVector(x, 0, z, 1);
        ActorManager& actors = scene.GetActorManager();
        Actor& added = *actors.GetActor(actors.SpawnPlayer(actor, &scene.GetCollision()));
        added.thinking = true;
        added.state = added.nextState = 0;
        added.heading = braxVector(0, 0, 1, 1);
        return added;
    }

    void Step(float dt = 0.1f) { weapon.Update(braxVector(0, 1, 0, 1), braxVector(1, 0, 0, 1), 0, dt); }

    // Lets the switch that is running (or the one of a fresh object) finish.
    void Settle()
    {
        const bool fire = weapon.fireInput;
        weapon.fireInput = false;
        for (int i = 0; i < 6; ++i)
            Step();
        weapon.fireInput = fire;
    }

    // Spawns what is queued without moving it.
    void Flush()
    {
        scene.GetParticleManager().Update(0, nullptr, nullptr, nullptr, nullptr, braxVector(0, 0, 1, 1));
    }

    ScratchDir dir;
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    RecordingNetwork network;
    Scene scene;
    braxWeapon weapon;
};

TEST_F(WeaponFixture, LoadsDefinitionsPicturesAndSoundsAndTakesSlotOne)
{
    ASSERT_TRUE(Load());
    ASSERT_EQ(3u, weapon.weapons.size());
    EXPECT_EQ("Shotgun", weapon.weapons[2].name);
    EXPECT_EQ(1u, weapon.weapons[0].idleFrames.size());
    ASSERT_EQ(2u, weapon.projectiles.size());
    EXPECT_GE(weapon.projectiles[0].particleTextureIndex, 0);
    EXPECT_EQ(-1, weapon.projectiles[0].trailTextureIndex);
    EXPECT_GE(weapon.projectiles[1].trailTextureIndex, 0);
    ASSERT_EQ(2u, weapon.explosions.size());
    EXPECT_EQ(-1, weapon.explosions[1].firstTextureIndex);
    EXPECT_GE(weapon.explosions[1].secondTextureIndex, 0);
    const std::vector<DecalRing>& rings = scene.GetDecals().Rings();
    ASSERT_EQ(2u, rings.size());
    EXPECT_NE(nullptr, rings[static_cast<size_t>(weapon.explosions[0].decalTextureIndex)].texture);
    EXPECT_EQ(nullptr, rings[static_cast<size_t>(weapon.explosions[1].decalTextureIndex)].texture);
    EXPECT_EQ(15u, sounds.files.size()); // five instances per named sound
    EXPECT_EQ("Media\\Sounds\\boom.ogg", sounds.files.back());

    EXPECT_EQ(0, weapon.currentWeapon);
    EXPECT_EQ(&weapon.weapons[0], weapon.currentDef);
    EXPECT_EQ(100, weapon.GetExplosionDamage(-1));
    EXPECT_FLOAT_EQ(6, weapon.GetExplosionRadius(1));
    EXPECT_EQ(weapon.explosions[0].decalTextureIndex, weapon.GetExplosionDecal(-2));
    EXPECT_FLOAT_EQ(100, weapon.GetProjectileRange(1));
    // Indices that name nothing answer 0.
    EXPECT_EQ(0, weapon.GetExplosionDamage(-4));
    EXPECT_EQ(0, weapon.GetExplosionDamage(2));
    EXPECT_FLOAT_EQ(0, weapon.GetProjectileRange(-1));
}

TEST_F(WeaponFixture, MissingWrongOrShortFilesAreReported)
{
    EXPECT_FALSE(weapon.LoadWeapons(&graphics, &sounds, "missing"));
    EXPECT_NE(std::string::npos, dir.Read("Log.txt").find("Unable to open file: \"missing\""));
    const std::string whole = Arsenal();
    dir.Write("wrong", "XXXX" + whole.substr(4));
    EXPECT_FALSE(weapon.LoadWeapons(&graphics, &sounds, "wrong"));
    EXPECT_NE(std::string::npos, dir.Read("Log.txt").find("Invalid Weapon file: \"wrong\""));
    EXPECT_TRUE(weapon.weapons.empty());

    // A file cut inside the last explosion keeps everything before it.
    braxWeapon cut(&scene.GetParticleManager(), &scene, &network);
    dir.Write("cut", whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(cut.LoadWeapons(&graphics, &sounds, "cut"));
    EXPECT_NE(std::string::npos, dir.Read("Log.txt").find("Invalid Weapon file: \"cut\""));
    EXPECT_EQ(3u, cut.weapons.size());
    EXPECT_EQ(2u, cut.projectiles.size());
    EXPECT_EQ(1u, cut.explosions.size());
    EXPECT_EQ(0, cut.currentWeapon);
}

TEST_F(WeaponFixture, WithoutASlotOneWeaponNothingIsInHand)
{
    dir.Write("weapons", Arsenal(false));
    ASSERT_TRUE(Load());
    EXPECT_EQ(-1, weapon.currentWeapon);
    EXPECT_EQ(nullptr, weapon.currentDef);
    Settle();
    weapon.fireInput = true;
    Step();
    EXPECT_TRUE(network.sent.empty());
    graphics.ClearCalls();
    weapon.Draw(&graphics, 640);
    EXPECT_TRUE(graphics.Calls().empty());
}

TEST_F(WeaponFixture, ProjectilesCarryTheirDefinitionAndAreSentToTheNetwork)
{
    ASSERT_TRUE(Load());
    weapon.CreateProjectile(0, 7, braxVector(0, 1, 0, 1), braxVector(1, 0, 0, 1), 12);
    weapon.CreateProjectile(1, 7, braxVector(0, 1, 0, 1), braxVector(1, 0, 0, 1), 30);
    weapon.CreateProjectile(5, 7, braxVector(0, 1, 0, 1), braxVector(1, 0, 0, 1), 30);
    EXPECT_EQ(2, scene.GetParticleManager().QueuedCount());
    Flush();
    const Particle& bullet = scene.GetParticleManager().GetParticle(0);
    EXPECT_FLOAT_EQ(50, bullet.velocity.x);
    EXPECT_FLOAT_EQ(2, bullet.lifetime); // range / speed
    EXPECT_FLOAT_EQ(-2, bullet.acceleration.y);
    EXPECT_TRUE(bullet.damaging && bullet.colliding);
    EXPECT_FALSE(bullet.trail); // no trail picture
    EXPECT_NE(nullptr, bullet.texture);
    EXPECT_EQ(7, bullet.ownerId);
    EXPECT_EQ(-1, bullet.explosionIndex);
    EXPECT_EQ(12, bullet.damage);
    // A projectile without speed lives no time instead of for ever.
    const Particle& rocket = scene.GetParticleManager().GetParticle(1);
    EXPECT_FALSE(rocket.alive);
    EXPECT_TRUE(rocket.trail);
    EXPECT_EQ(1, rocket.explosionIndex);

    ASSERT_EQ(2u, network.sent.size());
    EXPECT_EQ(1, network.sent[1].projectile);
    EXPECT_EQ(7, network.sent[1].owner);
    EXPECT_EQ(30, network.sent[1].value);
}

TEST_F(WeaponFixture, ExplosionIndicesParticlesAndSounds)
{
    ASSERT_TRUE(Load());
    ParticleManager& particles = scene.GetParticleManager();
    const struct {
        int index, detail, expected; // particles queued
    } cases[] = {
        {0, 2, 6},  // blood: both sets
        {0, 0, 2},  // low detail: one of each set
        {1, 2, 2},  // blast: no first picture, no first set
        {-1, 2, 2}, // the first default is the blast
        {-4, 2, 6}, // a default naming nothing falls back to the third default
        {7, 2, 6},  // and so does any index out of range
    };
    for (const auto& c : cases) {
        const int before = particles.QueuedCount();
        weapon.CreateExplosion(braxVector(0, 5, -8, 1), c.index, c.detail, -1);
        EXPECT_EQ(c.expected, particles.QueuedCount() - before) << c.index << ", " << c.detail;
    }
    // Blood played four times, the blast twice, each rotating through its five instances.
    EXPECT_EQ(1, sounds.Fake(5)->plays);
    EXPECT_EQ(0, sounds.Fake(9)->plays);
    EXPECT_EQ(1, sounds.Fake(11)->plays);
    EXPECT_NE(sounds.log.end(), std::find(sounds.log.begin(), sounds.log.end(), "S10.Play(100.000000, 0, 1)"));

    // With the third default itself out of range nothing is made.
    weapon.defaultExplosions[2] = 9;
    const int before = particles.QueuedCount();
    weapon.CreateExplosion(braxVector(0, 5, -8, 1), 7, 2, -1);
    EXPECT_EQ(before, particles.QueuedCount());
}

TEST_F(WeaponFixture, BlastsHurtByDistanceSpareTheShooterAndStopAtWalls)
{
    ASSERT_TRUE(Load());
    Actor& player = AddActor(0, 0);
    scene.GetActorManager().playerIndex = 0;
    Actor& guard = AddActor(2, 0);
    guard.team = 1; // the player's blast hurts only other teams
    Actor& hidden = AddActor(7, 0); // behind the wall at x = 5

    // Harmless blood: nothing is hurt.
    weapon.CreateExplosion(braxVector(2, 1, 0, 1), 0, 2, -1);
    EXPECT_EQ(100, guard.health);

    // A script's blast (no owner) treats the player as its own: a third of the reach, half the damage.
    weapon.CreateExplosion(braxVector(3, 1, 0, 1), 1, 2, -1);
    EXPECT_EQ(100, player.health); // 3 away, beyond 6 / 3
    EXPECT_FLOAT_EQ(1, player.heading.x); // turned to the noise instead
    EXPECT_EQ(17, guard.health);            // 100 - trunc((1 - 1 / 6) x 100)
    EXPECT_EQ(100, hidden.health);
    EXPECT_FLOAT_EQ(-1, hidden.heading.x);
    EXPECT_GT(scene.GetDecals().Rings()[0].drawn, 0); // blood on the wall behind the guard

    // The shooter's own blast at 1 unit: trunc(50 x (1 - 1 / 2)).
    guard.health = 100;
    weapon.CreateExplosion(braxVector(1, 1, 0, 1), 1, 2, player.id);
    EXPECT_EQ(75, player.health);
    EXPECT_EQ(17, guard.health); // full reach and damage for others
    EXPECT_EQ(&player, guard.attacker);
}

// The largest damage a weapons file can give, at the blast's centre, is a full hit, not a figure
// past an int's range.
TEST_F(WeaponFixture, ABlastOfTheLargestDamageKills)
{
    ASSERT_TRUE(Load());
    Actor& guard = AddActor(2, 0);
    guard.team = 1;
    weapon.explosions[1].damage = INT_MAX;
    weapon.CreateExplosion(braxVector(2, 1, 0, 1), 1, 2, -1);
    EXPECT_EQ(-HEALTH_LIMIT, guard.health);
}

TEST_F(WeaponFixture, BlastsBreakPropsInReachNearestFirst)
{
    ASSERT_TRUE(Load());
    SceneObject barrel;
    barrel.active = barrel.alive = barrel.destructible = true;
    barrel.size = braxVector(1, 1, 0, 1);
    for (float x : {1.5f, 3.0f, 7.0f, -9.0f}) { // near, farther, behind the wall, out of reach
        barrel.position = braxVector(x, 0, 0, 1);
        scene.SpawnProp(barrel);
    }
    weapon.CreateExplosion(braxVector(0, 0, 0, 1), 0, 2, -1); // harmless: breaks nothing
    EXPECT_FALSE(scene.GetProps()[0].dying);
    weapon.CreateExplosion(braxVector(0, 0, 0, 1), 1, 2, -1);
    const std::vector<SceneObject>& props = scene.GetProps();
    EXPECT_TRUE(props[0].dying);
    EXPECT_FLOAT_EQ(0.25f, props[0].countdown);
    EXPECT_FLOAT_EQ(0.5f, props[1].countdown);
    EXPECT_FALSE(props[2].dying);
    EXPECT_FALSE(props[3].dying);
}

TEST_F(WeaponFixture, PickupsGiveWeaponsAndAmmoWithinTheMaximum)
{
    ASSERT_TRUE(Load());
    EXPECT_TRUE(weapon.GiveWeapon(1, -1)); // a twentieth of 100
    EXPECT_EQ(5, weapon.weapons[1].ammo);
    EXPECT_TRUE(weapon.weapons[1].owned);
    EXPECT_EQ(1, weapon.currentWeapon); // a new weapon is taken in hand
    EXPECT_TRUE(weapon.GiveWeapon(1, 500));
    EXPECT_EQ(100, weapon.weapons[1].ammo);
    EXPECT_FALSE(weapon.GiveWeapon(1, 10)); // full: the pick-up stays
    EXPECT_TRUE(weapon.GiveWeapon(0, 10));  // unlimited weapons are always taken
    EXPECT_EQ(0, weapon.weapons[0].ammo);
    EXPECT_FALSE(weapon.GiveWeapon(3, 1));
    EXPECT_FALSE(weapon.GiveWeapon(-1, 1));

    EXPECT_FALSE(weapon.AddAmmo(2, 0));
    EXPECT_FALSE(weapon.AddAmmo(0, 5));
    EXPECT_TRUE(weapon.AddAmmo(2, 50)); // also for a weapon not owned
    EXPECT_EQ(8, weapon.weapons[2].ammo);
}

TEST_F(WeaponFixture, SemiAutomaticFiresOncePerPressAutomaticWhileHeld)
{
    ASSERT_TRUE(Load());
    weapon.AddShellParticleTexture(0);
    weapon.GiveWeapon(0, 0);
    Settle();
    weapon.fireInput = true;
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(1u, network.sent.size());
    EXPECT_EQ(1, sounds.Fake(0)->plays);
    EXPECT_EQ(1, weapon.flash.x);
    EXPECT_FLOAT_EQ(0.5f, weapon.recoilLength); // five times the recoil
    EXPECT_FLOAT_EQ(0.1f, weapon.flashLength);
    weapon.fireInput = false;
    Step();
    weapon.fireInput = true;
    Step();
    ASSERT_EQ(2u, network.sent.size());
    EXPECT_EQ(10, network.sent[1].value);
    EXPECT_EQ(0, weapon.weapons[0].ammo); // unlimited: nothing counted
    weapon.fireInput = false;
    for (int i = 0; i < 10; ++i)
        Step();
    // Each shot left its projectile and one casing.
    EXPECT_EQ(4, scene.GetParticleManager().QueuedCount());

    weapon.GiveWeapon(1, 10);
    Settle();
    ASSERT_EQ(1, weapon.currentWeapon);
    weapon.fireInput = true;
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(6u, network.sent.size());
    EXPECT_EQ(6, weapon.weapons[1].ammo);
}

TEST_F(WeaponFixture, ShotsLeaveTheMuzzleBelowAndRightOfTheEyeAndCasingsFollow)
{
    ASSERT_TRUE(Load());
    weapon.AddShellParticleTexture(0);
    weapon.GiveWeapon(0, 0); // the pistol: one casing a shot, 0.5 s between shots
    Settle();
    ParticleManager& particles = scene.GetParticleManager();
    weapon.fireInput = true;
    Step(0.06f);
    ASSERT_EQ(1, particles.QueuedCount()); // the casing waits for the cooldown to fall below 0.8 x 0.5
    weapon.fireInput = false;
    Step(0.03f);
    EXPECT_EQ(1, particles.QueuedCount()); // 0.41 left
    Step(0.03f);
    EXPECT_EQ(2, particles.QueuedCount()); // 0.38 left
    Flush();

    // Looking along +x from (0, 1, 0): the right is +z and the view's down is -y.
    const Particle& shot = particles.GetParticle(0);
    EXPECT_NEAR(0, shot.position.x, 1e-6f);
    EXPECT_NEAR(0.95f, shot.position.y, 1e-6f);
    EXPECT_NEAR(0.05f, shot.position.z, 1e-6f);
    const Particle& casing = particles.GetParticle(1);
    EXPECT_NEAR(0.3f, casing.position.x, 1e-6f);
    EXPECT_NEAR(0.9f, casing.position.y, 1e-6f);
    EXPECT_NEAR(0.075f, casing.position.z, 1e-6f);
    // Thrown up, forwards and right at 3 units a second, give or take a quarter on each axis.
    const braxVector v = casing.velocity;
    EXPECT_NEAR(3, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1e-4f);
    const float scale = 3 / std::sqrt(11.0f);
    EXPECT_NEAR(3 * scale, v.y, 0.5f);
    EXPECT_NEAR(scale, v.x, 0.5f);
    EXPECT_NEAR(scale, v.z, 0.5f);
    EXPECT_FLOAT_EQ(60, casing.lifetime);
    EXPECT_FLOAT_EQ(-9, casing.acceleration.y);
    EXPECT_FALSE(casing.damaging);
}

TEST_F(WeaponFixture, RecoilRunsDownAndStopsAtATenth)
{
    ASSERT_TRUE(Load());
    weapon.GiveWeapon(0, 0);
    Settle();
    weapon.fireInput = true;
    const float timers[] = {0.35f, 0.2f, 0, 0};
    for (float expected : timers) {
        Step(0.15f);
        EXPECT_FLOAT_EQ(expected, weapon.recoilTimer);
    }
    EXPECT_FLOAT_EQ(0.5f, weapon.recoilLength);
}

TEST_F(WeaponFixture, GibsFlyAlongTheDrawnNumbersInTheirOrder)
{
    ASSERT_TRUE(Load());
    Actor& guard = AddActor(2, 0);
    weapon.AddGib(0, -2);
    weapon.AddGib(0, -2);
    // Per gib a = RandomUnit, b = (rand mod 100) / 100 + 0.5, c = RandomUnit, flying along (c, b, a).
    const PinnedRandom random({150, 50, 20, 20, 99, 150});
    weapon.gibRandom = random.Source();
    weapon.SpawnGibs(&guard);
    EXPECT_EQ(6u, random.Draws());
    Flush();
    const braxVector expected[] = {{-0.8f, 1.0f, 0.5f, 1}, {0.5f, 1.49f, -0.8f, 1}};
    for (int i = 0; i < 2; ++i) {
        const braxVector e = expected[i];
        const float scale = 6 / std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        const Particle& gib = scene.GetParticleManager().GetParticle(i);
        EXPECT_NEAR(e.x * scale, gib.velocity.x, 1e-4f) << i;
        EXPECT_NEAR(e.y * scale, gib.velocity.y, 1e-4f) << i;
        EXPECT_NEAR(e.z * scale, gib.velocity.z, 1e-4f) << i;
        EXPECT_FLOAT_EQ(2, gib.position.x);
    }
}

TEST_F(WeaponFixture, EmptyingAWeaponSwitchesOnReleaseToTheNextWithAmmo)
{
    ASSERT_TRUE(Load());
    weapon.GiveWeapon(0, 0);
    weapon.GiveWeapon(2, 2);
    weapon.GiveWeapon(1, 1);
    Settle();
    ASSERT_EQ(&weapon.weapons[1], weapon.currentDef);
    weapon.fireInput = true;
    Step();
    Step();
    EXPECT_EQ(0, weapon.weapons[1].ammo);
    EXPECT_EQ(1, weapon.currentWeapon); // still held: no switch yet
    weapon.fireInput = false;
    Step();
    EXPECT_EQ(2, weapon.currentWeapon);
    EXPECT_EQ(&weapon.weapons[1], weapon.currentDef); // the old one goes down first
    Settle();
    EXPECT_EQ(&weapon.weapons[2], weapon.currentDef);

    // Cycling skips slots without an owned weapon and wraps.
    weapon.CycleWeapon(true);
    EXPECT_EQ(0, weapon.currentWeapon);
    Settle();
    weapon.CycleWeapon(false);
    EXPECT_EQ(2, weapon.currentWeapon);
}

TEST_F(WeaponFixture, AnEmptiedWeaponGivesWayToAnUnlimitedOne)
{
    ASSERT_TRUE(Load());
    weapon.weapons[0].slotNumber = 4; // the pistol right after the empty shotgun
    weapon.GiveWeapon(0, 0);
    weapon.GiveWeapon(2, 0);
    weapon.GiveWeapon(1, 1);
    Settle();
    weapon.fireInput = true;
    Step();
    weapon.fireInput = false;
    Step();
    EXPECT_EQ(0, weapon.currentWeapon);
}

TEST_F(WeaponFixture, ViewModelSinksAndRisesThroughASwitch)
{
    ASSERT_TRUE(Load());
    weapon.GiveWeapon(0, 0);
    Settle();
    graphics.ClearCalls();
    weapon.Draw(&graphics, 641);
    ASSERT_EQ(1u, graphics.Calls().size());
    // The 2 x 1 idle frame: w 1, h 0, centred at round(320 - 0.25).
    EXPECT_EQ("DrawRect(T1, 320, -0, 1, 0, 0, 1, 0, 1)", graphics.Calls()[0]);

    weapon.GiveWeapon(1, 10);
    Step(0.25f); // half-way: the rifle (no frames, 127 x 127) comes up from its lowest point
    graphics.ClearCalls();
    weapon.Draw(&graphics, 640);
    ASSERT_EQ(1u, graphics.Calls().size());
    EXPECT_EQ("DrawRect(null, 351.5, -127, 127, 127, 0, 1, 0, 1)", graphics.Calls()[0]);
}

TEST_F(WeaponFixture, HitsOnActorsBleedButSplashOncePerFrame)
{
    ASSERT_TRUE(Load());
    AddActor(0, 0);
    scene.GetActorManager().playerIndex = 0;
    Actor& guard = AddActor(2, 0);
    Particle bullet;
    bullet.damaging = true;
    bullet.velocity = braxVector(50, 0, 0, 1);
    bullet.ownerId = 0;
    CollisionHit hit;
    hit.hit = true;
    hit.point = braxVector(1.5f, 1, 0, 1);
    hit.entityId = guard.id;
    ParticleManager& particles = scene.GetParticleManager();
    const DecalRing& blood = scene.GetDecals().Rings()[static_cast<size_t>(weapon.explosions[0].decalTextureIndex)];

    Step();
    weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
    const int splashed = blood.drawn;
    EXPECT_GT(splashed, 0);
    weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
    EXPECT_EQ(splashed, blood.drawn);
    EXPECT_EQ(12, particles.QueuedCount()); // two blood explosions
    EXPECT_EQ(1, sounds.Fake(6)->plays);
    EXPECT_FLOAT_EQ(-1, guard.heading.x); // turned to the shooter
    Step();
    weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
    EXPECT_GT(blood.drawn, splashed);

    // On the level: an impact mark, unless the projectile makes its own explosion.
    const int impact = scene.GetDecals().AddTexture(&graphics, nullptr);
    weapon.impactDecal = impact;
    hit.entityId = -1;
    hit.point = braxVector(5, 2, 0, 1);
    hit.normal = braxVector(-1, 0, 0, 1);
    bullet.explosionIndex = 1;
    weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
    EXPECT_EQ(0, scene.GetDecals().Rings()[static_cast<size_t>(impact)].drawn);
    bullet.explosionIndex = -1;
    weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
    EXPECT_GT(scene.GetDecals().Rings()[static_cast<size_t>(impact)].drawn, 0);
}

// The particles make the default landing explosion for every negative index: the weapons side
// marks those hits as having no explosion of their own too.
TEST_F(WeaponFixture, ImpactMarksForEveryProjectileWithoutAnExplosionOfItsOwn)
{
    ASSERT_TRUE(Load());
    weapon.impactDecal = scene.GetDecals().AddTexture(&graphics, nullptr);
    const DecalRing& marks = scene.GetDecals().Rings()[static_cast<size_t>(weapon.impactDecal)];
    Particle bullet;
    bullet.damaging = true;
    bullet.velocity = braxVector(50, 0, 0, 1);
    CollisionHit hit;
    hit.hit = true;
    hit.point = braxVector(5, 2, 0, 1);
    hit.normal = braxVector(-1, 0, 0, 1);
    for (int index : {-1, -2, -3, -4, -7, 0, 1}) {
        bullet.explosionIndex = index;
        const int before = marks.drawn;
        weapon.OnParticleEvent(ParticleEvent{&bullet, hit});
        EXPECT_EQ(index < 0, marks.drawn > before) << index;
    }
}

TEST_F(WeaponFixture, HugeCountsLoopNoFurtherThanTheParticleQueueHolds)
{
    ASSERT_TRUE(Load());
    const int most = ParticleManager::MAX_QUEUED;
    weapon.explosions[1].second.count = 5000000; // the blast's only set
    std::srand(11);
    weapon.CreateExplosion(braxVector(0, 5, -8, 1), 1, 2, -1);
    const int next = std::rand();
    std::srand(11);
    for (int draw = 0; draw < 3 * most; ++draw) // three per particle that can be kept
        std::rand();
    EXPECT_EQ(std::rand(), next);
    EXPECT_EQ(most, scene.GetParticleManager().QueuedCount());

    WeaponDef& shotgun = weapon.weapons[2];
    shotgun.pellets = 5000000;
    shotgun.owned = true;
    shotgun.ammo = 8;
    weapon.SelectWeapon(2);
    Settle();
    weapon.fireInput = true;
    Step();
    EXPECT_EQ(static_cast<size_t>(most), network.sent.size());
}

TEST_F(WeaponFixture, GibsPainAndCorpseSounds)
{
    ASSERT_TRUE(Load());
    Actor& player = AddActor(0, 0);
    scene.GetActorManager().playerIndex = 0;
    Actor& guard = AddActor(2, 0);
    weapon.AddGib(0, -2);
    weapon.AddGib(0, 1);
    weapon.AddGib(0, -2);
    weapon.SpawnGibs(&guard); // no blood type: the -2 gibs
    EXPECT_EQ(2, scene.GetParticleManager().QueuedCount());
    Flush();
    const Particle& gib = scene.GetParticleManager().GetParticle(0);
    EXPECT_NEAR(6, std::sqrt(gib.velocity.x * gib.velocity.x + gib.velocity.y * gib.velocity.y +
                             gib.velocity.z * gib.velocity.z),
                1e-4f);
    guard.restoredDead = true;
    weapon.SpawnGibs(&guard);
    EXPECT_EQ(0, scene.GetParticleManager().QueuedCount());

    RecordingSoundPlayer pains;
    weapon.AddPainSound(pains.GetSound(pains.CreateSound("a", false)));
    weapon.AddPainSound(pains.GetSound(pains.CreateSound("b", false)));
    weapon.OnActorHurt(&player, nullptr); // the world's hurt: silent
    weapon.OnActorHurt(&guard, &player);  // not the player
    weapon.OnActorHurt(&player, &guard);
    weapon.OnActorHurt(&player, &guard);
    weapon.OnActorHurt(&player, &guard);
    EXPECT_EQ(2, pains.Fake(0)->plays);
    EXPECT_EQ(1, pains.Fake(1)->plays);

    weapon.PlayCorpseSound(); // the second default: blood
    EXPECT_EQ("S5.Play2D(0, 1)", sounds.log.back());
}

} // namespace
