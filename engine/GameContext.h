#pragma once
#include "engine/Task.h"
#include "game/world/GameProgress.h"

#include <string>
#include <vector>

namespace braxGame {

class Window;
class Graphics;
class SoundPlayer;
class Network;
class CpuMeter;
class Application;

// The record handed to every Task::Init. The pointers are the Application's objects.
struct GameContext {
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
    GameProgress progress;
    int musicIndex = 0;
    std::string nextCutscene;
    TaskId afterCutsceneTask = TASK_NONE;
    float difficulty = 1.0f;
};

} // namespace braxGame
