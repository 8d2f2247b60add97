// The scene reader, then a few frames of the level running and being drawn, as the in-game task
// does: the player stands at the first trigger (the entry point in the game's levels).
#include "game/world/Scene.h"
#include "game/world/ScriptWorld.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"

using namespace braxGame;

namespace {

// More actor types than the campaign's levels name (a level naming a type past them is refused),
// so that the seeds' actors have something to be.
const std::string& NpcFile()
{
    static const std::string file = NpcFileBytes(std::vector<ActorTypeRecord>(8, ActorType()));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& npcs = NpcFile();
    WriteInput(reinterpret_cast<const uint8_t*>(npcs.data()), npcs.size(), "actors.braxNPCs");
    // The script functions' pointers outlive a scene; the game points them at the next level
    // before any script runs, and so does this.
    scriptWorld = ScriptWorld();

    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    FakeWeapons weapons;
    Scene scene(2);
    if (!scene.LoadScene(&graphics, WriteInput(data, size, "input.braxScene")))
        return 0;
    scene.LoadActors(&graphics, &sounds, nullptr, "actors.braxNPCs");

    const std::vector<Trigger>& triggers = scene.GetScriptManager().Triggers();
    const braxVector start = triggers.empty() ? braxVector(0, 0, 0, 1) : triggers[0].position;
    Actor player;
    player.size = braxVector(1, 1.8f, 0, 1);
    player.position = braxVector(start.x, start.y + 0.9f, start.z, 1);
    ActorManager& actors = scene.GetActorManager();
    actors.playerIndex = actors.SpawnPlayer(player, &scene.GetCollision());
    scene.cameraPosition = braxVector(start.x, start.y + 1, start.z, 1);
    scene.cameraDirection = braxVector(0, 0, 1, 1);
    scene.cameraUp = braxVector(0, 1, 0, 1);
    for (int frame = 0; frame < 4; ++frame) {
        scene.Update(1.0f / 30, &graphics, &weapons);
        scene.Draw(&graphics);
        scene.cameraDirection = braxVector(frame % 2 ? 1.0f : -1.0f, 0, 0.5f, 1);
    }
    return 0;
}
