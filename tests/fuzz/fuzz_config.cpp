// The config.ini reader: every key read as the game reads its settings, then written back and
// read again (the options menu saves what was loaded).
#include "engine/Config.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    braxGame::Config config(WriteInput(data, size, "config.ini"));
    for (const auto& pair : config.Pairs()) {
        config.GetInt(pair.first);
        config.GetFloat(pair.first);
    }
    config.SetDefaultInt("screen_width", 640);
    config.SetDefaultFloat("sound_volume", 0.8f);
    config.SetDefaultString("graphics_renderer_s", "direct3d11");
    config.Save("");
    braxGame::Config again("config.ini");
    return 0;
}
