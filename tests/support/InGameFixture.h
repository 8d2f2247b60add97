#pragma once
#include "engine/Application.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "game/states/FPSGameTask.h"
#include "game/world/Actor.h"
#include "tools/media/MediaFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The program object in a scratch directory holding a small level, with a recording device and
// sound player; the in-game task is driven one frame at a time through the stand-in window.
// The level: a floor from -10 to 10 at y = 0; a talker 2 units ahead of the start point (the
// player looks along +z); entry points "start" and "door"; the event "hello" counts its runs in
// a global value.
braxGame::SceneFile InGameLevel();
// The bytes of that level's scene file.
std::string InGameSceneFile();

struct InGame : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    void Start();
    // One frame with these keys held (keys pressed this frame count as pressed), with the mouse
    // moved and the wheel turned on the window beforehand and the gamepad state below.
    void Frame(std::vector<int> keys = {});
    void Tap(int key);
    void Settle();
    // The player's actor; null when the level did not load.
    braxGame::Actor* Player();
    // The level loaded, with its weapons and the player in it: what a test asserts before it plays.
    bool Playing();
    braxGame::TaskManager* Tasks() { return braxGame::TaskManager::Get(); }
    bool Requested(TaskId id) { return Tasks()->pending && Tasks()->requestedId == id; }
    bool SaveExists();
    std::string SaveFile();
    bool InLog(const std::string& text);
    bool Logged(const std::string& line);

    const float dt = 1.0f / 30.0f;
    // The gamepad of the next frames: left x, left y, right x, right y; connected or not.
    float stick[4] = {0, 0, 0, 0};
    bool padConnected = false;
    ScratchDir dir;
    RecordingGraphics graphics{640, 480};
    RecordingSoundPlayer sound;
    std::unique_ptr<braxGame::Application> app; // after the fakes it points at: destroyed first
    braxGame::Window_null* window = nullptr;
    braxGame::GameContext* context = nullptr;
    std::unique_ptr<FPSGameTask> task;
};
