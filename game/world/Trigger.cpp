#include "game/world/Trigger.h"
#include "engine/Log.h"
#include "game/world/ActorManager.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptFunctions.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstring>

namespace braxGame {

namespace {

// Logs the error object on top of the stack and removes it, so a trigger that fails on every run
// does not grow its stack. An error raised with a value that is not text (error(), error({})) is
// named by its type.
void _LogError(lua_State* state, const char* prefix)
{
    const char* message = lua_tostring(state, -1);
    if (message)
        Log(std::string(prefix) + message);
    else
        Log(std::string(prefix) + "(error object is a " + luaL_typename(state, -1) + " value)");
    lua_pop(state, 1);
}

// The player's index in the actor list of the script world's actor manager, -1 when there is none.
lua_Number _PlayerActorId()
{
    return scriptWorld.actorManager ? scriptWorld.actorManager->playerIndex : -1.0;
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
    luaState = luaL_newstate();
    if (!luaState) {
        Log("Lua Compile Error: not enough memory");
        return false;
    }
    luaL_openlibs(luaState);

    // The script functions: DebugLog, then the actor, level, global value, weapon and prop groups.
    lua_pushcfunction(luaState, Lua_DebugLog);
    lua_setglobal(luaState, "DebugLog");
    RegisterLuaActorFunctions(luaState);
    RegisterLuaLevelFunctions(luaState);
    RegisterLuaGlobalValueFunctions(luaState);
    RegisterLuaWeaponFunctions(luaState);
    RegisterLuaPropFunctions(luaState);
    ScriptBudget::Attach(luaState, triggerName);

    // The chunk is named by its own text, so error messages quote the script's first line.
    const char* text = script.c_str();
    if (luaL_loadbufferx(luaState, text, std::strlen(text), text, nullptr) != LUA_OK) {
        _LogError(luaState, "Lua Compile Error: ");
        lua_close(luaState);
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

    // Scripts receive every number as a float, indices included.
    lua_pushnumber(luaState, static_cast<lua_Number>(actorIndex));
    lua_setglobal(luaState, "CurrentActorId");
    lua_pushnumber(luaState, _PlayerActorId());
    lua_setglobal(luaState, "PlayerActorId");

    lua_getglobal(luaState, "run_script");
    ScriptBudget::Start(luaState);
    if (lua_pcall(luaState, 0, 0, 0) == LUA_OK)
        return;
    _LogError(luaState, "Lua Runtime Error: ");
    // It would spend the whole budget again on every run.
    if (ScriptBudget::Spent(luaState))
        broken = true;
}

} // namespace braxGame
