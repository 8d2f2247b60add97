#include "sound/SoundEngine.h"

namespace braxGame {

// This build has no audio device: the player stays silent.
SoundEngine* CreateSoundEngine()
{
    return nullptr;
}

} // namespace braxGame
