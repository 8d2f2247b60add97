// The scripts' game-flow commands, level changes, and moving the player's state between the level
// and the GameProgress record (saving, loading, restoring).
#include "game/states/FPSGameTask.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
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
    TaskManager* tasks = TaskManager::Get();
    tasks->requestedId = id;
    tasks->pending = 1;
}

std::string Part(const std::vector<std::string>& parts, size_t i)
{
    return i < parts.size() ? parts[i] : std::string();
}

} // namespace

void FPSGameTask::_RunScriptCommands()
{
    ScriptManager& scripts = scene->GetScriptManager();
    for (ScriptCommand command = scripts.PopCommand(); !command.command.empty(); command = scripts.PopCommand()) {
        if (command.command == "OpenLevel")
            _OpenLevel(command.argument);
        else if (command.command == "Cutscene")
            _PlayCutscene(command.argument);
        else if (command.command == "SetMusic")
            _SetMusic(command.argument);
        else if (command.command == "DisplayMessage")
            _ShowMessage(command.argument);
        else if (command.command == "SaveGame")
            _SaveGame();
    }
}

void FPSGameTask::_OpenLevel(const std::string& argument)
{
    if (_LevelChangeBlocked())
        return;
    const std::vector<std::string> parts = SplitString(argument, ',');
    const std::string level = Part(parts, 0);
    if (level == "MainMenu") {
        RequestTask(TASK_MAINMENU);
        return;
    }
    _ChangeLevel(level, Part(parts, 1));
    RequestTask(TASK_LOADING);
}

void FPSGameTask::_PlayCutscene(const std::string& argument)
{
    if (_LevelChangeBlocked())
        return;
    const std::vector<std::string> parts = SplitString(argument, ',');
    const std::string level = Part(parts, 1);
    if (level == "MainMenu") {
        context->afterCutsceneTask = TASK_MAINMENU;
    } else {
        _ChangeLevel(level, Part(parts, 2));
        context->afterCutsceneTask = TASK_LOADING;
    }
    context->nextCutscene = "Media\\" + Part(parts, 0) + ".braxCutscene";
    RequestTask(TASK_CUTSCENE);
}

void FPSGameTask::_SetMusic(const std::string& path)
{
    if (music)
        music->Fade(1.0f, 0.0f, 1.0f);
    music = soundPlayer->GetSound(soundPlayer->CreateMusic(path));
    if (music)
        music->Play2D(true, false);
}

void FPSGameTask::_StoreWeapons()
{
    GameProgress& progress = context->progress;
    for (const WeaponDef& def : weapon->weapons) {
        progress.ammo.push_back(def.ammo);
        progress.ownedWeapons.push_back(def.owned);
    }
    progress.currentWeapon = weapon->previousWeapon;
}

void FPSGameTask::_ChangeLevel(const std::string& level, const std::string& entry)
{
    GameProgress& progress = context->progress;
    progress.SetLevel(level, entry);
    progress.globalValues = scene->GetScriptManager().GetGlobalValuesText();
    if (_Player())
        progress.health = player->health;
    progress.poseSaved = false;
    _StoreWeapons();
}

void FPSGameTask::_SaveGame()
{
    if (_LevelChangeBlocked())
        return;
    GameProgress& progress = context->progress;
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
    _StoreWeapons();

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
    progress.Save();
    _ShowMessage("Game saved!");
}

void FPSGameTask::_LoadGame()
{
    if (_LevelChangeBlocked())
        return;
    context->progress.Load();
    RequestTask(TASK_LOADING);
}

void FPSGameTask::_RestorePlayer()
{
    GameProgress& progress = context->progress;
    if (_Player())
        player->health = progress.health;
    if (progress.newGame) {
        weapon->GiveWeapon(weapon->FindWeaponIndex(1), -1);
    } else {
        for (size_t i = 0; i < progress.ammo.size(); ++i) {
            const int index = static_cast<int>(i);
            if (i < progress.ownedWeapons.size() && progress.ownedWeapons[i])
                weapon->GiveWeapon(index, 0);
            weapon->AddAmmo(index, progress.ammo[i]);
        }
        weapon->SelectWeapon(progress.currentWeapon);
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
