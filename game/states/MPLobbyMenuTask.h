#pragma once
#include "engine/Task.h"
#include "game/states/MenuSpace.h"

namespace braxGame {
class Graphics;
class Gui;
struct GuiWidget;
class Texture;
class Window;
}

// The multiplayer lobby: host or join a game through the context's network, or go back. A
// successful host or join starts a new game.
class MPLobbyMenuTask : public Task {
public:
    static Task* Create();
    ~MPLobbyMenuTask() override;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override {}
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

private:
    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Window* window = nullptr;
    braxGame::MenuSpace space = {1, 0, 0};
    braxGame::Texture* background = nullptr;
    braxGame::Gui* gui = nullptr;
    braxGame::GuiWidget* hostButton = nullptr;
    braxGame::GuiWidget* joinButton = nullptr;
    braxGame::GuiWidget* backButton = nullptr;
    float scrollClock = 0.0f; // seconds since Init; drives the background drift
};
