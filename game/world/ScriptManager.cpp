#include "game/world/ScriptManager.h"
#include "engine/Helpers.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lua.h>
}

namespace braxGame {

ScriptManager::~ScriptManager()
{
    for (Trigger& trigger : triggers) {
        if (trigger.luaState)
            ScriptBudget::Close(trigger.luaState);
    }
}

void ScriptManager::AddTrigger(Trigger trigger)
{
    triggers.push_back(trigger);
}

void ScriptManager::_Run(Trigger& trigger, int32_t actorIndex)
{
    // The script functions find this manager through the script world.
    scriptWorld.scriptManager = this;
    trigger.RunScript(actorIndex);
}

void ScriptManager::UpdateAreaTriggers(braxVector camera, braxVector /*cameraDirection*/)
{
    for (Trigger& trigger : triggers) {
        if (!trigger.MayFire())
            continue;
        if (trigger.kind == TRIGGER_ENTRY_POINT || trigger.kind == TRIGGER_AREA) {
            // The square is open upward and downward: only x and z count.
            const bool inside = camera.x >= trigger.boxMin.x && camera.x <= trigger.boxMax.x &&
                                camera.z >= trigger.boxMin.z && camera.z <= trigger.boxMax.z;
            if (!inside) {
                // Leaving re-arms a repeating trigger for the next entry.
                if (trigger.repeat)
                    trigger.fired = false;
            } else if (!trigger.fired) {
                _Run(trigger, -1);
            }
        } else if (trigger.kind == TRIGGER_EVERY_UPDATE) {
            _Run(trigger, -1);
        }
    }
}

void ScriptManager::FireEvent(int32_t actorIndex, const std::string& eventName, braxVector /*position*/)
{
    for (Trigger& trigger : triggers) {
        if (!trigger.MayFire())
            continue;
        // A named event runs once even when it repeats: nothing re-arms it.
        const bool named = trigger.kind == TRIGGER_NAMED_EVENT && trigger.name == eventName && !trigger.fired;
        if (!named && trigger.kind != TRIGGER_EVERY_UPDATE)
            continue;
        dialogActor = -1;
        dialogEmotion = 0;
        _Run(trigger, actorIndex);
    }
}

braxVector ScriptManager::GetTriggerPosition(const std::string& name) const
{
    const Trigger* first = nullptr;
    for (const Trigger& trigger : triggers) {
        if (trigger.kind != TRIGGER_ENTRY_POINT)
            continue;
        if (trigger.name == name)
            return trigger.position;
        if (!first)
            first = &trigger;
    }
    return first ? first->position : braxVector(0, 1, 0, 1);
}

void ScriptManager::SetGlobalValue(const std::string& name, const std::string& value)
{
    for (auto& entry : globalValues) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    globalValues.emplace_back(name, value);
}

std::string ScriptManager::GetGlobalValue(const std::string& name) const
{
    for (const auto& entry : globalValues) {
        if (entry.first == name)
            return entry.second;
    }
    return "0";
}

std::string ScriptManager::GetGlobalValuesText() const
{
    std::string text;
    for (size_t i = 0; i < globalValues.size(); ++i) {
        if (i > 0)
            text += ",";
        text += globalValues[i].first + ":" + globalValues[i].second;
    }
    return text;
}

void ScriptManager::ParseGlobalValues(const std::string& text)
{
    globalValues.clear();
    if (text.empty())
        return;
    for (const std::string& piece : SplitString(text, ',')) {
        const std::vector<std::string> parts = SplitString(piece, ':');
        if (parts.size() == 2)
            SetGlobalValue(parts[0], parts[1]);
    }
}

void ScriptManager::PushCommand(const std::string& command, const std::string& argument)
{
    commands.push_back(ScriptCommand{command, argument});
}

ScriptCommand ScriptManager::PopCommand()
{
    if (commands.empty())
        return ScriptCommand();
    ScriptCommand oldest = commands.front();
    commands.pop_front();
    return oldest;
}

} // namespace braxGame
