#pragma once
#include "engine/Task.h"

namespace braxGame {
class Graphics;
class Texture;
class Window;
}

// Shows the loading picture for one frame, then asks for the in-game task, so the picture stays on
// screen while the level loads.
class LoadingTask : public Task {
public:
    static Task* Create();
    ~LoadingTask() override;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override {}
    bool HandleInput(float dt, braxGame::Input* input) override { return true; }
    void Update(float dt) override;
    void Draw() override;

private:
    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Window* window = nullptr;
    braxGame::Texture* picture = nullptr;
};
