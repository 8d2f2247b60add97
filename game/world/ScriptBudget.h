#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

namespace braxGame {

class ScriptWatch;

// Keeps a trigger's script runs bounded, so that a script that loops forever or asks for too much
// ends in a runtime error instead of hanging the game. Instructions are counted through Lua's count
// hook, which coroutines made by the script inherit; once the budget is spent, every further
// instruction of the run raises the error again, so a script's own pcall cannot catch the stop and
// go on. The hook can't be taken away: the state's debug.sethook and debug.gethook are replaced by
// ones that serve the script's own hooks from the budget's (ScriptHooks). The account of the runs
// is the state's allocator data, out of the script's reach, and the allocator holds each run to a
// memory limit. A run still going after the watch's patience is logged while it runs and is
// stopped as soon as it gives control back: at its next count or its next allocation. One that
// never gives it back ends the game after the watch's grace.
namespace ScriptBudget {

// Instructions one run may take. A run of the sample campaign's scripts takes at most about 150
// (the first level's every-update watch, 14 an actor it looks at), so ten million leaves room for
// a watch over 700,000 actors, while a runaway script costs one stop of some 50 milliseconds.
const int64_t INSTRUCTIONS = 10000000;
// The hook is called once per this many instructions: its call is rare, and the overshoot small.
const int HOOK_INTERVAL = 1000;
// What a call of the script's own hook is charged: it makes and resumes a coroutine, which takes
// about as long as a hundred instructions.
const int HOOK_CALL = 100;
// Bytes a state may hold during a run. The sample campaign's states hold some 30 KB; this leaves
// room for a string of some 30 million characters (built in a buffer, then copied), and a few
// hundred states can't take the machine's memory.
const size_t MEMORY = size_t(64) << 20;
// How long a run may go on before it is logged and stopped: a frame held this long is a frozen game.
const std::chrono::milliseconds PATIENCE{2000};
// How much longer a run or a state's close that never gives control back may hold the game before
// the watch ends it: long enough for a slow machine's longest honest library call, short enough
// that a player would not have given up on the game yet.
const std::chrono::milliseconds GRACE{30000};

// A new state, as luaL_newstate makes it, with all standard libraries open (their loaders take
// source text only: ScriptLoaders) and the account of its runs; the stop's error message names the
// trigger. Null when there is no memory for it.
lua_State* NewState(const std::string& triggerName);
// Closes a state made by NewState, and its account. Its finalizers run there, with no count: the
// close is watched as a run is, and held to the memory limit.
void Close(lua_State* state);
// Arms the whole budget and the count hook for the next run, and starts watching it.
void Start(lua_State* state);
// The run has ended: no more watching and no memory limit until the next Start.
void Finish(lua_State* state);
// Whether the last run was stopped, by its instruction budget or by the watch.
bool Spent(lua_State* state);
// What the stop of a spent run says, without the place it was raised at.
std::string StopMessage(lua_State* state);
// The name of the trigger whose state this is, for a script function's error; "" for a state
// NewState did not make. No C++ object is made: the caller may raise a Lua error with it.
const char* TriggerName(lua_State* state);

// Where a message handler (xpcall's) may run for the error being raised on the thread.
enum HandlerPlace {
    HANDLER_REFUSED,      // the run is spent: the error is its stop, or the stop is due
    HANDLER_IN_COROUTINE, // the error comes from inside the budget's hook, where Lua turned hooks off
    HANDLER_IN_PLACE,     // counted as the rest of the run
};
HandlerPlace PlaceOfHandler(lua_State* thread);
// Raises the error object on top of the thread's stack from inside the budget's hook.
[[noreturn]] void RaiseFromHook(lua_State* thread);

// Puts the budget's hook on a thread of the state, serving the events of the script's own hook
// on that thread too (mask and count as lua_sethook takes them; 0 for none).
void Hook(lua_State* thread, int scriptMask, int scriptCount);
// Adds work done outside the thread's count to the run, as that many instructions.
void Charge(lua_State* thread, int instructions);
// Adds the count event's instructions to the run; once the run is spent, raises its stop.
void Count(lua_State* thread);
// The watch of every state's runs and closes (its patience and grace can be changed, as tests do).
ScriptWatch& Watch();

} // namespace ScriptBudget

} // namespace braxGame
