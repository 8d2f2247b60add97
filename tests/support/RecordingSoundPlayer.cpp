/*
 * Records sound calls as text instead of playing audio. Each FakeSound appends its calls to the
 * vector owned by the RecordingSoundPlayer that made it. _Make is the one path by which sounds are
 * created: it names the sound after its index, gives it the current effects or music volume and
 * logs the request. Indices come from the vector's size, so GetSound and the log name of a sound
 * always agree.
 */
#include "tests/support/RecordingSoundPlayer.h"

using namespace braxGame;

// std::to_string of a float uses six decimals and a bool becomes 0 or 1, so Play(position, 5,
// true, false) logs "S0.Play(5.000000, 1, 0)". The position is not logged.
void FakeSound::Play(braxVector, float radius, bool loop, bool restart)
{
    log->push_back(name + ".Play(" + std::to_string(radius) + ", " + std::to_string(loop) + ", " +
                   std::to_string(restart) + ")");
    // Every Play counts, even when the sound is already playing, so plays can exceed the number of
    // Stop calls.
    playing = true;
    ++plays;
}

void FakeSound::Play2D(bool loop, bool restart)
{
    log->push_back(name + ".Play2D(" + std::to_string(loop) + ", " + std::to_string(restart) + ")");
    playing = true;
    ++plays;
}

void FakeSound::Stop()
{
    log->push_back(name + ".Stop()");
    playing = false;
}

// Fade only logs its arguments; volume and playing stay as they were.
void FakeSound::Fade(float from, float to, float seconds)
{
    log->push_back(name + ".Fade(" + std::to_string(from) + ", " + std::to_string(to) + ", " +
                   std::to_string(seconds) + ")");
}

int RecordingSoundPlayer::_Make(const std::string& fileName, float volume, const char* how)
{
    // The new sound's index equals the count before it is added. After ReleaseAllSounds empties
    // the vector, numbering starts again at 0 and the names repeat.
    const int index = static_cast<int>(sounds.size());
    sounds.emplace_back(new FakeSound(&log, "S" + std::to_string(index)));
    sounds.back()->volume = volume;
    files.push_back(fileName);
    // For example, CreateMusic("a.ogg") as the first sound logs "CreateMusic(a.ogg) -> 0".
    log.push_back(std::string(how) + "(" + fileName + ") -> " + std::to_string(index));
    return index;
}

int RecordingSoundPlayer::CreateSound(const std::string& fileName, bool streamed)
{
    // A new effect takes the effects volume current at creation; later SetSoundVolume calls do not
    // change sounds already made.
    return _Make(fileName, effects, streamed ? "CreateSound streamed" : "CreateSound");
}

int RecordingSoundPlayer::CreateMusic(const std::string& fileName)
{
    return _Make(fileName, music, "CreateMusic");
}

Sound* RecordingSoundPlayer::GetSound(int index)
{
    // Any index outside [0, size) gives nullptr, for example -1 or the current count.
    return index >= 0 && index < static_cast<int>(sounds.size()) ? sounds[index].get() : nullptr;
}
