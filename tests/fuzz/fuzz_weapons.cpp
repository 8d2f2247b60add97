// The weapons reader, into the weapons object of a level without geometry.
#include "engine/Network.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    braxGame::Network_null network;
    braxGame::Scene scene(2);
    braxWeapon weapons(&scene.GetParticleManager(), &scene, &network);
    weapons.LoadWeapons(&graphics, &sounds, WriteInput(data, size, "input.braxWeapons"));
    return 0;
}
