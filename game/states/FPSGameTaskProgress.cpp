// The scripts' game-flow commands, level changes, and moving the player's state between the level
// and the GameProgress record (saving, loading, restoring).
#include "game/states/FPSGameTask.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/TaskManager.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

using namespace braxGame;

namespace {

void RequestTask(TaskId id)
{
    TaskManager::Get()->RequestTask(id);
}

std::string Part(const std::vector<std::string>& parts, size_t i)
{
    return i < parts.size() ? parts[i] : std::string();
}

} // namespace

void FPSGameTask::_RunScriptCommands()
{
    ScriptManager& scripts = scene->GetScriptManager();
    // Once the level is left, the rest of its commands would act on a level that is over (a save
    // would hold its people under the next level's name).
    bool left = false;
    for (ScriptCommand command = scripts.PopCommand(); !command.command.empty(); command = scripts.PopCommand()) {
        if (left)
            Log("Dropped after a level change: " + command.command +
                (command.argument.empty() ? "" : " " + command.argument));
        else if (command.command == "OpenLevel")
            left = _OpenLevel(command.argument);
        else if (command.command == "Cutscene")
            left = _PlayCutscene(command.argument);
        else if (command.command == "SetMusic")
            _SetMusic(command.argument);
        else if (command.command == "DisplayMessage")
            _ShowMessage(command.argument);
        else if (command.command == "SaveGame")
            _SaveGame();
    }
}

bool FPSGameTask::_OpenLevel(const std::string& argument)
{
    if (_LevelChangeBlocked())
        return false;
    const std::vector<std::string> parts = SplitString(argument, ',');
    const std::string level = Part(parts, 0);
    if (level == "MainMenu") {
        RequestTask(TASK_MAINMENU);
        return true;
    }
    if (!_ChangeLevel(level, Part(parts, 1)))
        return false;
    RequestTask(TASK_LOADING);
    return true;
}

bool FPSGameTask::_PlayCutscene(const std::string& argument)
{
    if (_LevelChangeBlocked())
        return false;
    const std::vector<std::string> parts = SplitString(argument, ',');
    const std::string level = Part(parts, 1);
    if (level == "MainMenu") {
        context->afterCutsceneTask = TASK_MAINMENU;
    } else {
        if (!_ChangeLevel(level, Part(parts, 2)))
            return false;
        context->afterCutsceneTask = TASK_LOADING;
    }
    context->nextCutscene = "Media\\" + Part(parts, 0) + ".braxCutscene";
    RequestTask(TASK_CUTSCENE);
    return true;
}

void FPSGameTask::_SetMusic(const std::string& path)
{
    if (music)
        music->Fade(1.0f, 0.0f, 1.0f);
    music = soundPlayer->GetSound(soundPlayer->CreateMusic(path));
    if (music)
        music->Play2D(true, false);
}

void FPSGameTask::_StoreWeapons(GameProgress& record) const
{
    for (const WeaponDef& def : weapon->weapons) {
        record.ammo.push_back(def.ammo);
        record.ownedWeapons.push_back(def.owned);
    }
    record.currentWeapon = weapon->previousWeapon;
}

bool FPSGameTask::_ChangeLevel(const std::string& level, const std::string& entry)
{
    // A dead player is never carried on: the record keeps the last good state and the death
    // menu stays the way out.
    if (_PlayerDead()) {
        Log("No level change while the player is dead: " + level);
        return false;
    }
    GameProgress& progress = context->progress;
    progress.SetLevel(level, entry);
    progress.globalValues = scene->GetScriptManager().GetGlobalValuesText();
    if (_Player())
        progress.health = player->health;
    progress.poseSaved = false;
    _StoreWeapons(progress);
    return true;
}

void FPSGameTask::_SaveGame()
{
    if (_LevelChangeBlocked())
        return;
    if (_PlayerDead()) {
        Log("No save while the player is dead");
        return;
    }
    // Filled in a copy: a save that cannot be written leaves the record as it was.
    GameProgress progress = context->progress;
    progress.ammo.clear();
    progress.ownedWeapons.clear();
    progress.savedActors.clear();
    progress.savedProps.clear();
    progress.triggerFired.clear();

    if (_Player())
        progress.health = player->health;
    progress.position = position;
    progress.orientation = angles;
    progress.difficulty = context->difficulty;
    _StoreWeapons(progress);

    ActorManager& actors = scene->GetActorManager();
    for (int i = 0; i < actors.ActorCount(); ++i) {
        if (i == playerIndex)
            continue;
        const Actor* actor = actors.GetActor(i);
        SavedEntity saved;
        saved.type = actor->typeIndex;
        saved.position = actor->position;
        saved.heading = actor->heading;
        saved.health = actor->health;
        saved.active = actor->active;
        saved.dialogText = actor->dialogText;
        saved.team = actor->team;
        progress.savedActors.push_back(saved);
    }
    for (const SceneObject& prop : scene->GetProps()) {
        SavedEntity saved;
        saved.type = prop.typeId;
        saved.position = prop.position;
        saved.heading = braxVector(0, 0, 0, 1);
        saved.health = prop.alive ? 1 : 0;
        saved.active = prop.active;
        progress.savedProps.push_back(saved);
    }
    for (const Trigger& trigger : scene->GetScriptManager().Triggers())
        progress.triggerFired.push_back(trigger.fired);
    progress.globalValues = scene->GetScriptManager().GetGlobalValuesText();
    if (!progress.Save()) { // logged by the writer
        _ShowMessage("Game not saved!");
        return;
    }
    context->progress = progress;
    _ShowMessage("Game saved!");
}

void FPSGameTask::_LoadGame()
{
    if (_LevelChangeBlocked())
        return;
    // A foreign or damaged save is kept: the first level of a new game would overwrite it at its
    // entry. The log says why, and the main menu follows. One that cannot be read now may be read
    // in a moment: the death menu stays for another try.
    switch (context->progress.Load()) {
    case GameProgress::LOAD_UNREADABLE:
        return;
    case GameProgress::LOAD_REFUSED:
        RequestTask(TASK_MAINMENU);
        return;
    case GameProgress::LOAD_OK:
    case GameProgress::LOAD_MISSING:
        RequestTask(TASK_LOADING);
        return;
    }
}

void FPSGameTask::_RestorePlayer()
{
    GameProgress& progress = context->progress;
    if (_Player()) {
        // A record of a dead player (an older save) would die again at every continue.
        if (progress.health <= 0)
            Log("A dead player's health in the record: " + IntToString(progress.health) + ", the start health is used");
        player->health = progress.health > 0 ? progress.health : GameProgress::START_HEALTH;
    }
    if (progress.newGame) {
        weapon->GiveWeapon(weapon->FindWeaponIndex(1), -1);
    } else {
        for (size_t i = 0; i < progress.ammo.size(); ++i) {
            const int index = static_cast<int>(i);
            if (i < progress.ownedWeapons.size() && progress.ownedWeapons[i])
                weapon->GiveWeapon(index, 0);
            weapon->AddAmmo(index, progress.ammo[i]);
        }
        // In hand at once, so that the entry's save names the weapon the player holds.
        weapon->SelectWeaponAtOnce(progress.currentWeapon);
    }
    if (_LevelChangeBlocked())
        return;

    if (progress.poseSaved && player) {
        playerEntity = player->id;
        if (CollisionEntity* entity = scene->GetCollision().GetEntity(playerEntity))
            entity->position = progress.position;
        player->position = progress.position;
        position = progress.position;
        angles = progress.orientation;
        context->difficulty = progress.difficulty;
        scene->GetActorManager().difficulty = progress.difficulty;
    }
    std::vector<Trigger>& triggers = scene->GetScriptManager().Triggers();
    for (size_t i = 0; i < triggers.size(); ++i)
        triggers[i].fired = i < progress.triggerFired.size() && progress.triggerFired[i];
    scene->GetScriptManager().ParseGlobalValues(progress.globalValues);
}
