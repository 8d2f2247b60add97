#include "engine/BinaryWriter.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// A floor from -10 to 10 at y = 0 and a wall at x = 5 facing -x; two materials sharing one
// picture; a health pick-up and an exploding barrel; a guard; an entry point and an area trigger.
std::string SceneFile()
{
    BinaryWriter w;
    w.U32(Scene::SCENE_FILE_MAGIC);
    w.I32(0);
    w.I32(2);
    WriteMesh(w, 0, {{-10, 0, -10, 1}, {-10, 0, 10, 1}, {10, 0, 10, 1}, {10, 0, -10, 1}}, {0, 1, 2, 0, 2, 3});
    WriteMesh(w, 1, {{5, 0, -10, 1}, {5, 0, 10, 1}, {5, 10, 10, 1}, {5, 10, -10, 1}}, {0, 1, 2, 0, 2, 3});
    w.I32(2);
    w.I32(1);
    w.String8("stone");
    w.I8(1);
    WritePicture(w, 0xFF808080u);
    w.I8(0);
    w.I32(2);
    w.String8("stone");
    w.I8(0);
    w.I8(0);
    w.I32(0); // no visibility tree
    w.I32(2);
    w.I32(7);
    w.F32(2);
    w.F32(0);
    w.F32(0);
    w.I32(8);
    w.F32(-3);
    w.F32(0);
    w.F32(0);
    w.I32(1);
    w.I32(0);
    w.F32(0);
    w.F32(0);
    w.F32(4);
    w.I8(1);
    w.String32("Stop right there.");
    w.I32(2);
    w.String8("start");
    w.I32(0);
    w.F32(1);
    w.F32(1);
    w.F32(1);
    w.F32(2);
    w.I8(0);
    w.I8(1);
    w.String32("OpenLevel('next')");
    w.String8("pit");
    w.I32(1);
    w.F32(-8);
    w.F32(0);
    w.F32(-8);
    w.F32(1);
    w.I8(0);
    w.I8(0);
    w.I32(1); // one extra record and the trailer, read past
    for (int i = 0; i < 12 + 4; ++i)
        w.I32(i);
    return Bytes(w);
}

std::string PropsFile()
{
    BinaryWriter w;
    w.U32(PROPS_FILE_MAGIC);
    w.I32(0);
    w.I32(2);
    const struct {
        int type;
        const char* name;
        bool solid, destructible, explodes, health;
    } types[] = {{7, "Medkit", false, false, false, true}, {8, "Barrel", true, true, true, false}};
    for (const auto& t : types) {
        w.I32(t.type);
        w.String8(t.name);
        w.F32(1);
        w.F32(2);
        w.F32(0);
        w.F32(0.5f);
        w.I8(t.solid);
        w.I8(t.destructible);
        w.I8(t.explodes);
        w.I32(3);
        w.I8(0);
        w.I32(0);
        w.I8(t.health);
        w.I32(25);
        w.U8(1);
        w.String8("picture");
        w.I8(1);
        WritePicture(w, 0xFF808080u);
        w.U8(0);
    }
    return Bytes(w);
}

std::string NpcFile()
{
    return ActorDefinitionsFile({ActorTypeEntry()});
}

struct SceneFixture : ::testing::Test {
    SceneFixture() : scene(2)
    {
        dir.Write("level.braxScene", SceneFile());
        dir.Write("props", PropsFile());
        dir.Write("npcs", NpcFile());
    }

    bool LoadAll()
    {
        return scene.LoadScene(&graphics, "level.braxScene") && scene.LoadProps(&graphics, nullptr, "props") &&
               scene.LoadActors(&graphics, &sounds, nullptr, "npcs");
    }

    // The player 1.8 high, standing at x, z; the camera 1 above the floor.
    void PlacePlayer(float x, float z, int health)
    {
        Actor player;
        player.size = braxVector(1, 1.8f, 0, 1);
        player.position = braxVector(x, 0.9f, z, 1);
        ActorManager& actors = scene.GetActorManager();
        actors.playerIndex = actors.SpawnPlayer(player, &scene.GetCollision());
        actors.GetActor(actors.playerIndex)->health = health;
        scene.cameraPosition = braxVector(x, 1, z, 1);
        scene.cameraDirection = braxVector(0, 0, 1, 1);
        scene.cameraUp = braxVector(0, 1, 0, 1);
    }

    std::string LogText() { return dir.Read("Log.txt"); }

    ScratchDir dir;
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    FakeWeapons weapons;
    Scene scene;
};

TEST_F(SceneFixture, LevelFileBuildsGeometryCollisionPropsActorsAndTriggers)
{
    ASSERT_TRUE(LoadAll());
    EXPECT_EQ(2u, scene.GetMeshes().size());
    EXPECT_FLOAT_EQ(-1, scene.GetMeshes()[1].normal.x);
    EXPECT_EQ(4, scene.GetCollision().TriangleCount());
    const braxVector entry = scene.GetTriggerPosition("anything");
    EXPECT_EQ(1, entry.x);
    EXPECT_EQ(2u, scene.GetScriptManager().Triggers().size());

    const std::vector<SceneObject>& props = scene.GetProps();
    ASSERT_EQ(2u, props.size());
    EXPECT_EQ("Medkit", props[0].name);
    EXPECT_EQ(-1, props[0].collisionBody); // neither solid nor destructible
    ASSERT_GE(props[1].collisionBody, 0);
    const CollisionEntity* barrel = scene.GetCollision().GetEntity(props[1].collisionBody);
    EXPECT_FALSE(barrel->movable);
    EXPECT_FLOAT_EQ(0.25f, barrel->halfSize.x);
    EXPECT_FLOAT_EQ(-0.5f, barrel->position.y); // lifted by the offset's negative

    ASSERT_EQ(1, scene.GetActorManager().ActorCount());
    EXPECT_EQ("Stop right there.", scene.GetActorManager().GetActor(0)->dialogText);
    EXPECT_EQ(&scene, scriptWorld.scene);
}

TEST_F(SceneFixture, DamagedOrMissingFilesAreRefused)
{
    EXPECT_FALSE(scene.LoadScene(&graphics, "missing.braxScene"));
    EXPECT_NE(std::string::npos, LogText().find("Unable to open file: \"missing.braxScene\""));
    const std::string whole = SceneFile();
    dir.Write("wrong.braxScene", "XXXX" + whole.substr(4));
    EXPECT_FALSE(scene.LoadScene(&graphics, "wrong.braxScene"));
    EXPECT_NE(std::string::npos, LogText().find("Invalid Scene file: \"wrong.braxScene\""));
    for (size_t cut : {size_t(20), whole.size() / 2, whole.size() - 1}) {
        Scene other(2);
        dir.Write("cut.braxScene", whole.substr(0, cut));
        EXPECT_FALSE(other.LoadScene(&graphics, "cut.braxScene")) << cut;
    }
    EXPECT_FALSE(scene.LoadProps(&graphics, nullptr, "missing"));
    dir.Write("badprops", "1234567890");
    EXPECT_FALSE(scene.LoadProps(&graphics, nullptr, "badprops"));
    EXPECT_NE(std::string::npos, LogText().find("Invalid Props file: \"badprops\""));
}

TEST_F(SceneFixture, HealthIsPickedUpOncePerApproachAndOnlyWhenHurt)
{
    ASSERT_TRUE(LoadAll());
    RecordingSoundPlayer pickups;
    scene.healthPickupSound = pickups.GetSound(pickups.CreateSound("health.ogg", false));
    PlacePlayer(2, 0, 100); // at the medkit, unhurt
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_TRUE(scene.GetProps()[0].active);
    Actor* player = scene.GetActorManager().GetActor(scene.GetActorManager().playerIndex);
    player->health = 90;
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_TRUE(scene.GetProps()[0].active); // not offered again while still in reach
    scene.cameraPosition = braxVector(2, 1, 3, 1);
    scene.Update(0.01f, &graphics, &weapons);
    scene.cameraPosition = braxVector(2, 1, 0, 1);
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_FALSE(scene.GetProps()[0].active);
    EXPECT_EQ(100, player->health); // 90 + 25, capped
    EXPECT_EQ("You picked up Medkit", scene.GetPickupMessage());
    EXPECT_EQ(1, pickups.Fake(0)->plays);
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_EQ("", scene.GetPickupMessage());
}

TEST_F(SceneFixture, DyingPropsExplodeWhenTheirCountdownIsUp)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    SceneObject& barrel = scene.GetProps()[1];
    barrel.dying = true;
    barrel.countdown = 0.015f;
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_TRUE(barrel.alive);
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_FALSE(barrel.alive);
    ASSERT_EQ(1u, weapons.explosions.size());
    EXPECT_EQ(3, weapons.explosions[0].index);
    EXPECT_FLOAT_EQ(-0.5f, weapons.explosions[0].position.y);
    EXPECT_FALSE(scene.GetCollision().GetEntity(barrel.collisionBody)->active);
    EXPECT_EQ(nullptr, scene.FindProp(barrel.collisionBody));
}

TEST_F(SceneFixture, EnteringATriggerRunsItsScriptInTheUpdate)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_EQ("", scene.GetScriptManager().PopCommand().command);
    scene.cameraPosition = braxVector(1.5f, 1, 0.5f, 1);
    scene.Update(0.01f, &graphics, &weapons);
    const ScriptCommand command = scene.GetScriptManager().PopCommand();
    EXPECT_EQ("OpenLevel", command.command);
    EXPECT_EQ("next", command.argument);
}

TEST_F(SceneFixture, DrawingCountsTheVisibleGeometryAndProps)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    scene.Update(0.01f, &graphics, &weapons);
    graphics.ClearCalls();
    scene.Draw(&graphics);
    const std::vector<std::string>& calls = graphics.Calls();
    // Floor, wall and the two prop pictures, two triangles each.
    EXPECT_EQ(4, std::count(calls.begin(), calls.end(), "Draw(0, 0, 2)"));
    graphics.ClearCalls();
    scene.DrawDebugStats(&graphics, 400);
    ASSERT_EQ(8u, calls.size());
    EXPECT_NE(std::string::npos, calls[2].find("geomDrawn: 4"));
    EXPECT_NE(std::string::npos, calls[3].find("propDrawn: 2"));
    EXPECT_NE(std::string::npos, calls[4].find("active/alive/total Actors: 2 / 2 / 2"));
}

TEST_F(SceneFixture, DecalsLandOnPolygonsFacingThem)
{
    ASSERT_TRUE(LoadAll());
    const std::unique_ptr<Texture> picture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    const int decal = scene.GetDecals().AddTexture(&graphics, picture.get());
    scene.AddDecal(decal, braxVector(4.9f, 2, 0, 1), braxVector(1, 0, 0, 1), braxVector(1, 1, 0.4f, 1));
    EXPECT_GT(scene.GetDecals().Rings()[0].drawn, 0);
    const int onWall = scene.GetDecals().Rings()[0].drawn;
    // Facing away from the wall (along its normal) adds nothing.
    scene.AddDecal(decal, braxVector(5.1f, 2, 0, 1), braxVector(-1, 0, 0, 1), braxVector(1, 1, 0.4f, 1));
    EXPECT_EQ(onWall, scene.GetDecals().Rings()[0].drawn);
}

// Runs a script as an every-update trigger of the loaded level and returns the script world's
// global values text afterwards.
struct ScriptFunctionsFixture : SceneFixture {
    std::string Run(const std::string& script)
    {
        ScriptManager& scripts = scene.GetScriptManager();
        Trigger trigger;
        trigger.CreateLuaState("test", script, TRIGGER_EVERY_UPDATE, 0, braxVector(0, 0, 0, 1), 1);
        scripts.AddTrigger(trigger);
        scriptWorld.weapons = &weapons;
        scripts.UpdateAreaTriggers(braxVector(100, 0, 100, 1), braxVector(0, 0, 1, 1));
        scripts.Triggers().back().kind = TRIGGER_NAMED_EVENT; // runs once
        return scripts.GetGlobalValuesText();
    }
};

TEST_F(ScriptFunctionsFixture, ActorFunctionsAnswerByListIndex)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    EXPECT_EQ("n:2.0,p:1.0,x:0.0,t:2.0,h:50.0,none:-1.0,y:0.0",
              Run("SetGlobalValue('n', GetNumActors()) SetGlobalValue('p', PlayerActorId)"
                  "local x, y, z = GetActorPosition(-1) SetGlobalValue('x', x)"
                  "SetGlobalValue('t', GetActorTeam(0)) SetGlobalValue('h', GetActorHealth(0))"
                  "SetGlobalValue('none', GetActorTypeFromName('Nobody')) SetGlobalValue('y', y)"));

    Run("SetActorHealth(0, 2.5)");
    EXPECT_NE(std::string::npos, LogText().find("Lua Runtime Error: "));
    EXPECT_EQ(50, scene.GetActorManager().GetActor(0)->health);

    Run("SetActorPosition(0, 1, 2, 3) RemoveActor(5)");
    EXPECT_EQ(2, scene.GetActorManager().GetActor(0)->entity->position.y);
}

TEST_F(ScriptFunctionsFixture, SpawnedActorsArriveWithAFlash)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    Run("SetGlobalValue('i', SpawnActor(GetActorTypeFromName('Guard'), 3, 0, 4, 'Hi'))");
    EXPECT_EQ("i:2.0", scene.GetScriptManager().GetGlobalValuesText());
    ASSERT_EQ(1u, weapons.explosions.size());
    EXPECT_EQ(-4, weapons.explosions[0].index);
    EXPECT_FLOAT_EQ(1, weapons.explosions[0].position.y);    // half the guard's height
    EXPECT_FLOAT_EQ(3.9f, weapons.explosions[0].position.z); // a little towards the camera
    EXPECT_EQ("Hi", scene.GetActorManager().GetActor(2)->dialogText);
}

TEST_F(ScriptFunctionsFixture, PropAndWeaponFunctions)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    EXPECT_EQ("s:1.0,n:3.0,t:8.0,bad:-1.0",
              Run("SetGlobalValue('s', SpawnProp(GetPropTypeFromName('Barrel'), 1, 0, 1))"
                  "SetGlobalValue('n', GetNumProps(0)) SetGlobalValue('t', GetPropType(2))"
                  "SetGlobalValue('bad', SpawnProp(9, 0, 0, 0))"));
    const SceneObject& spawned = scene.GetProps().back();
    EXPECT_EQ("Barrel", spawned.name);
    EXPECT_GE(spawned.collisionBody, 0);

    Run("CreateProjectile(2, 15, 0, 1, 0, 0, 0, 1, 0) CreateProjectile(2, 15, 0, 1, 0, 0, 0, 1, 9)"
        "CreateExplosion(-2, 1, 2, 3)");
    ASSERT_EQ(2u, weapons.projectiles.size());
    EXPECT_EQ(scene.GetActorManager().GetActor(0)->id, weapons.projectiles[0].owner);
    EXPECT_EQ(-1, weapons.projectiles[1].owner);
    EXPECT_EQ(15, weapons.projectiles[0].damage);
    ASSERT_EQ(1u, weapons.explosions.size());
    EXPECT_EQ(-2, weapons.explosions[0].index);
}

} // namespace
