#include "game/world/ScriptGuards.h"
#include "game/world/ScriptBudget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>

namespace braxGame {
namespace ScriptGuards {

namespace {

// The message handler around the script's own (upvalue 1), for the error object at 1.
int _Handle(lua_State* state)
{
    lua_settop(state, 1);
    const ScriptBudget::HandlerPlace place = ScriptBudget::PlaceOfHandler(state);
    if (place == ScriptBudget::HANDLER_REFUSED)
        return 1;
    if (place == ScriptBudget::HANDLER_IN_PLACE) {
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_insert(state, 1);
        lua_call(state, 1, 1);
        return 1;
    }
    lua_State* coroutine = lua_newthread(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_xmove(state, coroutine, 2);
    ScriptBudget::Charge(state, ScriptBudget::HOOK_CALL);
    const int status = lua_resume(coroutine, state, 1);
    // Its first result, or its error, becomes the error object, as Lua takes a handler's.
    if (status == LUA_YIELD) {
        lua_pushliteral(state, "attempt to yield from a message handler");
    } else if (status == LUA_OK && lua_gettop(coroutine) == 0) {
        lua_pushnil(state);
    } else {
        if (status == LUA_OK)
            lua_settop(coroutine, 1);
        lua_xmove(coroutine, state, 1);
    }
    return 1;
}

// After the protected call of xpcall: true and the results, or false and the error object.
int _FinishXpcall(lua_State* state, int status, lua_KContext extra)
{
    if (status != LUA_OK && status != LUA_YIELD) {
        lua_pushboolean(state, 0);
        lua_pushvalue(state, -2);
        return 2;
    }
    return lua_gettop(state) - static_cast<int>(extra);
}

// xpcall(f, msgh, ...), as Lua's own, with the handler wrapped.
int _Xpcall(lua_State* state)
{
    const int n = lua_gettop(state);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, _Handle, 1);
    lua_replace(state, 2);
    lua_pushboolean(state, 1); // the first result
    lua_pushvalue(state, 1);   // the function
    lua_rotate(state, 3, 2);   // both below the function's arguments
    const int status = lua_pcallk(state, n - 2, LUA_MULTRET, 2, 2, _FinishXpcall);
    return _FinishXpcall(state, status, 2);
}

// The metatable at 2 (nil or a table) carries no finalizer.
void _RefuseFinalizer(lua_State* state)
{
    const int type = lua_type(state, 2);
    luaL_argcheck(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (type == LUA_TNIL)
        return;
    // Lua marks the object for finalization when the field is there at all, whatever its value,
    // and calls what the field holds when the object is collected.
    lua_pushliteral(state, "__gc");
    luaL_argcheck(state, lua_rawget(state, 2) == LUA_TNIL, 2, "__gc refused: a finalizer runs where no count stops it");
    lua_pop(state, 1);
}

// setmetatable(table, metatable), as Lua's own.
int _SetMetatable(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    _RefuseFinalizer(state);
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL)
        return luaL_error(state, "cannot change a protected metatable");
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// debug.setmetatable(value, metatable), as Lua's own.
int _DebugSetMetatable(lua_State* state)
{
    _RefuseFinalizer(state);
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// debug.setlocal([thread,] level, local, value), as Lua's own, but for two kinds of slot. A C
// function's: the guards' own frames hold what keeps a run counted (xpcall's wrapped handler), and
// library functions hold what they work on (load's mode). And the temporaries above a Lua
// function's locals: while the script's hook runs, those of the hooked function hold the only
// reference to the hook's coroutine, which a collection would then free while it runs.
int _SetLocal(lua_State* state)
{
    const int arg = lua_isthread(state, 1) ? 1 : 0;
    lua_State* thread = arg ? lua_tothread(state, 1) : state;
    const int level = static_cast<int>(luaL_checkinteger(state, arg + 1));
    const int slot = static_cast<int>(luaL_checkinteger(state, arg + 2));
    lua_Debug frame;
    if (!lua_getstack(thread, level, &frame))
        return luaL_argerror(state, arg + 1, "level out of range");
    luaL_checkany(state, arg + 3);
    lua_settop(state, arg + 3);
    if (thread != state && !lua_checkstack(thread, 1))
        return luaL_error(state, "stack overflow");
    lua_getinfo(thread, "S", &frame);
    luaL_argcheck(state, std::strcmp(frame.what, "C") != 0, arg + 1,
                  "the frame of a C function is out of a script's reach");
    const char* name = lua_getlocal(thread, &frame, slot);
    if (name)
        lua_pop(thread, 1);
    luaL_argcheck(state, !name || std::strcmp(name, "(*temporary)") != 0, arg + 2,
                  "a temporary slot is out of a script's reach");
    lua_xmove(state, thread, 1);
    name = lua_setlocal(thread, &frame, slot);
    if (!name)
        lua_pop(thread, 1);
    lua_pushstring(state, name);
    return 1;
}

} // namespace

void Install(lua_State* state)
{
    lua_pushcfunction(state, _Xpcall);
    lua_setglobal(state, "xpcall");
    lua_pushcfunction(state, _SetMetatable);
    lua_setglobal(state, "setmetatable");
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(state, -1, LUA_DBLIBNAME) == LUA_TTABLE) {
        lua_pushcfunction(state, _DebugSetMetatable);
        lua_setfield(state, -2, "setmetatable");
        lua_pushcfunction(state, _SetLocal);
        lua_setfield(state, -2, "setlocal");
    }
    lua_pop(state, 2);
}

} // namespace ScriptGuards
} // namespace braxGame
