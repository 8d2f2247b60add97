#pragma once
#include "engine/Task.h"

#include <string>
#include <vector>

namespace braxGame {
class Graphics;
class Sound;
class Texture;
class Window;
}

// One page of a cutscene.
struct CutscenePage {
    float time = 0.0f;           // seconds on screen; 0 waits for the use action
    float revealDuration = 0.0f; // seconds over which the text appears
    std::string text;
    std::string soundName;
    braxGame::Texture* picture = nullptr;
    braxGame::Sound* sound = nullptr; // owned by the sound player
};

// Line ends to LF, then word wrap at blanks so lines hold at most width characters where they can.
std::string FormatCutsceneText(std::string text, int width);

// Plays a cutscene file page by page, then asks for the task the requester named.
class CutSceneTask : public Task {
public:
    static Task* Create();
    ~CutSceneTask() override;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override;
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

    bool _LoadCutscene(const std::string& fileName);
    const std::vector<CutscenePage>& Pages() const { return pages; }

private:
    void _RequestNextTask();
    static void _PlayPageSound(const CutscenePage& page);

    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Window* window = nullptr;
    braxGame::Sound* clickSound = nullptr;
    braxGame::Texture* blackTexture = nullptr;
    braxGame::Texture* keyboardIcon = nullptr;
    braxGame::Texture* gamepadIcon = nullptr;
    braxGame::Texture* currentIcon = nullptr;
    float revealSpeed = 0.025f;
    float pageClock = 0.0f;
    int pageIndex = 0;
    bool textComplete = false;
    std::vector<CutscenePage> pages;
    bool advanceRequested = false;
};
