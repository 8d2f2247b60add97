/*
 * Drives the options menu with simulated key taps and checks three things: what it draws, what it
 * writes back to config.ini, and which volumes it applies. Each test builds an OptionsFixture,
 * which writes the config text, creates the Application, plays the title music and initialises the
 * task. Tap feeds press and release frames through HandleInput and Update, and Texts collects the
 * DrawText strings of one Draw. Menu rows are counted from the Video tab: three tabs, then the
 * tab's options, then BACK! and SAVE!.
 */
#include "engine/Application.h"
#include "game/states/OptionsMenuTask.h"
#include "game/states/TitleMusic.h"
#include "tests/support/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// Every value here is one the menu's lists hold. A save that changes nothing reproduces this text
// exactly, keeping the key order and CRLF endings.
const char* const storedSettings = "screen_width 800\r\n"
                                   "screen_height 600\r\n"
                                   "screen_windowed 0\r\n"
                                   "player_mousexsensitivity 0.1\r\n"
                                   "player_mouseyinvert 0\r\n"
                                   "player_mouseysensitivity 0.1\r\n"
                                   "player_mousesmooth 1\r\n"
                                   "player_mouseautoaim 0\r\n"
                                   "screen_showfps 0\r\n"
                                   "graphics_renderer_s software\r\n"
                                   "graphics_vsync 1\r\n"
                                   "sound_volume 0.5\r\n"
                                   "sound_musicvolume 0.8\r\n"
                                   "graphics_detaillevel 2\r\n";

// The options menu opened from the main menu: the settings come from the program's config.ini and
// the title track plays.
struct OptionsFixture : MenuFixture {
    // When earlierSound is given, it is created before the title music, so the title track gets
    // sound index 1 instead of 0.
    explicit OptionsFixture(const std::string& configText, const char* earlierSound = nullptr)
    {
        // The file must exist before the Application is constructed, because the settings store
        // reads it from there.
        dir.Write("config.ini", configText);
        app = std::make_unique<Application>();
        // Clearing the start-up request means later pending checks see only requests made by the
        // menu.
        Tasks()->pending = 0; // the program's own start-up request
        context.application = app.get();
        if (earlierSound)
            sound.CreateSound(earlierSound, false);
        // Resolution cycles through these three modes in order; 1000x700 in the first test matches
        // none of them.
        window.SetDisplayModes({{640, 480}, {800, 600}, {1280, 720}});
        // PlayTitleMusic runs before Init and fills context.titleMusicIndex, which the Music Vol
        // slider later targets.
        PlayTitleMusic(context);
        task.Init(&context);
    }
    ~OptionsFixture() { task.Shutdown(); }

    void Tap(int key, int times = 1)
    {
        // Each repetition is a press frame followed by a release frame. A repeated key therefore
        // arrives as separate presses rather than one held key.
        for (int i = 0; i < times; ++i) {
            Press(key);
            task.HandleInput(0.016f, Poll());
            task.Update(0.016f);
            Release(key);
            task.HandleInput(0.016f, Poll());
        }
    }
    // The texts of one drawn frame, selection markers included.
    std::vector<std::string> Texts()
    {
        // Only this frame's calls are scanned; earlier taps also drew.
        graphics.ClearCalls();
        task.Draw();
        std::vector<std::string> texts;
        const std::string prefix = "DrawText(\"";
        for (const std::string& call : graphics.Calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                texts.push_back(call.substr(prefix.size(), call.find("\", ", prefix.size()) - prefix.size()));
        return texts;
    }
    bool Shows(const std::string& text)
    {
        const std::vector<std::string> texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::unique_ptr<Application> app; // the settings store
    OptionsMenuTask task;
};

} // namespace

TEST(OptionsMenu, SavingUntouchedSettingsKeepsThemEvenWhenOutOfTheLists)
{
    // A size that is no display mode, an unknown renderer, a detail level past High, a slider
    // value past 1 and no music volume (the program's default fills it in).
    OptionsFixture f("screen_width 1000\r\nscreen_height 700\r\nscreen_windowed 1\r\n"
                     "player_mousexsensitivity 1.5\r\nplayer_mouseyinvert 1\r\nplayer_mouseysensitivity 0.25\r\n"
                     "player_mousesmooth 0\r\nplayer_mouseautoaim 1\r\nscreen_showfps 1\r\n"
                     "graphics_renderer_s vulkan\r\ngraphics_vsync 0\r\nsound_volume 0.5\r\n"
                     "graphics_detaillevel 7\r\n");
    const std::vector<std::string> texts = f.Texts();
    // The unknown renderer is shown as direct3d11 and detail level 7 as High. Both rows show the
    // first and last list entries.
    for (const char* shown : {">>Video", "  Gameplay", "  Sound", "  Resolution", "1000x700", "  Renderer",
                              "direct3d11", "  Windowed", "  Show FPS", "  vSync", "  Detail Level", "High",
                              "  BACK!", "  SAVE!"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    // Rows of the Gameplay and Sound tabs are not drawn while the Video tab is open.
    for (const char* hidden : {"  X Sensitivity", "  Mouse Y Invert", "  Sound Vol", "  Music Vol"})
        EXPECT_EQ(std::find(texts.begin(), texts.end(), hidden), texts.end()) << hidden;

    f.Tap(KEY_UP); // wraps to SAVE!, the last button
    f.Tap(KEY_ENTER);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU);
    // Renderer and detail level are saved as displayed (direct3d11, 2). Size, sliders and flags
    // keep their stored values. The missing music volume is appended after the existing keys at
    // 0.8.
    EXPECT_EQ(f.dir.Read("config.ini"),
              "screen_width 1000\r\nscreen_height 700\r\nscreen_windowed 1\r\n"
              "player_mousexsensitivity 1.5\r\nplayer_mouseyinvert 1\r\nplayer_mouseysensitivity 0.25\r\n"
              "player_mousesmooth 0\r\nplayer_mouseautoaim 1\r\nscreen_showfps 1\r\n"
              "graphics_renderer_s direct3d11\r\ngraphics_vsync 0\r\nsound_volume 0.5\r\n"
              "graphics_detaillevel 2\r\nsound_musicvolume 0.8\r\n");
    EXPECT_EQ(f.sound.music, 0.8f);
    EXPECT_EQ(f.sound.effects, 0.5f);
}

TEST(OptionsMenu, ChangedSettingsAreWrittenOnSave)
{
    OptionsFixture f(storedSettings);
    FakeSound* title = f.sound.Fake(f.context.titleMusicIndex);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(f.Shows("800x600"));

    // Three steps down from the Video tab (row 0) reach Resolution (row 3). Enter advances 800x600
    // to the next mode.
    f.Tap(KEY_DOWN, 3);
    f.Tap(KEY_ENTER); // Resolution: 1280x720
    EXPECT_TRUE(f.Shows("1280x720"));
    EXPECT_TRUE(f.Shows("  SAVE! (Restart required)"));
    f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER); // Renderer: opengl3.0
    f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER, 2); // Windowed on and off again
    f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER); // Show FPS on
    f.Tap(KEY_DOWN, 2);
    // Detail cycles High(2), Low(0), Medium(1), which is why 1 is saved.
    f.Tap(KEY_ENTER); // Detail Level: High, then Low
    EXPECT_TRUE(f.Shows("Low"));
    f.Tap(KEY_ENTER);
    EXPECT_TRUE(f.Shows("Medium"));

    // Six steps up from Detail Level (row 8) land on the Sound tab (row 2).
    f.Tap(KEY_UP, 6);
    f.Tap(KEY_ENTER); // Sound tab
    EXPECT_TRUE(f.Shows("  Music Vol"));
    EXPECT_FALSE(f.Shows("  Resolution"));
    f.Tap(KEY_DOWN);
    // Each right step adds 0.1: 0.5 becomes 0.6.
    f.Tap(KEY_RIGHT); // Sound Vol 0.6
    f.Tap(KEY_DOWN);
    f.Tap(KEY_RIGHT); // Music Vol 0.9: stepping leaves the title track alone ...
    EXPECT_EQ(title->volume, 1.0f);
    f.Tap(KEY_ENTER); // ... selecting the slider applies it at once
    EXPECT_FLOAT_EQ(title->volume, 0.9f);

    // Three steps up from Music Vol (row 4) reach the Gameplay tab (row 1).
    f.Tap(KEY_UP, 3);
    f.Tap(KEY_ENTER); // Gameplay tab
    f.Tap(KEY_DOWN, 5);
    f.Tap(KEY_ENTER); // Mouse Y Invert on
    f.Tap(KEY_DOWN, 2);
    // Moving and toggling make no task request; only SAVE! or BACK! do.
    EXPECT_FALSE(f.Tasks()->pending);
    f.Tap(KEY_ENTER); // SAVE!
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU);
    EXPECT_EQ(f.dir.Read("config.ini"), "screen_width 1280\r\n"
                                        "screen_height 720\r\n"
                                        "screen_windowed 0\r\n"
                                        "player_mousexsensitivity 0.1\r\n"
                                        "player_mouseyinvert 1\r\n"
                                        "player_mouseysensitivity 0.1\r\n"
                                        "player_mousesmooth 1\r\n"
                                        "player_mouseautoaim 0\r\n"
                                        "screen_showfps 1\r\n"
                                        "graphics_renderer_s opengl3.0\r\n"
                                        "graphics_vsync 1\r\n"
                                        "sound_volume 0.6\r\n"
                                        "sound_musicvolume 0.9\r\n"
                                        "graphics_detaillevel 1\r\n");
    // Saving applies both volumes to the sound player.
    EXPECT_FLOAT_EQ(f.sound.music, 0.9f);
    EXPECT_FLOAT_EQ(f.sound.effects, 0.6f);
}

TEST(OptionsMenu, BackLeavesWithoutWriting)
{
    OptionsFixture f(storedSettings);
    f.Tap(KEY_DOWN, 5);
    // The warning stays after toggling back, so it tracks that the setting was touched, not
    // whether it changed.
    f.Tap(KEY_ENTER, 2); // Windowed twice: unchanged, but the warning stays
    EXPECT_TRUE(f.Shows("  SAVE! (Restart required)"));
    f.Tap(KEY_DOWN);
    f.Tap(KEY_ENTER); // Show FPS on
    f.Tap(KEY_DOWN, 3); // Detail Level, BACK!
    f.Tap(KEY_ENTER);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU);
    // Neither the file nor the in-memory settings change, and no volume is applied: music stays at
    // 1.0.
    EXPECT_EQ(f.dir.Read("config.ini"), storedSettings);
    EXPECT_EQ(f.app->config.GetInt("screen_showfps"), 0);
    EXPECT_EQ(f.sound.music, 1.0f);
}

TEST(OptionsMenu, TheMusicSliderSetsTheTitleTrackNotSoundZero)
{
    OptionsFixture f(storedSettings, "Media\\Sounds\\shot.ogg"); // the title track is sound 1
    ASSERT_EQ(f.context.titleMusicIndex, 1);
    // Nine steps up from row 0 wrap through SAVE! (row 10) down to the Sound tab (row 2).
    f.Tap(KEY_UP, 9); // Sound tab
    f.Tap(KEY_ENTER);
    f.Tap(KEY_DOWN, 2);
    f.Tap(KEY_ENTER); // Music Vol selected
    // Sound 0, created first, keeps its volume. Sound 1, the title track, takes the stored 0.8.
    EXPECT_EQ(f.sound.Fake(0)->volume, 1.0f);
    EXPECT_FLOAT_EQ(f.sound.Fake(1)->volume, 0.8f);
}
