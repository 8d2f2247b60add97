/*
 * Drives one Actor directly through ActorFixture, which supplies the actor, its collision body,
 * fake weapons that record projectiles and gibs, and SetState. TakeDamage is tested for difficulty
 * scaling, team rules and the health limit. UpdateAI is tested for the numbered behaviour states:
 * the tests use 0 as idle, 1 as dormant, 3 and 4 as walking, 5 as chase, 6 as backing off, 7 as
 * attack and 8 as dead.
 */
#include "game/world/Actor.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace braxGame;

namespace {

TEST_F(ActorFixture, DamageFollowsDifficultyAndTeams)
{
    ActorManager manager(nullptr);
    // With difficulty 2 a player takes twice the amount and any other actor half of it. So a hit
    // of 10 costs a player 20 and an actor 5, while a hit of 1 still costs an actor 1.
    manager.difficulty = 2.0f;
    actor.manager = &manager;
    const struct {
        bool player;
        int amount;
        int health;
    } cases[] = {{true, 10, -10}, {false, 10, 5}, {false, 1, 9}};
    for (const auto& c : cases) {
        actor.health = 10;
        actor.isPlayer = c.player;
        actor.TakeDamage(nullptr, c.amount);
        EXPECT_EQ(c.health, actor.health) << c.player << " " << c.amount;
    }

    // A teammate's hit costs nothing and changes no target, but it still hurts.
    Actor teammate;
    teammate.team = 1;
    actor.health = 10;
    actor.hurt = false;
    actor.TakeDamage(&teammate, 5);
    EXPECT_EQ(10, actor.health);
    EXPECT_EQ(nullptr, actor.target);
    EXPECT_TRUE(actor.hurt);
    // Even a hit that costs nothing marks the actor hurt with a hurt timer of 0.1.
    EXPECT_FLOAT_EQ(0.1f, actor.hurtTimer);

    // An enemy becomes the target; a neutral actor is never harmed.
    Actor enemy;
    enemy.team = 2;
    enemy.position = braxVector(3, 0, 0, 1);
    SetState(0);
    actor.TakeDamage(&enemy, 4);
    EXPECT_EQ(&enemy, actor.target);
    // An enemy's hit makes the attacker the target and queues state 5.
    EXPECT_EQ(5, actor.nextState);
    EXPECT_EQ(8, actor.health); // 4 / 2
    actor.team = -1;
    actor.hurt = false;
    actor.TakeDamage(&enemy, 4);
    EXPECT_EQ(8, actor.health);
    EXPECT_FALSE(actor.hurt);
}

// Damage whose figure leaves an int's range (a huge hit, a huge heal, a high difficulty) ends at
// the health limit instead of wrapping round.
TEST_F(ActorFixture, DamageKeepsHealthWithinItsLimit)
{
    // Each case would leave an int's range: INT_MAX doubled, a heal of INT_MIN at the limit, or a
    // difficulty of 1e30. Such cases end at plus or minus HEALTH_LIMIT, while an ordinary negative
    // amount heals 100 to 150.
    ActorManager manager(nullptr);
    actor.manager = &manager;
    actor.isPlayer = true;
    const struct {
        int health, amount;
        float difficulty;
        int result;
    } cases[] = {
        {100, INT_MAX, 2.0f, -HEALTH_LIMIT},       {HEALTH_LIMIT, INT_MIN, 2.0f, HEALTH_LIMIT},
        {100, 1, 1e30f, -HEALTH_LIMIT},            {-HEALTH_LIMIT, 1, 1.0f, -HEALTH_LIMIT},
        {HEALTH_LIMIT, 1, 1.0f, HEALTH_LIMIT - 1}, {100, -50, 1.0f, 150},
    };
    for (const auto& c : cases) {
        actor.health = c.health;
        manager.difficulty = c.difficulty;
        actor.TakeDamage(nullptr, c.amount);
        EXPECT_EQ(c.result, actor.health) << c.health << " " << c.amount << " " << c.difficulty;
    }
}

TEST_F(ActorFixture, WalkingWithoutSpeedEndsAtOnce)
{
    for (int state : {3, 4}) {
        SetState(state);
        actor.speed = 0;
        actor.stateTimer = 3;
        actor.targetPoint = braxVector(5, 0, 0, 1);
        actor.UpdateAI(&weapons, 0.1f);
        // With no speed, state 3 ends in 0 and state 4 in 2 on the first update, and previousState
        // records the state just left.
        EXPECT_EQ(state == 3 ? 0 : 2, actor.state);
        EXPECT_EQ(state, actor.previousState);
    }
}

// Backing off with a speed of 0 or less stops at once, also when already at the point (no
// direction to walk in).
TEST_F(ActorFixture, BackingOffWithoutSpeedEndsAtOnce)
{
    // Zero and negative speeds are each tried with the target on the actor and 5 units away. The
    // velocity must stay free of NaN and the heading must stay at x 1, even with no direction to
    // walk in.
    for (float speed : {0.0f, -2.0f, -50.0f}) {
        for (float away : {0.0f, 5.0f}) {
            SetState(6);
            actor.speed = speed;
            actor.size.x = 0;
            actor.stateTimer = 2;
            actor.targetPoint = braxVector(away, 0, 0, 1);
            body.velocity = braxVector(0, 0, 0, 1);
            actor.UpdateAI(&weapons, 0.1f);
            EXPECT_EQ(2, actor.state) << speed << " " << away;
            EXPECT_FALSE(std::isnan(body.velocity.x) || std::isnan(body.velocity.z)) << speed << " " << away;
            EXPECT_FLOAT_EQ(1, actor.heading.x);
        }
    }
}

TEST_F(ActorFixture, WalkingSetsTheBodysVelocityTowardsTheTarget)
{
    SetState(4);
    actor.stateTimer = 3;
    actor.targetPoint = braxVector(0, 0, 5, 1);
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(4, actor.state);
    // The whole velocity points along z at the target, and the heading turns to face it.
    EXPECT_FLOAT_EQ(2, body.velocity.z);
    EXPECT_FLOAT_EQ(0, body.velocity.x);
    EXPECT_FLOAT_EQ(1, actor.heading.z);
}

// A dormant actor that is hit leaves the dormant state without being seen: it must be free to move.
TEST_F(ActorFixture, LeavingTheDormantStateFreesTheBody)
{
    Actor shooter;
    shooter.team = 2;
    for (bool killed : {false, true}) {
        SetState(1);
        actor.health = 10;
        body.movable = false;
        body.active = true;
        // 20 kills the actor from 10 health, while 1 only hurts it. Either way it must leave state
        // 1 with a movable body.
        actor.TakeDamage(&shooter, killed ? 20 : 1);
        actor.hurtTimer = 0; // let the behaviour run this frame
        actor.UpdateAI(&weapons, 0.1f);
        EXPECT_EQ(killed ? 8 : 5, actor.state);
        EXPECT_TRUE(body.movable) << killed;
    }
    SetState(1);
    actor.health = 10;
    body.movable = false;
    actor.UpdateAI(&weapons, 0.1f); // staying dormant keeps it put
    EXPECT_FALSE(body.movable);
}

TEST_F(ActorFixture, AttackEndsInAChaseOrABackOffByRange)
{
    Actor enemy;
    enemy.team = 2;
    enemy.health = 10;
    enemy.size = braxVector(1, 2, 0, 1);
    enemy.position = braxVector(3, 0, 0, 1);
    for (float range : {5.0f, 5.5f}) {
        SetState(7);
        actor.target = &enemy;
        actor.stateTimer = 0;
        weapons.projectileRange = range;
        actor.UpdateAI(&weapons, 0.1f);
        // With the enemy 3 away, a projectile range of 5 ends the attack in chase (state 5), and
        // 5.5 ends it in backing off (state 6).
        EXPECT_EQ(range <= 5 ? 5 : 6, actor.state) << range;
    }
}

TEST_F(ActorFixture, AttackFiresAtIntervalsFromTheMuzzle)
{
    Actor enemy;
    enemy.team = 2;
    enemy.health = 10;
    enemy.size = braxVector(1, 2, 0, 1);
    enemy.position = braxVector(3, 0, 0, 1);
    actor.id = 7;
    actor.projectileIndex = 2;
    actor.projectileValue = 9;
    actor.aimSpread = 0;
    SetState(7);
    actor.target = &enemy;
    actor.stateTimer = 5;
    // A timer just below 0 fires this frame.
    actor.attackTimer = -0.01f;
    actor.UpdateAI(&weapons, 0.1f);
    ASSERT_EQ(1u, weapons.projectiles.size());
    const FakeWeapons::Projectile& shot = weapons.projectiles[0];
    EXPECT_EQ(2, shot.index);
    EXPECT_EQ(7, shot.owner);
    EXPECT_EQ(9, shot.damage);
    EXPECT_FLOAT_EQ(1.3f, shot.position.y); // 0.65 of the height
    EXPECT_GT(shot.direction.x, 0.99f);
    EXPECT_FLOAT_EQ(0.9f, actor.attackTimer); // renewed, then counted down
    actor.UpdateAI(&weapons, 0.1f);
    // The renewed timer of 0.9 is still positive, so the next update fires nothing.
    EXPECT_EQ(1u, weapons.projectiles.size());
}

TEST_F(ActorFixture, PainPausesTheTimers)
{
    SetState(0);
    actor.stateTimer = 3;
    actor.thinkTimer = 3;
    for (int i = 0; i < 5; ++i) {
        // A zero-damage hit each frame keeps the actor hurt, so the state and think timers stay
        // frozen through all five updates.
        actor.TakeDamage(nullptr, 0);
        actor.UpdateAI(&weapons, 0.1f);
    }
    EXPECT_FLOAT_EQ(3, actor.stateTimer);
    EXPECT_FLOAT_EQ(3, actor.thinkTimer);
}

TEST_F(ActorFixture, DeathAndRestoredDeath)
{
    RecordingSoundPlayer sounds;
    sounds.CreateSound("Media\\Sounds\\die.ogg", false);
    actor.deathSound = sounds.GetSound(0);

    SetState(0);
    actor.health = 0;
    // Health 0 sends an idle actor to state 8: the body goes inactive, one gib is spawned, the
    // death sound plays and a 0.25 dying frame starts.
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(8, actor.state);
    EXPECT_FALSE(body.active);
    EXPECT_EQ(1u, weapons.gibs.size());
    EXPECT_FLOAT_EQ(0.25f, actor.stateTimer);
    EXPECT_EQ(1, sounds.Fake(0)->plays);
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(1u, weapons.gibs.size()); // once

    Actor restored = actor;
    CollisionEntity restoredBody = body;
    restored.entity = &restoredBody;
    restored.state = restored.nextState = 1;
    restored.restoredDead = true;
    // A copy marked restoredDead goes straight from dormancy to state 8, with no dying frame and
    // no second play of the sound.
    restored.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(8, restored.state);
    EXPECT_FLOAT_EQ(0, restored.stateTimer); // no dying frame
    EXPECT_EQ(1, sounds.Fake(0)->plays);
}

TEST_F(ActorFixture, ABrokenHeadingFallsBackToTheLastGoodOne)
{
    SetState(0);
    actor.stateTimer = 5;
    actor.UpdateAI(&weapons, 0.1f);
    // The first update records heading x 1 as good, and the NaN written here is replaced by it on
    // the next update.
    actor.heading.x = std::numeric_limits<float>::quiet_NaN();
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_FLOAT_EQ(1, actor.heading.x);
}

} // namespace
