#include "game/world/GameProgress.h"

namespace braxGame {

void GameProgress::_ClearLevelState()
{
    ammo.clear();
    ownedWeapons.clear();
    savedProps.clear();
    savedActors.clear();
    triggerFired.clear();
}

void GameProgress::NewGame()
{
    _ClearLevelState();
    sceneFile = "Media\\zindrel_0.braxScene";
    entryTrigger.clear();
    // A new game in the same run must not inherit the scripts' values of the last one.
    globalValues.clear();
    health = 100;
    newGame = true;
    poseSaved = false;
    currentWeapon = 0;
}

void GameProgress::SetLevel(const std::string& level, const std::string& entry)
{
    _ClearLevelState();
    sceneFile = "Media\\" + level + ".braxScene";
    entryTrigger = entry;
    poseSaved = false;
    newGame = false;
}

} // namespace braxGame
