#pragma once
#include "engine/Math.h"
#include "game/world/Trigger.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace braxGame {

// Bytes of text the scripts may hand the game in each of: the global values together (as the save
// holds them), the commands queued together, one log line, the actors' dialogues together. The
// sample campaign's come to some hundred bytes; this is room for any honest level, while a runaway
// script can't fill the game's memory, or every later save, with copies.
const size_t SCRIPT_TEXT_LIMIT = size_t(1) << 20;

// A game-flow order from a script ("OpenLevel", "Cutscene", "SetMusic", "DisplayMessage",
// "SaveGame"); several values in the argument are separated by ",".
struct ScriptCommand {
    std::string command;
    std::string argument;
};

// The scene's triggers: decides when each fires, keeps the scripts' global values (which go on
// from level to level and into the save file) and queues the scripts' commands for the in-game task.
class ScriptManager {
public:
    ScriptManager() = default;
    // Closes every trigger's Lua state.
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    // Takes over the trigger's Lua state.
    void AddTrigger(Trigger trigger);
    // Once per scene update: area triggers whose square the camera entered, and every-update triggers.
    void UpdateAreaTriggers(braxVector cameraPosition, braxVector cameraDirection);
    // A dialogue event: the named-event triggers of that name (once each) and every-update triggers.
    void FireEvent(int32_t actorIndex, const std::string& eventName, braxVector position);
    // The entry point of that name, else the first entry point, else (0, 1, 0, 1).
    braxVector GetTriggerPosition(const std::string& name) const;

    // False, and the values as they were, when their text would grow past SCRIPT_TEXT_LIMIT.
    bool SetGlobalValue(std::string_view name, std::string_view value);
    // "0" for a name never set.
    const std::string& GetGlobalValue(std::string_view name) const;
    // name:value pairs joined by ",", in the order the names were first set.
    std::string GetGlobalValuesText() const;
    // Replaces the values with those of such a text, however long; pieces that are not name:value
    // are dropped.
    void ParseGlobalValues(const std::string& text);

    // False, and nothing queued, when the queue's texts would grow past SCRIPT_TEXT_LIMIT.
    bool PushCommand(std::string_view command, std::string_view argument);
    // The oldest queued command, or one with empty texts when none is left.
    ScriptCommand PopCommand();

    // In scene file order; the in-game task saves and restores their fired flags.
    std::vector<Trigger>& Triggers() { return triggers; }

    // The speaker and face row a dialogue event's script chose; reset before each event script.
    int32_t dialogActor = -1;
    int32_t dialogEmotion = 0;

private:
    void _Run(Trigger& trigger, int32_t actorIndex);
    // The index of the value of that name; the list's size when there is none.
    size_t _FindGlobalValue(std::string_view name) const;

    std::vector<Trigger> triggers;
    std::vector<std::pair<std::string, std::string>> globalValues;
    // The values' text with a "," after each pair: one more than the text's length.
    size_t globalValueBytes = 0;
    std::deque<ScriptCommand> commands;
    size_t commandBytes = 0; // the queued commands' names and arguments
};

} // namespace braxGame
