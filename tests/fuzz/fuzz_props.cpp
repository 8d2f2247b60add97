// The props file reader, as the level loads it.
#include "game/world/Scene.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RecordingGraphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGraphics graphics;
    braxGame::Scene scene(2);
    scene.LoadProps(&graphics, nullptr, WriteInput(data, size, "input.braxProps"));
    return 0;
}
