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

    // False when start-up could not make the window or the graphics device (logged): the program
    // then ends at once with a failure exit code instead of running without them.
    bool IsStarted() const { return started; }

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
    bool started = false;
    bool keepRunning = true;
};

} // namespace braxGame
