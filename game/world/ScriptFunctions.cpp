#include "game/world/ScriptFunctions.h"
#include "engine/Log.h"
#include "game/world/ActorManager.h"
#include "game/world/Scene.h"
#include "game/world/SceneInteractionDelegate.h"
#include "game/world/ScriptManager.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <climits>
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

// Inserts an actor of a type at a point with a dialogue: its index, -1 without an actor manager.
int _InsertActor(lua_State* state)
{
    const lua_Integer type = luaL_checkinteger(state, 1);
    const braxVector p = _CheckPoint(state, 2);
    const char* name = luaL_checkstring(state, 5);
    if (!scriptWorld.actorManager)
        return -1;
    const int clamped = type < 0 || type > 0x7FFFFFFF ? -1 : static_cast<int>(type);
    return scriptWorld.actorManager->SpawnActor(clamped, scriptWorld.collision, p, braxVector(1, 0, 0, 1), name);
}

int Lua_InsertActor(lua_State* state)
{
    return _PushNumber(state, _InsertActor(state));
}

int Lua_SpawnActor(lua_State* state)
{
    const int index = _InsertActor(state);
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

int Lua_SpawnProp(lua_State* state)
{
    const lua_Integer type = luaL_checkinteger(state, 1);
    const braxVector p = _CheckPoint(state, 2);
    Scene* scene = scriptWorld.scene;
    if (!scene || type < 0 || type >= static_cast<lua_Integer>(scene->GetPropTypes().size()))
        return _PushNumber(state, -1);
    SceneObject prop = scene->GetPropTypes()[static_cast<size_t>(type)];
    prop.position = p;
    prop.active = prop.alive = prop.visible = true;
    scene->SpawnProp(prop);
    return _PushNumber(state, 1);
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

void RegisterLuaActorFunctions(lua_State* state)
{
    _Register(state, "GetNumActors", Lua_GetNumActors);
    _Register(state, "GetActorType", Lua_GetActorType);
    _Register(state, "GetActorTeam", Lua_GetActorTeam);
    _Register(state, "SetActorTeam", Lua_SetActorTeam);
    _Register(state, "GetActorHealth", Lua_GetActorHealth);
    _Register(state, "SetActorHealth", Lua_SetActorHealth);
    _Register(state, "GetActorPosition", Lua_GetActorPosition);
    _Register(state, "SetActorPosition", Lua_SetActorPosition);
    _Register(state, "SpawnActor", Lua_SpawnActor);
    _Register(state, "InsertActor", Lua_InsertActor);
    _Register(state, "RemoveActor", Lua_RemoveActor);
    _Register(state, "DialogChangeActor", Lua_DialogChangeActor);
    _Register(state, "DialogChangeEmotion", Lua_DialogChangeEmotion);
    _Register(state, "GetActorTypeFromName", Lua_GetActorTypeFromName);
}

void RegisterLuaWeaponFunctions(lua_State* state)
{
    _Register(state, "CreateProjectile", Lua_CreateProjectile);
    _Register(state, "CreateExplosion", Lua_CreateExplosion);
}

void RegisterLuaPropFunctions(lua_State* state)
{
    _Register(state, "GetNumProps", Lua_GetNumProps);
    _Register(state, "SpawnProp", Lua_SpawnProp);
    _Register(state, "RemoveProp", Lua_RemoveProp);
    _Register(state, "GetPropType", Lua_GetPropType);
    _Register(state, "GetPropTypeFromName", Lua_GetPropTypeFromName);
}

} // namespace braxGame
