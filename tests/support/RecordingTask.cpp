/*
 * Records the calls that tasks receive into one list shared by the whole process. Every
 * RecordingTask method appends "<Call> <id>" to Script().events. HandleInput and Update then hand
 * control to optional hooks, which let a test steer how the task answers. Script() creates the
 * list on its first use, and it lasts until the process ends.
 */
#include "tests/support/RecordingTask.h"

TaskScript& Script()
{
    // A function-local static is built on the first call, so every task and test reaches the same
    // TaskScript.
    static TaskScript script;
    return script;
}

std::string TaskScript::Joined(size_t from) const
{
    std::string text;
    // If from is at or past the end, the result is an empty string.
    for (size_t i = from; i < events.size(); ++i)
        text += (text.empty() ? "" : ", ") + events[i];
    return text;
}

RecordingTask::RecordingTask(int id_) : id(id_) {}

RecordingTask::~RecordingTask()
{
    // Logged from the destructor, so the test sees when a task is deleted.
    Script().events.push_back("Delete " + std::to_string(id));
}

void RecordingTask::Init(braxGame::GameContext* context)
{
    Script().events.push_back("Init " + std::to_string(id));
    Script().initContext = context;
}

void RecordingTask::Shutdown()
{
    Script().events.push_back("Shutdown " + std::to_string(id));
}

bool RecordingTask::HandleInput(float dt, braxGame::Input* input)
{
    Script().events.push_back("HandleInput " + std::to_string(id));
    // dt is recorded before the hook runs, so it is logged even if the hook throws or returns
    // false.
    Script().dts.push_back(dt);
    return Script().onHandleInput ? Script().onHandleInput(id, input) : true;
}

void RecordingTask::Update(float)
{
    Script().events.push_back("Update " + std::to_string(id));
    if (Script().onUpdate)
        Script().onUpdate(id);
}

void RecordingTask::Draw()
{
    Script().events.push_back("Draw " + std::to_string(id));
}

Task* MakeNoTask()
{
    // Returns no task, letting a test exercise the caller's handling of a factory that fails.
    return nullptr;
}
