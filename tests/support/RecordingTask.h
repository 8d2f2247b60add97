#pragma once
#include "engine/Task.h"

#include <functional>
#include <string>
#include <vector>

// Tasks that write every call they get into one shared list ("Init 4", "HandleInput 4",
// "Update 4", "Draw 4", "Shutdown 4", "Delete 4"), for tests of the task manager and the main
// loop. Factories take no arguments, so the list and the hooks are process-wide; Reset them at
// the start of each test.
struct TaskScript {
    std::vector<std::string> events;
    std::vector<float> dts;                       // dt of every HandleInput, in order
    braxGame::GameContext* initContext = nullptr; // as handed to the last Init
    // Optional hooks; without one HandleInput returns true.
    std::function<bool(int id, braxGame::Input* input)> onHandleInput;
    std::function<void(int id)> onUpdate;

    void Reset() { *this = TaskScript(); }
    // The events from the given one on, joined with ", ", for readable comparisons.
    std::string Joined(size_t from = 0) const;
};

TaskScript& Script();

class RecordingTask : public Task {
public:
    explicit RecordingTask(int id_);
    ~RecordingTask() override;
    void Init(braxGame::GameContext* context) override;
    void Shutdown() override;
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

    const int id;
};

template <int Id> Task* MakeRecordingTask()
{
    return new RecordingTask(Id);
}

// A factory that fails.
Task* MakeNoTask();
