#include "game/world/Actor.h"
#include "game/world/ActorManager.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/PinnedRandom.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// An enemy of the fixture's actor, 1 wide and 2 high, standing at (x, 0, z).
Actor Enemy(float x, float z, int health = 10)
{
    Actor enemy;
    enemy.team = 2;
    enemy.health = health;
    enemy.size = braxVector(1, 2, 0, 1);
    enemy.position = braxVector(x, 0, z, 1);
    return enemy;
}

TEST_F(ActorFixture, IdleTimersAndIdleSoundReachComeFromTheRandomSource)
{
    RecordingSoundPlayer sounds;
    sounds.CreateSound("Media\\Sounds\\idle.ogg", false);
    actor.idleSound = sounds.GetSound(0);
    // Leaving the search waits 0 or 1 s, any other state 0 to 9 s; the sound reaches 50 to 99.5.
    const struct {
        int from;
        std::vector<int> drawn;
        float timer;
        const char* sound;
    } cases[] = {
        {3, {19, 40}, 9, "S0.Play(70.000000, 0, 1)"},   {3, {10, 99}, 0, "S0.Play(99.500000, 0, 1)"},
        {4, {7, 0}, 7, "S0.Play(50.000000, 0, 1)"},     {2, {7, 100}, 1, "S0.Play(50.000000, 0, 1)"},
        {2, {8, 150}, 0, "S0.Play(75.000000, 0, 1)"},
    };
    for (const auto& c : cases) {
        const PinnedRandom random(c.drawn);
        actor.randomSource = random.Source();
        actor.state = c.from;
        actor.nextState = 0;
        actor.thinkTimer = 5; // no new think time drawn
        actor.UpdateAI(&weapons, 0.1f);
        EXPECT_EQ(0, actor.state) << c.from;
        EXPECT_FLOAT_EQ(c.timer, actor.stateTimer) << c.from << " " << c.drawn[0];
        EXPECT_EQ(c.sound, sounds.log.back()) << c.from << " " << c.drawn[0];
        EXPECT_EQ(2u, random.Draws());
    }
}

TEST_F(ActorFixture, WanderingPicksAPointWithinItsReachAndWalksThere)
{
    // Drawn in order: the reach share r, the x and z of the direction (0.6, 0.8), then the walk's
    // time r mod 3 + 2. An idle actor steps 0.1 to 0.199 away, a searching one walks 2 to 3.98.
    const struct {
        int state, share;
        float reach;
        int next;
    } cases[] = {{0, 0, 0.1f, 3}, {0, 150, 0.15f, 3}, {0, 99, 0.199f, 3},
                 {2, 0, 2.0f, 4}, {2, 50, 3.0f, 4},   {2, 199, 3.98f, 4}};
    for (const auto& c : cases) {
        body.position = braxVector(1, 1, -2, 1);
        SetState(c.state);
        actor.stateTimer = -0.05f;
        actor.thinkTimer = 5;
        const PinnedRandom random({c.share, 160, 180, 7});
        actor.randomSource = random.Source();
        actor.UpdateAI(&weapons, 0.1f);
        EXPECT_EQ(c.next, actor.state) << c.state << " " << c.share;
        EXPECT_NEAR(1 + 0.6f * c.reach, actor.targetPoint.x, 1e-5f) << c.state << " " << c.share;
        EXPECT_NEAR(-2 + 0.8f * c.reach, actor.targetPoint.z, 1e-5f) << c.state << " " << c.share;
        EXPECT_FLOAT_EQ(0, actor.targetPoint.y);
        EXPECT_FLOAT_EQ(3, actor.stateTimer); // 7 mod 3 + 2 whole seconds
        EXPECT_EQ(4u, random.Draws());
    }

    // A direction of no length leaves the actor where it stands.
    SetState(2);
    actor.stateTimer = -0.05f;
    actor.randomSource = PinnedRandom({50, 100, 100, 0}).Source();
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_FLOAT_EQ(1, actor.targetPoint.x);
    EXPECT_FLOAT_EQ(-2, actor.targetPoint.z);
}

TEST_F(ActorFixture, ThinkTimeAndWalkTimeAreDrawnAnew)
{
    // A spent think time is renewed to RandomUnit + 0.5 and asks for a target search.
    SetState(0);
    actor.stateTimer = 5;
    actor.thinkTimer = 0.05f;
    actor.randomSource = PinnedRandom({180}).Source();
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_TRUE(actor.searching);
    EXPECT_FLOAT_EQ(1.3f, actor.thinkTimer);
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_FALSE(actor.searching);

    // Walking, stepping and chasing last rand() mod 3 + 2 whole seconds.
    for (int drawn : {0, 1, 5}) {
        for (int next : {3, 4, 5}) {
            SetState(0);
            actor.nextState = next;
            actor.thinkTimer = 5;
            actor.randomSource = PinnedRandom({drawn}).Source();
            actor.UpdateAI(&weapons, 0.1f);
            EXPECT_FLOAT_EQ(static_cast<float>(drawn % 3 + 2), actor.stateTimer) << drawn << " " << next;
        }
    }
}

TEST_F(ActorFixture, BackingOffHeadsBackAtADrawnDistance)
{
    // Leaving a step while facing +x: the back-off point lies along -x, 2 + width + (r mod 100) / 100 x 2 away.
    for (int share : {0, 50, 199}) {
        SetState(3);
        actor.nextState = 6;
        actor.thinkTimer = 5;
        actor.randomSource = PinnedRandom({share, 100, 100, 99}).Source();
        actor.UpdateAI(&weapons, 0.1f);
        EXPECT_EQ(6, actor.state);
        EXPECT_FLOAT_EQ(2, actor.stateTimer);
        EXPECT_NEAR(-(3 + static_cast<float>(share % 100) / 50), actor.targetPoint.x, 1e-5f) << share;
        EXPECT_NEAR(0, actor.targetPoint.z, 1e-5f);
    }
}

TEST_F(ActorFixture, AttackingStartsSoonerAfterAChaseOrABackOff)
{
    const struct {
        int from;
        float interval, attackTimer, stateTimer;
    } cases[] = {{5, 3, 1, 3.1f}, {6, 3, 1, 3.1f}, {0, 3, 3, 9.1f}, {2, 0.3f, 0.3f, 1.0f}, {5, 0.3f, 0.1f, 1.0f}};
    for (const auto& c : cases) {
        SetState(c.from);
        actor.nextState = 7;
        actor.attackInterval = c.interval;
        actor.thinkTimer = 5;
        actor.UpdateAI(&weapons, 0.1f);
        EXPECT_EQ(7, actor.state);
        EXPECT_FLOAT_EQ(c.attackTimer, actor.attackTimer) << c.from << " " << c.interval;
        EXPECT_FLOAT_EQ(c.stateTimer, actor.stateTimer) << c.from << " " << c.interval;
    }
}

TEST_F(ActorFixture, ChasingADeadTargetGivesUpAndSearches)
{
    Actor enemy = Enemy(10, 0, 0);
    SetState(5);
    actor.target = &enemy;
    actor.stateTimer = 3;
    actor.thinkTimer = 5;
    body.position = braxVector(1, 1, 2, 1);
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(nullptr, actor.target);
    EXPECT_EQ(2, actor.state);
    EXPECT_FLOAT_EQ(1, actor.targetPoint.x);
    EXPECT_FLOAT_EQ(2, actor.targetPoint.z);

    // A living target is chased.
    Actor living = Enemy(10, 0);
    SetState(5);
    actor.target = &living;
    actor.stateTimer = 3;
    actor.UpdateAI(&weapons, 0.1f);
    EXPECT_EQ(&living, actor.target);
    EXPECT_EQ(5, actor.state);
    EXPECT_GT(body.velocity.x, 0);
}

TEST_F(ActorFixture, AHitFromTheTargetItselfKeepsTheAttackGoing)
{
    Actor enemy = Enemy(3, 0);
    SetState(7);
    actor.target = &enemy;
    actor.TakeDamage(&enemy, 1);
    EXPECT_EQ(7, actor.nextState);
    EXPECT_EQ(9, actor.health);

    // Another enemy's hit turns it on the new attacker.
    Actor other = Enemy(0, 3);
    actor.TakeDamage(&other, 1);
    EXPECT_EQ(&other, actor.target);
    EXPECT_EQ(5, actor.nextState);
}

TEST_F(ActorManagerFixture, TargetsAreSeenInTheViewConeUnlessTheyStandClose)
{
    Collision& world = scene.GetCollision();
    Actor player;
    player.size = braxVector(1, 2, 0, 1);
    player.team = 1;
    const struct {
        float x, z;        // the player's place; the guard stands at the origin
        float headingX;    // the guard faces +x or -x
        bool targeted;
    } cases[] = {
        {5, 0, 1, true},     // ahead
        {5, 0, -1, false},   // behind
        {3, 0.2f, -1, false}, // behind, far apart along x only
        {0.2f, 3, 1, false},  // beside, far apart along z only (outside a cone of 0.3)
        {0.5f, 0.5f, -1, true}, // close enough to be noticed without seeing
    };
    for (const auto& c : cases) {
        ActorManager manager(&scene);
        ASSERT_TRUE(manager.LoadNpcFile(&graphics, nullptr, "npcs"));
        const int guard = manager.SpawnActor(0, &world, braxVector(0, 0, 0, 1), braxVector(c.headingX, 0, 0, 1), "");
        player.position = braxVector(c.x, 0, c.z, 1);
        manager.playerIndex = manager.SpawnPlayer(player, &world);
        Actor* a = manager.GetActor(guard);
        a->state = a->nextState = 0;
        a->searching = true;
        manager.Update(0.01f, &weapons);
        EXPECT_EQ(c.targeted, a->target == manager.GetActor(manager.playerIndex)) << c.x << ", " << c.z;
    }
}

TEST_F(ActorManagerFixture, HurtsAreReportedOnceAndCorpsesSoundOncePerVisit)
{
    Collision& world = scene.GetCollision();
    Actor* guard = actors.GetActor(actors.SpawnActor(0, &world, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), ""));
    Actor attacker;
    attacker.team = 1;
    guard->TakeDamage(&attacker, 1);
    actors.Update(0.01f, &weapons);
    ASSERT_EQ(1u, weapons.hurt.size());
    EXPECT_EQ(guard, weapons.hurt[0]);
    EXPECT_FALSE(guard->hurt);
    actors.Update(0.01f, &weapons);
    EXPECT_EQ(1u, weapons.hurt.size());

    // Dead: the camera at its middle plays the corpse sound once, again only after leaving.
    guard->health = 0;
    guard->state = guard->nextState = 8;
    const struct {
        float cameraX;
        int sounds;
    } steps[] = {{5, 0}, {0.5f, 1}, {0.2f, 1}, {3, 1}, {0, 2}};
    for (const auto& s : steps) {
        scene.cameraPosition = braxVector(s.cameraX, 1, 0, 1);
        actors.Update(0.01f, &weapons);
        EXPECT_EQ(s.sounds, weapons.corpseSounds) << s.cameraX;
    }
}

// The sprite quad an actor of the guard's sheet is drawn with: u of its right and left edges and
// v of its top, for a state, a frame and a heading (the camera looks along +z).
TEST_F(ActorManagerFixture, StateFrameAndViewPickTheSpriteCell)
{
    const struct {
        int state, frame;
        float headingX, headingZ;
        float uRight, uLeft, vTop;
    } cases[] = {
        {0, 1, 0, -1, 0.5f, 0.75f, 0},     // standing, front
        {2, 0, 0, 1, 0, 0.25f, 0},         // back
        {0, 0, -1, 0, 0.25f, 0.5f, 0},     // side
        {0, 0, 1, 0, 0.5f, 0.25f, 0},      // other side: the side mirrored
        {4, 0, 0, -1, 0.5f, 0.75f, 0},     // walk cycle rows 0, 2, 0, 1
        {4, 1, 0, -1, 0.5f, 0.75f, 0.5f},
        {5, 2, 0, -1, 0.5f, 0.75f, 0},
        {6, 3, 0, -1, 0.5f, 0.75f, 0.25f},
        {7, 1, 0, -1, 0.5f, 0.75f, 0.75f}, // firing
        {8, 1, 0, -1, 0.75f, 1, 0.25f},    // dying, in the last column whatever the view
        {8, 0, -1, 0, 0.75f, 1, 0},        // dead
        {9, 3, 1, 0, 0, 0.25f, 0},         // unknown: the first cell
    };
    for (const auto& c : cases) {
        ActorManager manager(&scene);
        ASSERT_TRUE(manager.LoadNpcFile(&graphics, nullptr, "npcs"));
        Actor* a = manager.GetActor(
            manager.SpawnActor(0, nullptr, braxVector(0, 0, 0, 1), braxVector(c.headingX, 0, c.headingZ, 1), ""));
        a->thinking = false; // keeps the state and frame set here
        a->state = a->nextState = c.state;
        a->frame = c.frame;
        manager.Update(0.01f, &weapons);
        manager.Draw(&graphics);
        const FakeBuffer* quad = graphics.lastDrawnBuffer;
        ASSERT_NE(nullptr, quad);
        const std::string which = std::to_string(c.state) + "/" + std::to_string(c.frame);
        EXPECT_FLOAT_EQ(c.uRight, quad->Vertex(0)[4]) << which;
        EXPECT_FLOAT_EQ(c.vTop, quad->Vertex(0)[5]) << which;
        EXPECT_FLOAT_EQ(c.vTop + 0.25f, quad->Vertex(1)[5]) << which;
        EXPECT_FLOAT_EQ(c.uLeft, quad->Vertex(2)[4]) << which;
        EXPECT_FLOAT_EQ(2, quad->Vertex(0)[1]) << which; // the actor's height
    }
}

TEST_F(ActorManagerFixture, SpeechMarkersBlinkEveryHalfSecondAboveTheHead)
{
    Actor* talker = actors.GetActor(actors.SpawnActor(0, nullptr, braxVector(0, 0, 0, 1), braxVector(0, 0, -1, 1), "Hi"));
    talker->thinking = false;
    const struct {
        float dt, u;
    } frames[] = {{0.25f, 0}, {0.3f, 0.5f}, {0.4f, 0.5f}, {0.1f, 0}};
    for (const auto& f : frames) {
        actors.Update(f.dt, &weapons);
        actors.Draw(&graphics);
        const FakeBuffer* marker = graphics.lastDrawnBuffer;
        ASSERT_NE(nullptr, marker);
        EXPECT_FLOAT_EQ(f.u, marker->Vertex(0)[4]) << actors.clock;
        EXPECT_FLOAT_EQ(f.u + 0.5f, marker->Vertex(2)[4]) << actors.clock;
        EXPECT_FLOAT_EQ(2.5f, marker->Vertex(0)[1]);
        EXPECT_FLOAT_EQ(2, marker->Vertex(1)[1]);
        EXPECT_FLOAT_EQ(0.5f, std::fabs(marker->Vertex(0)[0] - marker->Vertex(3)[0]));
    }
}

TEST_F(ActorManagerFixture, DialogFacesFollowTheEmotionAndTheMouth)
{
    Actor* guard = actors.GetActor(actors.SpawnActor(0, nullptr, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), ""));
    const struct {
        int emotion;
        bool talking;
        float talkClock;
        const char* rect;
    } cases[] = {
        {0, false, 0.2f, "0.75, 0.875, 0.5, 0.625"},   {1, false, 0, "0.875, 1, 0.5, 0.625"},
        {2, false, 0, "0.75, 0.875, 0.625, 0.75"},     {3, false, 0, "0.875, 1, 0.625, 0.75"},
        {0, true, 0.2f, "0.75, 0.875, 0.75, 0.875"},   {3, true, 0.2f, "0.875, 1, 0.875, 1"},
        {1, true, 0.1f, "0.875, 1, 0.5, 0.625"}, // the mouth shut for the first half of each quarter second
    };
    for (const auto& c : cases) {
        actors.emotion = c.emotion;
        actors.talkClock = c.talkClock;
        graphics.ClearCalls();
        actors.DrawDialogFace(&graphics, guard, 10, 20, 64, 48, c.talking);
        ASSERT_EQ(1u, graphics.Calls().size());
        EXPECT_EQ(std::string("DrawRect(T1, 10, 20, 64, 48, ") + c.rect + ")", graphics.Calls()[0]);
    }
    Actor* monk = actors.GetActor(actors.SpawnActor(1, nullptr, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), ""));
    graphics.ClearCalls();
    actors.DrawDialogFace(&graphics, monk, 10, 20, 64, 48, true); // no sheet, no face
    actors.DrawDialogFace(&graphics, nullptr, 10, 20, 64, 48, true);
    EXPECT_TRUE(graphics.Calls().empty());
}

} // namespace
