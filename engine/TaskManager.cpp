/*
 * Holds the one TaskManager in a file-local pointer: Create makes it once, Get returns it and
 * Destroy frees it. RequestTask only records an id and sets pending. SwitchTask clears pending,
 * finds the id's registration, shuts down and deletes the current task, then initialises the new
 * one with the stored context.
 */
#include "engine/TaskManager.h"

namespace braxGame {

namespace {
TaskManager* instance = nullptr;
}

void TaskManager::Create()
{
    if (!instance)
        instance = new TaskManager();
}

TaskManager* TaskManager::Get()
{
    return instance;
}

void TaskManager::Destroy()
{
    delete instance;
    instance = nullptr;
}

bool TaskManager::RegisterTask(TaskFactory factory, TaskId id)
{
    registry.push_back(TaskRegistration{factory, id});
    return true;
}

bool TaskManager::RequestTask(TaskId id)
{
    requestedId = id;
    pending = 1;
    return true;
}

void TaskManager::SwitchTask(TaskId id)
{
    pending = 0;
    for (const TaskRegistration& registration : registry) {
        if (registration.id != id)
            continue;
        // The old task goes before the new one is made: two tasks never exist at once.
        if (current) {
            current->Shutdown();
            delete current;
            current = nullptr;
        }
        // A null factory or a null task leaves no current task, and the loop then tries a later
        // registration of the same id.
        current = registration.factory ? registration.factory() : nullptr;
        if (current) {
            current->Init(context);
            currentId = id;
            return;
        }
    }
}

TaskManager::~TaskManager()
{
    if (current) {
        current->Shutdown();
        delete current;
        current = nullptr;
    }
    currentId = TASK_NONE;
    requestedId = TASK_NONE;
    registry.clear();
}

} // namespace braxGame
