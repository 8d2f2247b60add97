// The start-up and main loop, driven through the portable stand-in window.
#include "engine/Application.h"
#include "engine/KeyCodes.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "game/world/GameProgress.h"
#include "tests/support/RecordingTask.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace braxGame;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The settings in the order Pairs() reports them when config.ini is missing or empty; tests
// compare whole lists, so order matters as much as values.
const Pairs defaultPairs = {
    {"screen_width", "640"},          {"screen_height", "480"},          {"screen_windowed", "0"},
    {"player_mousexsensitivity", "0.1"}, {"player_mouseyinvert", "0"},   {"player_mouseysensitivity", "0.1"},
    {"player_mousesmooth", "1"},      {"player_mouseautoaim", "0"},      {"screen_showfps", "0"},
    {"graphics_renderer_s", "direct3d11"}, {"graphics_vsync", "0"},      {"sound_volume", "0.8"},
    {"sound_musicvolume", "0.8"},     {"graphics_detaillevel", "2"},
};

class ApplicationTest : public ::testing::Test {
protected:
    // Script() is state shared by every recording task across tests; resetting it keeps one test's
    // hooks and events out of the next.
    void SetUp() override { Script().Reset(); }

    // Builds the program object in the scratch directory, from this config.ini when given, and
    // registers recording tasks for the six task ids.
    void Start(const char* configText = nullptr)
    {
        app.reset(); // one Application at a time: it owns the process-wide task manager
        if (configText)
            dir.Write("config.ini", configText);
        app = std::make_unique<Application>();
        window = dynamic_cast<Window_null*>(app->context.window);
        ASSERT_NE(window, nullptr);
        TaskManager* tasks = TaskManager::Get();
        tasks->registry.clear(); // the game's own tasks make way for recording ones
        // Registered out of numeric order: if tasks were found by position rather than id, index 4
        // would hold task 5, and the splash request for task 4 would start the wrong task.
        tasks->RegisterTask(&MakeRecordingTask<1>, 1);
        tasks->RegisterTask(&MakeRecordingTask<4>, 4);
        tasks->RegisterTask(&MakeRecordingTask<2>, 2);
        tasks->RegisterTask(&MakeRecordingTask<3>, 3);
        tasks->RegisterTask(&MakeRecordingTask<5>, 5);
        tasks->RegisterTask(&MakeRecordingTask<0>, 0);
    }

    // Runs the first frame (which creates the splash cutscene task) and forgets its events.
    void StartRunning(const char* configText = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(Start(configText));
        ASSERT_TRUE(app->RunFrame());
        // Leaves only the events of frames the test runs itself; the first frame's Init and Draw
        // of task 4 and its frame times are dropped.
        Script().events.clear();
        Script().dts.clear();
    }

    std::string LogText() const { return dir.Read("Log.txt"); }

    ScratchDir dir;
    std::unique_ptr<Application> app; // destroyed before the directory
    Window_null* window = nullptr;
};

} // namespace

TEST_F(ApplicationTest, MissingOrEmptyConfigStartsOnDefaultsWithoutWritingTheFile)
{
    // A null text writes no file and an empty string writes an empty file; both must give the same
    // defaults, and only the missing file is logged.
    for (const char* configText : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(configText ? "empty config.ini" : "no config.ini");
        ASSERT_NO_FATAL_FAILURE(Start(configText));
        EXPECT_EQ(app->config.Pairs(), defaultPairs);
        EXPECT_EQ(window->GetWidth(), 640);
        EXPECT_EQ(window->GetHeight(), 480);
        EXPECT_TRUE(window->IsFullscreen());
        EXPECT_FALSE(window->IsVSync());
        EXPECT_EQ(window->GetFlags(), 0);
        EXPECT_EQ(window->GetTitle(), "Zindrel");
        EXPECT_EQ(LogText().find("Unable to open file: \"config.ini\"") != std::string::npos, configText == nullptr);

        const GameContext& context = app->context;
        EXPECT_EQ(context.application, app.get());
        EXPECT_NE(context.network, nullptr);
        EXPECT_NE(context.cpuMeter, nullptr);
        EXPECT_EQ(context.propsFile, "Media\\Vantor.braxProps");
        EXPECT_EQ(context.npcFile, "Media\\Vantor.braxNPCs");
        EXPECT_EQ(context.weaponsFile, "Media\\Vantor.braxWeapons");
        EXPECT_EQ(context.musicTracks.size(), 27u);
        EXPECT_GE(context.musicIndex, 0);
        EXPECT_LT(context.musicIndex, 27);
        EXPECT_EQ(context.nextCutscene, "Media\\splash.braxCutscene");
        EXPECT_EQ(context.afterCutsceneTask, TASK_MAINMENU);
        EXPECT_EQ(context.difficulty, 1.0f);
        // A new game, whatever the run before left in the record (see the end of the loop).
        EXPECT_TRUE(context.progress.newGame);
        EXPECT_EQ(context.progress.sceneFile, "Media\\zindrel_0.braxScene");
        EXPECT_EQ(context.progress.health, 100);
        EXPECT_EQ(context.progress.difficulty, 1.0f);
        EXPECT_TRUE(context.progress.savedActors.empty());
        // The constructor only queues the splash request; the first RunFrame carries it out.
        EXPECT_EQ(TaskManager::Get()->pending, 1);
        EXPECT_EQ(TaskManager::Get()->requestedId, TASK_CUTSCENE);

        // Runs one frame and then dirties the progress record, so the second pass shows that a new
        // Application starts a fresh game rather than keeping it.
        app->RunFrame();
        app->context.progress.SetLevel("zindrel_1", "start");
        app->context.progress.health = 5;
        app->context.progress.difficulty = 2.0f;
        app->context.progress.savedActors.resize(1);
        app.reset();
        // Destruction writes no config: a missing file stays missing and an empty one stays empty.
        EXPECT_EQ(std::filesystem::exists("config.ini"), configText != nullptr);
        EXPECT_EQ(dir.Read("config.ini"), "");
        // Without this, the first pass's "Unable to open file" line would still be in the log, and
        // the empty-file pass would wrongly find it.
        std::filesystem::remove("Log.txt");
    }
}

TEST_F(ApplicationTest, DefaultKeyBindings)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Rows of key code and action, checked in order; a key may appear in more than one row with a
    // different action each time, e.g. 80 for actions 1 and 11.
    const int expected[27][2] = {
        {71, 0}, {5, 1},   {54, 2},  {50, 3},  {32, 4},  {35, 5},  {36, 6},  {4, 7},   {63, 8},
        {3, 11}, {79, 12}, {77, 13}, {76, 14}, {78, 15}, {46, 16}, {91, 0},  {80, 1},  {82, 6},
        {95, 7}, {94, 8},  {84, 10}, {85, 9},  {80, 11}, {87, 12}, {86, 13}, {84, 14}, {85, 15},
    };
    ASSERT_EQ(app->input.bindingCount, 27);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(app->input.bindingKey[i], expected[i][0]) << "binding " << i;
        EXPECT_EQ(app->input.bindingAction[i], expected[i][1]) << "binding " << i;
    }
}

TEST_F(ApplicationTest, SavedSettingsListFileKeysFirstThenTheMissingDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Start("graphics_vsync 1\r\nscreen_width 800\r\nmy_own_key x\r\n"));
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(window->GetFlags(), WINDOW_FLAG_VSYNC);
    // An empty name saves back to config.ini, as the read below shows.
    app->config.Save("");
    // File keys keep their file order, the unknown key included; only the defaults absent from the
    // file follow, in default order.
    std::string expected = "graphics_vsync 1\r\nscreen_width 800\r\nmy_own_key x\r\n";
    for (const auto& pair : defaultPairs)
        if (pair.first != "graphics_vsync" && pair.first != "screen_width")
            expected += pair.first + " " + pair.second + "\r\n";
    EXPECT_EQ(dir.Read("config.ini"), expected);
}

// A key without a value in the file stays one: saved last, it reads back the same and no pair
// after it shifts.
TEST_F(ApplicationTest, ValuelessKeyInTheFileSurvivesLoadSaveLoad)
{
    // Keys and values are split by white space, so screen_showfps is the last word and gets no
    // value.
    ASSERT_NO_FATAL_FAILURE(Start("screen_width 800 screen_showfps"));
    EXPECT_EQ(app->config.GetString("screen_showfps"), ""); // present, so no default fills it
    app->config.Save("");
    Pairs expected = app->config.Pairs();
    // After loading, the list is screen_width, screen_showfps, then the defaults; saving moves the
    // valueless entry at index 1 to the end.
    expected.erase(expected.begin() + 1);
    expected.emplace_back("screen_showfps", "");
    EXPECT_EQ(Config("config.ini").Pairs(), expected);
    app.reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(app->config.GetString("screen_height"), "480");
    EXPECT_EQ(app->config.GetString("screen_showfps"), "");
}

TEST_F(ApplicationTest, RendererRowSetsTheWindowFlags)
{
    // Flags are the renderer's bit (opengl3.0 gives 1, software and direct3d11 give 0) plus 4 for
    // any nonzero graphics_vsync, e.g. opengl3.0 with vsync 1 gives 1 | 4 = 5; an unknown or empty
    // name is logged and adds no renderer bit.
    const struct { const char* config; int flags; bool logged; } cases[] = {
        {"graphics_renderer_s opengl3.0", 1, false},
        {"graphics_renderer_s opengl3.0 graphics_vsync 1", 5, false},
        {"graphics_renderer_s software graphics_vsync 7", 4, false},
        {"graphics_renderer_s direct3d11", 0, false},
        {"graphics_renderer_s Direct3D11", 0, true}, // names are exact
        {"graphics_renderer_s nonsense graphics_vsync 1", 4, true},
        {"graphics_renderer_s", 0, true}, // present but empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        ASSERT_NO_FATAL_FAILURE(Start(c.config));
        EXPECT_EQ(window->GetFlags(), c.flags);
        // Whether the log names an unknown renderer must match the case exactly, so an accepted
        // name must log nothing.
        EXPECT_EQ(LogText().find("Unknown renderer") != std::string::npos, c.logged);
        app.reset();
        std::filesystem::remove("Log.txt");
    }
}

// The warning quotes the setting as written, not the number it was read as.
TEST_F(ApplicationTest, AbsurdScreenSizesAreClampedWithALogLine)
{
    // Width must lie in 640..16384 and height in 480..16384; a value too large becomes 16384, and
    // one too small or not a plain integer (abc, 1e3, empty) becomes the minimum, e.g.
    // -99999999999 for height gives 480.
    const struct { const char* config; int width, height; const char* logged; } cases[] = {
        {"screen_width 1024 screen_height 768", 1024, 768, nullptr},
        {"screen_width 640 screen_height 480", 640, 480, nullptr},
        {"screen_width 16384 screen_height 16384", 16384, 16384, nullptr},
        {"screen_width 0 screen_height 0", 640, 480, "screen_height \"0\" out of range, using 480"},
        {"screen_width -800 screen_height -1", 640, 480, "screen_width \"-800\" out of range, using 640"},
        {"screen_width 639 screen_height 479", 640, 480, "screen_height \"479\" out of range, using 480"},
        {"screen_width 100000 screen_height 16385", 16384, 16384, "screen_width \"100000\" out of range, using 16384"},
        {"screen_width 99999999999 screen_height -99999999999", 16384, 480,
         "screen_width \"99999999999\" out of range, using 16384"},
        {"screen_width abc screen_height 1e3", 640, 480, "screen_width \"abc\" out of range, using 640"},
        {"screen_width 800 screen_height 1e3", 800, 480, "screen_height \"1e3\" out of range, using 480"},
        {"screen_width 800 screen_height", 800, 480, "screen_height \"\" out of range, using 480"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        ASSERT_NO_FATAL_FAILURE(Start(c.config));
        EXPECT_EQ(window->GetWidth(), c.width);
        EXPECT_EQ(window->GetHeight(), c.height);
        // The expected warning need only appear somewhere in the log; where both values are out of
        // range, only one of the two warnings is checked.
        if (c.logged)
            EXPECT_NE(LogText().find(std::string("Application::Application() :  Warning, ") + c.logged),
                      std::string::npos) << LogText();
        else
            EXPECT_EQ(LogText().find("out of range"), std::string::npos) << LogText();
        app.reset();
        std::filesystem::remove("Log.txt");
    }
}

TEST_F(ApplicationTest, GarbageConfigStillStartsAndRuns)
{
    // Lengths are given where the text holds NULs, since a plain literal would end at the first
    // one; the 17-byte literal is split after \0 so the 00 is not read into an octal escape,
    // giving 14 characters, the NUL and 00.
    const std::string files[] = {
        std::string("\0\0\0\0", 4), "\xff\xfe\xfd", "screen_width", "graphics_renderer_s",
        "screen_width nan screen_height inf sound_volume nan", std::string("screen_width 8\0" "00", 17),
        "= = = =", "[section]\nscreen_width=800\n",
    };
    for (const std::string& text : files) {
        dir.Write("config.ini", text); // with its NULs
        ASSERT_NO_FATAL_FAILURE(Start());
        // Only the lower bounds and two running frames are checked: whatever the garbage parses
        // to, start-up must survive it.
        EXPECT_GE(window->GetWidth(), 640);
        EXPECT_GE(window->GetHeight(), 480);
        EXPECT_TRUE(app->RunFrame());
        EXPECT_TRUE(app->RunFrame());
        app.reset();
    }
}

TEST_F(ApplicationTest, FirstFrameCreatesTheCutsceneTaskAndDrawsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(app->RunFrame());
    // On the frame that creates a task, the new task is initialised and drawn but neither handles
    // input nor updates.
    EXPECT_EQ(Script().Joined(), "Init 4, Draw 4");
    EXPECT_EQ(Script().initContext, &app->context);
    EXPECT_EQ(TaskManager::Get()->currentId, TASK_CUTSCENE);
    EXPECT_TRUE(app->RunFrame());
    EXPECT_EQ(Script().Joined(2), "HandleInput 4, Update 4, Draw 4");
}

TEST_F(ApplicationTest, TaskSwitchesHappenAfterUpdateAndBeforeDrawing)
{
    // The switch happens within the frame: the old task's Update runs, then Shutdown and Delete,
    // then the new task's Init and Draw; the last request wins, the task's own id builds a fresh
    // instance, and an unregistered id is dropped.
    const struct {
        const char* name;
        std::vector<int> requests; // made in Update, in order
        const char* events;
    } cases[] = {
        {"one request", {2}, "HandleInput 4, Update 4, Shutdown 4, Delete 4, Init 2, Draw 2"},
        {"two requests: the last wins", {2, 3}, "HandleInput 4, Update 4, Shutdown 4, Delete 4, Init 3, Draw 3"},
        {"own id: a fresh task", {4}, "HandleInput 4, Update 4, Shutdown 4, Delete 4, Init 4, Draw 4"},
        {"unregistered id: dropped", {7}, "HandleInput 4, Update 4, Draw 4"},
        {"no request", {}, "HandleInput 4, Update 4, Draw 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartRunning());
        const std::vector<int> requests = c.requests;
        Script().onUpdate = [requests](int) {
            for (int id : requests)
                TaskManager::Get()->RequestTask(id);
        };
        EXPECT_TRUE(app->RunFrame());
        EXPECT_EQ(Script().Joined(), c.events);
        EXPECT_EQ(TaskManager::Get()->pending, 0);
        Script().onUpdate = nullptr;
        app.reset();
    }
}

TEST_F(ApplicationTest, RequestsSetThroughTheFieldsWork)
{
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    Script().onHandleInput = [](int, Input*) {
        // Writing requestedId and pending by hand works the same as RequestTask; TASK_OPTIONS
        // starts task 3.
        TaskManager::Get()->requestedId = TASK_OPTIONS;
        TaskManager::Get()->pending = 1;
        return true;
    };
    app->RunFrame();
    EXPECT_EQ(Script().Joined(), "HandleInput 4, Update 4, Shutdown 4, Delete 4, Init 3, Draw 3");
}

TEST_F(ApplicationTest, QuittingFromHandleInputFinishesTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    Script().onHandleInput = [](int id, Input*) { return id != 4; };
    Script().onUpdate = [](int) { TaskManager::Get()->RequestTask(TASK_MAINMENU); };
    // A false from HandleInput makes RunFrame return false, yet Update, the switch to the main
    // menu and the new task's Draw still run.
    EXPECT_FALSE(app->RunFrame());
    EXPECT_EQ(Script().Joined(), "HandleInput 4, Update 4, Shutdown 4, Delete 4, Init 2, Draw 2");
    // The flag is never set again, even though the new task wants to go on.
    Script().onUpdate = nullptr;
    EXPECT_FALSE(app->RunFrame());
}

TEST_F(ApplicationTest, RunEndsWhenTheWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int updates = 0;
    // The close comes during the third Update; Run must check the window before running another
    // Update.
    Script().onUpdate = [&](int) {
        if (++updates == 3)
            window->Close();
    };
    // A safety net: a loop that ignores the close would otherwise run for ever.
    Script().onHandleInput = [&](int, Input*) { return updates < 100; };
    app->Run();
    EXPECT_EQ(updates, 3);
}

TEST_F(ApplicationTest, FrameTimeIsClampedToAThirtiethOfASecond)
{
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    // Each delay becomes dt in seconds, clamped to 1/30: 34 ms is 0.034 > 0.0333 and is clamped,
    // while 33 ms stays 0.033 and 0 stays 0.
    const struct { int ms; float dt; } frames[] = {
        {10, 0.01f}, {500, 1.0f / 30.0f}, {33, 0.033f}, {34, 1.0f / 30.0f}, {0, 0.0f}, {100000, 1.0f / 30.0f},
    };
    for (const auto& frame : frames) {
        window->AdvanceTime(frame.ms);
        app->RunFrame(); // its end measures the frame
    }
    // dt reaches a task one frame after the time was advanced, so this extra frame delivers the
    // last 100000 ms; with the first loop frame's 0 that makes seven.
    app->RunFrame();
    ASSERT_EQ(Script().dts.size(), 7u);
    EXPECT_EQ(Script().dts[0], 0.0f); // no time passed during the first frame
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(Script().dts[i + 1], frames[i].dt) << frames[i].ms << " ms";
    // The clamped value is exactly 1/30 as a float, not merely close to it.
    EXPECT_EQ(Script().dts[2], 1.0f / 30.0f);
}

TEST_F(ApplicationTest, InputReachesTheTask)
{
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    Input seen;
    Script().onHandleInput = [&](int, Input* input) {
        seen = *input;
        return true;
    };
    // mouseButtons is the OR of the codes held among 71, 72 and 73: 71 | 72 = 79, and adding 73
    // still leaves 79.
    const struct { std::vector<int> buttons; int mouseButtons; } cases[] = {
        {{}, 0}, {{71}, 71}, {{72}, 72}, {{73}, 73}, {{71, 72}, 79}, {{71, 72, 73}, 71 | 72 | 73},
    };
    for (const auto& c : cases) {
        // Keys stay held between frames, so every button is released before each case sets its
        // own.
        for (int code : {71, 72, 73})
            window->SetKey(code, false);
        for (int code : c.buttons)
            window->SetKey(code, true);
        app->RunFrame();
        EXPECT_EQ(seen.mouseButtons, c.mouseButtons);
    }
    for (int code : {71, 72, 73})
        window->SetKey(code, false);

    window->MoveMouse(5, -3);
    window->ScrollWheel(-2);
    window->SetKey(KEY_PAD_A, true);
    app->RunFrame();
    EXPECT_EQ(seen.mouseDX, 5);
    EXPECT_EQ(seen.mouseDY, -3);
    EXPECT_EQ(seen.rawMouseDX, 5);
    EXPECT_EQ(seen.mouseWheel, -2);
    // Pad A sets both jump and menu-select as pressed in the same frame.
    EXPECT_EQ(seen.keyPressed[KEY_PAD_A], 1);
    EXPECT_EQ(seen.actionPressed[ACTION_JUMP], 1);
    EXPECT_EQ(seen.actionPressed[ACTION_MENUSELECT], 1);
    EXPECT_EQ(seen.gamepadConnected, 0);
    // A frame with no new input: the deltas and wheel return to 0 and "pressed" lasts only one
    // frame, while the pad key, still held, keeps jump held.
    app->RunFrame();
    EXPECT_EQ(seen.mouseDX, 0);
    EXPECT_EQ(seen.mouseWheel, 0);
    EXPECT_EQ(seen.keyPressed[KEY_PAD_A], 0);
    EXPECT_EQ(seen.actionHeld[ACTION_JUMP], 1);
    EXPECT_EQ(seen.actionPressed[ACTION_JUMP], 0);
}

TEST_F(ApplicationTest, ShutdownEndsTheTaskAndTheManager)
{
    ASSERT_NO_FATAL_FAILURE(StartRunning());
    app.reset();
    // Destroying the Application shuts down and deletes the current task, ends the process-wide
    // manager, and writes no config.ini when started without one.
    EXPECT_EQ(Script().Joined(), "Shutdown 4, Delete 4");
    EXPECT_EQ(TaskManager::Get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists("config.ini"));
}
