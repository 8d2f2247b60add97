/*
 * Keeps the title track in GameContext as an index and pointer pair. PlayTitleMusic reuses the
 * pair or creates a new track, and ReleaseAllSounds clears the pair along with the player's
 * sounds.
 */
#include "game/states/TitleMusic.h"
#include "engine/GameContext.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

namespace braxGame {

Sound* PlayTitleMusic(GameContext& context)
{
    SoundPlayer* player = context.soundPlayer;
    if (!player)
        return nullptr;
    Sound* sound = player->GetSound(context.titleMusicIndex);
    // The index alone is not trusted: the track is reused only if the index still yields the very
    // Sound made earlier.
    if (!sound || sound != context.titleMusicSound) {
        context.titleMusicIndex = player->CreateMusic(context.titleMusic);
        sound = player->GetSound(context.titleMusicIndex);
        context.titleMusicSound = sound;
    }
    if (sound)
        sound->Play2D(true, false);
    return sound;
}

void ReleaseAllSounds(GameContext& context)
{
    if (context.soundPlayer)
        context.soundPlayer->ReleaseAllSounds();
    // -1 together with a null pointer means that no title track exists.
    context.titleMusicIndex = -1;
    context.titleMusicSound = nullptr;
}

} // namespace braxGame
