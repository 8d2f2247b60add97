#include "program/GameParts.h"
#include "engine/TaskManager.h"
#include "game/states/CutSceneTask.h"
#include "game/states/FPSGameTask.h"
#include "game/states/LoadingTask.h"
#include "game/states/MainMenuTask.h"
#include "game/states/MPLobbyMenuTask.h"
#include "game/states/OptionsMenuTask.h"
#include "game/world/GameProgress.h"

namespace braxGame {

// The game's tasks, registered in this order: in-game, cutscene, main menu, options, lobby,
// loading screen.
void RegisterGameTasks(TaskManager* manager)
{
    manager->RegisterTask(FPSGameTask::Create, TASK_INGAME);
    manager->RegisterTask(CutSceneTask::Create, TASK_CUTSCENE);
    manager->RegisterTask(MainMenuTask::Create, TASK_MAINMENU);
    manager->RegisterTask(OptionsMenuTask::Create, TASK_OPTIONS);
    manager->RegisterTask(MPLobbyMenuTask::Create, TASK_LOBBY);
    manager->RegisterTask(LoadingTask::Create, TASK_LOADING);
}

GameProgress& NewGameProgress()
{
    // One program runs one game at a time, so one record serves every Application; each starts
    // it afresh.
    static GameProgress progress;
    progress = GameProgress();
    progress.NewGame();
    return progress;
}

} // namespace braxGame
