#include "game/states/FPSGameTask.h"
#include "engine/Application.h"
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/TitleMusic.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "game/world/ScriptWorld.h"
#include "game/world/braxWeapon.h"
#include "tests/support/InGameFixture.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;
namespace fs = std::filesystem;

TEST_F(InGame, EveryEntrySavesAtOnceStartsAtItsEntryPointAndPlaysTheNextTrack)
{
    const struct {
        const char* entry;
        float x, z;
    } cases[] = {{"start", 0, 0}, {"door", 3, -4}, {"nowhere", 0, 0}};
    context->musicIndex = 25;
    int expectedTrack = 25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        fs::remove_all(fs::path(dir.Path()) / "Save");
        context->progress.entryTrigger = c.entry;
        Start();
        EXPECT_TRUE(SaveExists());
        ASSERT_FALSE(task->Messages().empty());
        EXPECT_EQ(task->Messages().back(), "Game saved!");
        EXPECT_FALSE(context->progress.newGame); // saved after the restore: a later continue uses the lists
        EXPECT_EQ(task->Position().x, c.x);
        EXPECT_EQ(task->Position().y, 1.0f); // the box's centre above the entry point
        EXPECT_EQ(task->Position().z, c.z);
        expectedTrack = (expectedTrack + 1) % 27;
        EXPECT_EQ(context->musicIndex, expectedTrack);
        EXPECT_EQ(sound.files.back(), context->musicTracks[static_cast<size_t>(expectedTrack)]);
    }
    EXPECT_EQ(context->musicIndex, 1); // 26, then 0 after the last track, then 1
}

TEST_F(InGame, TheHudShowsHealthAndMessagesAndGivesWayToThePauseMenu)
{
    Start();
    Player()->health = 50;
    graphics.ClearCalls();
    Frame();
    auto drawn = [&](const std::string& part) {
        const auto& calls = graphics.Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    // A 640 x 480 window: the fine space is 639 x 479.
    EXPECT_TRUE(drawn(", 316, 236, 7, 7, 0, 1, 0, 1)")) << "crosshair";
    EXPECT_TRUE(drawn(", 29, 5, 33.25, 24, 0, 0.34375, 0.25, 0.5)")) << "half a health bar";
    EXPECT_TRUE(drawn("DrawText(\"Game saved!\", 10, 469,"));

    Tap(KEY_ESCAPE);
    graphics.ClearCalls();
    Frame();
    EXPECT_FALSE(drawn(", 316, 236, 7, 7, 0, 1, 0, 1)"));
    EXPECT_FALSE(drawn(", 29, 5, 33.25, 24,"));
    EXPECT_FALSE(drawn("DrawText(\"Game saved!\""));
    EXPECT_TRUE(drawn("Resume"));
}

TEST_F(InGame, SmallWindowsKeepAScaleOfOne)
{
    Window_null small(300, 200, false, 0);
    context->window = &small;
    Start();
    EXPECT_EQ(task->HudWidth(), 299);
    EXPECT_EQ(task->HudHeight(), 199);
    Frame();
    context->window = window;
}

TEST_F(InGame, WalkingMovesAlongTheViewAndJumpingNeedsTheGround)
{
    Start();
    Settle();
    const braxVector rest = task->Position();
    Frame();
    EXPECT_NEAR(task->Position().y, rest.y, 0.001f); // standing on the floor
    for (int i = 0; i < 15; ++i)
        Frame({KEY_S}); // back: away from the talker, along -z
    const braxVector walked = task->Position();
    EXPECT_NEAR(walked.z - rest.z, -6.0f * 15 * dt, 0.3f);
    EXPECT_NEAR(walked.x, rest.x, 0.01f);

    Frame({KEY_SPACE});
    Frame();
    EXPECT_GT(task->Position().y, walked.y + 0.1f);
    Frame({KEY_SPACE}); // no second jump in the air: gravity keeps slowing the rise
    const CollisionEntity* body = task->GetScene()->GetCollision().GetEntity(Player()->id);
    EXPECT_LT(body->velocity.y, 4.5f - 19.0f * 2 * dt);
}

TEST_F(InGame, PauseStopsTheWorldAndItsButtonsResumeSaveAndQuit)
{
    const struct {
        int downs;
        bool stillPaused, optionsOpen, saved;
        TaskId request;
    } cases[] = {{0, false, false, false, TASK_NONE},
                 {1, true, true, false, TASK_NONE},
                 {2, false, false, true, TASK_NONE},
                 {3, true, false, false, TASK_MAINMENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downs);
        Start();
        Settle();
        fs::remove_all(fs::path(dir.Path()) / "Save");
        Tap(KEY_ESCAPE);
        ASSERT_TRUE(task->MenuShown());
        const braxVector before = task->Position();
        for (int i = 0; i < 5; ++i)
            Frame({KEY_S});
        EXPECT_EQ(task->Position().z, before.z); // paused: the world stands still
        for (int i = 0; i < c.downs; ++i)
            Tap(KEY_DOWN);
        Tap(KEY_ENTER);
        EXPECT_EQ(task->MenuShown(), c.stillPaused);
        EXPECT_EQ(task->OptionsOpen(), c.optionsOpen);
        EXPECT_EQ(SaveExists(), c.saved);
        EXPECT_EQ(Tasks()->pending != 0, c.request != TASK_NONE);
        if (c.request != TASK_NONE) {
            EXPECT_EQ(Tasks()->requestedId, c.request);
        }
        Tasks()->pending = 0;
    }
}

TEST_F(InGame, AScriptThatLoopsForeverIsStoppedOnceAndTheGameGoesOnAndQuits)
{
    SceneFile level = InGameLevel();
    level.triggers.push_back(TriggerAt("spin", 3, braxVector(0, 0, 0, 1), "while true do end"));
    dir.Write("Media/test.braxScene", SceneFileBytes(level));
    Start();
    Settle();
    const std::string log = dir.Read("Log.txt");
    EXPECT_EQ(log.find("Lua Runtime Error"), log.rfind("Lua Runtime Error")) << log;
    EXPECT_TRUE(InLog("Lua Runtime Error: [string \"while true do end\"]:1: script of trigger \"spin\" stopped"));

    const braxVector rest = task->Position();
    for (int i = 0; i < 5; ++i)
        Frame({KEY_S});
    EXPECT_LT(task->Position().z, rest.z - 0.5f);
    Tap(KEY_ESCAPE);
    ASSERT_TRUE(task->MenuShown());
    for (int i = 0; i < 3; ++i)
        Tap(KEY_DOWN);
    Tap(KEY_ENTER);
    EXPECT_TRUE(Requested(TASK_MAINMENU));
}

TEST_F(InGame, OptionsApplyWritesTheInvertAndBackReturnsToThePause)
{
    Start();
    Tap(KEY_ESCAPE);
    Tap(KEY_DOWN);
    Tap(KEY_ENTER); // Options
    ASSERT_TRUE(task->OptionsOpen());
    Tap(KEY_DOWN);
    Tap(KEY_DOWN);
    Tap(KEY_ENTER); // Mouse Y Invert
    Tap(KEY_DOWN);
    Tap(KEY_ENTER); // Apply
    EXPECT_FALSE(task->OptionsOpen());
    EXPECT_TRUE(task->MenuShown());
    EXPECT_EQ(app->config.GetInt("player_mouseyinvert"), 1);
    EXPECT_NE(dir.Read("config.ini").find("player_mouseyinvert 1"), std::string::npos);

    // Back leaves without writing and puts the widgets back to the settings in force.
    Tap(KEY_ENTER); // Options again
    ASSERT_TRUE(task->OptionsOpen());
    Tap(KEY_UP);
    Tap(KEY_ENTER); // Mouse Y Invert off
    Tap(KEY_DOWN);
    Tap(KEY_DOWN);
    Tap(KEY_ENTER); // Back
    EXPECT_FALSE(task->OptionsOpen());
    EXPECT_TRUE(task->MenuShown());
    EXPECT_EQ(app->config.GetInt("player_mouseyinvert"), 1);
    Tap(KEY_ENTER); // Options again
    ASSERT_TRUE(task->OptionsOpen());
    Tap(KEY_UP);
    Tap(KEY_ENTER); // Apply: the box shows the invert still on
    EXPECT_FALSE(task->OptionsOpen());
    EXPECT_EQ(app->config.GetInt("player_mouseyinvert"), 1);
}

TEST_F(InGame, DeathShowsTheDeathMenuAndContinueLoadsTheLastSave)
{
    Start();
    ASSERT_TRUE(Playing());
    Settle();
    for (int i = 0; i < 10; ++i)
        Frame({KEY_S});
    Tap(KEY_F5); // quick save here
    const braxVector saved = task->Position();
    for (int i = 0; i < 10; ++i)
        Frame({KEY_S});

    Player()->health = 0;
    Frame();
    EXPECT_TRUE(task->IsDead());
    EXPECT_TRUE(task->MenuShown());
    const braxVector fallen = task->Position();
    Tap(KEY_F5); // the death menu has the input: no save
    Frame({KEY_S});
    EXPECT_NEAR(task->Position().z, fallen.z, 0.01f);
    Tap(KEY_ENTER); // Continue
    EXPECT_TRUE(Requested(TASK_LOADING));
    EXPECT_TRUE(context->progress.poseSaved);

    Tasks()->pending = 0;
    Start(); // the level again, as the loading screen would start it
    ASSERT_TRUE(Playing());
    EXPECT_FALSE(task->IsDead());
    EXPECT_EQ(task->Position().z, saved.z);
    EXPECT_EQ(Player()->health, 100);
}

TEST_F(InGame, ScriptCommandsChangeTheGameFlowAtTheEndOfTheFrame)
{
    const struct {
        const char* command;
        const char* argument;
        TaskId request;
        const char* sceneFile;
        const char* entry;
        TaskId afterCutscene;
    } cases[] = {
        {"OpenLevel", "second,door", TASK_LOADING, "Media\\second.braxScene", "door", TASK_NONE},
        {"OpenLevel", "second", TASK_LOADING, "Media\\second.braxScene", "", TASK_NONE},
        {"OpenLevel", "MainMenu", TASK_MAINMENU, "Media\\test.braxScene", "start", TASK_NONE},
        {"Cutscene", "outro,MainMenu", TASK_CUTSCENE, "Media\\test.braxScene", "start", TASK_MAINMENU},
        {"Cutscene", "outro,second,door", TASK_CUTSCENE, "Media\\second.braxScene", "door", TASK_LOADING},
        {"DisplayMessage", "Hello", TASK_NONE, "Media\\test.braxScene", "start", TASK_NONE},
        {"Unknown", "x", TASK_NONE, "Media\\test.braxScene", "start", TASK_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.argument);
        context->progress.sceneFile = "Media\\test.braxScene";
        context->progress.entryTrigger = "start";
        context->afterCutsceneTask = TASK_NONE;
        Tasks()->pending = 0;
        Start();
        Player()->health = 64;
        task->GetScene()->GetScriptManager().SetGlobalValue("key", "found");
        task->GetScene()->GetScriptManager().PushCommand(c.command, c.argument);
        Frame();
        EXPECT_EQ(Tasks()->pending != 0, c.request != TASK_NONE);
        if (c.request != TASK_NONE) {
            EXPECT_EQ(Tasks()->requestedId, c.request);
        }
        EXPECT_EQ(context->progress.sceneFile, c.sceneFile);
        EXPECT_EQ(context->progress.entryTrigger, c.entry);
        EXPECT_EQ(context->afterCutsceneTask, c.afterCutscene);
        if (std::string(c.sceneFile) == "Media\\second.braxScene") {
            EXPECT_EQ(context->progress.health, 64);
            EXPECT_EQ(context->progress.globalValues, "key:found");
            EXPECT_FALSE(context->progress.poseSaved);
        }
        EXPECT_EQ(task->Messages().back() == "Hello", std::string(c.command) == "DisplayMessage");
    }
}

TEST_F(InGame, SaveGameAndSetMusicCommands)
{
    Start();
    fs::remove_all(fs::path(dir.Path()) / "Save");
    ScriptManager& scripts = task->GetScene()->GetScriptManager();
    scripts.PushCommand("SaveGame", "");
    scripts.PushCommand("SetMusic", "Media\\Music\\boss.ogg");
    Frame();
    EXPECT_TRUE(SaveExists());
    EXPECT_FALSE(Tasks()->pending);
    EXPECT_EQ(sound.files.back(), "Media\\Music\\boss.ogg");
    const int boss = sound.GetSoundCount() - 1;
    EXPECT_TRUE(sound.Fake(boss)->playing);
    EXPECT_TRUE(Logged("S" + std::to_string(boss - 1) + ".Fade(1.000000, 0.000000, 1.000000)"));
}

TEST_F(InGame, DialoguePagesTurnWithUseAndFireTheirEventsOnce)
{
    Start();
    Settle();
    ScriptManager& scripts = task->GetScene()->GetScriptManager();
    Tap(KEY_E);
    ASSERT_TRUE(task->DialogShown());
    EXPECT_EQ(scripts.GetGlobalValue("hellos"), "1"); // the first page's event

    const braxVector before = task->Position();
    Frame({KEY_S});
    EXPECT_EQ(task->Position().z, before.z); // the dialogue pauses the world

    Tap(KEY_E); // the page is still being written: show it whole
    EXPECT_EQ(task->DialogLine(), 0);
    Tap(KEY_E);
    EXPECT_EQ(task->DialogLine(), 1);
    EXPECT_EQ(scripts.GetGlobalValue("hellos"), "1"); // the second page names it again: it ran once
    Tap(KEY_E);
    Tap(KEY_E);
    EXPECT_FALSE(task->DialogShown());
    EXPECT_FALSE(task->MenuShown());
}

// The shotgun in hand is what every way into a level saves at its entry and puts in hand again.
TEST_F(InGame, EveryEntrySavesTheWeaponInHand)
{
    const int shotgun = 1;
    const struct {
        const char* way;
        void (*leave)(InGame&);
    } cases[] = {
        {"pause save, then continue",
         [](InGame& t) {
             t.Tap(KEY_ESCAPE);
             t.Tap(KEY_DOWN);
             t.Tap(KEY_DOWN);
             t.Tap(KEY_ENTER);
             t.context->progress.Load();
         }},
        {"level exit", [](InGame& t) {
             t.task->GetScene()->GetScriptManager().PushCommand("OpenLevel", "test,door");
             t.Frame();
         }},
        {"death, then continue", [](InGame& t) {
             t.Tap(KEY_F5);
             t.Player()->health = 0;
             t.Frame();
             t.Tap(KEY_ENTER);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        context->progress.NewGame();
        context->progress.sceneFile = "Media\\test.braxScene";
        Tasks()->pending = 0;
        Start();
        ASSERT_TRUE(Playing());
        ASSERT_TRUE(task->GetWeapon()->GiveWeapon(shotgun, 4));
        Settle(); // the switch is over
        ASSERT_NE(task->GetWeapon()->currentDef, nullptr);
        ASSERT_EQ(task->GetWeapon()->currentDef->name, "Shotgun");
        ASSERT_NO_FATAL_FAILURE(c.leave(*this));
        Tasks()->pending = 0;
        Start();
        ASSERT_TRUE(Playing());
        ASSERT_NE(task->GetWeapon()->currentDef, nullptr);
        EXPECT_EQ(task->GetWeapon()->currentDef->name, "Shotgun");
        EXPECT_EQ(task->GetWeapon()->previousWeapon, shotgun);
        EXPECT_EQ(task->GetWeapon()->currentWeapon, shotgun);
        GameProgress saved;
        ASSERT_EQ(saved.Load(), GameProgress::LOAD_OK);
        EXPECT_EQ(saved.currentWeapon, shotgun); // the entry's save
        ASSERT_GT(saved.ammo.size(), static_cast<size_t>(shotgun));
        EXPECT_EQ(saved.ammo[static_cast<size_t>(shotgun)], 4);
    }
}

// Dying in the frame of a level change or a save, or a dead player in an older save: no record
// or save ever holds a dead player, and the death menu stays the way out.
TEST_F(InGame, ADeadPlayerIsNeitherSavedNorCarriedToTheNextLevel)
{
    const struct {
        const char* command;
        const char* argument;
    } cases[] = {{"OpenLevel", "second,door"}, {"Cutscene", "outro,second,door"}, {"SaveGame", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        context->progress.sceneFile = "Media\\test.braxScene";
        context->progress.entryTrigger = "start";
        Tasks()->pending = 0;
        Start();
        const std::string entrySave = SaveFile();
        Player()->health = -5;
        task->GetScene()->GetScriptManager().PushCommand(c.command, c.argument);
        Frame();
        EXPECT_TRUE(task->IsDead());
        EXPECT_FALSE(Tasks()->pending);
        EXPECT_EQ(context->progress.sceneFile, "Media\\test.braxScene");
        EXPECT_EQ(context->progress.health, 100);
        EXPECT_EQ(SaveFile(), entrySave);
    }

    context->progress.health = -5; // a save written before dead players were refused
    Start();
    EXPECT_EQ(Player()->health, 100);
    EXPECT_EQ(context->progress.health, 100);
    EXPECT_FALSE(task->IsDead());
    Frame();
    EXPECT_FALSE(task->IsDead());
}

// A level whose scene, props, actors or weapons did not load, or whose save holds an actor of a
// type the actors file lacks, is not played: the save stays as it was, the log says why and the
// main menu follows.
TEST_F(InGame, ALevelThatDoesNotLoadLeavesTheSaveAndLeadsToTheMainMenu)
{
    dir.Write("Media/damaged.braxScene", InGameSceneFile().substr(0, 40));
    const std::string arsenal = dir.Read("Media/test.braxWeapons");
    dir.Write("Media/damaged.braxWeapons", arsenal.substr(0, arsenal.size() - 10));
    const struct {
        const char* what;
        const char* sceneFile;
        const char* propsFile;
        const char* npcFile;
        const char* weaponsFile;
        int savedActorType = 0; // the type the save gives the talker: 0 is its own
    } cases[] = {
        {"missing scene", "Media\\nosuchlevel.braxScene", "Media\\test.braxProps", "Media\\test.braxNPCs",
         "Media\\test.braxWeapons"},
        {"damaged scene", "Media\\damaged.braxScene", "Media\\test.braxProps", "Media\\test.braxNPCs",
         "Media\\test.braxWeapons"},
        {"missing props", "Media\\test.braxScene", "Media\\none.braxProps", "Media\\test.braxNPCs",
         "Media\\test.braxWeapons"},
        {"missing actors", "Media\\test.braxScene", "Media\\test.braxProps", "Media\\none.braxNPCs",
         "Media\\test.braxWeapons"},
        {"missing weapons", "Media\\test.braxScene", "Media\\test.braxProps", "Media\\test.braxNPCs",
         "Media\\none.braxWeapons"},
        {"damaged weapons", "Media\\test.braxScene", "Media\\test.braxProps", "Media\\test.braxNPCs",
         "Media\\damaged.braxWeapons"},
        {"saved actor of a type the actors file lacks", "Media\\test.braxScene", "Media\\test.braxProps",
         "Media\\test.braxNPCs", "Media\\test.braxWeapons", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        context->progress.sceneFile = "Media\\test.braxScene";
        context->propsFile = "Media\\test.braxProps";
        context->npcFile = "Media\\test.braxNPCs";
        context->weaponsFile = "Media\\test.braxWeapons";
        Tasks()->pending = 0;
        Start();
        ASSERT_TRUE(Playing());
        ASSERT_TRUE(task->GetWeapon()->GiveWeapon(1, 4)); // the shotgun, which the save must keep
        Tap(KEY_F5);
        const std::string goodSave = SaveFile();
        ASSERT_FALSE(goodSave.empty());

        context->progress.sceneFile = c.sceneFile;
        context->propsFile = c.propsFile;
        context->npcFile = c.npcFile;
        context->weaponsFile = c.weaponsFile;
        for (SavedEntity& saved : context->progress.savedActors)
            saved.type = c.savedActorType;
        Start();
        EXPECT_TRUE(Requested(TASK_MAINMENU));
        EXPECT_EQ(task->GetScene(), nullptr);
        EXPECT_EQ(task->GetWeapon(), nullptr);
        EXPECT_TRUE(task->Messages().empty());
        EXPECT_TRUE(InLog("Unable to load level: \"" + std::string(c.sceneFile) + "\""));
        Frame({KEY_W, KEY_F5}); // nothing to play, nothing to save
        EXPECT_EQ(SaveFile(), goodSave);
    }
    context->propsFile = "Media\\test.braxProps";
    context->npcFile = "Media\\test.braxNPCs";
    context->weaponsFile = "Media\\test.braxWeapons";
}

// The commands a level queued after the one that left it are not carried out (and are logged):
// a save there would hold this level's people under the next level's name.
TEST_F(InGame, CommandsAfterALevelChangeInTheSameFrameAreDropped)
{
    const struct {
        const char* command;
        const char* argument;
        TaskId request;
    } cases[] = {{"OpenLevel", "second,door", TASK_LOADING},
                 {"Cutscene", "outro,second,door", TASK_CUTSCENE},
                 {"OpenLevel", "MainMenu", TASK_MAINMENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.argument);
        context->progress.sceneFile = "Media\\test.braxScene";
        context->progress.entryTrigger = "start";
        Tasks()->pending = 0;
        Start();
        const std::string entrySave = SaveFile();
        ScriptManager& scripts = task->GetScene()->GetScriptManager();
        scripts.PushCommand(c.command, c.argument);
        scripts.PushCommand("SaveGame", "");
        scripts.PushCommand("OpenLevel", "third");
        Frame();
        EXPECT_TRUE(Requested(c.request));
        EXPECT_EQ(SaveFile(), entrySave);
        EXPECT_NE(context->progress.sceneFile, "Media\\third.braxScene");
        EXPECT_TRUE(InLog("Dropped after a level change: SaveGame"));
        EXPECT_TRUE(InLog("Dropped after a level change: OpenLevel third"));
    }
}

// A disk that takes no more bytes: the save says it failed and the last one is kept, whichever way
// it was asked for.
TEST_F(InGame, ASaveThatCannotReachTheDiskKeepsTheLastOne)
{
    const struct { const char* how; std::function<void(InGame&)> save; } cases[] = {
        {"quick save", [](InGame& game) { game.Tap(KEY_F5); }},
        {"script", [](InGame& game) {
             game.task->GetScene()->GetScriptManager().PushCommand("SaveGame", "");
             game.Frame();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Start();
        ASSERT_TRUE(Playing());
        const std::string entrySave = SaveFile();
        ASSERT_FALSE(entrySave.empty());
        if (!dir.LinkToFullDevice("Save/save_0.Save.tmp"))
            GTEST_SKIP() << "no link to a full device can be made here";
        c.save(*this);
        ASSERT_FALSE(task->Messages().empty());
        EXPECT_EQ(task->Messages().back(), "Game not saved!");
        EXPECT_EQ(SaveFile(), entrySave);
        EXPECT_FALSE(dir.Holds("Save/save_0.Save.tmp"));
        EXPECT_TRUE(InLog("Unable to write file: \"Save\\save_0.Save\" (flush failed: "));
    }
}

// A save that cannot be written says so; the record stays as it was before the attempt.
TEST_F(InGame, AFailedSaveIsShownAsFailedAndLeavesTheRecord)
{
    dir.Write("Save", "a file where the folder should be");
    Start();
    ASSERT_FALSE(task->Messages().empty());
    EXPECT_EQ(task->Messages().back(), "Game not saved!");
    EXPECT_TRUE(InLog("Unable to open file: \"Save\\save_0.Save\""));
    EXPECT_TRUE(context->progress.newGame);
    EXPECT_TRUE(context->progress.savedActors.empty());
    EXPECT_TRUE(context->progress.ownedWeapons.empty());

    fs::remove(fs::path(dir.Path()) / "Save");
    Settle(); // the message goes
    Tap(KEY_F5);
    EXPECT_EQ(task->Messages().back(), "Game saved!");
    EXPECT_FALSE(context->progress.newGame);
    EXPECT_EQ(context->progress.savedActors.size(), 1u);
}

// Continue on the death menu with a save the game refuses keeps that file and goes to the main
// menu; a new game started there would have overwritten it at its first entry.
TEST_F(InGame, ContinueAfterDeathWithARefusedSaveKeepsTheFile)
{
    const std::string outdated("\x55\x5a\x7a\xda\x6d\0\0\0", 8); // version 109
    Start();
    dir.Write("Save/save_0.Save", outdated);
    Player()->health = 0;
    Frame();
    ASSERT_TRUE(task->IsDead());
    Tap(KEY_ENTER); // Continue
    EXPECT_TRUE(InLog("Save file is too old: \"Save\\save_0.Save\""));
    if (Requested(TASK_LOADING)) {
        Tasks()->pending = 0;
        Start(); // where the loading screen would lead
    }
    EXPECT_TRUE(Requested(TASK_MAINMENU));
    EXPECT_EQ(SaveFile(), outdated);
}

// A save that is there but cannot be read (here a folder in its place) may be readable in a moment:
// the death menu stays for another try, the record and the file as they were.
TEST_F(InGame, ContinueAfterDeathWithAnUnreadableSaveStaysForAnotherTry)
{
    Start();
    const fs::path save = fs::path(dir.Path()) / "Save" / "save_0.Save";
    const fs::path away = save.string() + ".away";
    fs::rename(save, away);
    fs::create_directory(save);
    Player()->health = 0;
    Frame();
    ASSERT_TRUE(task->IsDead());
    Tap(KEY_ENTER); // Continue
    EXPECT_TRUE(InLog("Unable to read file: \"Save\\save_0.Save\" ("));
    EXPECT_FALSE(Tasks()->pending);
    EXPECT_TRUE(task->IsDead());
    EXPECT_TRUE(task->MenuShown());
    EXPECT_EQ(context->progress.sceneFile, "Media\\test.braxScene");
    EXPECT_FALSE(context->progress.newGame);
    EXPECT_TRUE(fs::is_directory(save));

    fs::remove(save);
    fs::rename(away, save);
    Tap(KEY_ENTER); // Continue again
    EXPECT_TRUE(Requested(TASK_LOADING));
    EXPECT_TRUE(context->progress.poseSaved);
}

// The title track is remembered as an index and a sound: both go when the level releases every
// sound, so a later sound made at the same place is never taken for it.
TEST_F(InGame, ReleasingTheSoundsForgetsTheTitleTrack)
{
    ASSERT_NE(PlayTitleMusic(*context), nullptr);
    ASSERT_NE(context->titleMusicSound, nullptr);
    Start();
    EXPECT_EQ(context->titleMusicSound, nullptr);
    EXPECT_EQ(context->titleMusicIndex, -1);

    PlayTitleMusic(*context); // as a menu would between two levels
    task->Shutdown();
    EXPECT_EQ(context->titleMusicSound, nullptr);
    EXPECT_EQ(context->titleMusicIndex, -1);
    task.reset();
}

// The scripts reach the weapons object through the script world: it forgets the object when the
// level's task deletes it.
TEST_F(InGame, ShutdownTakesTheWeaponsFromTheScripts)
{
    Start();
    Frame();
    ASSERT_EQ(scriptWorld.weapons, task->GetWeapon());
    task->Shutdown();
    EXPECT_EQ(scriptWorld.weapons, nullptr);
    task.reset();
}

#ifdef ZINDREL_CONTENT_DIR
#include "tools/content/ContentBuilder.h"

// The sample campaign as the program plays it, on the generated Media tree and the program's own
// devices, started at the main menu.
class InGameCampaign : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContentError error;
        BuildSummary summary;
        ASSERT_TRUE(BuildContent(ZINDREL_CONTENT_DIR, dir.Path(), error, summary)) << error.Text();
        dir.Write("config.ini", "screen_windowed 1\r\ngraphics_renderer_s software\r\n");
        app = std::make_unique<Application>();
        // The program seeds its random numbers from the clock: here every run plays the same.
        std::srand(1);
        ASSERT_NE(app->context.graphics, nullptr);
        if (drawOn)
            app->context.graphics = drawOn;
        window = dynamic_cast<Window_null*>(app->context.window);
        ASSERT_NE(window, nullptr);
        tasks = TaskManager::Get();
        tasks->RequestTask(TASK_MAINMENU); // past the timed splash
        ASSERT_TRUE(app->RunFrame());
        ASSERT_EQ(tasks->currentId, TASK_MAINMENU);
    }
    void TearDown() override { app.reset(); } // while the scratch folder is still there

    void Tap(int key)
    {
        window->SetKey(key, true);
        app->RunFrame();
        window->SetKey(key, false);
        app->RunFrame();
    }
    // Taps the use key until the task changes (each cutscene page waits for it).
    void TapUseWhile(TaskId id)
    {
        for (int i = 0; i < 40 && tasks->currentId == id; ++i)
            Tap(KEY_E);
    }
    FPSGameTask* Game() const { return dynamic_cast<FPSGameTask*>(tasks->current); }

    // NEW GAME on EASY, through the intro into the first level.
    void NewGame()
    {
        Tap(KEY_ENTER);
        for (int i = 0; i < 4; ++i)
            Tap(KEY_DOWN);
        Tap(KEY_ENTER);
        ASSERT_EQ(tasks->currentId, TASK_CUTSCENE);
        TapUseWhile(TASK_CUTSCENE);
        ASSERT_EQ(tasks->currentId, TASK_INGAME);
        ASSERT_NE(Game(), nullptr);
    }

    // Puts the player's body at (x, z) on its current height, as a teleport: no sweep from the
    // old place. The task takes the position over in the next frame.
    void Teleport(float x, float z)
    {
        FPSGameTask* game = Game();
        CollisionEntity* body = game->GetScene()->GetCollision().GetEntity(
            game->GetScene()->GetActorManager().GetActor(game->PlayerIndex())->id);
        body->position = body->previousPosition = braxVector(x, body->position.y, z, 1);
        body->velocity = braxVector(0, 0, 0, 1);
        app->RunFrame();
    }

    // The level's one talker.
    const Actor* Speaker()
    {
        ActorManager& actors = Game()->GetScene()->GetActorManager();
        const Actor* speaker = nullptr;
        for (int i = 0; actors.GetActor(i); ++i)
            if (!actors.GetActor(i)->dialogPages.empty())
                speaker = actors.GetActor(i);
        EXPECT_NE(speaker, nullptr);
        return speaker;
    }

    // Stands at `distance` from the level's one talker in the direction `side` (x, z), looking at
    // it, and pages through its dialogue with the use key; returns how many use presses it took.
    // `onPage` runs before each press with the page shown.
    int TalkToTheSpeaker(float sideX = -1, float sideZ = 0, float distance = 1.5f,
                         const std::function<void(int page)>& onPage = {})
    {
        const Actor* speaker = Speaker();
        if (!speaker)
            return 0;
        Teleport(speaker->position.x + sideX * distance, speaker->position.z + sideZ * distance);
        Game()->SetViewAngles(braxVector(0, std::atan2(-sideZ, -sideX), 0, 1)); // yaw 0 looks along +x
        int presses = 0;
        Tap(KEY_E);
        EXPECT_TRUE(Game()->DialogShown());
        while (Game()->DialogShown() && presses < 30) {
            if (onPage)
                onPage(Game()->DialogLine());
            Tap(KEY_E);
            ++presses;
        }
        EXPECT_FALSE(Game()->DialogShown());
        return presses;
    }

    // Steps into the named area trigger and lets a few frames run until the task changes.
    void EnterTrigger(const std::string& name)
    {
        const Trigger* found = nullptr;
        for (const Trigger& trigger : Game()->GetScene()->GetScriptManager().Triggers())
            if (trigger.name == name && trigger.kind == TRIGGER_AREA)
                found = &trigger;
        ASSERT_NE(found, nullptr) << name;
        Teleport(found->position.x, found->position.z);
        for (int i = 0; i < 5 && tasks->currentId == TASK_INGAME; ++i)
            app->RunFrame();
    }

    void ExpectCleanLog() const
    {
        const std::string log = dir.Read("Log.txt");
        for (const char* fault : {"Unable to open file", "Invalid", "Lua"})
            EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
    }

    ScratchDir dir;
    Graphics* drawOn = nullptr; // when set, the tasks draw on it instead of the program's device
    std::unique_ptr<Application> app;
    Window_null* window = nullptr;
    TaskManager* tasks = nullptr;
};

// The same campaign with every task drawing on the recording device.
class InGameCampaignDrawn : public InGameCampaign {
protected:
    void SetUp() override
    {
        drawOn = &recording;
        InGameCampaign::SetUp();
    }

    // The face the dialogue box drew last (0 calm, 1 smiling, 2 grim, 3 angry), read from the
    // part of the sprite sheet it showed; -1 when no face was drawn since the calls were cleared.
    int LastFaceDrawn() const
    {
        int face = -1;
        for (const std::string& call : recording.Calls()) {
            float x, y, w, h, u0, u1, v0, v1;
            char texture[16];
            if (std::sscanf(call.c_str(), "DrawRect(%15[^,], %f, %f, %f, %f, %f, %f, %f, %f)", texture, &x, &y, &w, &h, &u0,
                            &u1, &v0, &v1) == 9 &&
                y == 30 && w == 80 && h == 80)
                face = (u0 > 0.8f ? 1 : 0) + 2 * (static_cast<int>(std::lround((v0 - 0.5f) / 0.125f)) % 2);
        }
        return face;
    }

    RecordingGraphics recording;
};

// From the main menu's NEW GAME through the intro and the loading screen into the first level.
TEST_F(InGameCampaign, NewGameReachesTheFirstLevelAndPlaysIt)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    FPSGameTask* game = Game();
    EXPECT_FALSE(game->GetScene()->GetMeshes().empty());
    EXPECT_GT(game->GetScene()->GetScriptManager().Triggers().size(), 0u);
    EXPECT_TRUE(fs::exists(NativePath(GameProgress::SavePath())));
    EXPECT_EQ(app->context.progress.sceneFile, "Media\\zindrel_0.braxScene");
    ASSERT_NE(game->GetWeapon()->currentDef, nullptr); // a new game starts with the slot-1 weapon
    EXPECT_EQ(game->GetWeapon()->currentDef->slotNumber, 1);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(app->RunFrame());
    EXPECT_EQ(tasks->currentId, TASK_INGAME);
    EXPECT_FALSE(game->IsDead());
    // The frames are quicker than the window clock's millisecond: the walk shows in the velocity.
    Actor* player = game->GetScene()->GetActorManager().GetActor(game->PlayerIndex());
    ASSERT_NE(player, nullptr);
    window->SetKey(KEY_W, true);
    app->RunFrame();
    window->SetKey(KEY_W, false);
    const braxVector velocity = game->GetScene()->GetCollision().GetEntity(player->id)->velocity;
    EXPECT_NEAR(std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z), 6.0f, 0.01f);

    // The level's exit: the next level opens through the loading screen with the weapon carried over.
    game->GetScene()->GetScriptManager().PushCommand("OpenLevel", "zindrel_1");
    ASSERT_TRUE(app->RunFrame());
    EXPECT_EQ(tasks->currentId, TASK_LOADING);
    ASSERT_TRUE(app->RunFrame());
    ASSERT_EQ(tasks->currentId, TASK_INGAME);
    game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(app->context.progress.sceneFile, "Media\\zindrel_1.braxScene");
    ASSERT_NE(game->GetWeapon()->currentDef, nullptr);
    EXPECT_EQ(game->GetWeapon()->currentDef->slotNumber, 1);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(app->RunFrame());
    ExpectCleanLog();
}

// Arriving in a level, by a new game or through the previous level's exit, the game is saved once
// and the player may stand still for a while: no enemy has a clear line of sight to an entry point, whichever way it looks,
// so nothing hurts the player in the first seconds.
TEST_F(InGameCampaign, NoEnemySeesOrHurtsAPlayerStandingStillAtAnEntryPoint)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    for (const char* level : {"zindrel_0", "zindrel_1"}) {
        SCOPED_TRACE(level);
        if (std::string(level) != "zindrel_0") {
            Game()->GetScene()->GetScriptManager().PushCommand("OpenLevel", level);
            app->RunFrame();
            app->RunFrame();
            ASSERT_EQ(tasks->currentId, TASK_INGAME);
        }
        Scene* scene = Game()->GetScene();
        ActorManager& actors = scene->GetActorManager();
        const Actor* player = actors.GetActor(Game()->PlayerIndex());
        ASSERT_NE(player, nullptr);
        const braxVector eye = Add(player->position, braxVector(0, player->size.y / 2, 0, 0));
        for (int i = 0; actors.GetActor(i); ++i) {
            const Actor* enemy = actors.GetActor(i);
            if (enemy->team == player->team || enemy->team == -1)
                continue;
            const braxVector enemyEye = Add(enemy->position, braxVector(0, enemy->size.y / 2, 0, 0));
            EXPECT_FALSE(scene->GetCollision().TestSegment(enemyEye, Subtract(eye, enemyEye)))
                << "actor " << i << " at " << enemy->position.x << ", " << enemy->position.z;
        }
        const int health = player->health;
        EXPECT_EQ(health, player->maximumHealth);
        for (int frame = 0; frame < 6 * 30; ++frame) { // six seconds of game time
            window->AdvanceTime(33);
            ASSERT_TRUE(app->RunFrame());
            if (frame == 30) { // the entry's script has run; its messages are still shown
                const std::deque<std::string>& messages = Game()->Messages();
                EXPECT_EQ(std::count(messages.begin(), messages.end(), "Game saved!"), 1);
                EXPECT_GE(messages.size(), 2u);
            }
        }
        ASSERT_EQ(tasks->currentId, TASK_INGAME);
        EXPECT_EQ(actors.GetActor(Game()->PlayerIndex())->health, health);
    }
}

// What a pick-up tells the player is its prop's name: the campaign names them as words.
TEST_F(InGameCampaign, PickUpMessagesNameThePickUpReadably)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    Scene* scene = Game()->GetScene();
    for (const SceneObject& type : scene->GetPropTypes()) {
        if (type.givesWeapon || type.givesHealth) {
            EXPECT_EQ(type.name.find('_'), std::string::npos) << type.name;
        }
    }
    const std::vector<SceneObject>& props = scene->GetProps();
    const auto rifle = std::find_if(props.begin(), props.end(), [](const SceneObject& prop) { return prop.givesWeapon; });
    ASSERT_NE(rifle, props.end());
    EXPECT_EQ(rifle->name, "a rifle");
    Teleport(rifle->position.x, rifle->position.z);
    app->RunFrame();
    const std::deque<std::string>& messages = Game()->Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "You picked up a rifle"), messages.end());
}

// The story as the levels' scripts tell it: the elder's gift opens the mill's exit, the engineer
// opens the core, and the core ends the game with its cutscene and the main menu.
TEST_F(InGameCampaign, TheStoryLeadsFromTheElderToTheEnding)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    ScriptManager* scripts = &Game()->GetScene()->GetScriptManager();
    EXPECT_EQ(TalkToTheSpeaker(), 10); // five pages, each shown whole before the next
    EXPECT_EQ(scripts->GetGlobalValue("metElder"), "1");
    const std::vector<SceneObject>& props = Game()->GetScene()->GetProps();
    EXPECT_EQ(std::count_if(props.begin(), props.end(), [](const SceneObject& prop) { return prop.name == "a shotgun"; }),
              1); // left by the elder (and, this close to her, taken at once)

    ASSERT_NO_FATAL_FAILURE(EnterTrigger("exit"));
    EXPECT_EQ(tasks->currentId, TASK_LOADING);
    app->RunFrame();
    ASSERT_EQ(tasks->currentId, TASK_INGAME);
    ASSERT_EQ(app->context.progress.sceneFile, "Media\\zindrel_1.braxScene");

    scripts = &Game()->GetScene()->GetScriptManager();
    EXPECT_EQ(TalkToTheSpeaker(), 10);
    EXPECT_EQ(scripts->GetGlobalValue("coreOpen"), "1");
    ASSERT_NO_FATAL_FAILURE(EnterTrigger("core"));
    ASSERT_EQ(tasks->currentId, TASK_CUTSCENE);
    TapUseWhile(TASK_CUTSCENE);
    EXPECT_EQ(tasks->currentId, TASK_MAINMENU);
    ExpectCleanLog();
}

// The station's core room is locked as the core and the engineer say: its door holds the player
// in the workshop until the engineer unlocks it on his page, goes then with a flash in its
// doorway, and walking up to the core beyond plays the ending.
TEST_F(InGameCampaign, TheEngineerOpensTheCoreRoomsDoorAndWalkingUpToTheCoreEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    Game()->GetScene()->GetScriptManager().PushCommand("OpenLevel", "zindrel_1");
    app->RunFrame();
    app->RunFrame();
    ASSERT_EQ(tasks->currentId, TASK_INGAME);
    const std::vector<SceneObject>& props = Game()->GetScene()->GetProps();
    const auto door = std::find_if(props.begin(), props.end(), [](const SceneObject& prop) { return prop.name == "door"; });
    ASSERT_NE(door, props.end());
    const braxVector doorAt = door->position; // the middle of the doorway's square (2 wide)

    // Walks from (x, z) along the yaw for two seconds or until the task changes; returns the
    // player's x then.
    auto walk = [&](float x, float z, float yaw) {
        Teleport(x, z);
        Game()->SetViewAngles(braxVector(0, yaw, 0, 1));
        window->SetKey(KEY_W, true);
        for (int frame = 0; frame < 60 && tasks->currentId == TASK_INGAME; ++frame) {
            window->AdvanceTime(33);
            app->RunFrame();
        }
        window->SetKey(KEY_W, false);
        if (tasks->currentId != TASK_INGAME)
            return 0.0f;
        Scene* scene = Game()->GetScene();
        return scene->GetCollision().GetEntity(scene->GetActorManager().GetActor(Game()->PlayerIndex())->id)->position.x;
    };
    EXPECT_LT(walk(doorAt.x - 3, doorAt.z, 0), doorAt.x - 1) << "the locked door let the player through";

    // A machine beyond the door may have shot at the player during the walk, as the game's random
    // numbers had it: the shot and its trail are still in flight. Frames without time move and
    // age no particle and leave no puffs: after one that lets in the puffs the walk queued, the
    // particles alive stay as they are through the conversation, and those alive after it that
    // were not are the flash's.
    app->RunFrame();
    const ParticleManager& particles = Game()->GetScene()->GetParticleManager();
    ASSERT_EQ(particles.QueuedCount(), 0);
    std::vector<bool> before(ParticleManager::MAX_PARTICLES);
    for (int slot = 0; slot < ParticleManager::MAX_PARTICLES; ++slot)
        before[static_cast<size_t>(slot)] = particles.GetParticle(slot).alive;
    EXPECT_EQ(TalkToTheSpeaker(), 10);
    EXPECT_EQ(Game()->GetScene()->GetScriptManager().GetGlobalValue("coreOpen"), "1");
    app->RunFrame();
    int flashes = 0;
    for (int slot = 0; slot < ParticleManager::MAX_PARTICLES; ++slot) {
        const Particle& particle = particles.GetParticle(slot);
        if (!particle.alive || before[static_cast<size_t>(slot)])
            continue;
        ++flashes;
        EXPECT_LT(std::hypot(particle.position.x - doorAt.x, particle.position.z - doorAt.z), 1.0f)
            << "a flash away from the door, at " << particle.position.x << ", " << particle.position.z;
    }
    EXPECT_GT(flashes, 0) << "no flash where the door went";

    EXPECT_GT(walk(doorAt.x - 3, doorAt.z, 0), doorAt.x + 1) << "the unlocked door still holds";
    const auto core = std::find_if(props.begin(), props.end(), [](const SceneObject& prop) { return prop.name == "core"; });
    ASSERT_NE(core, props.end());
    walk(core->position.x - 3, core->position.z, 0);
    EXPECT_EQ(tasks->currentId, TASK_CUTSCENE) << "walking up to the core did not end the game";
    ExpectCleanLog();
}

// Wherever the player stands to hear the elder out, the shotgun she leaves lies in the cellar in
// front of the player with no wall between them, and walking on towards her takes it.
TEST_F(InGameCampaign, TheEldersShotgunLiesInViewAndWalkingTowardsHerTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    const struct {
        float x, z, distance; // where the player stands, seen from the elder
    } spots[] = {{-1, 0, 1.0f}, {-1, 0, 2.9f}, {0, 1, 2.9f}, {1, 0, 2.0f}, {0.8f, 0.6f, 2.9f}, {-0.6f, 0.8f, 2.5f}};
    for (const auto& spot : spots) {
        SCOPED_TRACE(testing::Message() << "from " << spot.x << ", " << spot.z << " at " << spot.distance);
        Game()->GetScene()->GetScriptManager().PushCommand("OpenLevel", "zindrel_0"); // the elder's gift anew
        app->RunFrame();
        app->RunFrame();
        ASSERT_EQ(tasks->currentId, TASK_INGAME);
        TalkToTheSpeaker(spot.x, spot.z, spot.distance);
        const std::vector<SceneObject>& props = Game()->GetScene()->GetProps();
        const auto shotgun =
            std::find_if(props.begin(), props.end(), [](const SceneObject& prop) { return prop.name == "a shotgun"; });
        ASSERT_NE(shotgun, props.end());
        const size_t index = static_cast<size_t>(shotgun - props.begin());

        const Actor* player = Game()->GetScene()->GetActorManager().GetActor(Game()->PlayerIndex());
        const braxVector eye = Add(player->position, braxVector(0, player->size.y * 0.75f, 0, 0));
        const braxVector toGun = Subtract(shotgun->position, eye);
        EXPECT_TRUE(Game()->GetScene()->GetCollision().TestSegment(eye, toGun)) << "a wall hides it";
        const float across = std::sqrt(toGun.x * toGun.x + toGun.z * toGun.z);
        EXPECT_GE((-spot.x * toGun.x - spot.z * toGun.z) / across, 0.8f) << "out of the view ahead";

        bool taken = !shotgun->active;
        window->SetKey(KEY_W, true);
        for (int frame = 0; frame < 30 && !taken; ++frame) {
            window->AdvanceTime(33);
            app->RunFrame();
            taken = !Game()->GetScene()->GetProps()[index].active;
        }
        window->SetKey(KEY_W, false);
        EXPECT_TRUE(taken);
        const std::deque<std::string>& messages = Game()->Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), "You picked up a shotgun"), messages.end());
    }
}

// A page shows the face its events set: the elder smiles on her last page, where she leaves her
// gift, and the engineer turns grim from the page that opens the core on.
TEST_F(InGameCampaignDrawn, EachDialoguePageShowsTheFaceItsEventsSet)
{
    ASSERT_NO_FATAL_FAILURE(NewGame());
    const struct {
        const char* level;
        std::vector<int> faces; // per page
    } levels[] = {
        {"zindrel_0", {0, 0, 0, 0, 1}},
        {"zindrel_1", {0, 0, 0, 2, 2}},
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.level);
        if (std::string(level.level) != "zindrel_0") {
            Game()->GetScene()->GetScriptManager().PushCommand("OpenLevel", level.level);
            app->RunFrame();
            app->RunFrame();
            ASSERT_EQ(tasks->currentId, TASK_INGAME);
        }
        std::vector<int> faces;
        int shownPage = -1;
        TalkToTheSpeaker(-1, 0, 1.5f, [&](int page) {
            if (page != shownPage)
                faces.push_back(LastFaceDrawn());
            shownPage = page;
            recording.ClearCalls();
        });
        EXPECT_EQ(faces, level.faces);
    }
}
#endif
