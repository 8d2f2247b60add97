#pragma once

namespace braxGame {
struct GameContext;
struct Input;
}

// A game state, driven by the main loop: HandleInput, Update and Draw once per frame.
class Task {
public:
    virtual ~Task() {}
    virtual void Init(braxGame::GameContext* context) = 0;
    virtual void Shutdown() = 0;
    // false ends the main loop after this frame.
    virtual bool HandleInput(float dt, braxGame::Input* input) = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
};

typedef int TaskId;
enum {
    TASK_NONE = -1,
    TASK_LOADING = 0,
    TASK_INGAME = 1,
    TASK_MAINMENU = 2,
    TASK_OPTIONS = 3,
    TASK_CUTSCENE = 4,
    TASK_LOBBY = 5,
};

typedef Task* (*TaskFactory)();
