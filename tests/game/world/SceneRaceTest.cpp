#include "game/world/Scene.h"
#include "game/world/ScriptWorld.h"
#include "game/world/braxWeapon.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

// The scene update hands the visibility rebuild and the particles to its thread pool while the
// main thread runs actors, collision and the level's scripts. These tests drive a level whose
// every-update script spawns props and fires projectiles on every frame, with the camera
// changing visibility cells every frame. ThreadSanitizer reports any job that walks the props
// while a script grows them, or explodes while the main thread goes on; AddressSanitizer catches
// the rebuild reading a prop list that a spawn has just moved, when the timing lets it.

using namespace braxGame;

namespace {

// Just below a power of two, so the first frame's spawns move the prop list while the rebuild
// may still walk it.
const int PLACED_CRATES = 4090;

// A 100 x 100 floor, a visibility tree of four quadrants that see each other, a field of crates
// and an every-update trigger that spawns crates and shoots at the floor.
std::string RaceLevel()
{
    SceneFile level;
    level.meshes = {Floor(50)};
    level.materials = {NamedMaterial(1, "floor")};
    const std::vector<uint32_t> seesAll = {0xE, 0x1};
    level.hasTree = true;
    level.tree = Node(0, -50, 50, -50, 50, seesAll, {
        Node(1, -50, 0, -50, 0, seesAll),
        Node(2, 0, 50, -50, 0, seesAll),
        Node(3, -50, 0, 0, 50, seesAll),
        Node(4, 0, 50, 0, 50, seesAll),
    });
    for (int i = 0; i < PLACED_CRATES; ++i)
        level.props.push_back({7, static_cast<float>(i % 64) * 1.5f - 48, 0, static_cast<float>(i / 64) * 1.5f - 48});
    level.triggers = {TriggerAt("spawner", 3, braxVector(0, 0, 0, 1),
                                "for i = 1, 16 do SpawnProp(0, i, 0, -i) end "
                                "CreateProjectile(0, 10, 3, 1, 3, 0, -1, 0, -1)")};
    return SceneFileBytes(level);
}

// A level with the player, and weapons whose projectile blows up on the floor with a blast that
// hurts, breaks props and throws particles.
struct SceneRace : ::testing::Test {
    SceneRace()
    {
        dir.Write("race.braxScene", RaceLevel());
        dir.Write("props", PropsFileBytes({PropType()}));
        dir.Write("npcs", NpcFileBytes({}));
    }

    void Play(int frames)
    {
        Scene scene(2);
        ASSERT_TRUE(scene.LoadScene(&graphics, "race.braxScene"));
        ASSERT_TRUE(scene.LoadProps(&graphics, nullptr, "props"));
        ASSERT_TRUE(scene.LoadActors(&graphics, &sounds, nullptr, "npcs"));
        Actor player;
        player.size = braxVector(1, 1.8f, 0, 1);
        player.position = braxVector(4, 0.9f, 4, 1);
        ActorManager& actors = scene.GetActorManager();
        actors.playerIndex = actors.SpawnPlayer(player, &scene.GetCollision());

        braxWeapon weapons(&scene.GetParticleManager(), &scene, nullptr);
        const int picture = scene.GetParticleManager().AddTexture(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
        ProjectileDef shell;
        shell.particleTextureIndex = picture;
        shell.speed = 60;
        shell.range = 100;
        weapons.projectiles.push_back(shell);
        ExplosionDef blast;
        blast.firstTextureIndex = picture;
        blast.first = {0.2f, 1, 3, 0.5f, 8};
        blast.damage = 10;
        blast.radius = 30;
        weapons.explosions.push_back(blast);

        scene.cameraDirection = braxVector(0, 0, 1, 1);
        scene.cameraUp = braxVector(0, 1, 0, 1);
        for (int frame = 0; frame < frames; ++frame) {
            // Opposite quadrants in turn: every frame rebuilds the visibility.
            const float side = frame % 2 == 0 ? -20.0f : 20.0f;
            scene.cameraPosition = braxVector(side, 1, side, 1);
            scene.Update(1.0f / 60, &graphics, &weapons);
            weapons.Update(scene.cameraPosition, scene.cameraDirection, -1, 1.0f / 60);
        }
        EXPECT_EQ(PLACED_CRATES + 16 * frames, static_cast<int>(scene.GetProps().size()));
        EXPECT_LT(actors.GetActor(actors.playerIndex)->health, 100); // the blasts reached the player
    }

    ScratchDir dir;
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
};

TEST_F(SceneRace, ScriptsSpawnPropsAndShootWhileTheJobsRun)
{
    for (int level = 0; level < 8; ++level)
        Play(level % 4 == 0 ? 24 : 3); // every level's first frame moves the list
}

} // namespace
