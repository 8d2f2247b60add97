#include "game/states/FPSGameTask.h"
#include "engine/Application.h"
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;
namespace fs = std::filesystem;

namespace {

void WriteTrigger(BinaryWriter& w, const char* name, int kind, float x, float z, const char* script)
{
    w.String8(name);
    w.I32(kind);
    w.F32(x);
    w.F32(0);
    w.F32(z);
    w.F32(1);
    w.I8(0);
    w.I8(script[0] != 0);
    if (script[0])
        w.String32(script);
}

// A floor from -10 to 10 at y = 0; a talker 2 units ahead of the start point (the player looks
// along +z); entry points "start" and "door"; the event "hello" counts its runs in a global value.
std::string SceneFile()
{
    BinaryWriter w;
    w.U32(Scene::SCENE_FILE_MAGIC);
    w.I32(0);
    w.I32(1);
    WriteMesh(w, 0, {{-10, 0, -10, 1}, {-10, 0, 10, 1}, {10, 0, 10, 1}, {10, 0, -10, 1}}, {0, 1, 2, 0, 2, 3});
    w.I32(0); // materials
    w.I32(0); // visibility tree
    w.I32(0); // props
    w.I32(1);
    w.I32(0);
    w.F32(0);
    w.F32(0);
    w.F32(2);
    w.I8(1);
    w.String32("Hello there.<hello>\nA\nB\nSecond page.<hello>");
    w.I32(3);
    WriteTrigger(w, "start", 0, 0, 0, "");
    WriteTrigger(w, "door", 0, 3, -4, "");
    WriteTrigger(w, "hello", 2, 0, 0, "SetGlobalValue('hellos', tonumber(GetGlobalValue('hellos')) + 1)");
    w.I32(0);
    return Bytes(w);
}

std::string NpcFile()
{
    BinaryWriter w;
    w.U32(NPC_FILE_MAGIC);
    w.U32(1);
    w.I32(1);
    ActorTypeEntry talker;
    talker.name = "Talker";
    talker.team = 0; // the player's team
    talker.speed = 0;
    WriteActorType(w, talker);
    return Bytes(w);
}

// A one-pixel picture file.
std::string TextureFile()
{
    BinaryWriter w;
    w.U32(TEXTURE_FILE_MAGIC);
    w.I32(0);
    w.I32(0);
    w.I32(1);
    w.U32(0xFFFFFFFFu);
    w.I32(1);
    w.I32(1);
    w.U16(0);
    return Bytes(w);
}

// The program object in a scratch directory holding a small level, with a recording device and
// sound player; the in-game task is driven one frame at a time.
struct InGame : ::testing::Test {
    void SetUp() override
    {
        fs::create_directories(fs::path(dir.Path()) / "Media");
        dir.Write("Media/test.braxScene", SceneFile());
        dir.Write("Media/test.braxNPCs", NpcFile());
        for (const char* picture : {"Media/crosshair.braxTexture", "Media/hud.braxTexture"})
            dir.Write(picture, TextureFile());
        dir.Write("config.ini", "screen_windowed 1\r\nplayer_mousesmooth 0\r\n");
        app = std::make_unique<Application>();
        window = dynamic_cast<Window_null*>(app->context.window);
        ASSERT_NE(window, nullptr);
        context = &app->context;
        context->graphics = &graphics;
        context->soundPlayer = &sound;
        context->npcFile = "Media\\test.braxNPCs";
        context->progress.NewGame();
        context->progress.sceneFile = "Media\\test.braxScene";
        context->progress.entryTrigger = "start";
        Tasks()->pending = 0; // the start-up's splash request
    }
    void TearDown() override
    {
        if (task)
            task->Shutdown();
    }

    void Start()
    {
        if (task)
            task->Shutdown();
        task = std::make_unique<FPSGameTask>();
        task->Init(context);
    }
    // One frame with these keys held (keys pressed this frame count as pressed).
    void Frame(std::vector<int> keys = {})
    {
        for (int key = 0; key < 256; ++key)
            window->SetKey(key, std::find(keys.begin(), keys.end(), key) != keys.end());
        window->PollEvents();
        Input& input = app->input;
        window->GetKeys(&input.rawKeys);
        input.Update();
        task->HandleInput(dt, &input);
        task->Update(dt);
        task->Draw();
    }
    void Tap(int key)
    {
        Frame({key});
        Frame();
    }
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    Actor* Player() { return task->GetScene()->GetActorManager().GetActor(task->PlayerIndex()); }
    TaskManager* Tasks() { return TaskManager::Get(); }
    bool Requested(TaskId id) { return Tasks()->pending && Tasks()->requestedId == id; }
    bool SaveExists() { return fs::exists(NativePath(GameProgress::SavePath())); }
    bool Logged(const std::string& line)
    {
        return std::find(sound.log.begin(), sound.log.end(), line) != sound.log.end();
    }

    const float dt = 1.0f / 30.0f;
    ScratchDir dir;
    RecordingGraphics graphics{640, 480};
    RecordingSoundPlayer sound;
    std::unique_ptr<Application> app; // after the fakes it points at: destroyed first
    Window_null* window = nullptr;
    GameContext* context = nullptr;
    std::unique_ptr<FPSGameTask> task;
};

} // namespace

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
}

TEST_F(InGame, DeathShowsTheDeathMenuAndContinueLoadsTheLastSave)
{
    Start();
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
        ASSERT_NE(app->context.graphics, nullptr);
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

    // Stands west of the level's one talker, looking at it, and pages through its dialogue with
    // the use key; returns how many use presses it took.
    int TalkToTheSpeaker()
    {
        ActorManager& actors = Game()->GetScene()->GetActorManager();
        const Actor* speaker = nullptr;
        for (int i = 0; actors.GetActor(i); ++i)
            if (!actors.GetActor(i)->dialogPages.empty())
                speaker = actors.GetActor(i);
        EXPECT_NE(speaker, nullptr);
        if (!speaker)
            return 0;
        Teleport(speaker->position.x - 1.5f, speaker->position.z);
        Game()->SetViewAngles(braxVector(0, 0, 0, 1)); // yaw 0 looks along +x
        int presses = 0;
        Tap(KEY_E);
        EXPECT_TRUE(Game()->DialogShown());
        while (Game()->DialogShown() && presses < 20) {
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
    std::unique_ptr<Application> app;
    Window_null* window = nullptr;
    TaskManager* tasks = nullptr;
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
    for (const SceneObject& type : scene->GetPropTypes())
        if (type.givesWeapon || type.givesHealth)
            EXPECT_EQ(type.name.find('_'), std::string::npos) << type.name;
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
    EXPECT_EQ(TalkToTheSpeaker(), 8); // four pages, each shown whole before the next
    EXPECT_EQ(scripts->GetGlobalValue("metElder"), "1");
    const std::vector<SceneObject>& props = Game()->GetScene()->GetProps();
    EXPECT_EQ(std::count_if(props.begin(), props.end(),
                            [](const SceneObject& prop) { return prop.name == "a shotgun" && prop.active; }),
              1);

    ASSERT_NO_FATAL_FAILURE(EnterTrigger("exit"));
    EXPECT_EQ(tasks->currentId, TASK_LOADING);
    app->RunFrame();
    ASSERT_EQ(tasks->currentId, TASK_INGAME);
    ASSERT_EQ(app->context.progress.sceneFile, "Media\\zindrel_1.braxScene");

    scripts = &Game()->GetScene()->GetScriptManager();
    EXPECT_EQ(TalkToTheSpeaker(), 8);
    EXPECT_EQ(scripts->GetGlobalValue("coreOpen"), "1");
    ASSERT_NO_FATAL_FAILURE(EnterTrigger("core"));
    ASSERT_EQ(tasks->currentId, TASK_CUTSCENE);
    TapUseWhile(TASK_CUTSCENE);
    EXPECT_EQ(tasks->currentId, TASK_MAINMENU);
    ExpectCleanLog();
}
#endif
