#include "engine/BinaryWriter.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "game/world/ScriptFunctions.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// A floor from -10 to 10 at y = 0 and a wall at x = 5 facing -x; two materials sharing one
// picture; a health pick-up and an exploding barrel; a guard; an entry point and an area trigger.
std::string LevelFile()
{
    SceneFile level;
    level.meshes = {Floor(10, 0), Polygon(1, {{5, 0, -10, 1}, {5, 0, 10, 1}, {5, 10, 10, 1}, {5, 10, -10, 1}})};
    level.materials = {EmbeddedMaterial(1, "stone", 0xFF808080u), NamedMaterial(2, "stone")};
    level.props = {{7, 2, 0, 0}, {8, -3, 0, 0}};
    level.spawns = {{0, 0, 0, 4, "Stop right there."}};
    TriggerRecord start = TriggerAt("start", 0, braxVector(1, 1, 1, 1), "OpenLevel('next')");
    start.size = 2;
    level.triggers = {start, TriggerAt("pit", 1, braxVector(-8, 0, -8, 1))};
    return SceneFileBytes(level, 1); // one extra record and the trailer, read past
}

std::string PropsFile()
{
    PropTypeRecord medkit = PropType(7, "Medkit");
    medkit.givesHealth = true;
    PropTypeRecord barrel = PropType(8, "Barrel");
    barrel.solid = barrel.destructible = barrel.explodes = true;
    return PropsFileBytes({medkit, barrel});
}

std::string NpcFile()
{
    return NpcFileBytes({ActorType()});
}

struct SceneFixture : ::testing::Test {
    SceneFixture() : scene(2)
    {
        dir.Write("level.braxScene", LevelFile());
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
    const std::string whole = LevelFile();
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

// Scripts and dialogues name actors by their place in the list, so an actor of a type the
// definitions lack refuses the level instead of being left out; the log names the type.
TEST_F(SceneFixture, ActorsOfATypeTheDefinitionsLackRefuseTheLevel)
{
    const struct {
        const char* what;
        int placedType;
        std::vector<int> savedTypes; // empty: the level's own actors are spawned
        int actors;
        const char* logged; // empty: the actors load
    } cases[] = {
        {"placed, known", 0, {}, 1, ""},
        {"placed, past the last type", 1, {}, 0, "actor type 1 of the level's actors is not in \"npcs\""},
        {"saved, known", 1, {0, 0}, 2, ""},
        {"saved, past the last type", 0, {0, 1, 0}, 0, "actor type 1 of the saved actors is not in \"npcs\""},
        {"saved, negative", 0, {-1}, 0, "actor type -1 of the saved actors is not in \"npcs\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFile level;
        level.meshes = {Floor(10, 0)};
        level.spawns = {{c.placedType, 0, 0, 4, "Stop right there."}};
        dir.Write("people.braxScene", SceneFileBytes(level));
        GameProgress progress;
        for (int type : c.savedTypes) {
            SavedEntity saved;
            saved.type = type;
            saved.health = 100;
            saved.active = true;
            progress.savedActors.push_back(saved);
        }
        dir.Write("Log.txt", "");
        Scene other(2);
        ASSERT_TRUE(other.LoadScene(&graphics, "people.braxScene"));
        EXPECT_EQ(other.LoadActors(&graphics, &sounds, &progress, "npcs"), *c.logged == '\0');
        EXPECT_EQ(other.GetActorManager().ActorCount(), c.actors);
        if (*c.logged) {
            EXPECT_NE(std::string::npos, LogText().find(c.logged)) << LogText();
        }
    }
}

// Run-length pictures cost a few bytes whatever their size: a level decodes at most four of the
// largest a picture may be, far more than a real level holds.
TEST_F(SceneFixture, PicturesPastTheLevelsBudgetAreRefused)
{
    auto level = [](int pictures) {
        BinaryWriter w;
        w.U32(SCENE_FILE_MAGIC);
        w.I32(0);
        w.I32(0);
        w.I32(pictures);
        for (int i = 0; i < pictures; ++i) {
            w.I32(i);
            w.String8("base");
            w.I8(0);
            w.I8(2); // a run-length second picture
            w.String8("light" + std::to_string(i));
            w.I8(1);
            w.I32(1);
            w.U32(0xFF00FF00u);
            w.I32(4096);
            w.I32(4096);
            w.U16(0);
            w.I32(4096 * 4096);
        }
        for (int empty = 0; empty < 5; ++empty) // tree, props, actors, triggers, extra records
            w.I32(0);
        return Bytes(w);
    };
    dir.Write("fits.braxScene", level(4));
    EXPECT_TRUE(Scene(2).LoadScene(nullptr, "fits.braxScene"));
    dir.Write("over.braxScene", level(5));
    Scene over(2);
    EXPECT_FALSE(over.LoadScene(nullptr, "over.braxScene"));
    EXPECT_NE(std::string::npos,
              LogText().find("the pictures of material 4 go past the 67108864 picture pixels one level may hold"));
    EXPECT_NE(std::string::npos, LogText().find("Invalid Scene file: \"over.braxScene\""));
}

// Batches index their vertices in 16 bits: a material whose meshes hold more than 65536 vertices
// can't be drawn, and the level is refused.
TEST_F(SceneFixture, MaterialsPastWhatOneBatchIndexesAreRefused)
{
    auto level = [](int quads) {
        SceneFile file;
        const SceneMeshRecord tile = Polygon(0, {{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}});
        file.meshes.assign(static_cast<size_t>(quads), tile);
        file.meshes.push_back(Polygon(1, {{0, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}));
        file.materials = {NamedMaterial(0, "stone"), NamedMaterial(1, "stone")};
        return SceneFileBytes(file);
    };
    dir.Write("full.braxScene", level(65536 / 4));
    Scene full(2);
    EXPECT_TRUE(full.LoadScene(&graphics, "full.braxScene"));
    dir.Write("over.braxScene", level(65536 / 4 + 1));
    Scene over(2);
    EXPECT_FALSE(over.LoadScene(&graphics, "over.braxScene"));
    EXPECT_NE(std::string::npos, LogText().find("material 0 has 65540 vertices"));
    EXPECT_NE(std::string::npos, LogText().find("Invalid Scene file: \"over.braxScene\""));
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

    // The most negative amount a props file can give leaves the health at its limit.
    SceneObject& poison = scene.GetProps()[0];
    poison.active = true;
    poison.amount = INT_MIN;
    player->health = -HEALTH_LIMIT;
    scene.cameraPosition = braxVector(2, 1, 3, 1);
    scene.Update(0.01f, &graphics, &weapons);
    scene.cameraPosition = braxVector(2, 1, 0, 1);
    scene.Update(0.01f, &graphics, &weapons);
    EXPECT_FALSE(poison.active);
    EXPECT_EQ(-HEALTH_LIMIT, player->health);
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

TEST_F(SceneFixture, WeaponPickupsGiveTheirWeaponOncePerApproach)
{
    ASSERT_TRUE(LoadAll());
    RecordingSoundPlayer pickups;
    scene.weaponPickupSound = pickups.GetSound(pickups.CreateSound("weapon.ogg", false));
    SceneObject& pickup = scene.GetProps()[0]; // the medkit at (2, 0, 0), made a weapon
    pickup.givesHealth = false;
    pickup.givesWeapon = true;
    pickup.weaponIndex = 3;
    PlacePlayer(2, 3, 100);
    weapons.acceptWeapons = false; // already full: refused, and not offered again in reach
    const float path[] = {3, 0, 0, 3, 0};
    for (float z : path) {
        scene.cameraPosition = braxVector(2, 1, z, 1);
        scene.Update(0.01f, &graphics, &weapons);
        if (z == 3)
            weapons.acceptWeapons = !weapons.givenWeapons.empty();
    }
    EXPECT_EQ((std::vector<int>{3, 3}), weapons.givenWeapons);
    EXPECT_FALSE(pickup.active);
    EXPECT_EQ(1, pickups.Fake(0)->plays);
    EXPECT_EQ("You picked up Medkit", scene.GetPickupMessage());
}

TEST_F(SceneFixture, DecalsOfNoDepthReachAlongTheirDirection)
{
    ASSERT_TRUE(LoadAll());
    const std::unique_ptr<Texture> picture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    const int decal = scene.GetDecals().AddTexture(&graphics, picture.get());
    // The wall stands at x = 5. A depth of 0 takes the direction's length and centres the box
    // half-way along it; a set depth is centred on the position.
    const struct {
        float x, depth;
        bool onWall;
    } cases[] = {{3.5f, 0, true}, {2.5f, 0, false}, {3.5f, 2, false}, {4.5f, 2, true}};
    for (const auto& c : cases) {
        DecalManager& decals = scene.GetDecals();
        const int before = decals.Rings()[static_cast<size_t>(decal)].drawn;
        scene.AddDecal(decal, braxVector(c.x, 2, 0, 1), braxVector(2, 0, 0, 1), braxVector(1, 1, c.depth, 1));
        EXPECT_EQ(c.onWall, decals.Rings()[static_cast<size_t>(decal)].drawn > before) << c.x << " " << c.depth;
    }
}

TEST_F(SceneFixture, SteepDecalsTakeTheirWidthAcrossTheSlope)
{
    ASSERT_TRUE(LoadAll());
    const std::unique_ptr<Texture> picture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    // A decal 1 wide and 3 high aimed at the floor's origin. Steeper than y = -0.5
    // its sides are built on the x axis, so its height runs along x; at 0.5 or flatter on the
    // y axis, so its width does.
    const struct {
        float y, z, halfAlongX; // the direction, not normalised: its length is the depth
    } cases[] = {{-0.6f, 0.8f, 1.5f}, {-1, 1.7320508f, 0.5f}, {-0.51f, 0.86017f, 1.5f}};
    for (const auto& c : cases) {
        Scene fresh(2);
        ASSERT_TRUE(fresh.LoadScene(&graphics, "level.braxScene"));
        const int decal = fresh.GetDecals().AddTexture(&graphics, picture.get());
        fresh.AddDecal(decal, braxVector(0, -c.y, -c.z, 1), braxVector(0, c.y, c.z, 1), braxVector(1, 3, 0, 1));
        const DecalRing& ring = fresh.GetDecals().Rings()[static_cast<size_t>(decal)];
        const auto* vertices = dynamic_cast<const FakeBuffer*>(ring.vertexBuffer.get());
        ASSERT_NE(nullptr, vertices);
        ASSERT_GT(ring.drawn, 0) << c.y;
        float reach = 0;
        for (int i = 0; i < 3 * ring.drawn; ++i)
            reach = std::max(reach, std::fabs(vertices->Vertex(i)[0]));
        EXPECT_NEAR(c.halfAlongX, reach, 1e-3f) << c.y;
    }
}

TEST_F(SceneFixture, ImpactsSplashDownwardsOntoTheFloor)
{
    ASSERT_TRUE(LoadAll());
    const std::unique_ptr<Texture> picture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    const int decal = scene.GetDecals().AddTexture(&graphics, picture.get());
    // A hit half a unit above the floor, facing along the floor: only the splash reaches it.
    for (int i = 0; i < 20; ++i) {
        scene.AddImpactDecals(decal, braxVector(0, 0.5f, static_cast<float>(i) / 4 - 2, 1), braxVector(0, 0, 0.1f, 1));
        EXPECT_GT(scene.GetDecals().Rings()[static_cast<size_t>(decal)].drawn, i) << i;
    }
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

// A script's integers have 64 bits: a huge health or damage is held at its limit instead of
// wrapping round to a small (or no) figure.
TEST_F(ScriptFunctionsFixture, HugeHealthAndDamageFromScriptsStopAtTheirLimits)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    const struct { const char* value; int health, damage; } cases[] = {
        {"1099511627776", HEALTH_LIMIT, INT_MAX},                 // 2^40, which wrapped round to 0
        {"-1099511627776", -HEALTH_LIMIT, INT_MIN},
        {"4294967303", HEALTH_LIMIT, INT_MAX},                    // 2^32 + 7, which wrapped round to 7
        {"9223372036854775807", HEALTH_LIMIT, INT_MAX},
        {"1234", 1234, 1234},
    };
    for (const auto& c : cases) {
        weapons.projectiles.clear();
        Run(std::string("local v = ") + c.value + " SetActorHealth(1, v)"
            "CreateProjectile(2, v, 0, 1, 0, 0, 0, 1, 0)");
        EXPECT_EQ(c.health, scene.GetActorManager().GetActor(1)->health) << c.value;
        ASSERT_EQ(1u, weapons.projectiles.size()) << c.value;
        EXPECT_EQ(c.damage, weapons.projectiles[0].damage) << c.value;
    }
}

TEST_F(ScriptFunctionsFixture, ScriptsChangeTheActorsAndPropsTheyName)
{
    ASSERT_TRUE(LoadAll());
    PlacePlayer(0, -5, 100);
    ActorManager& actors = scene.GetActorManager();
    Actor* guard = actors.GetActor(0); // type 0 of team 2
    EXPECT_EQ("type:0.0,team:2.0,bad:-1.0",
              Run("SetGlobalValue('type', GetActorType(0)) SetGlobalValue('team', GetActorTeam(0))"
                  "SetGlobalValue('bad', GetActorType(2))"));

    Run("SetActorTeam(0, 7) SetActorTeam(9, 7) SetActorPosition(0, 1, 2, 3) SetActorPosition(9, 4, 4, 4)"
        "DialogChangeActor(1) DialogChangeEmotion(3)");
    EXPECT_EQ(7, guard->team);
    EXPECT_EQ(0, actors.GetActor(1)->team);
    for (const braxVector& p : {guard->position, guard->entity->position}) {
        EXPECT_FLOAT_EQ(1, p.x);
        EXPECT_FLOAT_EQ(2, p.y);
        EXPECT_FLOAT_EQ(3, p.z);
    }
    EXPECT_FLOAT_EQ(-5, actors.GetActor(1)->position.z);
    EXPECT_EQ(1, scene.GetScriptManager().dialogActor);
    EXPECT_EQ(3, scene.GetScriptManager().dialogEmotion);

    // Removed actors and props stay in their lists, inactive; a removed prop's body goes with it,
    // so it neither blocks the way nor catches shots where it stood.
    const CollisionEntity* barrel = scene.GetCollision().GetEntity(scene.GetProps()[1].collisionBody);
    ASSERT_NE(barrel, nullptr);
    const braxVector through = Subtract(barrel->position, braxVector(0, 0, 2, 1));
    EXPECT_EQ(barrel->id, scene.GetCollision().Trace(-1, through, braxVector(0, 0, 4, 1)).entityId);
    Run("RemoveActor(0) RemoveActor(9) RemoveProp(1) RemoveProp(-1) SetGlobalValue('n', GetNumProps(0))");
    EXPECT_FALSE(guard->active);
    EXPECT_TRUE(actors.GetActor(1)->active);
    EXPECT_EQ(2, actors.ActorCount());
    EXPECT_TRUE(scene.GetProps()[0].active);
    EXPECT_FALSE(scene.GetProps()[1].active);
    EXPECT_FALSE(barrel->active);
    EXPECT_EQ(-1, scene.GetCollision().Trace(-1, through, braxVector(0, 0, 4, 1)).entityId);
    EXPECT_EQ("2.0", scene.GetScriptManager().GetGlobalValue("n"));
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

// What scripts add to a level in a loop is held to limits: a refusal ends the run and names the
// trigger, and what was added before stays.
TEST_F(ScriptFunctionsFixture, SpawnsPastTheLevelsLimitsAreRefused)
{
    ASSERT_TRUE(LoadAll());
    ActorManager& actors = scene.GetActorManager();
    size_t dialogue = 0; // the level file's
    for (int i = 0; i < actors.ActorCount(); ++i)
        dialogue += actors.GetActor(i)->dialogText.size();
    const std::string fill = std::to_string(SCRIPT_TEXT_LIMIT - dialogue);
    const std::string text = " refused: the actors' dialogues would hold more than 1048576 bytes";
    const std::string count = " refused: the level would hold more than 10000 ";
    // The script, its refusal, and the actors and props the level holds after it.
    const struct { std::string script, refusal; int actors; size_t props; } cases[] = {
        {"SpawnActor(0, 1, 0, 1, string.rep('x', 2^20 + 1))", "SpawnActor" + text, 1, 2},
        {"InsertActor(0, 1, 0, 1, string.rep('x', " + fill + ")) InsertActor(0, 1, 0, 1, '')"
         "InsertActor(0, 1, 0, 1, 'x')", "InsertActor" + text, 3, 2},
        {"for i = 1, 1e6 do SpawnActor(0, 1, 0, 1, '') end", "SpawnActor" + count + "actors", 10000, 2},
        {"for i = 1, 1e6 do SpawnProp(1, 1, 0, 1) end", "SpawnProp" + count + "props", 10000, 10000},
    };
    for (const auto& c : cases) {
        dir.Write("Log.txt", "");
        Run(c.script);
        const std::string log = LogText();
        const std::string end = "]:1: " + c.refusal + " (script of trigger \"test\")\r\n";
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: [string \""), 0u) << log;
        EXPECT_EQ(log.find(end), log.size() - end.size()) << log;
        EXPECT_EQ(actors.ActorCount(), c.actors) << c.script;
        EXPECT_EQ(scene.GetProps().size(), c.props) << c.script;
    }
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
