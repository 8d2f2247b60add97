/*
 * Makes the player on the build's engine binding, which may be null.
 */
#include "sound/SoundPlayer.h"

#include "sound/SoundPlayer_xaudio.h"

namespace braxGame {

SoundPlayer* CreateSoundPlayer()
{
    return new SoundPlayer_xaudio(CreateSoundEngine());
}

} // namespace braxGame
