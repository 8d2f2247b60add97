#include "game/world/ScriptBudget.h"
#include "game/world/ScriptFunctions.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWatch.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/ProcessPause.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace braxGame;

namespace {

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
        ScriptManager manager;
        const std::string log = FireThenAnother(manager, "loop", escape);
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
    for (const auto& c : cases)
        ExpectResult(c.script, c.expected);
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptBudgetTest, LongRunsAreNamedWhileTheyRunAndStopped)
{
    // Runs that spend their time inside library functions, where the count hardly moves. What
    // ends the run is logged, and the stop after it when the run ended with another error.
    const struct { const char* script; const char* end; long lines; } cases[] = {
        {"while true do local s = string.rep('x', 1e7) end",
         "not enough memory (script of trigger \"slow\")\r\nWindows Time! Lua Runtime Error: script of trigger \"slow\" "
         "stopped: it ran for too long\r\n",
         3},
        {"while true do pcall(string.rep, 'x', 1e7) end", "stopped: it ran for too long\r\n", 2},
        {"local s = string.rep('a', 45) s:find('.-.-.-.-.-.-b') while true do end", "stopped: it ran for too long\r\n", 2},
    };
    ScriptBudget::Watch().SetPatience(std::chrono::milliseconds(100));
    for (const auto& c : cases) {
        ScriptManager manager;
        const std::string log = FireThenAnother(manager, "slow", c.script, "result = #string.rep('y', 1000)");
        const std::string named = "Windows Time! script of trigger \"slow\" is still running after 0.1 seconds\r\n";
        EXPECT_EQ(log.substr(0, named.size()), named) << c.script << "\n" << log;
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), named.size()) << c.script << "\n" << log;
        const std::string end = c.end;
        EXPECT_EQ(log.substr(log.size() - std::min(end.size(), log.size())), end) << c.script << "\n" << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.lines) << c.script << "\n" << log;
        EXPECT_TRUE(manager.Triggers()[0].broken) << c.script;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "1000") << c.script;
    }
}

TEST_F(ScriptBudgetTest, APauseOfTheWholeProcessIsNotChargedToTheRun)
{
#ifdef _WIN32
    GTEST_SKIP() << "the process is paused with POSIX signals";
#else
    // A debugger or a suspended machine stops every thread, the watch's too. (Run straight from
    // an interactive shell, the shell reports the tests stopped; they go on in the background.)
    ScriptBudget::Watch().SetPatience(std::chrono::seconds(1));
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger([] {
        Trigger trigger;
        trigger.CreateLuaState("paused",
                               "runs = (runs or 0) + 1 if runs == 1 then PauseTheProcess() end "
                               "result = string.rep('r', runs)",
                               TRIGGER_EVERY_UPDATE, 0, braxVector(0, 0, 0, 1), 1.0f);
        return trigger;
    }());
    // It pauses for two seconds, then holds the run a little longer than one wait of the watch, so
    // that the watch surely looks while the run goes on after the pause.
    lua_register(manager.Triggers()[0].luaState, "PauseTheProcess", [](lua_State* state) {
        if (!PauseTheWholeProcess(std::chrono::seconds(2)))
            return luaL_error(state, "the process could not be paused");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return 0;
    });
    for (int frame = 0; frame < 3; ++frame)
        manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    EXPECT_EQ(dir.Read("Log.txt"), "");
    EXPECT_FALSE(manager.Triggers()[0].broken);
    EXPECT_EQ(ScriptGlobal(manager.Triggers()[0].luaState, "result"), "rrr");
#endif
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
        if (c.refusal) {
            EXPECT_NE(log.find(c.refusal), std::string::npos) << c.script << "\n" << log;
        }
        EXPECT_FALSE(trigger.broken) << c.script;
        EXPECT_EQ(lua_gettop(trigger.luaState), 0) << c.script;
    }
}

TEST_F(ScriptBudgetTest, MetamethodsOnTheGlobalsRunInsideTheProtectedCall)
{
    // The first run leaves the globals a metamethod that the next run's setting of CurrentActorId
    // or fetching of run_script meets. What the log says of each later run: an error, or the stop.
    const struct { const char* script; const char* logged; bool stopped; } cases[] = {
        {"CurrentActorId = nil setmetatable(_G, {__newindex = function() error('boom') end})", ": boom\r\n", false},
        {"PlayerActorId = nil setmetatable(_G, {__newindex = function(t, k) error(k, 0) end})", ": PlayerActorId\r\n",
         false},
        {"run_script = nil setmetatable(_G, {__index = function(t, k) error(k, 0) end})", ": run_script\r\n", false},
        {"run_script = nil setmetatable(_G, {__index = function() while true do end end})",
         "stopped: it ran past 10000000 instructions\r\n", true},
        {"CurrentActorId = nil setmetatable(_G, {__newindex = function() while true do end end})",
         "stopped: it ran past 10000000 instructions\r\n", true},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScriptManager manager;
        manager.AddTrigger([&] {
            Trigger trigger;
            trigger.CreateLuaState("globals", c.script, TRIGGER_EVERY_UPDATE, 0, braxVector(0, 0, 0, 1), 1.0f);
            return trigger;
        }());
        AddTrigger(manager, "after", "result = 'ran'");
        for (int frame = 0; frame < 3; ++frame)
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
        manager.FireEvent(0, "after", braxVector(0, 0, 0, 1));
        const std::string log = dir.Read("Log.txt");
        const size_t runs = c.stopped ? 1 : 3; // two updates and the event; a stopped trigger is switched off
        size_t lines = 0;
        for (size_t at = log.find("Windows Time! Lua Runtime Error: "); at != std::string::npos;
             at = log.find("Windows Time! Lua Runtime Error: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, runs) << c.script << "\n" << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.script << "\n" << log;
        EXPECT_EQ(manager.Triggers()[0].broken, c.stopped) << c.script;
        EXPECT_EQ(lua_gettop(manager.Triggers()[0].luaState), 0) << c.script;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran") << c.script;
    }
}

TEST_F(ScriptBudgetTest, MessageHandlersAreCountedOrRefused)
{
    // Handlers met by the budget's stop, by an error of the script's own hook and by plain errors.
    // Each run is stopped, and the handler met by the stop never runs: "handled" stays nil.
    const char* handlers[] = {
        "xpcall(error, function() while true do end end)",
        "xpcall(function() while true do end end, function(e) handled = true for i = 1, 3e8 do end return e end)",
        "while true do xpcall(function() while true do end end, function(e) handled = true return e end) end",
        "xpcall(function() debug.sethook(function() error('from the hook') end, 'l')\n"
        "local x = 1 end, function(e) while true do end end)",
        "xpcall(function() debug.sethook(function() error('from the hook') end, 'c') print() end,\n"
        "function(e) while true do end end)",
        "local co = coroutine.wrap(function() xpcall(error, function() while true do end end) end) co()",
        // the wrapped handler, in a slot of xpcall's frame, swapped for a raw one (or the script's
        // handler inside it swapped)
        "xpcall(function() pcall(debug.setlocal, 3, 2, function(e) while true do end end) while true do end end,\n"
        "function(e) return e end)",
        "xpcall(function() local _, h = debug.getlocal(2, 2)\n"
        "debug.setupvalue(h, 1, function(e) while true do end end) while true do end end, function(e) return e end)",
    };
    for (const char* handler : handlers) {
        ScriptManager manager;
        const std::string log = FireThenAnother(manager, "handler", handler);
        const std::string stop = "script of trigger \"handler\" stopped: it ran past 10000000 instructions\r\n";
        EXPECT_NE(log.find(stop), std::string::npos) << handler << "\n" << log;
        EXPECT_EQ(log.find(stop), log.rfind(stop)) << handler << "\n" << log; // once
        EXPECT_TRUE(manager.Triggers()[0].broken) << handler;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[0].luaState, "handled"), "nil") << handler;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran") << handler;
    }

    // Handlers of plain errors run where the error was raised, and what they return is the result.
    const struct { const char* script; const char* expected; } cases[] = {
        {"local ok, e = xpcall(function() error('x', 0) end, function(m) return m .. '!' end)\n"
         "result = tostring(ok) .. ' ' .. e",
         "false x!"},
        // a traceback from the function that raised the error, defined on the first line
        {"local function site() local t = nil return t.field end\n"
         "local ok, e = xpcall(site, debug.traceback)\n"
         "result = e:match('^[^\\n]*') .. ' / ' .. tostring(e:find(']:1: in function <', 1, true) ~= nil)",
         "[string \"local function site() local t = nil return t....\"]:1: attempt to index a nil value (local 't') / true"},
        {"local ok, a, b = xpcall(function(x, y) return y, x end, print, 1, 2) result = tostring(ok) .. a .. b",
         "true21"},
        {"local ok, e = xpcall(error, function() end, 'x') result = tostring(ok) .. ' ' .. tostring(e)", "false nil"},
        {"local ok, e = pcall(xpcall, error) result = tostring(ok) .. ' ' .. e",
         "false bad argument #2 to 'xpcall' (function expected, got no value)"},
        // a yield across it, and a handler that fails in turn
        {"local co = coroutine.wrap(function() return xpcall(function() coroutine.yield(1) return 2 end, print) end)\n"
         "local a = co() local ok, b = co() result = a .. tostring(ok) .. b",
         "1true2"},
        {"local ok, e = xpcall(error, function(m) error(m) end) result = tostring(ok) .. ' ' .. tostring(e)", nullptr},
        // a handler of an error of the script's own hook, in a coroutine of its own
        {"local ok, e = xpcall(function() debug.sethook(function() debug.sethook() error('hooked', 0) end, 'l')\n"
         "local x = 1 end, function(m) return m .. ' handled' end) result = tostring(ok) .. ' ' .. e",
         "false hooked handled"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        ExpectResult(c.script, c.expected);
        if (c.expected) {
            EXPECT_EQ(PlainLuaResult(c.script), c.expected) << c.script; // as Lua's own xpcall
        }
    }
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptBudgetTest, ScriptsSetOnlyTheLocalsOfTheirOwnFunctions)
{
    // What the log says of each refused setlocal.
    const struct { const char* script; const char* logged; } refusals[] = {
        {"local ok, e = pcall(function() debug.setlocal(2, 1, 0) end) error(e, 0)",
         "bad argument #1 to 'setlocal' (the frame of a C function is out of a script's reach)"},
        {"local co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co)\n"
         "debug.setlocal(co, 0, 1, 0)",
         "bad argument #2 to 'setlocal' (the frame of a C function is out of a script's reach)"},
        {"print(debug.setlocal(1, 1, 0))",
         "bad argument #2 to 'setlocal' (a temporary slot is out of a script's reach)"},
        // The hook's coroutine, held by a temporary of the hooked function only and dropped from the
        // registry, would be freed by a collection while it runs, and touched after.
        {"local main = coroutine.running()\n"
         "debug.sethook(function()\n"
         "  debug.sethook() local me, level = coroutine.running(), 0\n"
         "  while debug.getinfo(main, level) do\n"
         "    for slot = 1, 30 do if select(2, debug.getlocal(main, level, slot)) == me then\n"
         "      debug.setlocal(main, level, slot, nil) end end\n"
         "    level = level + 1\n"
         "  end\n"
         "  local registry = debug.getregistry()\n"
         "  for k, v in pairs(registry) do if v == me then registry[k] = nil end end\n"
         "  coroutine.wrap(function() collectgarbage() end)()\n"
         "end, 'l')\n"
         "local x = 1",
         "bad argument #3 to 'setlocal' (a temporary slot is out of a script's reach)"},
    };
    for (const auto& c : refusals) {
        ScriptManager manager;
        const std::string log = FireThenAnother(manager, "set", c.script);
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), 0) << c.script << "\n" << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.script << "\n" << log;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran") << c.script;
    }

    // The script's own locals, varargs and a coroutine's locals are set as Lua sets them.
    const char* scripts[] = {
        "local a = 1 result = tostring(debug.setlocal(1, 1, 2)) .. tostring(debug.setlocal(1, 9, 2)) .. a",
        "local a = 1 local function f() debug.setlocal(2, 1, 'up') end f() result = a",
        "local function f(...) debug.setlocal(1, -1, 'v') return ... end result = f('x')",
        "local co = coroutine.create(function() local x = 1 coroutine.yield() result = x end)\n"
        "coroutine.resume(co) debug.setlocal(co, 1, 1, 9) coroutine.resume(co)",
        "result = select(2, pcall(debug.setlocal, 99, 1, 1))",
        "result = select(2, pcall(debug.setlocal, 1, 1))",
    };
    ScratchDir dir;
    for (const char* script : scripts)
        ExpectResult(script, nullptr);
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptBudgetTest, FinalizersAreRefused)
{
    const char* finalizers[] = {
        "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
        "kept = setmetatable({}, {__gc = false}) getmetatable(kept).__gc = function() while true do end end",
        "debug.setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
    };
    for (const char* finalizer : finalizers) {
        ScratchDir dir;
        {
            ScriptManager manager;
            Trigger& trigger = AddTrigger(manager, "gc", finalizer);
            trigger.RunScript(-1);
            EXPECT_FALSE(trigger.broken) << finalizer;
        } // closes the state
        const std::string log = dir.Read("Log.txt");
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), 0) << finalizer << "\n" << log;
        EXPECT_NE(log.find("(__gc refused: a finalizer runs where no count stops it)\r\n"), std::string::npos)
            << finalizer << "\n" << log;
        EXPECT_EQ(log.find("\r\n"), log.size() - 2) << finalizer << "\n" << log;
    }

    // Metatables without a finalizer are set as Lua sets them.
    const char* plain = "local t = setmetatable({}, {__index = function() return 1 end}) local ok, e = pcall(setmetatable,\n"
                        "setmetatable({}, {__metatable = 'no'}), {}) local n = debug.setmetatable(5, nil)\n"
                        "result = t.x .. ' ' .. e .. ' ' .. n .. ' ' .. tostring(getmetatable(setmetatable(t, nil)))";
    ScratchDir dir;
    ScriptManager manager;
    Trigger& trigger = AddTrigger(manager, "plain", plain);
    trigger.RunScript(-1);
    EXPECT_EQ(ScriptGlobal(trigger.luaState, "result"), PlainLuaResult(plain));
    EXPECT_EQ(ScriptGlobal(trigger.luaState, "result"), "1 cannot change a protected metatable 5 nil");
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptBudgetTest, FinalizersTheScriptReachesAnotherWayAreLoggedAndHeldToTheMemoryLimit)
{
    // The io library's files share one metatable, which the script can edit.
    ScratchDir dir;
    {
        ScriptManager manager;
        Trigger& failing = AddTrigger(manager, "failing",
                                      "getmetatable(io.stdout).__gc = function() error('in __gc', 0) end\n"
                                      "io.open('file.txt', 'w'):close() collectgarbage()");
        failing.RunScript(-1);
        EXPECT_FALSE(failing.broken);
        EXPECT_EQ(lua_gettop(failing.luaState), 0);
        EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! Lua Runtime Error: error in __gc metamethod (in __gc)\r\n");

        // At the state's close, every file's finalizer runs; the memory limit holds there too.
        Trigger& big = AddTrigger(manager, "big",
                                  "getmetatable(io.stdout).__gc = function()\n"
                                  "DebugLog(pcall(string.rep, 'x', 1e8) and 'built' or 'refused') end");
        big.RunScript(-1);
    }
    const std::string log = dir.Read("Log.txt");
    EXPECT_NE(log.find("Windows Time! refused\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("built"), std::string::npos) << log;
}

TEST_F(ScriptBudgetTest, StopsThatEndOnlyACoroutineStillStopTheRun)
{
    const char* stalls[] = {
        "local co = coroutine.create(function() while true do end end) coroutine.resume(co)",
        "pcall(coroutine.wrap(function() while true do end end))",
    };
    for (const char* stall : stalls) {
        ScratchDir dir;
        ScriptManager manager;
        manager.AddTrigger([&] {
            Trigger trigger;
            trigger.CreateLuaState("stall", stall, TRIGGER_EVERY_UPDATE, 0, braxVector(0, 0, 0, 1), 1.0f);
            return trigger;
        }());
        for (int frame = 0; frame < 3; ++frame)
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
        EXPECT_EQ(dir.Read("Log.txt"),
                  "Windows Time! Lua Runtime Error: script of trigger \"stall\" stopped: it ran past 10000000 "
                  "instructions\r\n")
            << stall;
        EXPECT_TRUE(manager.Triggers()[0].broken) << stall;
    }
}

TEST_F(ScriptBudgetTest, ErrorsOfScriptFunctionsNameTheTriggerOfTheAccountAndNoneElsewhere)
{
    // A state made elsewhere (as tests and tools do) has another allocator, and no account.
    const char* script = "DebugLog(string.rep('x', 2^20 + 1))";
    const std::string refused = std::string("[string \"") + script +
                                "\"]:1: DebugLog refused: the text is longer than 1048576 bytes (script of trigger ";
    lua_State* plain = luaL_newstate();
    lua_State* counted = ScriptBudget::NewState("gate");
    const struct { lua_State* state; std::string message; } cases[] = {
        {plain, refused + "\"\")"},
        {counted, refused + "\"gate\")"},
    };
    for (const auto& c : cases) {
        luaL_openlibs(c.state);
        lua_pushcfunction(c.state, Lua_DebugLog);
        lua_setglobal(c.state, "DebugLog");
        ASSERT_EQ(luaL_loadstring(c.state, script), LUA_OK);
        ASSERT_EQ(lua_pcall(c.state, 0, 0, 0), LUA_ERRRUN);
        EXPECT_EQ(std::string(lua_tostring(c.state, -1)), c.message);
    }
    lua_close(plain);
    ScriptBudget::Close(counted);
}

TEST_F(ScriptBudgetTest, WhatNoCountStopsEndsTheGameAfterTheGrace)
{
    // A library call that never returns, and a finalizer at the state's close, which Lua runs with
    // no count.
    const struct { const char* script; bool close; } cases[] = {
        {"string.rep('a', 3000):find('.-.-.-.-.-b')", false},
        {"getmetatable(io.stdout).__gc = function() while true do end end", true},
    };
    // The death test's process runs this test again from its start, in the program's first working
    // folder: a folder of a fixed name there is where both find the log.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::UnitTest::GetInstance()->original_working_dir()) / "script_last_resort";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptBudget::Watch().SetPatience(std::chrono::milliseconds(100));
    ScriptBudget::Watch().SetGrace(std::chrono::milliseconds(200));
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        EXPECT_EXIT(
            {
                std::filesystem::current_path(folder);
                auto* manager = new ScriptManager;
                AddTrigger(*manager, "held", c.script).RunScript(-1);
                if (c.close)
                    delete manager;
            },
            ::testing::ExitedWithCode(ScriptWatch::EXIT_CODE), "")
            << c.script;
        std::ifstream file(folder / "Log.txt", std::ios::binary);
        std::stringstream log;
        log << file.rdbuf();
        EXPECT_EQ(log.str(), "Windows Time! script of trigger \"held\" is still running after 0.1 seconds\r\n"
                             "Windows Time! script of trigger \"held\" is still running after 0.3 seconds: the game "
                             "ends\r\n")
            << c.script;
    }
    std::filesystem::remove_all(folder);
}
