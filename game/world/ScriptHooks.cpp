#include "game/world/ScriptHooks.h"
#include "game/world/ScriptBudget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdint>
#include <cstring>

namespace braxGame {
namespace ScriptHooks {

namespace {

// Registry keys (their addresses): the table of the script's hooks by thread (weak keys, as Lua's
// own), and while a hook function runs, its coroutine and the thread it hooks.
const char hooksKey = 0;
const char coroutineKey = 0;
const char hookedKey = 0;

// An entry of the hooks table: the script's function, mask, count and the instructions left
// until its next count event.
enum { ENTRY_FUNCTION = 1, ENTRY_MASK, ENTRY_COUNT, ENTRY_LEFT };

int _Mask(const char* letters, lua_Integer count)
{
    int mask = 0;
    if (std::strchr(letters, 'c'))
        mask |= LUA_MASKCALL;
    if (std::strchr(letters, 'r'))
        mask |= LUA_MASKRET;
    if (std::strchr(letters, 'l'))
        mask |= LUA_MASKLINE;
    if (count > 0)
        mask |= LUA_MASKCOUNT;
    return mask;
}

void _PushLetters(lua_State* state, int mask)
{
    char letters[4];
    int n = 0;
    if (mask & LUA_MASKCALL)
        letters[n++] = 'c';
    if (mask & LUA_MASKRET)
        letters[n++] = 'r';
    if (mask & LUA_MASKLINE)
        letters[n++] = 'l';
    lua_pushlstring(state, letters, n);
}

// A field of an entry; 0 when the script has put something else there.
int _Field(lua_State* state, int entry, int field)
{
    lua_rawgeti(state, entry, field);
    const lua_Integer value = lua_tointegerx(state, -1, nullptr);
    lua_pop(state, 1);
    return value > 0 && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

// Leaves the call's arguments at their places (missing ones nil, extra ones dropped), pushes the
// thread the call acts on, and tells the index of the argument before the hook's own (1 when a
// thread was given).
lua_State* _Target(lua_State* state, int& arg)
{
    arg = lua_isthread(state, 1) ? 1 : 0;
    lua_settop(state, arg + 3);
    if (arg == 1) {
        lua_pushvalue(state, 1);
        return lua_tothread(state, 1);
    }
    lua_rawgetp(state, LUA_REGISTRYINDEX, &coroutineKey);
    const bool inHook = lua_tothread(state, -1) == state;
    lua_pop(state, 1);
    if (inHook && lua_rawgetp(state, LUA_REGISTRYINDEX, &hookedKey) == LUA_TTHREAD)
        return lua_tothread(state, -1);
    if (inHook)
        lua_pop(state, 1);
    lua_pushthread(state);
    return state;
}

// Pushes the entry of the thread at the index; false (nothing pushed) when it has none.
bool _PushEntry(lua_State* state, int thread)
{
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &hooksKey) == LUA_TTABLE) {
        lua_pushvalue(state, thread);
        if (lua_rawget(state, -2) == LUA_TTABLE) {
            lua_remove(state, -2);
            return true;
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return false;
}

void _PushHooksTable(lua_State* state)
{
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &hooksKey) == LUA_TTABLE)
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &hooksKey);
}

// debug.sethook([thread,] hook, mask [, count]), as Lua's own takes it.
int _SetHook(lua_State* state)
{
    int arg = 0;
    lua_State* thread = _Target(state, arg);
    const int threadIndex = lua_gettop(state);
    int mask = 0;
    lua_Integer count = 0;
    if (!lua_isnil(state, arg + 1)) {
        const char* letters = luaL_checkstring(state, arg + 2);
        luaL_checktype(state, arg + 1, LUA_TFUNCTION);
        count = luaL_optinteger(state, arg + 3, 0);
        luaL_argcheck(state, count <= INT32_MAX, arg + 3, "count too large");
        mask = _Mask(letters, count);
    }
    _PushHooksTable(state);
    lua_pushvalue(state, threadIndex);
    if (mask == 0) {
        lua_pushnil(state);
        count = 0;
    } else {
        lua_createtable(state, 4, 0);
        lua_pushvalue(state, arg + 1);
        lua_rawseti(state, -2, ENTRY_FUNCTION);
        lua_pushinteger(state, mask);
        lua_rawseti(state, -2, ENTRY_MASK);
        lua_pushinteger(state, count);
        lua_rawseti(state, -2, ENTRY_COUNT);
        lua_pushinteger(state, count);
        lua_rawseti(state, -2, ENTRY_LEFT);
    }
    lua_rawset(state, -3);
    ScriptBudget::Hook(thread, mask, static_cast<int>(count));
    return 0;
}

// debug.gethook([thread]): the script's own hook, mask and count.
int _GetHook(lua_State* state)
{
    int arg = 0;
    _Target(state, arg);
    if (!_PushEntry(state, lua_gettop(state))) {
        lua_pushnil(state);
        lua_pushliteral(state, "");
        lua_pushinteger(state, 0);
        return 3;
    }
    const int entry = lua_gettop(state);
    lua_rawgeti(state, entry, ENTRY_FUNCTION);
    _PushLetters(state, _Field(state, entry, ENTRY_MASK));
    lua_pushinteger(state, _Field(state, entry, ENTRY_COUNT));
    return 3;
}

// Whether the script's hook wants this event; counts its count events down.
bool _Wanted(lua_State* state, int entry, int event, int ticks)
{
    const int mask = _Field(state, entry, ENTRY_MASK);
    switch (event) {
    case LUA_HOOKCALL:
    case LUA_HOOKTAILCALL:
        return mask & LUA_MASKCALL;
    case LUA_HOOKRET:
        return mask & LUA_MASKRET;
    case LUA_HOOKLINE:
        return mask & LUA_MASKLINE;
    default:
        break;
    }
    const int count = _Field(state, entry, ENTRY_COUNT);
    if (!(mask & LUA_MASKCOUNT) || count == 0)
        return false;
    const int left = _Field(state, entry, ENTRY_LEFT) - ticks;
    lua_pushinteger(state, left > 0 ? left : count);
    lua_rawseti(state, entry, ENTRY_LEFT);
    return left <= 0;
}

// Calls the function on top of the stack as Lua calls a hook, but in a coroutine of its own, where
// the budget counts it; its error, or the budget's stop, ends the hooked run (raised from the hook,
// so that a message handler it meets is counted too).
void _CallInCoroutine(lua_State* state, lua_Debug* event)
{
    static const char* const names[] = {"call", "return", "line", "count", "tail call"};
    const int function = lua_gettop(state);
    lua_State* coroutine = lua_newthread(state);
    lua_pushvalue(state, function);
    lua_xmove(state, coroutine, 1);
    lua_pushstring(coroutine, names[event->event]);
    if (event->event == LUA_HOOKLINE)
        lua_pushinteger(coroutine, event->currentline);
    else
        lua_pushnil(coroutine);

    // A hook may itself run hooked coroutines: keep the outer pair and put it back after.
    lua_rawgetp(state, LUA_REGISTRYINDEX, &coroutineKey);
    lua_rawgetp(state, LUA_REGISTRYINDEX, &hookedKey);
    lua_pushvalue(state, function + 1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &coroutineKey);
    lua_pushthread(state);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &hookedKey);
    ScriptBudget::Charge(state, ScriptBudget::HOOK_CALL);
    const int status = lua_resume(coroutine, state, 2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &hookedKey);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &coroutineKey);
    if (status == LUA_OK)
        return;
    if (status == LUA_YIELD) {
        luaL_where(state, 1);
        lua_pushliteral(state, "attempt to yield from a hook");
        lua_concat(state, 2);
    } else {
        lua_xmove(coroutine, state, 1);
    }
    ScriptBudget::RaiseFromHook(state);
}

void _Serve(lua_State* state, lua_Debug* event, int ticks)
{
    if (!lua_checkstack(state, 8))
        return;
    const int top = lua_gettop(state);
    lua_pushthread(state);
    if (_PushEntry(state, top + 1) && _Wanted(state, top + 2, event->event, ticks)) {
        lua_rawgeti(state, top + 2, ENTRY_FUNCTION);
        if (lua_type(state, -1) == LUA_TFUNCTION)
            _CallInCoroutine(state, event);
    }
    lua_settop(state, top);
}

} // namespace

void Install(lua_State* state)
{
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(state, -1, LUA_DBLIBNAME) == LUA_TTABLE) {
        lua_pushcfunction(state, _SetHook);
        lua_setfield(state, -2, "sethook");
        lua_pushcfunction(state, _GetHook);
        lua_setfield(state, -2, "gethook");
    }
    lua_pop(state, 2);
}

void Rearm(lua_State* state)
{
    int mask = 0, count = 0;
    lua_pushthread(state);
    if (_PushEntry(state, lua_gettop(state))) {
        mask = _Field(state, -1, ENTRY_MASK);
        count = _Field(state, -1, ENTRY_COUNT);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    ScriptBudget::Hook(state, mask, count);
}

void BudgetHook(lua_State* thread, lua_Debug* event)
{
    const int ticks = lua_gethookcount(thread);
    if (event->event == LUA_HOOKCOUNT)
        ScriptBudget::Count(thread);
    _Serve(thread, event, ticks);
}

} // namespace ScriptHooks
} // namespace braxGame
