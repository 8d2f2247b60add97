/*
 * Tests drive MainMenuTask and LoadingTask through MenuFixture, which supplies recording graphics
 * and sound, a directory helper and a task list. The task list's pending and requestedId show what
 * a menu asked for. MainMenuFixture delays Init until Start, so a test can first prepare save
 * files or sounds, and it shuts the task down on destruction. Tap returns HandleInput's result
 * from the pressed frame, which the exit test expects to be false.
 */
#include "game/states/LoadingTask.h"
#include "game/states/MainMenuTask.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace braxGame;

namespace {

struct MainMenuFixture : MenuFixture {
    using MenuFixture::MenuFixture;
    ~MainMenuFixture()
    {
        task.Shutdown();
    }
    void Start() { task.Init(&context); }
    // Taps a key for one frame; returns what HandleInput gave.
    bool Tap(int key)
    {
        Press(key);
        const bool running = task.HandleInput(0.016f, Poll());
        task.Update(0.016f);
        Release(key);
        task.HandleInput(0.016f, Poll());
        return running;
    }
    MainMenuTask task;
};

} // namespace

TEST(MainMenu, NewGameRevealsTheDifficultiesAndHardStartsTheIntro)
{
    MainMenuFixture f;
    f.Start();
    f.Tap(KEY_ENTER); // NEW GAME
    EXPECT_FALSE(f.Tasks()->pending);
    for (int i = 0; i < 6; ++i) // EXIT, then EASY, NORMAL, HARD follow in the list
        f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER);
    // HARD sets difficulty 2 and queues the intro cutscene, with loading as the task that follows
    // it. The sound log must also show a fade on sound 0.
    EXPECT_EQ(f.context.difficulty, 2.0f);
    EXPECT_EQ(f.context.nextCutscene, "Media\\zindrel_0.braxCutscene");
    EXPECT_EQ(f.context.afterCutsceneTask, TASK_LOADING);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_CUTSCENE);
    EXPECT_NE(std::find(f.sound.log.begin(), f.sound.log.end(), "S0.Fade(1.000000, 0.000000, 1.000000)"),
              f.sound.log.end());
}

TEST(MainMenu, ExitEndsTheProgramAndOptionsOpenTheirMenu)
{
    MainMenuFixture f;
    f.Start();
    // Two downs from NEW GAME reach OPTIONS, and one more reaches EXIT, whose Enter makes
    // HandleInput return false.
    f.Tap(KEY_DOWN);
    f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_OPTIONS);
    f.Tap(KEY_DOWN);
    EXPECT_FALSE(f.Tap(KEY_ENTER));
}

TEST(MainMenu, ContinueLoadsAUsableSaveAndStaysOnARefusedOne)
{
    {
        MainMenuFixture f; // no save: a new game from the first level
        f.Start();
        f.Tap(KEY_DOWN);
        f.Tap(KEY_ENTER);
        EXPECT_TRUE(f.Tasks()->pending);
        EXPECT_EQ(f.Tasks()->requestedId, TASK_LOADING);
        EXPECT_TRUE(f.context.progress.newGame);
    }
    {
        MainMenuFixture f;
        std::filesystem::create_directory("Save");
        f.dir.Write("Save/save_0.Save", std::string("\x55\x5a\x7a\xda\x6d\0\0\0", 8)); // version 109
        f.Start();
        f.Tap(KEY_DOWN);
        f.Tap(KEY_ENTER);
        // A save rejected as too old leaves the menu where it is and logs the path with
        // backslashes.
        EXPECT_FALSE(f.Tasks()->pending);
        EXPECT_NE(f.dir.Read("Log.txt").find("Save file is too old: \"Save\\save_0.Save\""), std::string::npos);
        EXPECT_EQ(f.dir.Read("Save/save_0.Save").size(), 8u); // untouched
    }
    {
        MainMenuFixture f; // a save that cannot be read now (a folder in its place), then can
        // A directory at the save path makes reading fail; the menu logs the failure and leaves
        // the directory in place.
        std::filesystem::create_directories("Save/save_0.Save");
        f.Start();
        f.Tap(KEY_DOWN);
        f.Tap(KEY_ENTER);
        EXPECT_FALSE(f.Tasks()->pending);
        EXPECT_NE(f.dir.Read("Log.txt").find("Unable to read file: \"Save\\save_0.Save\" ("), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_directory("Save/save_0.Save"));

        std::filesystem::remove("Save/save_0.Save");
        GameProgress saved;
        saved.NewGame();
        saved.difficulty = 1.0f;
        ASSERT_TRUE(saved.Save());
        // The same menu is still on CONTINUE, so this Enter loads the save just written and sets
        // poseSaved in the progress.
        f.Tap(KEY_ENTER);
        EXPECT_EQ(f.Tasks()->requestedId, TASK_LOADING);
        EXPECT_TRUE(f.Tasks()->pending);
        EXPECT_TRUE(f.context.progress.poseSaved);
    }
}

TEST(MainMenu, KeepsTheTitleTrackItMadeAndMakesItAgainWhenReleased)
{
    MainMenuFixture f;
    f.sound.CreateSound("Media\\Sounds\\other.ogg", false); // index 0 is not the title track
    f.Start();
    // Init creates the title track as a new sound, stores its index 1 in the context and starts it
    // at the music volume.
    ASSERT_EQ(f.sound.files.size(), 2u);
    EXPECT_EQ(f.sound.files[1], "Media\\Music\\title.ogg");
    EXPECT_EQ(f.context.titleMusicIndex, 1);
    EXPECT_EQ(f.sound.Fake(1)->volume, f.sound.music);

    MainMenuTask again; // back from the options menu: the same track goes on
    again.Init(&f.context);
    // A second Init with the same context creates no new sound.
    EXPECT_EQ(f.sound.files.size(), 2u);

    f.sound.ReleaseAllSounds(); // a game released every sound
    f.sound.CreateSound("Media\\Sounds\\shot.ogg", false);
    MainMenuTask after;
    after.Init(&f.context);
    // Released sounds stay in the file log, so the title track made again is its fourth entry.
    ASSERT_EQ(f.sound.files.size(), 4u);
    EXPECT_EQ(f.sound.files[3], "Media\\Music\\title.ogg");
    EXPECT_TRUE(f.sound.Fake(1)->playing);
}

TEST(MainMenu, SmallWindowsStillGetAMenuSpace)
{
    MainMenuFixture f(320, 200);
    f.Start();
    // A 320 by 200 window still gets a 319 by 199 menu space, and the key tap that follows only
    // has to run without failing.
    EXPECT_EQ(f.graphics.Calls().front(), "Set2D(319, 199)");
    f.Tap(KEY_DOWN);
}

TEST(LoadingScreen, DrawsItsPictureOnceAndAsksForTheGame)
{
    MenuFixture f(800, 600);
    std::filesystem::create_directory("Media");
    // TextureFileBytes writes a 4 by 2 texture file for the loading screen to read.
    f.dir.Write("Media/loading.braxTexture", TextureFileBytes(0xFF204060u, 4, 2));
    LoadingTask task;
    task.Init(&f.context);
    task.Draw();
    const auto& calls = f.graphics.Calls();
    EXPECT_EQ(calls.front(), "Set2D(799, 599)");
    // The 4 x 2 picture stretched over the whole window, in window pixels.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawRect(T1, 0, 0, 799, 599, 0, 1, 0, 1)"), 1);
    // Only one rectangle is drawn in all, so the picture is the whole screen output.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("DrawRect(", 0) == 0; }),
              1);
    // A single input and update frame is enough for the loading task to request the in-game task.
    task.HandleInput(0.016f, f.Poll());
    task.Update(0.016f);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_INGAME);
    task.Shutdown();
}
