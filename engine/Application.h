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

// The program object: start-up, the main loop and shutdown. Tasks reach its settings through
// GameContext::application. Start-up assembles every layer (renderers, sound, the game's tasks),
// so the definitions are the program layer's, on top of all others (program/Application.cpp).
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

} // namespace braxGame
