#include "game/world/ScriptBudget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace braxGame {
namespace ScriptBudget {

namespace {

// What a state's runs have used, kept as a userdata in its registry (shared by its coroutines),
// with the stop's message text as its user value.
struct Account {
    int64_t used;
    bool spent;
};

// Its address is the registry key of the account.
const char accountKey = 0;

Account* _Account(lua_State* state)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &accountKey);
    auto* account = static_cast<Account*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return account;
}

void _CountHook(lua_State* state, lua_Debug* /*event*/)
{
    Account* account = _Account(state);
    if (!account)
        return;
    if (!account->spent) {
        account->used += HOOK_INTERVAL;
        if (account->used < INSTRUCTIONS)
            return;
        account->spent = true;
    }
    // From now on the hook comes at every instruction of this thread: an error caught by the
    // script's own pcall is raised again at the catcher's next instruction, up to the run's end.
    lua_sethook(state, _CountHook, LUA_MASKCOUNT, 1);
    luaL_where(state, 0); // where the running function stands, as Lua's own errors begin
    lua_rawgetp(state, LUA_REGISTRYINDEX, &accountKey);
    lua_getuservalue(state, -1);
    lua_remove(state, -2);
    lua_concat(state, 2);
    lua_error(state);
}

} // namespace

void Attach(lua_State* state, const std::string& triggerName)
{
    auto* account = static_cast<Account*>(lua_newuserdata(state, sizeof(Account)));
    *account = Account{0, false};
    lua_pushfstring(state, "script of trigger \"%s\" stopped: it ran past %d instructions", triggerName.c_str(),
                    static_cast<int>(INSTRUCTIONS));
    lua_setuservalue(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &accountKey);
}

void Start(lua_State* state)
{
    if (Account* account = _Account(state))
        *account = Account{0, false};
    lua_sethook(state, _CountHook, LUA_MASKCOUNT, HOOK_INTERVAL);
}

bool Spent(lua_State* state)
{
    const Account* account = _Account(state);
    return account && account->spent;
}

} // namespace ScriptBudget
} // namespace braxGame
