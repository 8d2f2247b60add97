#pragma once
#include "engine/Task.h"

#include <vector>

namespace braxGame {

struct TaskRegistration {
    TaskFactory factory;
    TaskId id;
};

// The one task manager: the current task, a pending switch request and the registered factories.
class TaskManager {
public:
    static void Create();
    static TaskManager* Get();
    // Tears the manager down (current task shut down and deleted) and clears the pointer.
    static void Destroy();

    void SetContext(GameContext* value) { context = value; }
    bool RegisterTask(TaskFactory factory, TaskId id);
    bool RequestTask(TaskId id);
    // Replaces the current task with a new one of the id; an id without a registration is dropped.
    void SwitchTask(TaskId id);

    Task* current = nullptr;
    TaskId currentId = TASK_NONE;
    unsigned char pending = 0;
    TaskId requestedId = TASK_NONE;
    GameContext* context = nullptr;
    std::vector<TaskRegistration> registry;

    ~TaskManager();

private:
    TaskManager() = default;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;
};

} // namespace braxGame
