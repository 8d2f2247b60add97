#pragma once
#include "engine/Math.h"

#include <cstdint>
#include <string>

struct lua_State;

namespace braxGame {

enum TriggerKind {
    TRIGGER_ENTRY_POINT = 0, // an area trigger that is also a place where the player enters the level
    TRIGGER_AREA = 1,        // fires when the camera enters its square
    TRIGGER_NAMED_EVENT = 2, // fires when the in-game task raises an event of its name
    TRIGGER_EVERY_UPDATE = 3 // runs on every scene update and on every event
};

// One trigger of the scene file: an x-z square around a point, with its own Lua state holding the
// compiled script as the global function run_script. The record is copied freely; the copy in the
// script manager's list owns the state, and the manager closes it.
struct Trigger {
    // Makes a Lua state with the standard libraries and the script functions, compiles the
    // script (up to its first NUL) and fills the fields. An empty script makes no state. A script
    // that does not compile is logged and leaves a broken trigger without a state.
    void CreateLuaState(const std::string& triggerName, const std::string& script, int32_t triggerKind,
                        uint8_t repeatByte, braxVector triggerPosition, float triggerSize);
    // Sets fired and calls run_script with CurrentActorId = actorIndex, all protected; failures are
    // logged. A run past its instruction budget, or still going after the watch's patience, is
    // stopped, logged (also when the script caught its stop) and breaks the trigger.
    void RunScript(int32_t actorIndex);
    // Not broken, and not fired unless it repeats.
    bool MayFire() const { return !broken && (!fired || repeat); }

    std::string name;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector boxMin = braxVector(0, 0, 0, 1); // (x - size, y, z - size, 1)
    braxVector boxMax = braxVector(0, 0, 0, 1); // (x + size, y, z + size, 1)
    float size = 1.0f;
    bool repeat = false; // re-arms when the camera leaves; always on for TRIGGER_EVERY_UPDATE
    bool fired = false;
    bool broken = false; // its script did not compile, or a run was stopped by its budget or watch: it never fires
    int32_t kind = TRIGGER_AREA;
    lua_State* luaState = nullptr;

private:
    // A new state with the libraries and script functions holding the script as run_script; false
    // (logged, no state left) when it can't be made or the script doesn't compile.
    bool _Compile(const std::string& triggerName, const std::string& script);
};

} // namespace braxGame
