#pragma once

namespace braxGame {

struct GameContext;
class Sound;

// Plays the title track: the one made earlier while the sound player still holds it (a playing
// track goes on unchanged), else a new one made with the music volume. Null without sound.
Sound* PlayTitleMusic(GameContext& context);

// Releases every sound of the sound player and forgets the title track with them, so a later
// sound made at the same index or address is never taken for it.
void ReleaseAllSounds(GameContext& context);

} // namespace braxGame
