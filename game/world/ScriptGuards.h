#pragma once

struct lua_State;

namespace braxGame {

// The standard functions through which a script could run code where the instruction budget never
// sees it, replaced by ones that keep the count:
// - xpcall: Lua calls the message handler where the error is raised. The budget's stop, and an
//   error of the script's own hook function, are raised from inside the budget's hook, where Lua has
//   turned hooks off. A handler is refused once the run is spent (the error passes through as it
//   is), runs in a coroutine of its own when the error comes from inside the hook, and is called in
//   place otherwise, so that a traceback still shows where the error was raised.
// - setmetatable and debug.setmetatable: Lua runs finalizers with hooks off, so a metatable with a
//   __gc field is refused. What no function reaches (the io library's own metatable edited by the
//   script, a finalizer at a state's close) is left to the watch.
// - debug.setlocal: it could write the slots of the guards' own frames (xpcall's wrapped handler,
//   put back raw, would be called by the stop inside the hook) and the temporaries that hold the
//   hook's coroutine; a C function's slots and a Lua function's temporaries are refused.
namespace ScriptGuards {

// Replaces xpcall, setmetatable, debug.setmetatable and debug.setlocal of a state whose libraries
// are open.
void Install(lua_State* state);

} // namespace ScriptGuards

} // namespace braxGame
