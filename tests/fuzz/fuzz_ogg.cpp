// Ogg Vorbis files through the sound layer: decoded whole into the cache and streamed through
// the ring, each played and updated for a few frames on a device-less engine.
#include "sound/Sound_xaudio.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FakeSoundEngine.h"

#include <memory>

using namespace braxGame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInput(data, size, "input.ogg");
    const braxVector origin(0, 0, 0, 1);
    for (bool streamed : {false, true}) {
        auto state = std::make_shared<FakeSoundEngine::State>();
        FakeSoundEngine engine(state);
        SoundCache cache;
        Sound_xaudio sound(path, &engine, streamed, &cache);
        sound.Play(braxVector(1, 0, 0, 1), 10, true, false);
        for (int frame = 0; frame < 4; ++frame) {
            // As if the device had played all but one of the queued buffers.
            for (auto& voice : state->voices)
                voice->queued = 1;
            sound.Update(1.0f / 30, origin, origin);
        }
        sound.Stop();
    }
    return 0;
}
