#pragma once

struct lua_State;

namespace braxGame {

// Lua does not check precompiled chunks: a crafted one runs wild in the interpreter and crashes the
// game. Every loader a script reaches takes Lua source text only, and a binary chunk gets Lua's own
// error ("attempt to load a binary chunk (mode is 't')"): load (whatever mode the script asks for),
// loadfile, dofile and require's searcher of Lua files (package.searchers[2]). Otherwise they
// behave as Lua's own.
namespace ScriptLoaders {

// Replaces load, loadfile, dofile and package.searchers[2] of a state whose libraries are open.
void Install(lua_State* state);

} // namespace ScriptLoaders

} // namespace braxGame
