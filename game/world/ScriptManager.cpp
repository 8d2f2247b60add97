/*
 * Decides when each trigger's script runs, keeps the scripts' global values as an ordered list of
 * name/value pairs, and queues the scripts' commands. UpdateAreaTriggers and FireEvent walk the
 * triggers in scene order and hand each one that fires to _Run. _Run stores the manager in the
 * script world just before the run, so the script functions reach it. Running byte counts let
 * SetGlobalValue and PushCommand refuse text past SCRIPT_TEXT_LIMIT without summing the lists;
 * ParseGlobalValues and PopCommand keep those counts in step.
 */
#include "game/world/ScriptManager.h"
#include "engine/Helpers.h"
#include "game/world/ScriptBudget.h"
#include "game/world/ScriptWorld.h"

extern "C" {
#include <lua.h>
}

#include <unordered_map>

namespace braxGame {

ScriptManager::~ScriptManager()
{
    for (Trigger& trigger : triggers) {
        // A trigger whose script failed to compile had its state closed and set to null, so it has
        // nothing left to close.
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
        // Entry points fire on entry just as area triggers do, and they also serve
        // GetTriggerPosition.
        if (trigger.kind == TRIGGER_ENTRY_POINT || trigger.kind == TRIGGER_AREA) {
            // The square is open upward and downward: only x and z count.
            const bool inside = camera.x >= trigger.boxMin.x && camera.x <= trigger.boxMax.x &&
                                camera.z >= trigger.boxMin.z && camera.z <= trigger.boxMax.z;
            if (!inside) {
                // Leaving re-arms a repeating trigger for the next entry.
                if (trigger.repeat)
                    trigger.fired = false;
            } else if (!trigger.fired) {
                // RunScript sets fired, so the script runs once per entry rather than on every
                // update spent inside the square.
                _Run(trigger, -1);
            }
        } else if (trigger.kind == TRIGGER_EVERY_UPDATE) {
            // Runs on every update; the fired flag is never consulted here.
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
        // Every-update triggers also run on each dialogue event, with that event's actor index.
        if (!named && trigger.kind != TRIGGER_EVERY_UPDATE)
            continue;
        // Reset so an earlier script's speaker and face row don't carry over to a script that
        // chooses none.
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
    // With no entry point at all the player is placed at (0, 1, 0).
    return first ? first->position : braxVector(0, 1, 0, 1);
}

size_t ScriptManager::_FindGlobalValue(std::string_view name) const
{
    for (size_t i = 0; i < globalValues.size(); ++i) {
        if (globalValues[i].first == name)
            return i;
    }
    return globalValues.size();
}

bool ScriptManager::SetGlobalValue(std::string_view name, std::string_view value)
{
    const size_t found = _FindGlobalValue(name);
    auto* entry = found < globalValues.size() ? &globalValues[found] : nullptr;
    // Each pair counts name, value, ":" and ",". Adding "hp" = "10" adds 2 + 2 + 2 = 6 bytes; then
    // setting "hp" to "5" subtracts 2 and adds 1.
    const size_t bytes = entry ? globalValueBytes - entry->second.size() + value.size()
                               : globalValueBytes + name.size() + value.size() + 2;
    // A value made no longer always fits, also when a save's values held more.
    if (bytes > globalValueBytes && bytes - 1 > SCRIPT_TEXT_LIMIT)
        return false;
    if (entry)
        entry->second = value;
    else
        globalValues.emplace_back(name, value);
    globalValueBytes = bytes;
    return true;
}

const std::string& ScriptManager::GetGlobalValue(std::string_view name) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string unset = "0";
    const size_t found = _FindGlobalValue(name);
    return found < globalValues.size() ? globalValues[found].second : unset;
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
    globalValueBytes = 0;
    if (text.empty())
        return;
    // A name met again takes the new value in its first place. Its place is looked up in a map: a
    // save may hold a hundred thousand names, too many to search the list for each.
    std::unordered_map<std::string, size_t> places;
    // A piece that does not split into exactly two parts, such as one with no ":" or with a second
    // ":", is dropped.
    for (const std::string& piece : SplitString(text, ',')) {
        std::vector<std::string> parts = SplitString(piece, ':');
        if (parts.size() != 2)
            continue;
        const auto [place, added] = places.emplace(parts[0], globalValues.size());
        if (added) {
            // Counted by the same rule as SetGlobalValue, but with no limit: a save's text is
            // taken whole.
            globalValueBytes += parts[0].size() + parts[1].size() + 2;
            globalValues.emplace_back(std::move(parts[0]), std::move(parts[1]));
        } else {
            std::string& value = globalValues[place->second].second;
            globalValueBytes = globalValueBytes - value.size() + parts[1].size();
            value = std::move(parts[1]);
        }
    }
}

bool ScriptManager::PushCommand(std::string_view command, std::string_view argument)
{
    const size_t bytes = command.size() + argument.size();
    // With 1000 bytes queued, a command of 10 bytes is refused only when 1010 would pass the
    // limit.
    if (commandBytes + bytes > SCRIPT_TEXT_LIMIT)
        return false;
    commands.push_back(ScriptCommand{std::string(command), std::string(argument)});
    commandBytes += bytes;
    return true;
}

ScriptCommand ScriptManager::PopCommand()
{
    if (commands.empty())
        return ScriptCommand();
    ScriptCommand oldest = std::move(commands.front());
    commands.pop_front();
    // Keeps commandBytes equal to the sum of the queued texts, so popped commands free room for
    // new ones.
    commandBytes -= oldest.command.size() + oldest.argument.size();
    return oldest;
}

} // namespace braxGame
