#include "engine/Application.h"
#include "engine/TaskManager.h"

namespace braxGame {

// The game's tasks, registered in this order: in-game, cutscene, main menu, options, lobby,
// loading screen. Each task registers here as it joins the game.
void RegisterGameTasks(TaskManager*)
{
}

} // namespace braxGame
