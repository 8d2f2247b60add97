#pragma once

struct lua_State;
struct lua_Debug;

namespace braxGame {

// A script's own hooks, served beside the instruction budget. Lua gives each thread one hook, so
// the state's debug.sethook and debug.gethook are replaced: sethook keeps the script's function,
// mask and count in the registry and puts the budget's hook back with the script's events added;
// gethook answers what the script set. The script's hook function runs in a coroutine of its own,
// because Lua turns hooks off while a hook runs: called in place, a loop in it would never be
// counted. Inside it, debug.sethook and debug.gethook without a thread act on the hooked thread,
// as they would in place; the hooked function is reached with debug.getinfo(thread, level).
namespace ScriptHooks {

// Replaces debug.sethook and debug.gethook of a state whose libraries are open.
void Install(lua_State* state);
// Puts the budget's hook, with the script's events, back on the state's main thread.
void Rearm(lua_State* state);
// The hook on every thread of a budgeted state.
void BudgetHook(lua_State* thread, lua_Debug* event);

} // namespace ScriptHooks

} // namespace braxGame
