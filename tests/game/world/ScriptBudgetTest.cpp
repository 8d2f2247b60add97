#include "game/world/ScriptBudget.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWatch.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <string>

using namespace braxGame;

namespace {

// A trigger of its own script, owned by the manager (which closes its state).
Trigger& AddTrigger(ScriptManager& manager, const std::string& name, const std::string& script)
{
    Trigger trigger;
    trigger.CreateLuaState(name, script, TRIGGER_NAMED_EVENT, 1, braxVector(0, 0, 0, 1), 1.0f);
    manager.AddTrigger(trigger);
    return manager.Triggers().back();
}

// What the script leaves in "result" when it runs in a state of plain Lua, hooks and all.
std::string PlainLuaResult(const std::string& script)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string value = "failed";
    if (luaL_dostring(state, script.c_str()) == LUA_OK)
        value = ScriptGlobal(state, "result");
    lua_close(state);
    return value;
}

class ScriptBudgetTest : public ScriptFixture {};

} // namespace

TEST_F(ScriptBudgetTest, ScriptsCannotTakeTheCountAway)
{
    // Each tries to end, replace, restart or hide from the budget's hook, then loops for ever.
    const char* escapes[] = {
        "debug.sethook() while true do end",
        "debug.sethook(function() end, 'l') while true do end",
        "debug.sethook(function() end, '', 2^31 - 1) while true do end",
        "debug.sethook(coroutine.running(), function() end, '') while true do end",
        "coroutine.wrap(function() debug.sethook() while true do end end)()",
        "while true do debug.sethook() end",
        "while true do debug.gethook() debug.sethook(debug.gethook()) end",
        "debug.sethook(function() debug.sethook() end, '', 1) while true do end",
        "debug.sethook(function() while true do end end, '', 1) local x = 1",
        "local r = debug.getregistry() for k in pairs(r) do if type(k) ~= 'number' then r[k] = nil end end "
        "debug.sethook() while true do end",
    };
    for (const char* escape : escapes) {
        ScratchDir dir;
        ScriptManager manager;
        AddTrigger(manager, "loop", escape);
        AddTrigger(manager, "after", "result = 'ran'");
        manager.FireEvent(0, "loop", braxVector(0, 0, 0, 1));
        manager.FireEvent(0, "after", braxVector(0, 0, 0, 1));
        const std::string log = dir.Read("Log.txt");
        const std::string stop = "script of trigger \"loop\" stopped: it ran past 10000000 instructions\r\n";
        EXPECT_NE(log.find(stop), std::string::npos) << escape << "\n" << log;
        EXPECT_EQ(log.find("\r\n"), log.size() - 2) << escape << "\n" << log; // one line
        EXPECT_TRUE(manager.Triggers()[0].broken) << escape;
        EXPECT_EQ(lua_gettop(manager.Triggers()[0].luaState), 0) << escape;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran") << escape;
    }
}

TEST_F(ScriptBudgetTest, ScriptHooksRunBesideTheBudget)
{
    // Without an expected result, the script must end as it does in plain Lua.
    const struct { const char* script; const char* expected; } cases[] = {
        // line events with their lines
        {"local seen = {} debug.sethook(function(e, l) seen[#seen + 1] = e .. l end, 'l')\n"
         "local a = 1\nlocal b = 2\ndebug.sethook()\nresult = table.concat(seen, ' ')",
         nullptr},
        // calls, tail calls and returns
        {"local n = {} debug.sethook(function(e) n[e] = (n[e] or 0) + 1 end, 'cr')\n"
         "local function f() return 1 end local function g() return f() end f() g()\n"
         "debug.sethook() result = (n.call or 0) .. ' ' .. (n['tail call'] or 0) .. ' ' .. (n['return'] or 0)",
         nullptr},
        // what gethook answers, set and cleared
        {"local f = function() end debug.sethook(f, 'crl', 5) local g, m, c = debug.gethook()\n"
         "debug.sethook() local g2, m2, c2 = debug.gethook()\n"
         "result = tostring(g == f) .. ' ' .. m .. ' ' .. c .. ' ' .. tostring(g2) .. ' [' .. m2 .. '] ' .. c2",
         nullptr},
        // a hook on a coroutine only
        {"local co = coroutine.create(function() for i = 1, 3 do coroutine.yield(i) end end) local n = 0\n"
         "debug.sethook(co, function() n = n + 1 end, 'l') while coroutine.resume(co) do end\n"
         "result = n .. ' ' .. tostring(debug.gethook(co) ~= nil) .. ' ' .. tostring(debug.gethook())",
         nullptr},
        // a hook that clears itself, and one that raises an error
        {"local n = 0 debug.sethook(function() n = n + 1 debug.sethook() end, 'l')\nlocal a = 1\nlocal b = 2\n"
         "local ok, e = pcall(function() debug.sethook(function() debug.sethook() error('from the hook', 0) end, 'l')\n"
         "local x = 1\nend) result = n .. ' ' .. tostring(ok) .. ' ' .. e",
         nullptr},
        // counts below, at and past the budget's interval, and one that shares no factor with it,
        // each exact: a count of c comes once per c of the instructions a count of 1 counts (plain
        // Lua differs here: its hook's own instructions move the hooked thread's count)
        {"local function run(c) local n = 0 debug.sethook(function() n = n + 1 end, '', c)\n"
         "for i = 1, 20000 do end debug.sethook() return n end local all = run(1) local r = {all > 20000}\n"
         "for _, c in ipairs({7, 1000, 1500, 2999}) do r[#r + 1] = run(c) == all // c end\n"
         "for i, v in ipairs(r) do r[i] = tostring(v) end result = table.concat(r, ' ')",
         "true true true true true"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        ScriptManager manager;
        Trigger& trigger = AddTrigger(manager, "hooks", c.script);
        trigger.RunScript(-1);
        const std::string expected = c.expected ? c.expected : PlainLuaResult(c.script);
        EXPECT_EQ(ScriptGlobal(trigger.luaState, "result"), expected) << c.script;
        EXPECT_NE(expected, "nil") << c.script;
    }
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptBudgetTest, LongRunsAreNamedWhileTheyRunAndStopped)
{
    // Runs that spend their time inside library functions, where the count hardly moves.
    const struct { const char* script; const char* end; } cases[] = {
        {"while true do local s = string.rep('x', 1e7) end", "not enough memory"},
        {"while true do pcall(string.rep, 'x', 1e7) end", "stopped: it ran for too long\r\n"},
        {"local s = string.rep('a', 45) s:find('.-.-.-.-.-.-b') while true do end", "stopped: it ran for too long\r\n"},
    };
    ScriptBudget::Watch().SetPatience(std::chrono::milliseconds(100));
    for (const auto& c : cases) {
        ScratchDir dir;
        ScriptManager manager;
        AddTrigger(manager, "slow", c.script);
        AddTrigger(manager, "after", "result = #string.rep('y', 1000)");
        manager.FireEvent(0, "slow", braxVector(0, 0, 0, 1));
        manager.FireEvent(0, "after", braxVector(0, 0, 0, 1));
        const std::string log = dir.Read("Log.txt");
        const std::string named = "Windows Time! script of trigger \"slow\" is still running after 0.1 seconds\r\n";
        EXPECT_EQ(log.substr(0, named.size()), named) << c.script << "\n" << log;
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), named.size()) << c.script << "\n" << log;
        EXPECT_NE(log.find(c.end, named.size()), std::string::npos) << c.script << "\n" << log;
        EXPECT_EQ(log.find("\r\n", named.size()), log.size() - 2) << c.script << "\n" << log; // two lines
        EXPECT_TRUE(manager.Triggers()[0].broken) << c.script;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "1000") << c.script;
    }
}

TEST_F(ScriptBudgetTest, MemoryPastTheLimitIsRefusedDuringARun)
{
    // What the log says of a refusal (null: none); Lua's bare memory error is told its trigger.
    const struct { const char* script; const char* refusal; } cases[] = {
        {"s = string.rep('x', 2e7)", nullptr},
        {"s = string.rep('x', 5e7)", "not enough memory (script of trigger \"big\")"},
        {"t = {} for i = 1, 20 do t[i] = string.rep('x', 5e6) .. i end", "not enough memory for buffer allocation"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScriptManager manager;
        Trigger& trigger = AddTrigger(manager, "big", c.script);
        trigger.RunScript(-1);
        const std::string log = dir.Read("Log.txt");
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), c.refusal ? 0 : std::string::npos) << c.script;
        if (c.refusal)
            EXPECT_NE(log.find(c.refusal), std::string::npos) << c.script << "\n" << log;
        EXPECT_FALSE(trigger.broken) << c.script;
        EXPECT_EQ(lua_gettop(trigger.luaState), 0) << c.script;
    }
}
