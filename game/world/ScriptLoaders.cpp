#include "game/world/ScriptLoaders.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace braxGame {
namespace ScriptLoaders {

namespace {

// The one mode a script's chunks are loaded in.
const char* const TEXT_ONLY = "t";

// Lua's own load and loadfile, taken from the base library (the same in every state). They are
// called as plain C functions inside the frame of their replacement, never pushed as values: a
// script could reach such a value (debug.getupvalue, or debug.getinfo from load's reader function)
// and call it with another mode.
struct BaseLoaders {
    lua_CFunction load;
    lua_CFunction loadfile;
};

const BaseLoaders& _Base(lua_State* state)
{
    static const BaseLoaders base = [state] {
        lua_getglobal(state, "load");
        lua_getglobal(state, "loadfile");
        const BaseLoaders found{lua_tocfunction(state, -2), lua_tocfunction(state, -1)};
        lua_pop(state, 2);
        return found;
    }();
    return base;
}

// Puts the text mode in place of the mode argument at the index. The arguments after it stay as
// they are (none when there were none: load tells an env of nil from no env); those before it are
// checked first, as Lua's own checks them, since a missing one becomes nil here.
void _ForceTextMode(lua_State* state, int mode)
{
    if (lua_gettop(state) < mode)
        lua_settop(state, mode);
    lua_pushstring(state, TEXT_ONLY);
    lua_replace(state, mode);
}

// load(chunk [, chunkname [, mode [, env]]])
int _Load(lua_State* state)
{
    luaL_optstring(state, 3, nullptr);
    luaL_optstring(state, 2, nullptr);
    if (!lua_isstring(state, 1))
        luaL_checktype(state, 1, LUA_TFUNCTION);
    _ForceTextMode(state, 3);
    return _Base(state).load(state);
}

// loadfile([filename [, mode [, env]]])
int _LoadFile(lua_State* state)
{
    luaL_optstring(state, 1, nullptr);
    luaL_optstring(state, 2, nullptr);
    _ForceTextMode(state, 2);
    return _Base(state).loadfile(state);
}

// Everything the file's chunk returned: the results above the file name.
int _DoFileResults(lua_State* state, int, lua_KContext)
{
    return lua_gettop(state) - 1;
}

// dofile([filename]): the chunk's error is raised, and a yield inside it goes through.
int _DoFile(lua_State* state)
{
    const char* name = luaL_optstring(state, 1, nullptr);
    lua_settop(state, 1);
    if (luaL_loadfilex(state, name, TEXT_ONLY) != LUA_OK)
        return lua_error(state);
    lua_callk(state, 0, LUA_MULTRET, 0, _DoFileResults);
    return _DoFileResults(state, LUA_OK, 0);
}

// require's searcher of Lua files (package.searchers[2]): the module's file on package.path, found
// with package.searchpath as the library had it (upvalue 2); the package table is upvalue 1.
// Returns the loaded chunk and the file's name, or the list of files tried.
int _SearchLuaFile(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    lua_getfield(state, lua_upvalueindex(1), "path");
    if (!lua_isstring(state, -1))
        return luaL_error(state, "'package.path' must be a string");
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, -3);
    lua_call(state, 2, 2); // the file's name, or nil and the files tried
    if (lua_isnil(state, -2))
        return 1;
    const char* file = lua_tostring(state, -2);
    if (luaL_loadfilex(state, file, TEXT_ONLY) != LUA_OK)
        return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(state, -1));
    lua_pushstring(state, file);
    return 2;
}

} // namespace

void Install(lua_State* state)
{
    _Base(state);
    lua_pushcfunction(state, _Load);
    lua_setglobal(state, "load");
    lua_pushcfunction(state, _LoadFile);
    lua_setglobal(state, "loadfile");
    lua_pushcfunction(state, _DoFile);
    lua_setglobal(state, "dofile");
    const int top = lua_gettop(state);
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(state, -1, LUA_LOADLIBNAME) == LUA_TTABLE &&
        lua_getfield(state, -1, "searchers") == LUA_TTABLE) {
        lua_pushvalue(state, -2);
        lua_getfield(state, -3, "searchpath");
        lua_pushcclosure(state, _SearchLuaFile, 2);
        lua_rawseti(state, -2, 2);
    }
    lua_settop(state, top);
}

} // namespace ScriptLoaders
} // namespace braxGame
