#pragma once

namespace braxGame {

class GameProgress;
class TaskManager;

// What the Application's start-up takes from the game.

// The title track and the 27 in-game tracks, in their fixed order.
extern const char* const TITLE_MUSIC_FILE;
extern const char* const musicTrackFiles[27];

// Registers the factories of the game's tasks with the manager.
void RegisterGameTasks(TaskManager* manager);
// The player's progress for this run, reset to a new game (the game owns it).
GameProgress& NewGameProgress();

} // namespace braxGame
