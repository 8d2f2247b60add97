// The save file reader, at the one place the game reads it from.
#include "game/world/GameProgress.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    braxGame::GameProgress progress;
    progress.NewGame();
    WriteInput(data, size, "Save/save_0.Save");
    progress.Load();
    return 0;
}
