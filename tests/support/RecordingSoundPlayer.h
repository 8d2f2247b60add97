/*
 * Test doubles for the sound interfaces that make no audio. RecordingSoundPlayer owns every
 * FakeSound and the shared log, and a test reads both directly: the log for call order, each
 * FakeSound's fields for the state that calls left behind, and files for every name requested.
 * Settings methods only store values, and Update and SetListener do nothing, so nothing changes
 * unless a sound or creation method is called.
 */
#pragma once
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <memory>
#include <string>
#include <vector>

// A sound player for tests: no audio, every sound call recorded as a line ("S0.Play2D(1, 0)",
// "CreateMusic(Media\Music\title.ogg) -> 0").
class FakeSound : public braxGame::Sound {
public:
    // Keeps a raw pointer to the owner's log, so the sound must not write to it after the player
    // is destroyed.
    FakeSound(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void Play(braxGame::braxVector, float radius, bool loop, bool restart) override;
    void Play2D(bool loop, bool restart) override;
    void Stop() override;
    // Does nothing, so a test never sees time or position take effect.
    void Update(float, braxGame::braxVector, braxGame::braxVector) override {}
    void SetVolume(float value) override { volume = value; }
    float GetVolume() override { return volume; }
    void Fade(float from, float to, float seconds) override;

    // Points at RecordingSoundPlayer::log, not at a copy.
    std::vector<std::string>* log;
    std::string name;
    // Starts at the volume the player passes to _Make, which overwrites this default.
    float volume = 1.0f;
    // Set by Play and Play2D and cleared by Stop; Fade leaves it unchanged.
    bool playing = false;
    // Number of Play and Play2D calls made over the sound's life.
    int plays = 0;
};

class RecordingSoundPlayer : public braxGame::SoundPlayer {
public:
    int CreateSound(const std::string& fileName, bool streamed) override;
    int CreateMusic(const std::string& fileName) override;
    braxGame::Sound* GetSound(int index) override;
    int GetSoundCount() override { return static_cast<int>(sounds.size()); }
    void SetListener(braxGame::braxVector, braxGame::braxVector) override {}
    void Update(float) override {}
    // Destroys every FakeSound but keeps log and files.
    void ReleaseAllSounds() override { sounds.clear(); }
    void SetMasterVolume(float v) override { master = v; }
    float GetMasterVolume() override { return master; }
    void SetMusicVolume(float v) override { music = v; }
    float GetMusicVolume() override { return music; }
    void SetSoundVolume(float v) override { effects = v; }
    float GetSoundVolume() override { return effects; }

    // A static_cast is enough because _Make only ever stores FakeSound objects; an index out of
    // range gives nullptr.
    FakeSound* Fake(int index) { return static_cast<FakeSound*>(GetSound(index)); }

    // Text lines in call order. Tests compare against these.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<FakeSound>> sounds;
    // File names in creation order, kept in step with sounds until ReleaseAllSounds clears sounds.
    std::vector<std::string> files;
    // Defaults of 1; the master volume is stored but never applied to a new sound.
    float master = 1.0f, music = 1.0f, effects = 1.0f;

private:
    int _Make(const std::string& fileName, float volume, const char* how);
};
