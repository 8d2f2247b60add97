#pragma once
#include "engine/GameContext.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "game/world/GameProgress.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <memory>

// A game context with a stand-in window, a recording device and sound player, and the task
// manager, in a fresh directory: what a menu or cutscene task needs to run one frame at a time.
struct MenuFixture {
    explicit MenuFixture(int width = 640, int height = 480)
        : window(width, height, false, 0), graphics(width, height), context(progress)
    {
        braxGame::TaskManager::Create();
        context.window = &window;
        context.graphics = &graphics;
        context.soundPlayer = &sound;
        context.titleMusic = "Media\\Music\\title.ogg";
        braxGame::TaskManager::Get()->SetContext(&context);
        using namespace braxGame;
        const unsigned char bindings[][2] = {{KEY_ENTER, ACTION_MENUSELECT}, {KEY_DOWN, ACTION_MENUDOWN},
                                             {KEY_UP, ACTION_MENUUP},         {KEY_LEFT, ACTION_MENULEFT},
                                             {KEY_RIGHT, ACTION_MENURIGHT},   {KEY_E, ACTION_USE}};
        for (const auto& b : bindings)
            input.BindKey(b[0], b[1]);
    }
    ~MenuFixture() { braxGame::TaskManager::Destroy(); }

    // One frame of input for a task: keys held now (with the previous frame's state kept).
    void Press(int key) { window.SetKey(key, true); }
    void Release(int key) { window.SetKey(key, false); }
    braxGame::Input* Poll()
    {
        window.PollEvents();
        window.GetKeys(&input.rawKeys);
        window.GetMousePosition(&input.mouseX, &input.mouseY);
        input.Update();
        return &input;
    }
    braxGame::TaskManager* Tasks() { return braxGame::TaskManager::Get(); }

    ScratchDir dir;
    braxGame::Window_null window;
    RecordingGraphics graphics;
    RecordingSoundPlayer sound;
    braxGame::GameProgress progress;
    braxGame::GameContext context;
    braxGame::Input input;
};
