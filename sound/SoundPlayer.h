#pragma once
#include "engine/Math.h"

#include <string>

namespace braxGame {

class Sound;

// The one audio device. It owns every sound and hands out their indices.
class SoundPlayer {
public:
    virtual ~SoundPlayer() {}
    // An Ogg Vorbis file as a sound at the effects volume, decoded whole (shared by every sound of
    // that file) or streamed; its index, or -1 without a device.
    virtual int CreateSound(const std::string& fileName, bool streamed) = 0;
    // A streamed sound at the music volume; its index, or -1 without a device.
    virtual int CreateMusic(const std::string& fileName) = 0;
    // The sound of that index, null for an index out of range.
    virtual Sound* GetSound(int index) = 0;
    // Sounds made since the last ReleaseAllSounds.
    virtual int GetSoundCount() = 0;
    // Where the listener stands, for the positional sounds' volume at the next Update (the
    // direction is kept but not used).
    virtual void SetListener(braxVector position, braxVector direction) = 0;
    // Once a frame: every sound's streaming, fade and volume, then the engine applies the changes.
    virtual void Update(float dt) = 0;
    // Stops and deletes every sound; indices and Sound pointers given out before are void.
    virtual void ReleaseAllSounds() = 0;
    // Stored only: nothing plays at the master volume.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() = 0;
    // The volume CreateMusic gives new music; music made before keeps its own.
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    // The volume CreateSound gives new sounds; sounds made before keep their own.
    virtual void SetSoundVolume(float volume) = 0;
    virtual float GetSoundVolume() = 0;
};

// The build's player; without an audio device it is silent and makes no sounds.
SoundPlayer* CreateSoundPlayer();

} // namespace braxGame
