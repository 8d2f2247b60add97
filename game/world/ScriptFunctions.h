#pragma once
#include <cstddef>

struct lua_State;

namespace braxGame {

// Actors, and props, a level may hold for a script to add one more. The sample campaign's levels
// hold some ten of each and the world benchmark 2000 actors; each takes about a kilobyte, so a
// script that spawns in a loop can't fill the game's memory.
const size_t SCRIPT_SPAWN_LIMIT = 10000;

// The C functions scripts call, each named Lua_ and its Lua name, registered as globals of every
// trigger's Lua state. They reach the level through the script world; a missing world object makes
// them do nothing (getters answer empty) and wrong arguments raise Lua argument errors. What would
// take the game past SCRIPT_TEXT_LIMIT (the global values, the queued commands, a log line, the
// actors' dialogues, each together) or SCRIPT_SPAWN_LIMIT is refused, and a copy that finds no
// memory fails, with a Lua error naming the trigger: no C++ exception leaves them.

// DebugLog (text): logs the text; returns its last argument.
int Lua_DebugLog(lua_State* state);

// Queries and changes of the actors of the script world's actor manager, by list index:
// GetNumActors, GetActorType/Team/Health/Position, SetActorTeam/Health/Position, SpawnActor,
// InsertActor, RemoveActor, DialogChangeActor, DialogChangeEmotion, GetActorTypeFromName.
void RegisterLuaActorFunctions(lua_State* state);

// OpenLevel, Cutscene, SetMusic, DisplayMessage (text) and SaveGame (): each queues its command on
// the running script manager.
void RegisterLuaLevelFunctions(lua_State* state);

// SetGlobalValue (name, value) and GetGlobalValue (name) on the running script manager.
void RegisterLuaGlobalValueFunctions(lua_State* state);

// CreateProjectile and CreateExplosion through the weapons object.
void RegisterLuaWeaponFunctions(lua_State* state);

// GetNumProps, SpawnProp, RemoveProp, GetPropType and GetPropTypeFromName on the scene's props.
void RegisterLuaPropFunctions(lua_State* state);

} // namespace braxGame
