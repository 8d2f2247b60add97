#pragma once
#include "engine/Math.h"

#include <string>

namespace braxGame {

class Sound;

// The one audio device. It owns every sound and hands out their indices.
class SoundPlayer {
public:
    virtual ~SoundPlayer() {}
    virtual int CreateSound(const std::string& fileName, bool streamed) = 0;
    virtual int CreateMusic(const std::string& fileName) = 0;
    virtual Sound* GetSound(int index) = 0;
    virtual int GetSoundCount() = 0;
    virtual void SetListener(braxVector position, braxVector direction) = 0;
    virtual void Update(float dt) = 0;
    virtual void ReleaseAllSounds() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual float GetSoundVolume() = 0;
};

SoundPlayer* CreateSoundPlayer();

} // namespace braxGame
