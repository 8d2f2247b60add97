#pragma once
#include "engine/Task.h"
#include "game/states/MenuSpace.h"

#include <utility>
#include <vector>

namespace braxGame {
class Config;
class Graphics;
class Gui;
struct GuiWidget;
class Texture;
class Window;
}

// The settings of config.ini on three tabs (video, gameplay, sound); SAVE! writes them back and
// BACK! leaves without writing. Most settings are read only when the program or a level starts.
class OptionsMenuTask : public Task {
public:
    static Task* Create();
    ~OptionsMenuTask() override;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override {}
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

private:
    void _AddWidgets(braxGame::Config& config);
    void _SetTitleMusicVolume(float volume);
    void _SaveConfig();

    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Window* window = nullptr;
    braxGame::Gui* gui = nullptr;
    braxGame::MenuSpace space = {1, 0, 0};
    braxGame::Texture* background = nullptr;
    // The sizes behind the Resolution list's options: the display modes, and the stored size
    // after them when it is none of them, so saving without a choice keeps it.
    std::vector<std::pair<int, int>> resolutions;
    braxGame::GuiWidget* videoTab = nullptr;
    braxGame::GuiWidget* gameplayTab = nullptr;
    braxGame::GuiWidget* soundTab = nullptr;
    braxGame::GuiWidget* rendererList = nullptr;
    braxGame::GuiWidget* resolutionList = nullptr;
    braxGame::GuiWidget* windowedBox = nullptr;
    braxGame::GuiWidget* showFpsBox = nullptr;
    braxGame::GuiWidget* vsyncBox = nullptr;
    braxGame::GuiWidget* detailList = nullptr;
    braxGame::GuiWidget* xSensitivitySlider = nullptr;
    braxGame::GuiWidget* ySensitivitySlider = nullptr;
    braxGame::GuiWidget* mouseSmoothBox = nullptr;
    braxGame::GuiWidget* mouseInvertBox = nullptr;
    braxGame::GuiWidget* soundVolumeSlider = nullptr;
    braxGame::GuiWidget* musicVolumeSlider = nullptr;
    braxGame::GuiWidget* keyboardControlsPicture = nullptr;
    braxGame::GuiWidget* gamepadControlsPicture = nullptr;
    braxGame::GuiWidget* saveButton = nullptr;
    braxGame::GuiWidget* backButton = nullptr;
};
