#include "game/world/GameProgress.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWatch.h"
#include "game/world/ScriptWorld.h"
#include "game/world/Trigger.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

Trigger MakeTrigger(const std::string& name, const std::string& script, int kind, uint8_t repeat = 0,
                    braxVector position = braxVector(0, 0, 0, 1), float size = 1.0f)
{
    Trigger trigger;
    trigger.CreateLuaState(name, script, kind, repeat, position, size);
    return trigger;
}

std::string Global(const Trigger& trigger, const char* name)
{
    return ScriptGlobal(trigger.luaState, name);
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

const char* countRuns = "runs = (runs or 0) + 1";

// What the script functions refuse past the text limit, as the log's line ends.
std::string Refusal(const std::string& function, const std::string& what)
{
    return "]:1: " + function + " refused: " + what + " " + std::to_string(SCRIPT_TEXT_LIMIT) +
           " bytes (script of trigger \"flood\")\r\n";
}

// Pops every queued command: the bytes of their names and arguments together.
size_t PopAll(ScriptManager& manager)
{
    size_t bytes = 0;
    for (ScriptCommand c = manager.PopCommand(); !c.command.empty(); c = manager.PopCommand())
        bytes += c.command.size() + c.argument.size();
    return bytes;
}

// A weapons object whose effects find no memory for their copies.
class FailingWeapons : public FakeWeapons {
public:
    explicit FailingWeapons(bool tooLong) : tooLong(tooLong) {}
    void CreateExplosion(braxVector, int, int, int) override { _Fail(); }
    void CreateProjectile(int, int, braxVector, braxVector, int) override { _Fail(); }

private:
    void _Fail()
    {
        if (tooLong)
            throw std::length_error("basic_string::_M_create");
        throw std::bad_alloc();
    }
    bool tooLong;
};

class ScriptManagerTest : public ScriptFixture {};

} // namespace

TEST_F(ScriptManagerTest, AreaTriggersFireOnEntryAndEveryUpdateTriggersAlways)
{
    // The square around (10, 10) spans 9..11 in x and z; the camera's height does not matter.
    const braxVector path[] = {
        braxVector(5, 0, 5, 1),   // outside
        braxVector(10, 50, 10, 1), // inside, far above
        braxVector(11, 0, 9, 1),  // on the corner, still inside
        braxVector(12, 0, 10, 1), // outside again
        braxVector(9, 0, 10, 1),  // back in
    };
    const struct { int kind; uint8_t repeat; std::vector<std::string> runs; } cases[] = {
        {TRIGGER_AREA, 0, {"nil", "1", "1", "1", "1"}},
        {TRIGGER_AREA, 1, {"nil", "1", "1", "1", "2"}},
        {TRIGGER_AREA, 0x80, {"nil", "1", "1", "1", "1"}}, // a negative repeat byte does not repeat
        {TRIGGER_ENTRY_POINT, 1, {"nil", "1", "1", "1", "2"}},
        {TRIGGER_EVERY_UPDATE, 0, {"1", "2", "3", "4", "5"}},
        {TRIGGER_NAMED_EVENT, 1, {"nil", "nil", "nil", "nil", "nil"}},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        ScriptManager manager;
        manager.AddTrigger(MakeTrigger("t", countRuns, c.kind, c.repeat, braxVector(10, 0, 10, 1), 1.0f));
        const Trigger& trigger = manager.Triggers()[0];
        for (size_t step = 0; step < 5; ++step) {
            manager.UpdateAreaTriggers(path[step], braxVector(0, 0, 1, 0));
            EXPECT_EQ(Global(trigger, "runs"), c.runs[step]) << "kind " << c.kind << " repeat " << int(c.repeat) << " step " << step;
        }
        EXPECT_EQ(lua_gettop(trigger.luaState), 0);
    }
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptManagerTest, EventsRunTheirNamedTriggersOnceAndEveryUpdateTriggersEachTime)
{
    const char* record = "runs = (runs or 0) + 1; actor = CurrentActorId;"
                         "types = math.type(CurrentActorId) .. ' ' .. math.type(PlayerActorId); player = PlayerActorId";
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("door", record, TRIGGER_NAMED_EVENT, 1));
    manager.AddTrigger(MakeTrigger("door", countRuns, TRIGGER_AREA, 1, braxVector(50, 0, 50, 1)));
    manager.AddTrigger(MakeTrigger("door", countRuns, TRIGGER_ENTRY_POINT, 1, braxVector(50, 0, 50, 1)));
    manager.AddTrigger(MakeTrigger("other", countRuns, TRIGGER_NAMED_EVENT, 0));
    manager.AddTrigger(MakeTrigger("", record, TRIGGER_EVERY_UPDATE));
    const std::vector<Trigger>& triggers = manager.Triggers();

    const struct { int actor; const char* event; const char* doorRuns; const char* everyRuns; } events[] = {
        {3, "door", "1", "1"},
        {7, "door", "1", "2"}, // a named event runs once, repeat or not
        {2, "nothing", "1", "3"},
        {4, "Door", "1", "4"}, // names compare exactly
    };
    for (const auto& e : events) {
        manager.dialogActor = 5;
        manager.dialogEmotion = 2;
        manager.FireEvent(e.actor, e.event, braxVector(0, 0, 0, 1));
        EXPECT_EQ(Global(triggers[0], "runs"), e.doorRuns) << e.event;
        EXPECT_EQ(Global(triggers[4], "runs"), e.everyRuns) << e.event;
        EXPECT_EQ(Global(triggers[4], "actor"), std::to_string(e.actor) + ".0") << e.event;
        EXPECT_EQ(manager.dialogActor, -1);
        EXPECT_EQ(manager.dialogEmotion, 0);
    }
    EXPECT_EQ(Global(triggers[0], "actor"), "3.0");
    EXPECT_EQ(Global(triggers[0], "types"), "float float");
    EXPECT_EQ(Global(triggers[0], "player"), "-1.0");
    for (int i : {1, 2, 3})
        EXPECT_EQ(Global(triggers[i], "runs"), "nil") << i;

    // Area updates hand the every-update trigger -1 as the actor.
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    EXPECT_EQ(Global(triggers[4], "actor"), "-1.0");
    EXPECT_EQ(Global(triggers[4], "types"), "float float");
}

TEST_F(ScriptManagerTest, CompileErrorIsLoggedAndTheTriggerKeepsItsPlaceButNeverFires)
{
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("entry", "if then", TRIGGER_ENTRY_POINT, 1, braxVector(5, 2, 5, 1), 2.0f));
    manager.AddTrigger(MakeTrigger("tick", "x = ", TRIGGER_EVERY_UPDATE));
    manager.AddTrigger(MakeTrigger("talk", "end", TRIGGER_NAMED_EVENT));
    const Trigger& trigger = manager.Triggers()[0];
    EXPECT_NE(dir.Read("Log.txt").find("Windows Time! Lua Compile Error: [string \"if then\"]:1: "), std::string::npos);
    EXPECT_EQ(Count(dir.Read("Log.txt"), "Lua Compile Error: "), 3);

    EXPECT_EQ(trigger.luaState, nullptr);
    EXPECT_EQ(trigger.name, "entry");
    EXPECT_EQ(trigger.kind, TRIGGER_ENTRY_POINT);
    EXPECT_TRUE(trigger.repeat);
    EXPECT_EQ(trigger.boxMin.x, 3.0f);
    EXPECT_EQ(trigger.boxMax.z, 7.0f);
    EXPECT_EQ(manager.GetTriggerPosition("entry").y, 2.0f);
    EXPECT_EQ(manager.Triggers()[1].kind, TRIGGER_EVERY_UPDATE);

    // Inside its square, on every update and at its event: nothing runs, nothing is logged.
    manager.UpdateAreaTriggers(braxVector(5, 0, 5, 1), braxVector(0, 0, 1, 0));
    manager.FireEvent(0, "talk", braxVector(0, 0, 0, 1));
    for (const Trigger& each : manager.Triggers())
        EXPECT_FALSE(each.fired) << each.name;
    EXPECT_EQ(Count(dir.Read("Log.txt"), "Lua Runtime Error"), 0);
}

TEST_F(ScriptManagerTest, RuntimeErrorsAreLoggedOnEveryRunAndLeaveTheStackBalanced)
{
    const struct { const char* script; const char* message; } cases[] = {
        {"error('boom')", "Lua Runtime Error: [string \"error('boom')\"]:1: boom\r\n"},
        {"error()", "Lua Runtime Error: (error object is a nil value)\r\n"},
        {"error({})", "Lua Runtime Error: (error object is a table value)\r\n"},
        {"OpenLevel()", "bad argument #1 to 'OpenLevel' (string expected, got no value)"},
        {"Cutscene({})", "bad argument #1 to 'Cutscene' (string expected, got table)"},
        {"SetGlobalValue('a')", "bad argument #2 to 'SetGlobalValue' (string expected, got no value)"},
        {"GetGlobalValue(nil)", "bad argument #1 to 'GetGlobalValue' (string expected, got nil)"},
        {"DebugLog()", "bad argument #1 to 'DebugLog' (string expected, got no value)"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScriptManager manager;
        manager.AddTrigger(MakeTrigger("", c.script, TRIGGER_EVERY_UPDATE));
        for (int run = 0; run < 3; ++run)
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
        const std::string log = dir.Read("Log.txt");
        EXPECT_EQ(Count(log, "Lua Runtime Error: "), 3) << c.script;
        EXPECT_EQ(Count(log, c.message), 3) << c.script << "\n" << log;
        EXPECT_EQ(lua_gettop(manager.Triggers()[0].luaState), 0) << c.script;
        EXPECT_TRUE(manager.Triggers()[0].fired);
        EXPECT_EQ(manager.PopCommand().command, "") << c.script;
        EXPECT_EQ(manager.GetGlobalValuesText(), "") << c.script;
    }
}

TEST_F(ScriptManagerTest, ScriptTextEndsAtItsFirstNul)
{
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("", std::string("SetGlobalValue('a', 'before')\0error('after')", 44), TRIGGER_EVERY_UPDATE));
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    EXPECT_EQ(manager.GetGlobalValue("a"), "before");
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptManagerTest, EmptyScriptMakesNoStateAndOnlyMarksTheTriggerFired)
{
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("quiet", "", TRIGGER_AREA, 0, braxVector(3, 1, 4, 1), 2.0f));
    const Trigger& trigger = manager.Triggers()[0];
    EXPECT_EQ(trigger.luaState, nullptr);
    EXPECT_EQ(trigger.name, "quiet");
    EXPECT_EQ(trigger.boxMin.x, 1.0f);
    EXPECT_EQ(trigger.boxMin.y, 1.0f);
    EXPECT_EQ(trigger.boxMax.z, 6.0f);
    EXPECT_FALSE(trigger.fired);
    manager.UpdateAreaTriggers(braxVector(3, 0, 4, 1), braxVector(0, 0, 1, 0));
    EXPECT_TRUE(trigger.fired);
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptManagerTest, TriggerPositionFallsBackToTheFirstEntryPointThenToAboveTheOrigin)
{
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("start", "", TRIGGER_AREA, 0, braxVector(1, 0, 0, 1)));
    manager.AddTrigger(MakeTrigger("a", "", TRIGGER_ENTRY_POINT, 0, braxVector(2, 0, 0, 1)));
    manager.AddTrigger(MakeTrigger("b", "", TRIGGER_ENTRY_POINT, 0, braxVector(3, 0, 0, 1)));
    const struct { const char* name; float x; } cases[] = {
        {"b", 3}, {"a", 2}, {"start", 2}, {"nowhere", 2}, {"B", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetTriggerPosition(c.name).x, c.x) << c.name;

    ScriptManager noEntries;
    noEntries.AddTrigger(MakeTrigger("start", "", TRIGGER_AREA, 0, braxVector(1, 0, 0, 1)));
    const braxVector fallback = noEntries.GetTriggerPosition("start");
    EXPECT_EQ(fallback.x, 0.0f);
    EXPECT_EQ(fallback.y, 1.0f);
    EXPECT_EQ(fallback.z, 0.0f);
    EXPECT_EQ(fallback.w, 1.0f);
}

TEST_F(ScriptManagerTest, GlobalValuesKeepTheirFirstOrderAndParseOnlyNameValuePairs)
{
    ScriptManager manager;
    manager.SetGlobalValue("doorOpen", "0");
    manager.SetGlobalValue("boss", "dead");
    manager.SetGlobalValue("doorOpen", "1");
    EXPECT_EQ(manager.GetGlobalValuesText(), "doorOpen:1,boss:dead");
    EXPECT_EQ(manager.GetGlobalValue("never"), "0");

    const struct { const char* text; const char* result; } cases[] = {
        {"a:1,b,c:2:3,d:4", "a:1,d:4"},
        {"", ""},
        {"x:,:y", "x:,:y"},
        {"k:1,k:2", "k:2"},
    };
    for (const auto& c : cases) {
        manager.ParseGlobalValues(c.text);
        EXPECT_EQ(manager.GetGlobalValuesText(), c.result) << c.text;
        EXPECT_EQ(manager.GetGlobalValue("boss"), "0") << c.text; // the old values are gone
    }
}

TEST_F(ScriptManagerTest, ScriptsReadAndWriteTheRunningManagersGlobalValues)
{
    ScriptManager manager;
    manager.SetGlobalValue("door", "1");
    manager.AddTrigger(MakeTrigger("", "never = GetGlobalValue('never'); door = GetGlobalValue('door');"
                                       "SetGlobalValue('count', 5); SetGlobalValue('door', 'shut')",
                                   TRIGGER_EVERY_UPDATE));
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    lua_State* state = manager.Triggers()[0].luaState;
    lua_getglobal(state, "never");
    EXPECT_EQ(lua_type(state, -1), LUA_TSTRING); // "0" the text, not the number
    lua_pop(state, 1);
    EXPECT_EQ(Global(manager.Triggers()[0], "never"), "0");
    EXPECT_EQ(Global(manager.Triggers()[0], "door"), "1");
    EXPECT_EQ(manager.GetGlobalValuesText(), "door:shut,count:5");
}

TEST_F(ScriptManagerTest, LevelCommandsQueueInOrderOnTheManagerThatRuns)
{
    const char* script = "OpenLevel('zindrel_2,start'); OpenLevel('MainMenu'); Cutscene('intro,zindrel_1,gate');"
                         "SetMusic('Media\\\\Music\\\\a.ogg'); DisplayMessage(42); SaveGame()";
    ScriptManager idle;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("", script, TRIGGER_AREA));
    scriptWorld.scriptManager = &idle; // the last level's manager, still registered
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));

    const struct { const char* command; const char* argument; } expected[] = {
        {"OpenLevel", "zindrel_2,start"}, {"OpenLevel", "MainMenu"}, {"Cutscene", "intro,zindrel_1,gate"},
        {"SetMusic", "Media\\Music\\a.ogg"}, {"DisplayMessage", "42"}, {"SaveGame", ""}, {"", ""}, {"", ""},
    };
    for (const auto& e : expected) {
        const ScriptCommand command = manager.PopCommand();
        EXPECT_EQ(command.command, e.command);
        EXPECT_EQ(command.argument, e.argument);
    }
    EXPECT_EQ(idle.PopCommand().command, "");
}

TEST_F(ScriptManagerTest, WithoutARunningManagerScriptFunctionsDoNothing)
{
    ScratchDir dir;
    Trigger trigger = MakeTrigger("", "OpenLevel('x'); SaveGame(); SetGlobalValue('a', '1'); value = GetGlobalValue('a')",
                                  TRIGGER_AREA);
    trigger.RunScript(2);
    EXPECT_TRUE(trigger.fired);
    EXPECT_EQ(Global(trigger, "value"), "");
    EXPECT_EQ(dir.Read("Log.txt"), "");
    ScriptManager owner; // closes the state
    owner.AddTrigger(trigger);
}

TEST_F(ScriptManagerTest, DebugLogWritesItsTextAndReturnsItsLastArgument)
{
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("", "last = DebugLog('first', 'second'); DebugLog(12)", TRIGGER_EVERY_UPDATE));
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! first\r\nWindows Time! 12\r\n");
    EXPECT_EQ(Global(manager.Triggers()[0], "last"), "second");
    EXPECT_EQ(lua_gettop(manager.Triggers()[0].luaState), 0);
}

TEST_F(ScriptManagerTest, RunawayScriptsAreStoppedLoggedOnceAndSwitchedOffWhileTheOthersGoOn)
{
    // Loops that never end, also those that catch their own stop or hide in coroutines.
    const char* loops[] = {
        "while true do end",
        "local function again() return again() end again()",
        "while true do pcall(function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function(m) return m end) end",
        "local co = coroutine.wrap(function() while true do coroutine.yield() end end) while true do co() end",
        "while true do coroutine.wrap(function() for i = 1, 999 do end end)() end",
        "while true do string.gsub('abc', '.', function() while true do end end) end",
    };
    // Every path that runs a trigger, in turn: an area entered, every update, a dialogue event.
    const int kinds[] = {TRIGGER_AREA, TRIGGER_EVERY_UPDATE, TRIGGER_NAMED_EVENT};
    for (size_t i = 0; i < sizeof loops / sizeof loops[0]; ++i) {
        const char* loop = loops[i];
        const int kind = kinds[i % 3];
        ScratchDir dir;
        ScriptManager manager;
        manager.AddTrigger(MakeTrigger("loop", std::string("SetGlobalValue('before', 'yes') ") + loop, kind, 1));
        manager.AddTrigger(MakeTrigger("", countRuns, TRIGGER_EVERY_UPDATE));
        for (int frame = 0; frame < 3; ++frame) {
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
            manager.FireEvent(0, "loop", braxVector(0, 0, 0, 1));
            manager.UpdateAreaTriggers(braxVector(5, 0, 5, 1), braxVector(0, 0, 1, 0)); // leaves: re-arms
        }
        const std::string log = dir.Read("Log.txt");
        const std::string stop = "script of trigger \"loop\" stopped: it ran past 10000000 instructions\r\n";
        EXPECT_EQ(Count(log, "Lua Runtime Error: [string \""), 1) << loop << " kind " << kind << "\n" << log;
        EXPECT_EQ(Count(log, stop), 1) << loop << " kind " << kind << "\n" << log;
        EXPECT_EQ(Count(log, "\r\n"), 1) << log;
        const Trigger& stopped = manager.Triggers()[0];
        EXPECT_TRUE(stopped.fired);
        EXPECT_FALSE(stopped.MayFire());
        EXPECT_EQ(lua_gettop(stopped.luaState), 0);
        EXPECT_EQ(manager.GetGlobalValue("before"), "yes");
        EXPECT_EQ(Global(manager.Triggers()[1], "runs"), "9"); // every update and every event
    }
}

TEST_F(ScriptManagerTest, EveryRunGetsTheWholeBudgetAgain)
{
    ScratchDir dir;
    // Two instructions a step: 8 million of the budget's 10 million, on each of three runs.
    Trigger trigger = MakeTrigger("long", "for i = 1, steps or 4000000 do last = i end", TRIGGER_EVERY_UPDATE);
    for (int run = 0; run < 3; ++run)
        trigger.RunScript(-1);
    EXPECT_EQ(Global(trigger, "last"), "4000000");
    EXPECT_FALSE(trigger.broken);
    EXPECT_EQ(dir.Read("Log.txt"), "");

    // A stopped state stays usable: its next run is counted from nothing again.
    lua_pushinteger(trigger.luaState, 1000000000);
    lua_setglobal(trigger.luaState, "steps");
    trigger.RunScript(-1);
    const int stoppedAt = std::stoi(Global(trigger, "last"));
    EXPECT_GT(stoppedAt, 4990000);
    EXPECT_LE(stoppedAt, 5000000);
    EXPECT_TRUE(trigger.broken);
    // Its next run is armed at the usual interval, not at every instruction as the stop left it.
    ScriptBudget::Start(trigger.luaState);
    EXPECT_EQ(lua_gethookcount(trigger.luaState), ScriptBudget::HOOK_INTERVAL);
    ScriptBudget::Finish(trigger.luaState);
    trigger.RunScript(-1);
    EXPECT_EQ(std::stoi(Global(trigger, "last")), stoppedAt);
    EXPECT_EQ(Count(dir.Read("Log.txt"), "ran past 10000000 instructions"), 2);
    EXPECT_EQ(lua_gettop(trigger.luaState), 0);
    ScriptManager owner; // closes the state
    owner.AddTrigger(trigger);
}

TEST_F(ScriptManagerTest, NumberErrorsAreWrittenWithoutRunningTheCollector)
{
    // After a full collection with these settings the collector makes a whole cycle at every
    // chance, and a finalizer that fails is due at its next step (a closed file's: the io library's
    // metatable is the one a script can give a finalizer): outside the run, its error could only
    // end the program.
    const std::string dueFinalizer = "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
                                     "collectgarbage() getmetatable(io.stdout).__gc = function() error('in __gc') end "
                                     "io.open('file.txt', 'w'):close() ";
    const struct { const char* raise; const char* logged; } cases[] = {
        {"error(42)", "42"},
        {"error(-7)", "-7"},
        {"error(-2.5)", "-2.5"},
        {"error(3.0)", "3.0"},
        {"error(2^63)", "9.2233720368548e+18"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Trigger trigger = MakeTrigger("number", dueFinalizer + c.raise, TRIGGER_EVERY_UPDATE);
        trigger.RunScript(-1);
        EXPECT_EQ(dir.Read("Log.txt"), std::string("Windows Time! Lua Runtime Error: ") + c.logged + "\r\n") << c.raise;
        EXPECT_EQ(lua_gettop(trigger.luaState), 0);
        ScriptManager owner; // closes the state
        owner.AddTrigger(trigger);
    }
}

TEST_F(ScriptManagerTest, TextsPastTheLimitAreRefusedNamingTheTriggerAndTheGameGoesOn)
{
    const std::string values = Refusal("SetGlobalValue", "the global values would hold more than");
    const size_t limit = SCRIPT_TEXT_LIMIT;
    // What each script leaves at least (and the limit at most) in the values' text and the queue.
    const struct { const char* script; std::string refusal; size_t values, queued; } cases[] = {
        {"local s = string.rep('x', 30 * 2^20) for i = 1, 1e6 do SetGlobalValue('k' .. i, s) end", values, 0, 0},
        {"local s = string.rep('x', 1000) for i = 1, 1e6 do SetGlobalValue('k' .. i, s) end", values, limit - 1010, 0},
        // "k:" and the value fill the text to the byte; a shorter value always fits, a longer one not.
        {"SetGlobalValue('k', string.rep('x', 2^20 - 2)) SetGlobalValue('k', string.rep('x', 2^20 - 3))"
         "SetGlobalValue('k', 'short') SetGlobalValue('k', string.rep('x', 2^20 - 1))", values, 7, 0},
        {"local s = string.rep('x', 1000) for i = 1, 1e6 do DisplayMessage(s) end",
         Refusal("DisplayMessage", "the queued commands would hold more than"), 0, limit - 1014},
        {"OpenLevel(string.rep('x', 2^20 - 9)) SaveGame()", Refusal("SaveGame", "the queued commands would hold more than"),
         0, limit},
        {"Cutscene(string.rep('x', 2^20))", Refusal("Cutscene", "the queued commands would hold more than"), 0, 0},
        {"DebugLog(string.rep('x', 2^20)) DebugLog(string.rep('x', 2^20 + 1))",
         Refusal("DebugLog", "the text is longer than"), 0, 0},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        ScriptManager manager;
        manager.AddTrigger(MakeTrigger("flood", c.script, TRIGGER_EVERY_UPDATE));
        manager.AddTrigger(MakeTrigger("", countRuns, TRIGGER_EVERY_UPDATE));
        // Twice: what the in-game task carries out of the queue makes room again.
        for (int frame = 1; frame <= 2; ++frame) {
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
            const std::string log = dir.Read("Log.txt");
            EXPECT_EQ(Count(log, c.refusal), frame) << c.script;
            EXPECT_EQ(Count(log, "Lua Runtime Error: "), frame) << c.script;
            const size_t kept = manager.GetGlobalValuesText().size();
            EXPECT_GE(kept, c.values) << c.script;
            EXPECT_LE(kept, limit) << c.script;
            const size_t queued = PopAll(manager);
            EXPECT_GE(queued, c.queued) << c.script;
            EXPECT_LE(queued, limit) << c.script;
            EXPECT_FALSE(manager.Triggers()[0].broken) << c.script;
            EXPECT_EQ(lua_gettop(manager.Triggers()[0].luaState), 0) << c.script;
            EXPECT_EQ(Global(manager.Triggers()[1], "runs"), std::to_string(frame)) << c.script;
        }
    }
}

TEST_F(ScriptManagerTest, GlobalValuesFilledToTheLimitGoIntoASaveThatLoadsBack)
{
    ScratchDir dir;
    ScriptManager manager;
    manager.AddTrigger(MakeTrigger("flood", "local s = string.rep('x', 1000) for i = 1, 1e6 do SetGlobalValue('k' .. i, s) end",
                                   TRIGGER_AREA));
    manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
    GameProgress saved;
    saved.NewGame();
    saved.globalValues = manager.GetGlobalValuesText();
    ASSERT_TRUE(saved.Save());

    GameProgress loaded;
    ASSERT_EQ(loaded.Load(), GameProgress::LOAD_OK);
    EXPECT_EQ(loaded.globalValues.size(), saved.globalValues.size());
    ScriptManager next;
    next.ParseGlobalValues(loaded.globalValues);
    EXPECT_EQ(next.GetGlobalValuesText(), saved.globalValues);
    // The next level's scripts find them as full as they were left: a shorter value makes room, and
    // a new one fits it to the byte (a ",", "more", ":" and the value).
    EXPECT_TRUE(next.SetGlobalValue("k1", "1"));
    const size_t room = SCRIPT_TEXT_LIMIT - next.GetGlobalValuesText().size();
    EXPECT_FALSE(next.SetGlobalValue("more", std::string(room - 5, 'x')));
    EXPECT_TRUE(next.SetGlobalValue("more", std::string(room - 6, 'x')));
    EXPECT_EQ(next.GetGlobalValuesText().size(), SCRIPT_TEXT_LIMIT);
}

TEST_F(ScriptManagerTest, ValuesLoadedPastTheLimitMayBeMadeNoLongerUntilTheyFitAgain)
{
    ScratchDir dir;
    // Two values of this length hold more than the limit, as an older game's save may.
    const size_t big = SCRIPT_TEXT_LIMIT * 3 / 5;
    ScriptManager manager;
    manager.ParseGlobalValues("a:" + std::string(big, 'x') + ",b:" + std::string(big, 'x'));
    ASSERT_GT(manager.GetGlobalValuesText().size(), SCRIPT_TEXT_LIMIT);
    // Values set in turn, by the game or by a script, each of its own letter, and whether it is taken.
    const struct { bool script; const char* name; size_t length; bool taken; } steps[] = {
        {false, "a", big, true}, // as long as before
        {true, "b", big, true},
        {false, "a", big - 1, true}, // shorter
        {true, "b", big - 1, true},
        {false, "a", big, false}, // longer, while the values still hold more than the limit
        {true, "b", big, false},
        {false, "c", 0, false}, // a new name
        {true, "b", 1, true},   // now they fit again
        {false, "c", 0, true},
        {false, "a", big, true},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const auto& s = steps[i];
        const char letter = char('a' + i);
        const std::string value(s.length, letter);
        const std::string before = manager.GetGlobalValue(s.name);
        bool taken;
        if (s.script) {
            const std::string script = std::string("taken = tostring(pcall(SetGlobalValue, '") + s.name +
                                       "', string.rep('" + letter + "', " + std::to_string(s.length) + ")))";
            manager.AddTrigger(MakeTrigger("set", script, TRIGGER_AREA));
            manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
            taken = Global(manager.Triggers().back(), "taken") == "true";
        } else {
            taken = manager.SetGlobalValue(s.name, value);
        }
        // Compared whole, but not printed: a value may be over half a megabyte.
        const std::string& after = manager.GetGlobalValue(s.name);
        EXPECT_EQ(taken, s.taken) << "step " << i;
        EXPECT_TRUE(after == (s.taken ? value : before)) << "step " << i << ": " << after.size() << " bytes";
    }
    const std::string text = manager.GetGlobalValuesText();
    EXPECT_TRUE(text == "a:" + std::string(big, 'j') + ",b:h,c:") << text.size() << " bytes";
    EXPECT_EQ(dir.Read("Log.txt"), "");
}

TEST_F(ScriptManagerTest, ACopyThatFindsNoMemoryBecomesALuaError)
{
    // The script functions' C++ failures for memory, and what the run leaves: the log and what
    // the script's own pcall caught.
    const std::string failed = "]:1: not enough memory (script of trigger \"alloc\")";
    const std::string logged = "\"]:1: not enough memory (script of trigger \"alloc\")\r\n";
    const struct { const char* script; std::string logged, caught; } cases[] = {
        {"CreateExplosion(-1, 0, 0, 0)", "Windows Time! Lua Runtime Error: [string \"CreateExplosion(-1, 0, 0, 0) runs = (runs or ...", "nil"},
        {"CreateProjectile(1, 5, 0, 0, 0, 0, 0, 1, -1)", "Windows Time! Lua Runtime Error: [string \"CreateProjectile(1, 5, 0, 0, 0, 0, 0, 1, -1) ...", "nil"},
        {"caught = select(2, pcall(CreateExplosion, -1, 0, 0, 0))", "", "not enough memory (script of trigger \"alloc\")"},
    };
    for (bool tooLong : {false, true}) {
        FailingWeapons weapons(tooLong);
        scriptWorld.weapons = &weapons;
        for (const auto& c : cases) {
            ScratchDir dir;
            ScriptManager manager;
            manager.AddTrigger(MakeTrigger("alloc", std::string(c.script) + " runs = (runs or 0) + 1", TRIGGER_EVERY_UPDATE));
            for (int frame = 1; frame <= 2; ++frame)
                manager.UpdateAreaTriggers(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 0));
            const Trigger& trigger = manager.Triggers()[0];
            const std::string line = c.logged.empty() ? "" : c.logged + logged;
            EXPECT_EQ(dir.Read("Log.txt"), line + line) << c.script;
            EXPECT_EQ(Global(trigger, "caught"), c.caught) << c.script;
            EXPECT_EQ(Global(trigger, "runs"), c.logged.empty() ? "2" : "nil") << c.script;
            EXPECT_EQ(lua_gettop(trigger.luaState), 0) << c.script;
        }
    }
}
