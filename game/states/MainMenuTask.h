/*
 * Declares the main menu task: Create makes it, and the task manager drives it through Init,
 * HandleInput, Update and Draw. Its widget pointers lead into gui and are polled every frame.
 */
#pragma once
#include "engine/Task.h"
#include "game/states/MenuSpace.h"

namespace braxGame {
class Graphics;
class Gui;
struct GuiWidget;
class Sound;
class Texture;
class Window;
}

// The main menu: new game with a choice of difficulty, continue, options and exit, over the title
// music.
class MainMenuTask : public Task {
public:
    static Task* Create();
    ~MainMenuTask() override;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override {}
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

private:
    // Shared by the three difficulty buttons: it stores the difficulty, resets progress and
    // requests the cutscene task.
    void _StartNewGame(float difficulty);

    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Window* window = nullptr;
    braxGame::MenuSpace space = {1, 0, 0};
    braxGame::Texture* background = nullptr;
    // Null without a sound player; the destructor does not delete it.
    braxGame::Sound* titleMusic = nullptr;
    braxGame::Gui* gui = nullptr;
    braxGame::GuiWidget* newGameButton = nullptr;
    braxGame::GuiWidget* continueButton = nullptr;
    braxGame::GuiWidget* optionsButton = nullptr;
    braxGame::GuiWidget* exitButton = nullptr;
    braxGame::GuiWidget* easyButton = nullptr;
    braxGame::GuiWidget* normalButton = nullptr;
    braxGame::GuiWidget* hardButton = nullptr;
};
