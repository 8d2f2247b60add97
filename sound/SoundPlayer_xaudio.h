#pragma once
#include "sound/SoundCache.h"
#include "sound/SoundEngine.h"
#include "sound/SoundPlayer.h"

#include <memory>
#include <vector>

namespace braxGame {

// The sound player on an XAudio2 engine binding. Without a ready engine (no device, or none in
// this build) it is a silent player: it makes no sounds and every call is harmless.
class SoundPlayer_xaudio : public SoundPlayer {
public:
    // Takes the engine, which may be null.
    explicit SoundPlayer_xaudio(SoundEngine* engine);
    ~SoundPlayer_xaudio() override;

    int CreateSound(const std::string& fileName, bool streamed) override;
    int CreateMusic(const std::string& fileName) override;
    Sound* GetSound(int index) override;
    int GetSoundCount() override;
    void SetListener(braxVector position, braxVector direction) override;
    void Update(float dt) override;
    void ReleaseAllSounds() override;
    void SetMasterVolume(float volume) override { masterVolume = volume; }
    float GetMasterVolume() override { return masterVolume; }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    float GetMusicVolume() override { return musicVolume; }
    void SetSoundVolume(float volume) override { soundVolume = volume; }
    float GetSoundVolume() override { return soundVolume; }

private:
    int _AddSound(const std::string& fileName, bool streamed, float volume);

    std::unique_ptr<SoundEngine> engine;
    bool ready;
    std::vector<Sound*> sounds;
    braxVector listenerPosition{0, 0, 0, 1};
    braxVector listenerDirection{0, 0, 0, 1};
    float masterVolume = 1.0f;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    SoundCache cache;
};

} // namespace braxGame
