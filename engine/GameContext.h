#pragma once
#include "engine/Task.h"

#include <string>
#include <vector>

namespace braxGame {

class Window;
class Graphics;
class SoundPlayer;
class Network;
class CpuMeter;
class Application;
class Sound;
class GameProgress;

// The record handed to every Task::Init. The pointers are the Application's objects; the player's
// progress is the game's, so the engine only passes it on.
struct GameContext {
    explicit GameContext(GameProgress& progress_) : progress(progress_) {}

    Window* window = nullptr;
    Graphics* graphics = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    Network* network = nullptr;
    CpuMeter* cpuMeter = nullptr;
    Application* application = nullptr;
    std::string propsFile;
    std::string npcFile;
    std::string weaponsFile;
    std::string titleMusic;
    std::vector<std::string> musicTracks;
    GameProgress& progress;
    int musicIndex = 0;
    std::string nextCutscene;
    TaskId afterCutsceneTask = TASK_NONE;
    float difficulty = 1.0f;
    // The title track as the sound player holds it: its index and the sound found there when it
    // was made, so a menu finds the same track again and notices when the player released it.
    int titleMusicIndex = -1;
    Sound* titleMusicSound = nullptr;
};

} // namespace braxGame
