/*
 * The sounds sit in a vector whose positions are the indices handed out, and all of them share one
 * decode cache. Readiness is fixed when the player is made. Update runs every sound and then
 * commits once. Teardown deletes the sounds before the engine.
 */
#include "sound/SoundPlayer_xaudio.h"

#include "sound/Sound_xaudio.h"

namespace braxGame {

// Readiness is checked here only: an engine that is not ready leaves the player silent for its
// whole life.
SoundPlayer_xaudio::SoundPlayer_xaudio(SoundEngine* engine_)
    : engine(engine_), ready(engine_ && engine_->IsReady())
{
}

SoundPlayer_xaudio::~SoundPlayer_xaudio()
{
    ReleaseAllSounds();
    // The engine ends after every voice it made is gone.
    engine.reset();
}

// The index is the sound's position in the vector: the third sound made gets 2. A sound whose file
// failed to load still gets an index; its Play only logs.
int SoundPlayer_xaudio::_AddSound(const std::string& fileName, bool streamed, float volume)
{
    if (!ready)
        return -1;
    Sound* sound = new Sound_xaudio(fileName, engine.get(), streamed, &cache);
    sound->SetVolume(volume);
    sounds.push_back(sound);
    return static_cast<int>(sounds.size()) - 1;
}

int SoundPlayer_xaudio::CreateSound(const std::string& fileName, bool streamed)
{
    return _AddSound(fileName, streamed, soundVolume);
}

int SoundPlayer_xaudio::CreateMusic(const std::string& fileName)
{
    return _AddSound(fileName, true, musicVolume);
}

Sound* SoundPlayer_xaudio::GetSound(int index)
{
    if (index < 0 || index >= static_cast<int>(sounds.size()))
        return nullptr;
    return sounds[static_cast<size_t>(index)];
}

int SoundPlayer_xaudio::GetSoundCount()
{
    return static_cast<int>(sounds.size());
}

void SoundPlayer_xaudio::SetListener(braxVector position, braxVector direction)
{
    listenerPosition = position;
    listenerDirection = direction;
}

void SoundPlayer_xaudio::Update(float dt)
{
    if (!ready)
        return;
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i]->Update(dt, listenerPosition, listenerDirection);
    // Every sound has queued its volume and buffer changes by now, so one commit applies them
    // together.
    engine->CommitChanges();
}

void SoundPlayer_xaudio::ReleaseAllSounds()
{
    if (!ready)
        return;
    for (Sound* sound : sounds) {
        sound->Stop();
        delete sound;
    }
    sounds.clear();
    // Cleared only after every sound is deleted, because whole sounds point into the cache
    // entries.
    cache.clear();
}

} // namespace braxGame
