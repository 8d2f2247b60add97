#pragma once
#include "engine/Math.h"

namespace braxGame {

// One playable Ogg Vorbis file, owned by the sound player.
class Sound {
public:
    virtual ~Sound() {}
    // A radius of 0 or more makes the sound positional.
    virtual void Play(braxVector position, float radius, bool loop, bool restart) = 0;
    virtual void Play2D(bool loop, bool restart) = 0;
    virtual void Stop() = 0;
    virtual void Update(float dt, braxVector listenerPosition, braxVector listenerDirection) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void Fade(float from, float to, float seconds) = 0;
};

} // namespace braxGame
