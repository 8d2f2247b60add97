/*
 * Exercises ActorManager through ActorManagerFixture, whose actors already hold two types read
 * from an npc file, alongside a scene, recording graphics, weapons and a scratch directory. The
 * tests follow how types are numbered by their position in the file and how actors are spawned
 * with collision bodies and dialog pages. They also cover the per-frame Update that wakes, targets
 * and faces actors, the sprite limit in Draw, the choice of dialog partner, and the handling of
 * particle hits.
 */
#include "engine/BinaryWriter.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/ActorManager.h"
#include "game/world/Scene.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace braxGame;

namespace {

TEST_F(ActorManagerFixture, FileGivesTypesNumberedByPosition)
{
    EXPECT_EQ(2, actors.TypeCount());
    EXPECT_EQ("Monk", actors.GetType(1).typeName);
    EXPECT_EQ(0, actors.GetType(0).spriteSheet);
    EXPECT_EQ(-1, actors.GetType(1).spriteSheet);
    // A freshly read type starts in state 1, the dormant state that the actor tests also use.
    EXPECT_EQ(1, actors.GetType(0).state);

    ActorManager empty(nullptr);
    // A missing file and one that does not parse both fail and leave no types behind.
    EXPECT_FALSE(empty.LoadNpcFile(nullptr, nullptr, "missing"));
    dir.Write("bad", "nope");
    EXPECT_FALSE(empty.LoadNpcFile(nullptr, nullptr, "bad"));
    EXPECT_EQ(0, empty.TypeCount());
}

TEST_F(ActorManagerFixture, ACutFileKeepsTheWholeEntriesAndIsReportedDamaged)
{
    const std::string whole = GuardAndMonkNpcFile();
    // Cutting three bytes from the end damages only the last entry. The whole first entry is kept,
    // yet the load still fails and logs the file as invalid.
    dir.Write("cut", whole.substr(0, whole.size() - 3));
    ActorManager cut(nullptr);
    EXPECT_FALSE(cut.LoadNpcFile(&graphics, nullptr, "cut"));
    EXPECT_NE(std::string::npos, dir.Read("Log.txt").find("Invalid NPC file: \"cut\""));
    EXPECT_EQ(1, cut.TypeCount());
    EXPECT_EQ("Guard", cut.GetType(0).typeName);
}

TEST_F(ActorManagerFixture, SpawnedActorsGetABodyThatWaitsToBeSeen)
{
    Collision& world = scene.GetCollision();
    // Type 2 is past the two loaded types, so the spawn returns -1.
    EXPECT_EQ(-1, actors.SpawnActor(2, &world, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), ""));
    const int index = actors.SpawnActor(0, &world, braxVector(3, 0, 4, 1), braxVector(1, 0, 0, 1),
                                        "Halt! Who goes there, stranger? <alarm>");
    ASSERT_EQ(0, index);
    Actor* guard = actors.GetActor(index);
    ASSERT_NE(nullptr, guard->entity);
    EXPECT_EQ(guard, actors.FindActor(guard->id));
    EXPECT_EQ(nullptr, actors.GetActor(1));
    // The body sits at y 1 with half size 0.5 on x and 2 on y, and it stays immovable until the
    // actor is first seen.
    EXPECT_FLOAT_EQ(1, guard->entity->position.y);
    EXPECT_FLOAT_EQ(0.5f, guard->entity->halfSize.x);
    EXPECT_FLOAT_EQ(2, guard->entity->halfSize.y);
    EXPECT_FALSE(guard->entity->movable);
    // The dialog text is split into pages with a line break inserted, and the tagged word is moved
    // out as that page's event.
    EXPECT_EQ(std::vector<std::string>{"Halt! Who goes\nthere, stranger? "}, guard->dialogPages);
    EXPECT_EQ(std::vector<std::string>{"alarm"}, guard->pageEvents);

    // Seen from the camera (the level has no visibility tree), it wakes.
    actors.Update(0.1f, &weapons);
    EXPECT_TRUE(guard->entity->movable);
    EXPECT_EQ(0, guard->state);
}

TEST_F(ActorManagerFixture, NeutralActorsNeitherTargetNorGetTargeted)
{
    Collision& world = scene.GetCollision();
    const int guard = actors.SpawnActor(0, &world, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), "");
    actors.SpawnActor(1, &world, braxVector(0.5f, 0, 0, 1), braxVector(-1, 0, 0, 1), "");
    Actor* a = actors.GetActor(guard);
    // Forcing state 0 with searching set makes this Update look for a target; the neutral type 1
    // actor right beside the guard is not chosen.
    a->state = a->nextState = 0;
    a->searching = true;
    actors.Update(0.1f, &weapons);
    EXPECT_EQ(nullptr, a->target);

    Actor player;
    player.size = braxVector(1, 2, 0, 1);
    player.position = braxVector(0.5f, 0, 0.5f, 1);
    player.team = 1;
    actors.playerIndex = actors.SpawnPlayer(player, &world);
    a->searching = true;
    actors.Update(0.1f, &weapons);
    // Once a player of team 1 exists, the same search targets it and moves to state 5, the chase
    // state.
    EXPECT_EQ(actors.GetActor(actors.playerIndex), a->target);
    EXPECT_EQ(5, a->state);
}

TEST_F(ActorManagerFixture, OneSheetDrawsAtMost128ActorsAFrame)
{
    // Spawns one more actor than MAX_SPRITES, all of type 0 and so all on one sheet.
    for (int i = 0; i < ActorManager::MAX_SPRITES + 1; ++i)
        actors.SpawnActor(0, nullptr, braxVector(0, 0, static_cast<float>(i), 1), braxVector(0, 0, 1, 1), "");
    actors.Update(0.1f, &weapons);
    graphics.ClearCalls();
    actors.Draw(&graphics);
    // Exactly one recorded call matches this form, so the actor over the limit does not cause
    // another call of it.
    EXPECT_EQ(1, Count("Draw(0, 0, 256)"));
}

TEST_F(ActorManagerFixture, ViewDirectionPicksTheSheetColumn)
{
    // Heading against the camera's view shows the front (2); along it the back (0); just short
    // of a full turn rounds to 4, drawn as the back mirrored.
    const struct {
        float x, z;
        int direction;
    } cases[] = {{0, 1, 0}, {0, -1, 2}, {1, 0, 3}, {-1, 0, 1}, {-0.01f, 1, 0}, {0.01f, 1, 4}};
    for (const auto& c : cases) {
        // Each case uses a fresh manager so the spawned actor is always index 0 and only its
        // heading matters. Columns go in quarter turns, with the back at 0, 3 for heading +x and 1
        // for -x.
        ActorManager single(&scene);
        ASSERT_TRUE(single.LoadNpcFile(&graphics, nullptr, "npcs"));
        const int index = single.SpawnActor(0, nullptr, braxVector(0, 0, 0, 1), braxVector(c.x, 0, c.z, 1), "");
        single.Update(0.1f, &weapons);
        EXPECT_EQ(c.direction, single.GetActor(index)->viewDirection) << c.x << "," << c.z;
    }
}

TEST_F(ActorManagerFixture, DialogActorIsTheOneFacedAndNear)
{
    Collision& world = scene.GetCollision();
    actors.SpawnActor(1, &world, braxVector(0, 0, 2, 1), braxVector(1, 0, 0, 1), "Hello.");
    actors.SpawnActor(1, &world, braxVector(0, 0, 10, 1), braxVector(1, 0, 0, 1), "Far away.");
    for (int i = 0; i < 2; ++i)
        actors.GetActor(i)->thinking = true;
    // Facing +z from the origin finds the near actor at z 2, not the one at z 10; facing +x finds
    // nobody.
    EXPECT_EQ(0, actors.FindDialogActor(braxVector(0, 0, 0, 1), 0, 0, 1));
    EXPECT_FLOAT_EQ(-1, actors.GetActor(0)->heading.z); // turned to the player
    EXPECT_EQ(-1, actors.FindDialogActor(braxVector(0, 0, 0, 1), 1, 0, 0));
}

TEST_F(ActorManagerFixture, ParticleHitsDamageTheirVictimAndAlertIdlers)
{
    Collision& world = scene.GetCollision();
    const int victim = actors.SpawnActor(0, &world, braxVector(0, 0, 0, 1), braxVector(1, 0, 0, 1), "");
    const int bystander = actors.SpawnActor(0, &world, braxVector(4, 0, 0, 1), braxVector(1, 0, 0, 1), "");
    actors.GetActor(bystander)->state = 0;
    Particle shot;
    shot.damaging = true;
    shot.damage = 8;
    // An owner id of -5 matches no actor, so the hit has no attacker.
    shot.ownerId = -5; // nobody
    ParticleEvent event{&shot, CollisionHit()};
    event.hit.hit = true;
    event.hit.entityId = actors.GetActor(victim)->id;
    event.hit.point = braxVector(4, 0, 3, 1);
    actors.OnParticleEvent(event);
    EXPECT_EQ(42, actors.GetActor(victim)->health);
    // The idle bystander at (4, 0, 0) turns to the hit point (4, 0, 3), straight along +z.
    EXPECT_FLOAT_EQ(1, actors.GetActor(bystander)->heading.z); // towards the hit point

    shot.damaging = false;
    // A particle that is not damaging leaves health as it was.
    actors.OnParticleEvent(event);
    EXPECT_EQ(42, actors.GetActor(victim)->health);
}

} // namespace
