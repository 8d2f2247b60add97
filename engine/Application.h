#pragma once
#include "engine/Config.h"
#include "engine/GameContext.h"
#include "engine/Input.h"

#include <memory>

namespace braxGame {

class Window;
class Graphics;
class SoundPlayer;
class Network;
class CpuMeter;
class TaskManager;
class GameProgress;

// The program object: start-up, the main loop and shutdown.
class Application {
public:
    Application();
    ~Application();

    void Run();
    // One frame of the main loop; false when the loop ends after it.
    bool RunFrame();

    Config config;
    Input input;
    GameContext context;

private:
    void _SetDefaults();
    void _BindDefaultKeys();

    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<SoundPlayer> soundPlayer;
    std::unique_ptr<Network> network;
    std::unique_ptr<CpuMeter> cpuMeter;
    bool keepRunning = true;
};

// The title track and the 27 in-game tracks, in their fixed order.
extern const char* const TITLE_MUSIC_FILE;
extern const char* const musicTrackFiles[27];

// Registers the factories of the game's tasks with the manager.
void RegisterGameTasks(TaskManager* manager);
// The player's progress for this run, reset to a new game (the game owns it).
GameProgress& NewGameProgress();

} // namespace braxGame
