#pragma once
#include "engine/Math.h"

#include <string>
#include <vector>

namespace braxGame {

// One saved actor or prop.
struct SavedEntity {
    int type = 0;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector heading = braxVector(0, 0, 0, 1);
    int health = 0;
    bool active = false;
    std::string dialogText;
    int team = 0;
};

// Where the player is in the game; carried from level to level and kept in the save file.
class GameProgress {
public:
    // First level, full health, nothing owned; the global values of an earlier game are cleared.
    void NewGame();
    // The next level and its entry trigger; the per-level lists start empty.
    void SetLevel(const std::string& level, const std::string& entry);
    // Writes Save\save_0.Save through a temporary file, so a failed save never destroys the
    // previous one; false (and a log line) when it could not be written.
    bool Save();
    enum LoadResult { LOAD_OK, LOAD_MISSING, LOAD_REFUSED, LOAD_UNREADABLE };
    // Reads Save\save_0.Save. A missing, foreign, outdated or damaged file is logged and leaves the
    // record of a new game; a half-read file never reaches the record. A player no game can hold
    // is refused the same way: health above the actors' limit, a pose that is not a number or is
    // out of reach, a difficulty the menu does not offer. A file that is there but cannot be read
    // (held by another program, access denied, a read error) is logged with the reason and leaves
    // the record as it was: the player's progress is still in the file, to be tried again.
    LoadResult Load();

    std::string sceneFile;
    std::string entryTrigger;
    std::string globalValues;
    int health = 0;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector orientation = braxVector(0, 0, 0, 1);
    bool poseSaved = false;
    std::vector<int> ammo;
    std::vector<bool> ownedWeapons;
    int currentWeapon = 0;
    std::vector<SavedEntity> savedProps;
    std::vector<SavedEntity> savedActors;
    std::vector<bool> triggerFired;
    bool newGame = false;
    float difficulty = 1.0f;

    static constexpr int START_HEALTH = 100; // a new game's, and what a dead player's record gets back
    // The main menu's easiest and hardest choices; a save holds one of its choices.
    static constexpr float EASIEST_DIFFICULTY = 0.5f;
    static constexpr float HARDEST_DIFFICULTY = 2.0f;
    static std::string SavePath();

private:
    void _ClearLevelState();
};

} // namespace braxGame
