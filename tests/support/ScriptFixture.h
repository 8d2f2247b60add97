#pragma once
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptWatch.h"
#include "game/world/ScriptWorld.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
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
