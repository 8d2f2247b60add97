/*
 * Tests the process-wide TaskManager, which the fixture creates and gives a context before each
 * test and destroys after it. Tasks are registered as factory functions under ids. RequestTask
 * only records a pending id, while SwitchTask shuts down and deletes the running task before a
 * factory makes the new one. A shared script records each Init, Shutdown and Delete, so the tests
 * compare the order of those calls as one joined string.
 */
#include "engine/GameContext.h"
#include "engine/TaskManager.h"
#include "game/world/GameProgress.h"
#include "tests/support/RecordingTask.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

class TaskManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script outlives each test, so it is emptied first; otherwise Joined would also show
        // calls from earlier tests.
        Script().Reset();
        TaskManager::Create();
        tasks = TaskManager::Get();
        tasks->SetContext(&context);
    }
    void TearDown() override { TaskManager::Destroy(); }

    GameProgress progress;
    GameContext context{progress};
    TaskManager* tasks = nullptr;
};

} // namespace

TEST_F(TaskManagerTest, OneManagerForTheProcess)
{
    ASSERT_NE(tasks, nullptr);
    // A second Create keeps the existing manager, since Get still returns the same pointer.
    TaskManager::Create();
    EXPECT_EQ(TaskManager::Get(), tasks);
    EXPECT_EQ(tasks->current, nullptr);
    EXPECT_EQ(tasks->currentId, TASK_NONE);
    EXPECT_EQ(tasks->requestedId, TASK_NONE);
    EXPECT_EQ(tasks->pending, 0);
    TaskManager::Destroy();
    EXPECT_EQ(TaskManager::Get(), nullptr);
    TaskManager::Create(); // for TearDown
}

TEST_F(TaskManagerTest, SwitchShutsTheOldTaskDownBeforeMakingTheNew)
{
    tasks->RegisterTask(&MakeRecordingTask<2>, 2);
    tasks->RegisterTask(&MakeRecordingTask<3>, 3);
    EXPECT_TRUE(tasks->RequestTask(2));
    EXPECT_EQ(tasks->pending, 1);
    EXPECT_EQ(tasks->requestedId, 2);
    tasks->SwitchTask(2);
    EXPECT_EQ(tasks->pending, 0);
    EXPECT_EQ(tasks->currentId, 2);
    EXPECT_EQ(Script().initContext, &context);
    tasks->SwitchTask(3);
    // Task 2 is shut down and deleted before task 3's factory and Init run.
    EXPECT_EQ(Script().Joined(), "Init 2, Shutdown 2, Delete 2, Init 3");
    EXPECT_EQ(tasks->currentId, 3);
}

TEST_F(TaskManagerTest, RequestForTheRunningIdMakesAFreshTask)
{
    tasks->RegisterTask(&MakeRecordingTask<1>, 1);
    tasks->SwitchTask(1);
    tasks->SwitchTask(1);
    EXPECT_EQ(Script().Joined(), "Init 1, Shutdown 1, Delete 1, Init 1");
    EXPECT_EQ(tasks->currentId, 1);
}

TEST_F(TaskManagerTest, UnregisteredIdIsDroppedAndTheTaskStays)
{
    tasks->RegisterTask(&MakeRecordingTask<2>, 2);
    tasks->SwitchTask(2);
    Task* running = tasks->current;
    tasks->RequestTask(7);
    // An id with no registration clears the pending request, but the running task is neither shut
    // down nor replaced.
    tasks->SwitchTask(7);
    EXPECT_EQ(tasks->pending, 0);
    EXPECT_EQ(tasks->current, running);
    EXPECT_EQ(tasks->currentId, 2);
    EXPECT_EQ(Script().Joined(), "Init 2");
}

TEST_F(TaskManagerTest, FailedFactoryFallsThroughToALaterRegistration)
{
    tasks->RegisterTask(&MakeRecordingTask<2>, 2);
    tasks->RegisterTask(&MakeNoTask, 5);
    // Id 5 has two registrations: the first returns no task, so the later one is used and only
    // task 5 is initialised.
    tasks->RegisterTask(&MakeRecordingTask<5>, 5);
    tasks->RegisterTask(&MakeNoTask, 0);
    tasks->SwitchTask(2);
    tasks->SwitchTask(5);
    EXPECT_EQ(tasks->currentId, 5);
    EXPECT_EQ(Script().Joined(), "Init 2, Shutdown 2, Delete 2, Init 5");

    // Only a failing factory: the old task is gone and none runs.
    tasks->SwitchTask(0);
    EXPECT_EQ(tasks->current, nullptr);
    // Joined(4) skips the four entries already checked above, leaving only what the switch to 0
    // added.
    EXPECT_EQ(Script().Joined(4), "Shutdown 5, Delete 5");
}

TEST_F(TaskManagerTest, TeardownShutsTheCurrentTaskDown)
{
    tasks->RegisterTask(&MakeRecordingTask<4>, 4);
    tasks->SwitchTask(4);
    // Destroy shuts down and deletes the running task itself, so a test need not switch away
    // first.
    TaskManager::Destroy();
    EXPECT_EQ(Script().Joined(), "Init 4, Shutdown 4, Delete 4");
    EXPECT_EQ(TaskManager::Get(), nullptr);
    TaskManager::Create(); // for TearDown
}
