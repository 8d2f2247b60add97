#include "game/world/ScriptBudget.h"
#include "game/world/ScriptGuards.h"
#include "game/world/ScriptHooks.h"
#include "game/world/ScriptLoaders.h"
#include "game/world/ScriptWatch.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace braxGame {
namespace ScriptBudget {

namespace {

// What a state's runs have used. It is the state's allocator data: a script can reach everything
// in its registry (debug.getregistry), but not this.
struct Account {
    explicit Account(const std::string& name) : trigger(name) {}

    const std::string trigger;
    int64_t used = 0;
    bool spent = false;
    bool running = false;
    bool raising = false; // the stop's message is being made: it may allocate
    // An error is being raised from inside the hook, hooks off. Its message handler, when it meets
    // one, clears it; one it meets later (after a pcall caught the error) runs in a coroutine too,
    // counted all the same.
    bool raisingFromHook = false;
    size_t bytes = 0;
    std::atomic<bool> overtime{false}; // raised by the watch's thread
};

Account& _Account(lua_State* state)
{
    void* data = nullptr;
    lua_getallocf(state, &data);
    return *static_cast<Account*>(data);
}

// The standard allocator, refusing growth during a run past the memory limit or once the watch
// found the run overtime: a library function that builds strings or tables then fails at once.
// Shrinking and freeing never fail, as Lua requires.
void* _Allocate(void* data, void* block, size_t oldSize, size_t newSize)
{
    Account& account = *static_cast<Account*>(data);
    if (!block)
        oldSize = 0; // then it tells the kind of object, not a size
    if (newSize == 0) {
        std::free(block);
        account.bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && account.running && !account.raising &&
        (account.overtime.load(std::memory_order_relaxed) || account.bytes - oldSize + newSize > MEMORY))
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved)
        account.bytes = account.bytes - oldSize + newSize;
    return moved;
}

// Room for the stop's text with a long trigger name (a longer one is cut).
const size_t STOP_TEXT_SIZE = 512;

int _Panic(lua_State* state)
{
    const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "error object is not a string";
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message);
    return 0; // Lua aborts
}

// The stop's text, in a buffer: Lua raises its errors with a long jump, which no C++ object may
// be alive to meet.
void _StopText(const Account& account, char* text, size_t size)
{
    if (account.used >= INSTRUCTIONS)
        std::snprintf(text, size, "script of trigger \"%s\" stopped: it ran past %d instructions",
                      account.trigger.c_str(), static_cast<int>(INSTRUCTIONS));
    else
        std::snprintf(text, size, "script of trigger \"%s\" stopped: it ran for too long", account.trigger.c_str());
}

[[noreturn]] void _Stop(lua_State* state, Account& account)
{
    // From now on the hook comes at every instruction of this thread: an error caught by the
    // script's own pcall is raised again at the catcher's next instruction, up to the run's end.
    lua_sethook(state, ScriptHooks::BudgetHook, LUA_MASKCOUNT, 1);
    account.raising = true;
    luaL_where(state, 0); // where the running function stands, as Lua's own errors begin
    char text[STOP_TEXT_SIZE];
    _StopText(account, text, sizeof text);
    lua_pushstring(state, text);
    lua_concat(state, 2);
    account.raising = false;
    lua_error(state);
    std::abort(); // lua_error does not return
}

} // namespace

lua_State* NewState(const std::string& triggerName)
{
    auto* account = new Account(triggerName);
    lua_State* state = lua_newstate(_Allocate, account);
    if (!state) {
        delete account;
        return nullptr;
    }
    lua_atpanic(state, _Panic);
    luaL_openlibs(state);
    ScriptHooks::Install(state);
    ScriptGuards::Install(state);
    ScriptLoaders::Install(state);
    return state;
}

void Close(lua_State* state)
{
    Account* account = &_Account(state);
    account->overtime.store(false, std::memory_order_relaxed);
    account->raising = false;
    account->running = true; // the memory limit
    Watch().Begin(account->trigger, account->overtime);
    lua_close(state);
    Watch().End();
    delete account;
}

void Start(lua_State* state)
{
    Account& account = _Account(state);
    account.running = false;
    account.used = 0;
    account.spent = false;
    account.raising = false; // a stop's message that found no memory left it set
    account.raisingFromHook = false;
    account.overtime.store(false, std::memory_order_relaxed);
    // After the reset: the hook of a run that was stopped would come at every instruction.
    ScriptHooks::Rearm(state);
    account.running = true;
    Watch().Begin(account.trigger, account.overtime);
}

void Finish(lua_State* state)
{
    Watch().End();
    _Account(state).running = false;
}

bool Spent(lua_State* state)
{
    const Account& account = _Account(state);
    return account.spent || account.overtime.load(std::memory_order_relaxed);
}

std::string StopMessage(lua_State* state)
{
    char text[STOP_TEXT_SIZE];
    _StopText(_Account(state), text, sizeof text);
    return text;
}

const char* TriggerName(lua_State* state)
{
    void* data = nullptr;
    if (lua_getallocf(state, &data) != _Allocate)
        return "";
    return static_cast<const Account*>(data)->trigger.c_str();
}

HandlerPlace PlaceOfHandler(lua_State* thread)
{
    Account& account = _Account(thread);
    const bool fromHook = account.raisingFromHook;
    account.raisingFromHook = false; // the handler is called before the error leaves the hook
    if (Spent(thread))
        return HANDLER_REFUSED;
    return fromHook ? HANDLER_IN_COROUTINE : HANDLER_IN_PLACE;
}

void RaiseFromHook(lua_State* thread)
{
    _Account(thread).raisingFromHook = true;
    lua_error(thread);
    std::abort(); // lua_error does not return
}

void Hook(lua_State* thread, int scriptMask, int scriptCount)
{
    Account& account = _Account(thread);
    // Setting a hook restarts the thread's count: charge the part of an interval that may be lost,
    // or a loop that sets hooks would never reach the count.
    if (account.running && lua_gethook(thread) == ScriptHooks::BudgetHook)
        account.used += lua_gethookcount(thread);
    // Once the run is over its budget, the next instruction stops it. Otherwise a count that
    // divides both the budget's interval and the script's serves both exactly.
    int count = HOOK_INTERVAL;
    if (account.spent || account.used >= INSTRUCTIONS || account.overtime.load(std::memory_order_relaxed))
        count = 1;
    else if ((scriptMask & LUA_MASKCOUNT) && scriptCount > 0)
        count = std::gcd(scriptCount, HOOK_INTERVAL);
    lua_sethook(thread, ScriptHooks::BudgetHook, scriptMask | LUA_MASKCOUNT, count);
}

void Charge(lua_State* thread, int instructions)
{
    Account& account = _Account(thread);
    account.used += instructions;
    if (account.used >= INSTRUCTIONS && lua_gethookcount(thread) > 1)
        lua_sethook(thread, lua_gethook(thread), lua_gethookmask(thread), 1);
}

void Count(lua_State* thread)
{
    Account& account = _Account(thread);
    if (!account.spent) {
        account.used += lua_gethookcount(thread);
        if (account.used < INSTRUCTIONS && !account.overtime.load(std::memory_order_relaxed))
            return;
        account.spent = true;
    }
    _Stop(thread, account);
}

ScriptWatch& Watch()
{
    static ScriptWatch watch(PATIENCE, GRACE);
    return watch;
}

} // namespace ScriptBudget
} // namespace braxGame
