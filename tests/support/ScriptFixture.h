#pragma once
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWatch.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <chrono>
#include <string>

// A script global of the state as text ("nil" when unset); leaves the stack as it was.
inline std::string ScriptGlobal(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    const char* text = lua_tostring(state, -1);
    const std::string value = text ? text : "nil";
    lua_pop(state, 1);
    return value;
}

// A trigger of its own script, owned by the manager (which closes its state).
inline braxGame::Trigger& AddTrigger(braxGame::ScriptManager& manager, const std::string& name,
                                    const std::string& script)
{
    braxGame::Trigger trigger;
    trigger.CreateLuaState(name, script, braxGame::TRIGGER_NAMED_EVENT, 1, braxGame::braxVector(0, 0, 0, 1),
                           1.0f);
    manager.AddTrigger(trigger);
    return manager.Triggers().back();
}

// What the script leaves in "result" when it runs in a state of plain Lua, hooks and all.
inline std::string PlainLuaResult(const std::string& script)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string value = "failed";
    if (luaL_dostring(state, script.c_str()) == LUA_OK)
        value = ScriptGlobal(state, "result");
    lua_close(state);
    return value;
}

// Fires the named event trigger of the script, then a trigger "after" of its own script, and
// returns the log. Both stay in the manager.
inline std::string FireThenAnother(braxGame::ScriptManager& manager, const char* name, const std::string& script,
                                   const char* after = "result = 'ran'")
{
    ScratchDir dir;
    AddTrigger(manager, name, script);
    AddTrigger(manager, "after", after);
    manager.FireEvent(0, name, braxGame::braxVector(0, 0, 0, 1));
    manager.FireEvent(0, "after", braxGame::braxVector(0, 0, 0, 1));
    return dir.Read("Log.txt");
}

// Runs the script as a trigger and checks what it leaves in "result": the expected text, or
// without one, what it leaves in plain Lua.
inline void ExpectResult(const char* script, const char* expected)
{
    braxGame::ScriptManager manager;
    braxGame::Trigger& trigger = AddTrigger(manager, "result", script);
    trigger.RunScript(-1);
    const std::string wanted = expected ? expected : PlainLuaResult(script);
    EXPECT_EQ(ScriptGlobal(trigger.luaState, "result"), wanted) << script;
    EXPECT_NE(wanted, "nil") << script;
}

// A fresh script world for each test, and a watch patient enough that runs under the sanitizers,
// many times slower, meet their instruction budget first: only the watch's own tests rely on it.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        braxGame::scriptWorld = braxGame::ScriptWorld();
        braxGame::ScriptBudget::Watch().SetPatience(std::chrono::minutes(10));
    }
    void TearDown() override
    {
        braxGame::scriptWorld = braxGame::ScriptWorld();
        braxGame::ScriptBudget::Watch().SetPatience(braxGame::ScriptBudget::PATIENCE);
        braxGame::ScriptBudget::Watch().SetGrace(braxGame::ScriptBudget::GRACE);
    }
};
