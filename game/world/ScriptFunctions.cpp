#include "game/world/ScriptFunctions.h"
#include "engine/Log.h"
#include "game/world/ActorManager.h"
#include "game/world/Scene.h"
#include "game/world/SceneInteractionDelegate.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace braxGame {

namespace {

// Lua raises its errors with a long jump, which skips C++ destructors: every argument is read
// (and may be refused) before the first std::string of a call exists, and no error is raised
// while one is alive. Texts are taken up to their first NUL, as everywhere else in the program.

// Every function is registered through this. A C++ exception (no memory for a copy) must not
// leave through Lua's C frames, which it would tear down behind Lua's back: it becomes a Lua error,
// raised once the catch is over and the exception gone.
template <lua_CFunction function>
int _Guarded(lua_State* state)
{
    bool failed = false;
    int results = 0;
    try {
        results = function(state);
    } catch (const std::bad_alloc&) {
        failed = true;
    } catch (const std::length_error&) {
        failed = true;
    }
    if (failed)
        return luaL_error(state, "not enough memory (script of trigger \"%s\")", ScriptBudget::TriggerName(state));
    return results;
}

// Raises the refusal of what would take the game past a limit, in bytes unless another unit is
// named; what ends in "more than" or "longer than".
int _Refuse(lua_State* state, const char* function, const char* what, size_t limit = SCRIPT_TEXT_LIMIT,
            const char* unit = "bytes")
{
    return luaL_error(state, "%s refused: %s %d %s (script of trigger \"%s\")", function, what,
                      static_cast<int>(limit), unit, ScriptBudget::TriggerName(state));
}

int _QueueCommand(lua_State* state, const char* command, const char* argument)
{
    ScriptManager* scripts = scriptWorld.scriptManager;
    if (scripts && !scripts->PushCommand(command, argument))
        return _Refuse(state, command, "the queued commands would hold more than");
    return 0;
}

int Lua_OpenLevel(lua_State* state)
{
    return _QueueCommand(state, "OpenLevel", luaL_checkstring(state, 1));
}

int Lua_Cutscene(lua_State* state)
{
    return _QueueCommand(state, "Cutscene", luaL_checkstring(state, 1));
}

int Lua_SetMusic(lua_State* state)
{
    return _QueueCommand(state, "SetMusic", luaL_checkstring(state, 1));
}

int Lua_DisplayMessage(lua_State* state)
{
    return _QueueCommand(state, "DisplayMessage", luaL_checkstring(state, 1));
}

int Lua_SaveGame(lua_State* state)
{
    return _QueueCommand(state, "SaveGame", "");
}

int Lua_SetGlobalValue(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const char* value = luaL_checkstring(state, 2);
    ScriptManager* scripts = scriptWorld.scriptManager;
    if (scripts && !scripts->SetGlobalValue(name, value))
        return _Refuse(state, "SetGlobalValue", "the global values would hold more than");
    return 0;
}

int Lua_GetGlobalValue(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    // Pushed from where the manager keeps it: no copy is alive if the push fails for memory.
    lua_pushstring(state, scriptWorld.scriptManager ? scriptWorld.scriptManager->GetGlobalValue(name).c_str() : "");
    return 1;
}

int _DebugLog(lua_State* state)
{
    const char* text = luaL_checkstring(state, 1);
    if (std::strlen(text) > SCRIPT_TEXT_LIMIT)
        return _Refuse(state, "DebugLog", "the text is longer than");
    Log(text);
    return 1;
}

// The actor at a script's index, or null without an actor manager or for an index out of range.
Actor* _ActorAt(lua_Integer index)
{
    ActorManager* actors = scriptWorld.actorManager;
    if (!actors || index < 0 || index >= actors->ActorCount())
        return nullptr;
    return actors->GetActor(static_cast<int>(index));
}

SceneObject* _PropAt(lua_Integer index)
{
    Scene* scene = scriptWorld.scene;
    if (!scene || index < 0 || index >= static_cast<lua_Integer>(scene->GetProps().size()))
        return nullptr;
    return &scene->GetProps()[static_cast<size_t>(index)];
}

// A script's integer (64 bits) as an int no further than the bounds: a huge value must not wrap
// round to a small one.
int _Within(lua_Integer value, lua_Integer low, lua_Integer high)
{
    return static_cast<int>(std::max(low, std::min(high, value)));
}

braxVector _CheckPoint(lua_State* state, int first)
{
    const float x = static_cast<float>(luaL_checknumber(state, first));
    const float y = static_cast<float>(luaL_checknumber(state, first + 1));
    const float z = static_cast<float>(luaL_checknumber(state, first + 2));
    return braxVector(x, y, z, 1);
}

int _PushNumber(lua_State* state, lua_Number value)
{
    lua_pushnumber(state, value);
    return 1;
}

int Lua_GetNumActors(lua_State* state)
{
    return _PushNumber(state, scriptWorld.actorManager ? scriptWorld.actorManager->ActorCount() : -1);
}

int Lua_GetActorType(lua_State* state)
{
    const Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    return _PushNumber(state, actor ? actor->typeIndex : -1);
}

int Lua_GetActorTeam(lua_State* state)
{
    const Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    return _PushNumber(state, actor ? actor->team : -1);
}

int Lua_SetActorTeam(lua_State* state)
{
    Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    const lua_Integer team = luaL_checkinteger(state, 2);
    if (actor)
        actor->team = static_cast<int>(team);
    return 0;
}

int Lua_GetActorHealth(lua_State* state)
{
    const Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    return _PushNumber(state, actor ? actor->health : -1);
}

int Lua_SetActorHealth(lua_State* state)
{
    Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    const lua_Integer health = luaL_checkinteger(state, 2);
    if (actor)
        actor->health = _Within(health, -HEALTH_LIMIT, HEALTH_LIMIT);
    return 0;
}

int Lua_GetActorPosition(lua_State* state)
{
    const Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    const braxVector p = actor ? actor->position : braxVector(0, 0, 0, 1);
    lua_pushnumber(state, p.x);
    lua_pushnumber(state, p.y);
    lua_pushnumber(state, p.z);
    return 3;
}

int Lua_SetActorPosition(lua_State* state)
{
    Actor* actor = _ActorAt(luaL_checkinteger(state, 1));
    const braxVector p = _CheckPoint(state, 2);
    if (!actor)
        return 0;
    actor->position = p;
    if (actor->entity)
        actor->entity->position = p;
    return 0;
}

size_t _DialogueBytes(ActorManager& actors)
{
    size_t bytes = 0;
    for (int i = 0; i < actors.ActorCount(); ++i)
        bytes += actors.GetActor(i)->dialogText.size();
    return bytes;
}

// Inserts an actor of a type at a point with a dialogue: its index, -1 without an actor manager.
// The function is the script's name for the call, for a refusal.
int _InsertActor(lua_State* state, const char* function)
{
    const lua_Integer type = luaL_checkinteger(state, 1);
    const braxVector p = _CheckPoint(state, 2);
    const char* dialogue = luaL_checkstring(state, 5);
    ActorManager* actors = scriptWorld.actorManager;
    if (!actors)
        return -1;
    if (static_cast<size_t>(actors->ActorCount()) >= SCRIPT_SPAWN_LIMIT)
        return _Refuse(state, function, "the level would hold more than", SCRIPT_SPAWN_LIMIT, "actors");
    // Each actor keeps its own copy, and the pages cut from it.
    const size_t length = std::strlen(dialogue);
    if (length > 0 && _DialogueBytes(*actors) + length > SCRIPT_TEXT_LIMIT)
        return _Refuse(state, function, "the actors' dialogues would hold more than");
    const int clamped = type < 0 || type > 0x7FFFFFFF ? -1 : static_cast<int>(type);
    return actors->SpawnActor(clamped, scriptWorld.collision, p, braxVector(1, 0, 0, 1), dialogue);
}

int Lua_InsertActor(lua_State* state)
{
    return _PushNumber(state, _InsertActor(state, "InsertActor"));
}

int Lua_SpawnActor(lua_State* state)
{
    const int index = _InsertActor(state, "SpawnActor");
    if (SceneInteractionDelegate* weapons = scriptWorld.weapons) {
        // A flash where the actor appears, a little towards the camera.
        braxVector at = _CheckPoint(state, 2);
        if (const Actor* actor = _ActorAt(index))
            at.y += actor->size.y / 2;
        if (const Scene* scene = scriptWorld.scene) {
            at.x -= 0.1f * scene->cameraDirection.x;
            at.y -= 0.1f * scene->cameraDirection.y;
            at.z -= 0.1f * scene->cameraDirection.z;
        }
        weapons->CreateExplosion(at, -4, 2, -1);
    }
    return _PushNumber(state, index);
}

int Lua_RemoveActor(lua_State* state)
{
    if (Actor* actor = _ActorAt(luaL_checkinteger(state, 1)))
        actor->active = false;
    return 0;
}

int Lua_DialogChangeActor(lua_State* state)
{
    const lua_Integer index = luaL_checkinteger(state, 1);
    if (scriptWorld.scriptManager)
        scriptWorld.scriptManager->dialogActor = static_cast<int32_t>(index);
    return 0;
}

int Lua_DialogChangeEmotion(lua_State* state)
{
    const lua_Integer emotion = luaL_checkinteger(state, 1);
    if (scriptWorld.scriptManager)
        scriptWorld.scriptManager->dialogEmotion = static_cast<int32_t>(emotion);
    return 0;
}

int Lua_GetActorTypeFromName(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    int found = -1;
    if (ActorManager* actors = scriptWorld.actorManager) {
        for (int i = 0; i < actors->TypeCount() && found < 0; ++i) {
            if (actors->GetType(i).typeName == name)
                found = i;
        }
    }
    return _PushNumber(state, found);
}

int Lua_GetNumProps(lua_State* state)
{
    luaL_checkinteger(state, 1); // read and not used, but required
    Scene* scene = scriptWorld.scene;
    return _PushNumber(state, scene ? static_cast<lua_Number>(scene->GetProps().size()) : -1);
}

// Adds a prop of the type at the point: false without a scene or for a type it lacks.
bool _SpawnProp(lua_Integer type, braxVector p)
{
    Scene* scene = scriptWorld.scene;
    if (!scene || type < 0 || type >= static_cast<lua_Integer>(scene->GetPropTypes().size()))
        return false;
    SceneObject prop = scene->GetPropTypes()[static_cast<size_t>(type)];
    prop.position = p;
    prop.active = prop.alive = prop.visible = true;
    scene->SpawnProp(prop);
    return true;
}

int Lua_SpawnProp(lua_State* state)
{
    const lua_Integer type = luaL_checkinteger(state, 1);
    const braxVector p = _CheckPoint(state, 2);
    Scene* scene = scriptWorld.scene;
    if (scene && scene->GetProps().size() >= SCRIPT_SPAWN_LIMIT)
        return _Refuse(state, "SpawnProp", "the level would hold more than", SCRIPT_SPAWN_LIMIT, "props");
    return _PushNumber(state, _SpawnProp(type, p) ? 1 : -1);
}

int Lua_RemoveProp(lua_State* state)
{
    // A removed prop is gone for the player too: its body no longer blocks or catches shots.
    if (SceneObject* prop = _PropAt(luaL_checkinteger(state, 1))) {
        prop->active = false;
        if (CollisionEntity* body = scriptWorld.scene->GetCollision().GetEntity(prop->collisionBody))
            body->active = false;
    }
    return 0;
}

int Lua_GetPropType(lua_State* state)
{
    const SceneObject* prop = _PropAt(luaL_checkinteger(state, 1));
    return _PushNumber(state, prop ? prop->typeId : -1);
}

int Lua_GetPropTypeFromName(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    int found = -1;
    if (Scene* scene = scriptWorld.scene) {
        const std::vector<SceneObject>& types = scene->GetPropTypes();
        for (size_t i = 0; i < types.size() && found < 0; ++i) {
            if (types[i].name == name)
                found = static_cast<int>(i);
        }
    }
    return _PushNumber(state, found);
}

int Lua_CreateProjectile(lua_State* state)
{
    const lua_Integer projectile = luaL_checkinteger(state, 1);
    const lua_Integer value = luaL_checkinteger(state, 2);
    const braxVector p = _CheckPoint(state, 3);
    const braxVector d = _CheckPoint(state, 6);
    const Actor* owner = _ActorAt(luaL_checkinteger(state, 9));
    if (scriptWorld.weapons)
        scriptWorld.weapons->CreateProjectile(static_cast<int>(projectile), owner ? owner->id : -1, p, d,
                                              _Within(value, INT_MIN, INT_MAX));
    return 0;
}

int Lua_CreateExplosion(lua_State* state)
{
    const lua_Integer explosion = luaL_checkinteger(state, 1);
    const braxVector p = _CheckPoint(state, 2);
    if (scriptWorld.weapons)
        scriptWorld.weapons->CreateExplosion(p, static_cast<int>(explosion), 2, -1);
    return 0;
}

template <lua_CFunction function>
void _Register(lua_State* state, const char* name)
{
    lua_pushcfunction(state, _Guarded<function>);
    lua_setglobal(state, name);
}

} // namespace

int Lua_DebugLog(lua_State* state)
{
    return _Guarded<_DebugLog>(state);
}

void RegisterLuaLevelFunctions(lua_State* state)
{
    _Register<Lua_OpenLevel>(state, "OpenLevel");
    _Register<Lua_Cutscene>(state, "Cutscene");
    _Register<Lua_SetMusic>(state, "SetMusic");
    _Register<Lua_DisplayMessage>(state, "DisplayMessage");
    _Register<Lua_SaveGame>(state, "SaveGame");
}

void RegisterLuaGlobalValueFunctions(lua_State* state)
{
    _Register<Lua_SetGlobalValue>(state, "SetGlobalValue");
    _Register<Lua_GetGlobalValue>(state, "GetGlobalValue");
}

void RegisterLuaActorFunctions(lua_State* state)
{
    _Register<Lua_GetNumActors>(state, "GetNumActors");
    _Register<Lua_GetActorType>(state, "GetActorType");
    _Register<Lua_GetActorTeam>(state, "GetActorTeam");
    _Register<Lua_SetActorTeam>(state, "SetActorTeam");
    _Register<Lua_GetActorHealth>(state, "GetActorHealth");
    _Register<Lua_SetActorHealth>(state, "SetActorHealth");
    _Register<Lua_GetActorPosition>(state, "GetActorPosition");
    _Register<Lua_SetActorPosition>(state, "SetActorPosition");
    _Register<Lua_SpawnActor>(state, "SpawnActor");
    _Register<Lua_InsertActor>(state, "InsertActor");
    _Register<Lua_RemoveActor>(state, "RemoveActor");
    _Register<Lua_DialogChangeActor>(state, "DialogChangeActor");
    _Register<Lua_DialogChangeEmotion>(state, "DialogChangeEmotion");
    _Register<Lua_GetActorTypeFromName>(state, "GetActorTypeFromName");
}

void RegisterLuaWeaponFunctions(lua_State* state)
{
    _Register<Lua_CreateProjectile>(state, "CreateProjectile");
    _Register<Lua_CreateExplosion>(state, "CreateExplosion");
}

void RegisterLuaPropFunctions(lua_State* state)
{
    _Register<Lua_GetNumProps>(state, "GetNumProps");
    _Register<Lua_SpawnProp>(state, "SpawnProp");
    _Register<Lua_RemoveProp>(state, "RemoveProp");
    _Register<Lua_GetPropType>(state, "GetPropType");
    _Register<Lua_GetPropTypeFromName>(state, "GetPropTypeFromName");
}

} // namespace braxGame
