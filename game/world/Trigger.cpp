#include "game/world/Trigger.h"
#include "engine/Log.h"
#include "game/world/ActorManager.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptFunctions.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdio>
#include <cstring>

namespace braxGame {

namespace {

// Logs the error object on top of the stack and removes it, so a trigger that fails on every run
// does not grow its stack. A number is written as Lua writes it, but here: lua_tostring would
// make a string outside any protected call, and the garbage collector step that may come with it
// could run a failing __gc, which Lua can then only end in a panic. Other values that are not text
// (error(), error({})) are named by their type. The suffix follows the message, which is returned.
std::string _LogError(lua_State* state, const char* prefix, const std::string& suffix = std::string())
{
    std::string message;
    if (lua_type(state, -1) == LUA_TSTRING) {
        message = lua_tostring(state, -1);
    } else if (lua_isinteger(state, -1)) {
        message = std::to_string(static_cast<long long>(lua_tointeger(state, -1)));
    } else if (lua_type(state, -1) == LUA_TNUMBER) {
        char text[64];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, static_cast<LUAI_UACNUMBER>(lua_tonumber(state, -1)));
        message = text;
        if (message.find_first_not_of("-0123456789") == std::string::npos)
            message += ".0"; // a float that looks like an integer, as tostring(3.0) gives 3.0
    } else {
        message = std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
    }
    Log(prefix + message + suffix);
    lua_pop(state, 1);
    return message;
}

// The player's index in the actor list of the script world's actor manager, -1 when there is none.
lua_Number _PlayerActorId()
{
    return scriptWorld.actorManager ? scriptWorld.actorManager->playerIndex : -1.0;
}

// A run, called protected with CurrentActorId and PlayerActorId as its arguments: the script may
// have given its globals metamethods, which then run counted and may fail like the script itself.
int _Run(lua_State* state)
{
    lua_settop(state, 2);
    lua_pushvalue(state, 1);
    lua_setglobal(state, "CurrentActorId");
    lua_pushvalue(state, 2);
    lua_setglobal(state, "PlayerActorId");
    lua_getglobal(state, "run_script");
    lua_call(state, 0, 0);
    return 0;
}

} // namespace

void Trigger::CreateLuaState(const std::string& triggerName, const std::string& script, int32_t triggerKind,
                             uint8_t repeatByte, braxVector triggerPosition, float triggerSize)
{
    // A script that can't be run leaves the trigger its name, kind and place (an entry point still
    // places the player), but it never fires.
    if (!script.empty() && !_Compile(triggerName, script))
        broken = true;

    name = triggerName;
    fired = false;
    repeat = static_cast<int8_t>(repeatByte) > 0 || triggerKind == TRIGGER_EVERY_UPDATE;
    size = triggerSize;
    position = triggerPosition;
    kind = triggerKind;
    boxMin = braxVector(position.x - size, position.y, position.z - size, 1);
    boxMax = braxVector(position.x + size, position.y, position.z + size, 1);
}

bool Trigger::_Compile(const std::string& triggerName, const std::string& script)
{
    luaState = ScriptBudget::NewState(triggerName);
    if (!luaState) {
        Log("Lua Compile Error: not enough memory");
        return false;
    }

    // The script functions: DebugLog, then the actor, level, global value, weapon and prop groups.
    lua_pushcfunction(luaState, Lua_DebugLog);
    lua_setglobal(luaState, "DebugLog");
    RegisterLuaActorFunctions(luaState);
    RegisterLuaLevelFunctions(luaState);
    RegisterLuaGlobalValueFunctions(luaState);
    RegisterLuaWeaponFunctions(luaState);
    RegisterLuaPropFunctions(luaState);

    // The chunk is named by its own text, so error messages quote the script's first line. Source
    // text only: Lua does not check a precompiled chunk, and a crafted one crashes the game.
    const char* text = script.c_str();
    if (luaL_loadbufferx(luaState, text, std::strlen(text), text, "t") != LUA_OK) {
        _LogError(luaState, "Lua Compile Error: ");
        ScriptBudget::Close(luaState);
        luaState = nullptr;
        return false;
    }
    lua_setglobal(luaState, "run_script");
    return true;
}

void Trigger::RunScript(int32_t actorIndex)
{
    fired = true;
    if (!luaState)
        return;

    ScriptBudget::Start(luaState);
    // A light C function and numbers: nothing is allocated outside the protected call. Scripts
    // receive every number as a float, indices included.
    lua_pushcfunction(luaState, _Run);
    lua_pushnumber(luaState, static_cast<lua_Number>(actorIndex));
    lua_pushnumber(luaState, _PlayerActorId());
    const int status = lua_pcall(luaState, 2, 0, 0);
    ScriptBudget::Finish(luaState);
    // Lua's memory error tells no place in the script: the trigger is named instead.
    const std::string place = status == LUA_ERRMEM ? " (script of trigger \"" + name + "\")" : "";
    std::string error;
    if (status != LUA_OK)
        error = _LogError(luaState, "Lua Runtime Error: ", place);
    if (!ScriptBudget::Spent(luaState))
        return;
    // A stopped run is logged also when its stop never came back here (it ended a coroutine the
    // script resumed, or another error followed it), and switched off: it would spend the whole
    // budget, or freeze the game, again on every run.
    const std::string stop = ScriptBudget::StopMessage(luaState);
    if (error.find(stop) == std::string::npos)
        Log("Lua Runtime Error: " + stop);
    broken = true;
}

} // namespace braxGame
