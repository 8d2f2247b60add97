/*
 * Drives ParticleManager through a small collision level. Each test queues ParticleSpawn records
 * and calls Update once per step. It then reads the pool, the spawn queue, the fake weapons'
 * explosion list and the listener's hits. A spawn only enters the pool on the next Update, so the
 * first step both places a particle and moves it. The fixture's Step passes the fake weapons and
 * the scene and leaves the other update inputs null. Tests that build their own manager pass null
 * for all of them.
 */
#include "game/world/ParticleManager.h"
#include "game/world/Scene.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// Listens to the particle contacts.
struct Listener : ParticleEventDelegate {
    // Keeps only the hit of each event, so tests can count contacts and compare the body that was
    // struck.
    void OnParticleEvent(ParticleEvent event) override { events.push_back(event.hit); }
    std::vector<CollisionHit> events;
};

// A level of one floor square (y = 0, x and z from -10 to 10) and one wall (x = 5, facing -x).
struct ParticleFixture : ::testing::Test {
    ParticleFixture() : scene(2)
    {
        Collision& world = scene.GetCollision();
        world.AddTriangle(braxVector(-10, 0, -10, 1), braxVector(-10, 0, 10, 1), braxVector(10, 0, 10, 1));
        world.AddTriangle(braxVector(-10, 0, -10, 1), braxVector(10, 0, 10, 1), braxVector(10, 0, -10, 1));
        world.AddTriangle(braxVector(5, 0, -10, 1), braxVector(5, 10, 10, 1), braxVector(5, 10, -10, 1));
        world.AddTriangle(braxVector(5, 0, -10, 1), braxVector(5, 0, 10, 1), braxVector(5, 10, 10, 1));
        world.Build();
        // Registering here sends every test's contacts into listener.events.
        particles.AddDelegate(&listener);
    }

    // Every shot is damaging with damage 10 and owner 3; owner 3 is what the explosion test
    // expects back in blast.owner.
    ParticleSpawn Shot(braxVector from, braxVector velocity)
    {
        ParticleSpawn spawn;
        spawn.position = from;
        spawn.velocity = velocity;
        spawn.damaging = true;
        spawn.lifetime = 5;
        spawn.damage = 10;
        spawn.ownerId = 3;
        return spawn;
    }

    // At the 20 units per second of the shots, the default 0.1 s step moves a shot 2 units.
    void Step(float dt = 0.1f)
    {
        particles.Update(dt, &weapons, nullptr, &scene, nullptr, braxVector(0, 0, 1, 1));
    }

    Scene scene;
    ParticleManager particles;
    Listener listener;
    FakeWeapons weapons;
};

TEST_F(ParticleFixture, ProjectileHittingTheLevelExplodesWithTheDefaultOrItsOwn)
{
    // One pass has no explosion index of its own (-1) and one has index 6; the expected blast
    // index is the shot's own, or -3 without one.
    for (int own : {-1, 6}) {
        FakeWeapons fresh;
        // A fresh FakeWeapons gives each pass an empty explosion list, while listener events keep
        // adding up across both passes.
        weapons = fresh;
        ParticleSpawn shot = Shot(braxVector(0, 1, 0, 1), braxVector(20, 0, 0, 1));
        shot.explosionIndex = own;
        particles.QueueSpawn(shot);
        Step(); // spawned and moved to x = 2
        Step(); // would reach x = 4
        // From x = 4 another 2 units would reach x = 6, past the wall at x = 5, so the hit happens
        // in this step.
        Step(); // crosses the wall at x = 5
        ASSERT_EQ(1u, weapons.explosions.size()) << own;
        const FakeWeapons::Explosion& blast = weapons.explosions[0];
        EXPECT_EQ(own >= 0 ? own : -3, blast.index);
        EXPECT_EQ(2, blast.detail);
        EXPECT_EQ(3, blast.owner);
        EXPECT_NEAR(4.9f, blast.position.x, 1e-4f); // pulled back along its flight
        EXPECT_FALSE(particles.GetParticle(0).alive);
    }
    // One level hit per pass.
    EXPECT_EQ(2u, listener.events.size());
}

TEST_F(ParticleFixture, ProjectileHittingABodyExplodesOnlyWithItsOwnIndexAndBreaksProps)
{
    SceneObject barrel;
    barrel.active = barrel.alive = barrel.destructible = true;
    barrel.size = braxVector(2, 2, 0, 1);
    barrel.position = braxVector(2, 1, 0, 1);
    scene.SpawnProp(barrel);
    // The shot flies along +x at y = 1 toward the barrel at x = 2, which stands before the wall at
    // x = 5.
    particles.QueueSpawn(Shot(braxVector(0, 1, 0, 1), braxVector(20, 0, 0, 1)));
    Step();
    Step();
    // Shot sets no explosion index, so the body hit produces no explosion.
    EXPECT_TRUE(weapons.explosions.empty());
    EXPECT_TRUE(scene.GetProps()[0].dying);
    ASSERT_EQ(1u, listener.events.size());
    // The hit passed to listeners names the prop's collision body.
    EXPECT_EQ(scene.GetProps()[0].collisionBody, listener.events[0].entityId);
}

TEST_F(ParticleFixture, DebrisLandsOnTheFloorAndBouncesOffWalls)
{
    ParticleSpawn debris;
    debris.colliding = true;
    debris.lifetime = 10;
    debris.position = braxVector(0, 0.5f, 0, 1);
    // Falling at 10 per second from y = 0.5, one 0.1 s step would take it to y = -0.5, through the
    // floor.
    debris.velocity = braxVector(0, -10, 0, 1);
    particles.QueueSpawn(debris);
    debris.position = braxVector(4.5f, 5, 0, 1);
    // From x = 4.5 at 10 per second it would reach x = 5.5, through the wall at x = 5.
    debris.velocity = braxVector(10, 0, 0, 1);
    particles.QueueSpawn(debris);
    Step();
    const Particle& landed = particles.GetParticle(0);
    // Landing ends the particle's collision checks and pins it to the floor with no vertical
    // speed.
    EXPECT_FALSE(landed.colliding);
    EXPECT_FLOAT_EQ(0, landed.position.y);
    EXPECT_FLOAT_EQ(0, landed.velocity.y);
    const Particle& bounced = particles.GetParticle(1);
    EXPECT_TRUE(bounced.alive);
    EXPECT_FLOAT_EQ(-5, bounced.velocity.x); // back at half speed
}

TEST_F(ParticleFixture, SpawnQueueAndPoolHaveFixedRoom)
{
    ParticleSpawn spark;
    spark.lifetime = 10;
    // One more than the queue holds, so the last spawn is dropped.
    for (int i = 0; i < ParticleManager::MAX_QUEUED + 1; ++i)
        particles.QueueSpawn(spark);
    EXPECT_EQ(ParticleManager::MAX_QUEUED, particles.QueuedCount());
    Step();
    EXPECT_EQ(0, particles.QueuedCount());
    // A single update moves the queued spawns into the pool up to its last slot.
    EXPECT_TRUE(particles.GetParticle(ParticleManager::MAX_PARTICLES - 1).alive);

    // A particle whose time is up frees its slot for the next spawn.
    spark.lifetime = 0;
    ParticleManager fresh;
    fresh.QueueSpawn(spark);
    fresh.Update(0.1f, nullptr, nullptr, nullptr, nullptr, braxVector(0, 0, 1, 1));
    // The first update spawns it with no time left; the second finds its time gone and kills it.
    fresh.Update(0.1f, nullptr, nullptr, nullptr, nullptr, braxVector(0, 0, 1, 1));
    EXPECT_FALSE(fresh.GetParticle(0).alive);
}

// A particle lives out its time: it dies in the first update that finds none left.
TEST_F(ParticleFixture, AParticleDiesOnceItsLifetimeHasRunOut)
{
    ParticleSpawn spark;
    spark.lifetime = 0.25f;
    spark.velocity = braxVector(1, 0, 0, 1);
    particles.QueueSpawn(spark);
    for (int update = 1; update <= 3; ++update) { // 0.15, 0.05, then -0.05 left
        Step();
        EXPECT_TRUE(particles.GetParticle(0).alive) << update;
    }
    // This fourth update starts with -0.05 s left, so it kills the particle and zeroes its
    // velocity.
    Step();
    EXPECT_FALSE(particles.GetParticle(0).alive);
    EXPECT_EQ(0.0f, particles.GetParticle(0).velocity.x);
}

// With every slot taken, spawns are dropped until a particle dies; its slot is the next one used.
TEST_F(ParticleFixture, AFullPoolDropsSpawnsUntilASlotIsFree)
{
    ParticleSpawn spark;
    for (int slot = 0; slot < ParticleManager::MAX_PARTICLES; ++slot) {
        // Slot 500 gets 0.15 s: 0.05 s remains after the first step, -0.05 s after the second, and
        // the third kills it.
        spark.lifetime = slot == 500 ? 0.15f : 10.0f;
        particles.QueueSpawn(spark);
    }
    Step(); // all 1000 alive; slot 500 has 0.05 s left
    spark.lifetime = 10;
    spark.kind = 7;
    // Queued while all slots are alive, so the next update has nowhere to put it.
    particles.QueueSpawn(spark);
    Step(); // dropped: no free slot; slot 500 runs out of time
    Step(); // slot 500 dies
    EXPECT_FALSE(particles.GetParticle(500).alive);
    for (int slot = 0; slot < ParticleManager::MAX_PARTICLES; ++slot)
        EXPECT_NE(7, particles.GetParticle(slot).kind) << slot;
    spark.kind = 8;
    particles.QueueSpawn(spark);
    Step();
    // Slot 500 is the only free slot, so the kind 8 spawn lands there.
    EXPECT_TRUE(particles.GetParticle(500).alive);
    EXPECT_EQ(8, particles.GetParticle(500).kind);
}

TEST_F(ParticleFixture, TrailsQueuePuffsWhileTheirDistanceIsPositive)
{
    ParticleSpawn rocket;
    rocket.trail = true;
    rocket.trailSpacing = 0.1f;
    rocket.trailTextureIndex = 4;
    rocket.lifetime = 10;
    rocket.position = braxVector(0, 5, 0, 1);
    rocket.velocity = braxVector(0, 0, 3.5f, 1);
    particles.QueueSpawn(rocket);
    Step(); // 0.35 units: spacing 0.1 + 0.35 leaves puffs at 0.45, 0.35, 0.25, 0.15, 0.05
    // Puffs go into the queue, not the pool, and wait for the next update.
    EXPECT_EQ(5, particles.QueuedCount());

    rocket.trailSpacing = 0; // would never end: no puffs
    ParticleManager other;
    other.QueueSpawn(rocket);
    other.Update(0.1f, nullptr, nullptr, nullptr, nullptr, braxVector(0, 0, 1, 1));
    EXPECT_EQ(0, other.QueuedCount());
}

TEST_F(ParticleFixture, BatchesPerTextureAsQuadsOrPointSprites)
{
    // Runs once without and once with point-sprite support, each time with a fresh device and
    // manager.
    for (int capabilities : {0, static_cast<int>(CAPABILITY_POINTSPRITES)}) {
        RecordingGraphics graphics;
        graphics.capabilities = capabilities;
        ParticleManager manager;
        const int smoke = manager.AddTexture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
        ParticleSpawn puff;
        puff.textureIndex = smoke;
        puff.lifetime = 10;
        puff.size = braxVector(2, 4, 0, 1);
        puff.position = braxVector(1, 2, 3, 1);
        for (int i = 0; i < ParticleManager::MAX_BATCHED + 3; ++i)
            manager.QueueSpawn(puff);
        // A zero step spawns the queued puffs without moving or ageing them.
        manager.Update(0, nullptr, nullptr, nullptr, nullptr, braxVector(0, 0, 1, 1));
        manager.BuildBatches(&graphics, 0, 0, 1);
        // Clearing the record first leaves only the calls Draw makes.
        graphics.ClearCalls();
        manager.Draw(&graphics);
        const std::vector<std::string>& calls = graphics.Calls();
        // The quad path and the point-sprite path each expect their own draw call; the test only
        // checks that the call is present.
        const std::string draw = capabilities ? "Draw(1, 0, 512)" : "Draw(0, 0, 1024)";
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), draw)) << capabilities;
    }
}

} // namespace
