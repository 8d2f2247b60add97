#pragma once
#include <cstdint>
#include <string>

struct lua_State;

namespace braxGame {

// Stops a run of a trigger's script that goes on past a fixed number of Lua instructions, so that
// a script that loops forever ends in a runtime error instead of hanging the game. Counted through
// Lua's count hook, which coroutines made by the script inherit; once the budget is spent, every
// further instruction of the run raises the error again, so a script's own pcall cannot catch the
// stop and go on.
namespace ScriptBudget {

// Instructions one run may take. A run of the sample campaign's scripts takes at most about 150
// (the first level's every-update watch, 14 an actor it looks at), so ten million leaves room for
// a watch over 700,000 actors, while a runaway script costs one stop of some 50 milliseconds.
const int64_t INSTRUCTIONS = 10000000;
// The hook is called once per this many instructions: its call is rare, and the overshoot small.
const int HOOK_INTERVAL = 1000;

// Gives a new state the account of its runs; the stop's error message names the trigger.
void Attach(lua_State* state, const std::string& triggerName);
// Arms the whole budget and the count hook for the next run.
void Start(lua_State* state);
// Whether the budget of the last run ran out.
bool Spent(lua_State* state);

} // namespace ScriptBudget

} // namespace braxGame
