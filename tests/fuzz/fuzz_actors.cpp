// The actor definitions reader, as the level loads it.
#include "game/world/Scene.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    braxGame::Scene scene(2);
    scene.LoadActors(&graphics, &sounds, nullptr, WriteInput(data, size, "input.braxNPCs"));
    return 0;
}
