#include "game/world/ScriptManager.h"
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

// A precompiled chunk of a harmless function, "dumped" as text a script can write to a file.
const char* const DUMPED = "local dumped = string.dump(function() return 1 end)\n";
// The same chunk written to bad.lua in the working folder, where package.path finds it.
const char* const DUMPED_FILE = "local dumped = string.dump(function() return 1 end)\n"
                                "local file = io.open('bad.lua', 'wb') file:write(dumped) file:close()\n"
                                "package.path = './?.lua'\n";
const char* const REFUSED = "attempt to load a binary chunk (mode is 't')";

// The bytes of a precompiled chunk, as string.dump makes them.
std::string Dumped()
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    luaL_dostring(state, "return string.dump(function() return 1 end)");
    size_t size = 0;
    const char* bytes = lua_tolstring(state, -1, &size);
    std::string dumped(bytes, size);
    lua_close(state);
    return dumped;
}

class ScriptLoadersTest : public ScriptFixture {};

} // namespace

TEST_F(ScriptLoadersTest, PrecompiledChunksAreRefusedByEveryLoader)
{
    // Each would log "loaded" once its chunk is in; what the log says instead.
    const struct { std::string script; std::string logged; } cases[] = {
        // the reader function's calls are by the replacement itself: neither they nor an upvalue
        // reach Lua's own load, to call it with another mode
        {std::string(DUMPED) + "assert(load(dumped, 'bin', 'b')) DebugLog('loaded')", REFUSED},
        {std::string(DUMPED) + "assert(load(dumped, nil, 'bt', {})) DebugLog('loaded')", REFUSED},
        {std::string(DUMPED) + "local sent\n"
                               "assert(load(function() if not sent then sent = true return dumped end end))\n"
                               "DebugLog('loaded')",
         REFUSED},
        {std::string(DUMPED) + "local got assert(load(function()\n"
                               "got = got or assert(debug.getinfo(2, 'f').func(dumped, nil, 'b')) end))\n"
                               "DebugLog('loaded')",
         REFUSED},
        {std::string(DUMPED) + "local _, base = debug.getupvalue(load, 1) assert((base or load)(dumped, nil, 'b'))\n"
                               "DebugLog('loaded')",
         REFUSED},
        // the mode's slot in load's frame, changed from the reader before the chunk's first byte
        {std::string(DUMPED) + "assert(load(function() debug.setlocal(2, 3, 'b') end)) DebugLog('loaded')",
         "bad argument #1 to 'setlocal' (the frame of a C function is out of a script's reach)"},
        {std::string(DUMPED_FILE) + "assert(loadfile('bad.lua')) DebugLog('loaded')", REFUSED},
        {std::string(DUMPED_FILE) + "assert(loadfile('bad.lua', 'b', {})) DebugLog('loaded')", REFUSED},
        {std::string(DUMPED_FILE) + "dofile('bad.lua') DebugLog('loaded')", REFUSED},
        {std::string(DUMPED_FILE) + "require('bad') DebugLog('loaded')",
         std::string("error loading module 'bad' from file './bad.lua':\n\t") + REFUSED},
        // a chunk that runs wild in the interpreter: its jump points far outside its code
        {"local d = string.dump(function() return 1 end, true)\n"
         "local i = d:find('\\1\\0\\0\\0\\38\\0\\0\\1', 1, true)\n"
         "local bad = d:sub(1, i-1) .. '\\2\\0\\0\\0\\238\\255\\255\\255' .. d:sub(i+8)\n"
         "local g = assert(load(bad)) DebugLog('loaded') local v = g()",
         REFUSED},
    };
    for (const auto& c : cases) {
        ScriptManager manager;
        const std::string log = FireThenAnother(manager, "binary", c.script);
        EXPECT_EQ(log.find("Windows Time! Lua Runtime Error: "), 0) << c.script << "\n" << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.script << "\n" << log;
        EXPECT_EQ(log.find("loaded"), std::string::npos) << c.script << "\n" << log;
        EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran") << c.script;
    }

    // A trigger's own script: the chunk's text is cut at its first zero byte, which comes early,
    // but what is left still starts as a precompiled chunk does.
    ScratchDir dir;
    ScriptManager manager;
    AddTrigger(manager, "binary", Dumped());
    AddTrigger(manager, "after", "result = 'ran'");
    manager.FireEvent(0, "binary", braxVector(0, 0, 0, 1));
    manager.FireEvent(0, "after", braxVector(0, 0, 0, 1));
    EXPECT_EQ(dir.Read("Log.txt"), std::string("Windows Time! Lua Compile Error: ") + REFUSED + "\r\n");
    EXPECT_TRUE(manager.Triggers()[0].broken);
    EXPECT_EQ(ScriptGlobal(manager.Triggers()[1].luaState, "result"), "ran");
}

TEST_F(ScriptLoadersTest, SourceTextLoadsAsInPlainLua)
{
    ScratchDir dir;
    dir.Write("text.lua", "return x or 'text', ...");
    dir.Write("yields.lua", "coroutine.yield('a') return 'b'");
    dir.Write("broken.lua", "return +");
    dir.Write("where.lua", "return select(2, ...)");
    // Without an expected result, the script must end as it does in plain Lua.
    const struct { const char* script; const char* expected; } cases[] = {
        // load: a string, a reader's pieces, an env (nil too), several results, any mode asked for
        {"x = 1 result = load('return x + 1')()", nullptr},
        {"local parts = {'return ', '4', '2'} local i = 0 result = load(function() i = i + 1 return parts[i] end)()",
         nullptr},
        {"result = load('return x', 'c', 't', {x = 7})()", nullptr},
        {"result = select(2, pcall(load('return x', 'c', 't', nil)))", nullptr},
        {"result = select('#', load('return 1, 2, 3')())", nullptr},
        {"result = load('return 5', 'five', 'b')()", "5"},
        // its errors
        {"result = select(2, load('x = ', '=name'))", nullptr},
        {"result = select(2, load(function() return {} end))", nullptr},
        {"result = select(2, pcall(load))", nullptr},
        {"result = select(2, pcall(load, 'x', 'n', {}))", nullptr},
        // loadfile and dofile: several results, an env, errors, a yield across dofile
        {"result = select('#', loadfile('text.lua')(1, 2))", nullptr},
        {"result = loadfile('text.lua', 't', {x = 'env'})()", nullptr},
        {"result = loadfile('text.lua', 'b', {x = 'env'})()", "env"},
        {"result = select(2, loadfile('missing.lua'))", nullptr},
        {"result = select(2, loadfile('broken.lua'))", nullptr},
        {"result = select(2, pcall(loadfile, 'text.lua', {}))", nullptr},
        {"x = 'global' local a, b = dofile('text.lua') result = a .. tostring(b)", nullptr},
        {"result = select(2, pcall(dofile, 'missing.lua'))", nullptr},
        {"result = select(2, pcall(dofile, 'broken.lua'))", nullptr},
        {"local co = coroutine.wrap(function() return dofile('yields.lua') end) result = co() .. co()", nullptr},
        // require: the loader gets the file's name, the files tried, a broken file, a bad path
        {"package.path = './?.lua' result = require('where')", nullptr},
        {"package.path = './?.lua' result = tostring(package.loaded.text) .. ' ' .. require('text')", nullptr},
        {"package.path = './?.lua;./?/init.lua' result = select(2, pcall(require, 'missing'))", nullptr},
        {"package.path = './?.lua' result = select(2, pcall(require, 'broken'))", nullptr},
        {"package.path = {} result = select(2, pcall(require, 'text'))", nullptr},
    };
    for (const auto& c : cases)
        ExpectResult(c.script, c.expected);
    EXPECT_EQ(dir.Read("Log.txt"), "");
}
