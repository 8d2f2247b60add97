#include "game/world/ScriptFunctions.h"
#include "engine/Log.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <string>

namespace braxGame {

namespace {

// Lua raises its errors with a long jump, which skips C++ destructors: every argument is read
// (and may be refused) before the first std::string of a call exists. Texts are taken up to their
// first NUL, as everywhere else in the program.

void _QueueCommand(const char* command, const char* argument)
{
    if (scriptWorld.scriptManager)
        scriptWorld.scriptManager->PushCommand(command, argument);
}

int Lua_OpenLevel(lua_State* state)
{
    _QueueCommand("OpenLevel", luaL_checkstring(state, 1));
    return 0;
}

int Lua_Cutscene(lua_State* state)
{
    _QueueCommand("Cutscene", luaL_checkstring(state, 1));
    return 0;
}

int Lua_SetMusic(lua_State* state)
{
    _QueueCommand("SetMusic", luaL_checkstring(state, 1));
    return 0;
}

int Lua_DisplayMessage(lua_State* state)
{
    _QueueCommand("DisplayMessage", luaL_checkstring(state, 1));
    return 0;
}

int Lua_SaveGame(lua_State* state)
{
    _QueueCommand("SaveGame", "");
    return 0;
}

int Lua_SetGlobalValue(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const char* value = luaL_checkstring(state, 2);
    if (scriptWorld.scriptManager)
        scriptWorld.scriptManager->SetGlobalValue(name, value);
    return 0;
}

int Lua_GetGlobalValue(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    if (!scriptWorld.scriptManager) {
        lua_pushstring(state, "");
        return 1;
    }
    const std::string value = scriptWorld.scriptManager->GetGlobalValue(name);
    lua_pushstring(state, value.c_str());
    return 1;
}

void _Register(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setglobal(state, name);
}

} // namespace

int Lua_DebugLog(lua_State* state)
{
    const char* text = luaL_checkstring(state, 1);
    Log(text);
    return 1;
}

void RegisterLuaLevelFunctions(lua_State* state)
{
    _Register(state, "OpenLevel", Lua_OpenLevel);
    _Register(state, "Cutscene", Lua_Cutscene);
    _Register(state, "SetMusic", Lua_SetMusic);
    _Register(state, "DisplayMessage", Lua_DisplayMessage);
    _Register(state, "SaveGame", Lua_SaveGame);
}

void RegisterLuaGlobalValueFunctions(lua_State* state)
{
    _Register(state, "SetGlobalValue", Lua_SetGlobalValue);
    _Register(state, "GetGlobalValue", Lua_GetGlobalValue);
}

} // namespace braxGame
