#pragma once
#include "engine/Math.h"

namespace braxGame {

// One playable Ogg Vorbis file, owned by the sound player.
class Sound {
public:
    virtual ~Sound() {}
    // Starts from the beginning; a radius of 0 or more makes the sound positional (silent from
    // radius away). A sound already playing starts again only with restart; loop repeats streamed
    // sounds only.
    virtual void Play(braxVector position, float radius, bool loop, bool restart) = 0;
    // Play, not positional.
    virtual void Play2D(bool loop, bool restart) = 0;
    // Stops at once.
    virtual void Stop() = 0;
    // The sound player's once a frame while playing: streaming, fade and volume.
    virtual void Update(float dt, braxVector listenerPosition, braxVector listenerDirection) = 0;
    // An amplitude (1 as recorded; the voice gets its square), applied at the next Play or Update.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // The volume goes from one value to the other over seconds of Update while playing; a fade
    // to 0 stops the sound at its end.
    virtual void Fade(float from, float to, float seconds) = 0;
};

} // namespace braxGame
