#include "sound/SoundPlayer.h"

namespace braxGame {

// No audio binding in this build yet: the game runs silent.
SoundPlayer* CreateSoundPlayer()
{
    return nullptr;
}

} // namespace braxGame
