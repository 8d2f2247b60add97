/*
 * Builds the whole program and then runs it frame by frame. The constructor fills in config
 * defaults and reads the settings, then creates the window, renderer, sound, network and CPU
 * meter. It fills the shared context with these and with the data file names, starts the task
 * manager and queues the splash cutscene, which leads to the main menu. RunFrame gathers input,
 * lets the current task handle it and update, switches to a pending task, then draws and presents.
 * `started` is set only when the constructor reaches its end, and the destructor takes things down
 * in reverse order, the tasks first.
 */
#include "engine/Application.h"
#include "engine/CpuMeter.h"
#include "engine/KeyCodes.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/TitleMusic.h"
#include "program/GameParts.h"
#include "renderers/RendererTable.h"
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace braxGame {

const char* const TITLE_MUSIC_FILE = "Media\\Music\\title.ogg";
const char* const musicTrackFiles[27] = {
    "Media\\Music\\track01.ogg", "Media\\Music\\track02.ogg", "Media\\Music\\track03.ogg",
    "Media\\Music\\track04.ogg", "Media\\Music\\track05.ogg", "Media\\Music\\track06.ogg",
    "Media\\Music\\track07.ogg", "Media\\Music\\track08.ogg", "Media\\Music\\track09.ogg",
    "Media\\Music\\track10.ogg", "Media\\Music\\track11.ogg", "Media\\Music\\track12.ogg",
    "Media\\Music\\track13.ogg", "Media\\Music\\track14.ogg", "Media\\Music\\track15.ogg",
    "Media\\Music\\track16.ogg", "Media\\Music\\track17.ogg", "Media\\Music\\track18.ogg",
    "Media\\Music\\track19.ogg", "Media\\Music\\track20.ogg", "Media\\Music\\track21.ogg",
    "Media\\Music\\track22.ogg", "Media\\Music\\track23.ogg", "Media\\Music\\track24.ogg",
    "Media\\Music\\track25.ogg", "Media\\Music\\track26.ogg", "Media\\Music\\track27.ogg",
};

namespace {

// Below this the menus' integer scale (height / 480 and height / 240) would reach zero.
const int MINIMUM_WIDTH = 640;
const int MINIMUM_HEIGHT = 480;
// Above this a window or frame buffer would only fail to allocate.
const int MAXIMUM_SIZE = 16384;

// The warning quotes the setting as the file has it: what it was read as may be far from that
// ("abc" reads as 0, "1e3" as 1).
int ClampSize(const Config& config, const char* key, int minimum)
{
    const int value = config.GetInt(key);
    // Example: a width of 20000 becomes 16384, a width of 100 becomes 640, and a height of 300
    // becomes 480. Any change is logged.
    const int clamped = std::max(minimum, std::min(MAXIMUM_SIZE, value));
    if (clamped != value)
        Log(std::string("Application::Application() :  Warning, ") + key + " \"" + config.GetString(key) +
            "\" out of range, using " + std::to_string(clamped));
    return clamped;
}

} // namespace

Application::Application() : config("config.ini"), context(NewGameProgress())
{
    // Seeds `std::rand`, which picks the first music track below and is what the weapons' gib
    // directions draw from by default.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The defaults must be registered before the reads below, so that keys missing from the file
    // read as these values.
    _SetDefaults();

    const int width = ClampSize(config, "screen_width", MINIMUM_WIDTH);
    const int height = ClampSize(config, "screen_height", MINIMUM_HEIGHT);
    // `screen_windowed` is inverted: 0, the default, means fullscreen.
    const bool fullscreen = config.GetInt("screen_windowed") == 0;
    const bool vsync = config.GetInt("graphics_vsync") != 0;
    const std::string rendererName = config.GetString("graphics_renderer_s");

    int row = FindRenderer(rendererName);
    // An unknown name falls back to the default renderer. The bound check that follows keeps the
    // `rendererTable` index in range even if the lookup returns too large a row.
    if (row < 0) {
        row = GetDefaultRenderer();
        Log("Application::Application() :  Unknown renderer \"" + rendererName + "\", using \"" +
            GetRendererName(row) + "\"");
    }
    if (row >= RENDERER_COUNT)
        row = 0;

    window.reset(Window::Create(width, height, fullscreen,
                                rendererTable[row].windowFlag | (vsync ? WINDOW_FLAG_VSYNC : 0)));
    if (!window) {
        Log("Application::Application() :  Error, unable to create the window, the program ends!");
        // Returning here leaves `started` false, so `WinMain` exits with 1 without calling `Run`.
        return;
    }
    window->SetTitle("Zindrel");
    graphics.reset(CreateRenderer(window.get(), static_cast<unsigned>(row)));
    // A missing device ends start-up only when `HasRenderer` reports the row. Otherwise start-up
    // goes on with `graphics` null, which is why each later use of `graphics` checks it first.
    if (!graphics && HasRenderer(static_cast<unsigned>(row))) {
        Log("Application::Application() :  Error, unable to create the graphics device \"" + GetRendererName(row) +
            "\", the program ends!");
        return;
    }
    soundPlayer.reset(CreateSoundPlayer());
    network.reset(CreateNetwork());
    cpuMeter.reset(new CpuMeter());

    if (soundPlayer) {
        soundPlayer->SetMusicVolume(config.GetFloat("sound_musicvolume"));
        soundPlayer->SetSoundVolume(config.GetFloat("sound_volume"));
    }

    // The font file's atlas replaces the device's built-in one; a missing file leaves no font.
    if (graphics)
        graphics->SetFont(LoadTexture("Media\\font.braxTexture", graphics.get(), false));

    // Tasks reach the devices only through these context pointers. The context must be complete
    // before the task manager is handed it.
    context.window = window.get();
    context.graphics = graphics.get();
    context.soundPlayer = soundPlayer.get();
    context.network = network.get();
    context.cpuMeter = cpuMeter.get();
    context.application = this;
    context.propsFile = "Media\\Vantor.braxProps";
    context.npcFile = "Media\\Vantor.braxNPCs";
    context.weaponsFile = "Media\\Vantor.braxWeapons";
    context.titleMusic = TITLE_MUSIC_FILE;
    for (const char* track : musicTrackFiles)
        context.musicTracks.push_back(track);
    // Picks a starting track from 0 to 26: with 27 tracks, a `rand()` of 100 gives 100 % 27 = 19.
    context.musicIndex = std::rand() % static_cast<int>(context.musicTracks.size());
    context.difficulty = 1.0f;

    // The manager must exist and have the context before the factories are registered and the
    // first task is requested.
    TaskManager::Create();
    TaskManager* tasks = TaskManager::Get();
    tasks->SetContext(&context);
    RegisterGameTasks(tasks);

    context.nextCutscene = "Media\\splash.braxCutscene";
    context.afterCutsceneTask = TASK_MAINMENU;
    // The request is only recorded. The first `RunFrame` sees `pending` and switches to it, and
    // the cutscene is followed by `TASK_MAINMENU`.
    tasks->RequestTask(TASK_CUTSCENE);

    PlayTitleMusic(context);

    _BindDefaultKeys();
    // Only a constructor that reaches this point reports itself as started.
    started = true;
}

void Application::_SetDefaults()
{
    config.SetDefaultInt("screen_width", 640);
    config.SetDefaultInt("screen_height", 480);
    config.SetDefaultInt("screen_windowed", 0);
    config.SetDefaultFloat("player_mousexsensitivity", 0.1f);
    config.SetDefaultInt("player_mouseyinvert", 0);
    config.SetDefaultFloat("player_mouseysensitivity", 0.1f);
    config.SetDefaultInt("player_mousesmooth", 1);
    config.SetDefaultInt("player_mouseautoaim", 0);
    config.SetDefaultInt("screen_showfps", 0);
    config.SetDefaultString("graphics_renderer_s", GetRendererName(static_cast<unsigned>(GetDefaultRenderer())));
    config.SetDefaultInt("graphics_vsync", 0);
    config.SetDefaultFloat("sound_volume", 0.8f);
    config.SetDefaultFloat("sound_musicvolume", 0.8f);
    config.SetDefaultInt("graphics_detaillevel", 2);
}

void Application::_BindDefaultKeys()
{
    // Some keys hold two actions, for example pad A for jump and menu select, and pad left and
    // right for weapon change and menu moves. Game and menu tasks read different actions from the
    // same key.
    static const unsigned char bindings[27][2] = {
        {KEY_MOUSE_LEFT, ACTION_FIRE},      {KEY_SPACE, ACTION_JUMP},          {KEY_W, ACTION_FORWARD},
        {KEY_S, ACTION_BACK},               {KEY_A, ACTION_LEFT},              {KEY_D, ACTION_RIGHT},
        {KEY_E, ACTION_USE},                {KEY_ESCAPE, ACTION_PAUSE},        {KEY_F5, ACTION_QUICKSAVE},
        {KEY_ENTER, ACTION_MENUSELECT},     {KEY_DOWN, ACTION_MENUDOWN},       {KEY_UP, ACTION_MENUUP},
        {KEY_LEFT, ACTION_MENULEFT},        {KEY_RIGHT, ACTION_MENURIGHT},     {KEY_O, ACTION_DEBUGSTATS},
        {KEY_PAD_RTRIGGER, ACTION_FIRE},    {KEY_PAD_A, ACTION_JUMP},          {KEY_PAD_X, ACTION_USE},
        {KEY_PAD_START, ACTION_PAUSE},      {KEY_PAD_BACK, ACTION_QUICKSAVE},  {KEY_PAD_LEFT, ACTION_PREVWEAPON},
        {KEY_PAD_RIGHT, ACTION_NEXTWEAPON}, {KEY_PAD_A, ACTION_MENUSELECT},    {KEY_PAD_DOWN, ACTION_MENUDOWN},
        {KEY_PAD_UP, ACTION_MENUUP},        {KEY_PAD_LEFT, ACTION_MENULEFT},   {KEY_PAD_RIGHT, ACTION_MENURIGHT},
    };
    for (const auto& binding : bindings)
        input.BindKey(binding[0], binding[1]);
}

bool Application::RunFrame()
{
    window->PollEvents();

    window->GetKeys(&input.rawKeys);
    window->GetMousePosition(&input.mouseX, &input.mouseY);
    window->GetMouseDelta(&input.mouseDX, &input.mouseDY, &input.mouseWheel);
    window->GetRawMouseDelta(&input.rawMouseDX, &input.rawMouseDY);
    window->GetGamepadAxes(&input.gamepadAxes[0], &input.gamepadAxes[1], &input.gamepadAxes[2],
                           &input.gamepadAxes[3]);
    // The key codes themselves are ORed, not bit numbers.
    input.mouseButtons = 0;
    // The mask is the OR of the key codes themselves, so a test must use the same codes.
    for (int button : {KEY_MOUSE_LEFT, KEY_MOUSE_MIDDLE, KEY_MOUSE_RIGHT})
        if (input.rawKeys && input.rawKeys[button])
            input.mouseButtons |= button;
    input.gamepadConnected = window->IsGamepadConnected() ? 1 : 0;
    input.Update();
    window->SetVibration(input.vibrationLeft, input.vibrationRight);

    // Caps the step at 1/30 s: a 0.1 s stall steps the game by about 0.033 s, slowing it rather
    // than letting objects jump.
    const float dt = std::min(1.0f / 30.0f, window->GetFrameTime());

    TaskManager* tasks = TaskManager::Get();
    // A false from `HandleInput` ends the loop after this frame; the task still updates and draws
    // once more.
    if (tasks->current && !tasks->current->HandleInput(dt, &input))
        keepRunning = false;
    if (tasks->current)
        tasks->current->Update(dt);
    // The switch comes after `Update` and before `Draw`, so a newly entered task draws in the same
    // frame it was switched in.
    if (tasks->pending)
        tasks->SwitchTask(tasks->requestedId);

    if (soundPlayer)
        soundPlayer->Update(dt);

    if (graphics)
        graphics->Clear(true, true);
    if (tasks->current)
        tasks->current->Draw();
    if (graphics)
        graphics->Present();

    // The window is updated even when a task has asked to quit. The loop continues only while both
    // the window is open and no task has quit.
    const bool windowOpen = window->Update(false);
    return windowOpen && keepRunning;
}

void Application::Run()
{
    // All the work is in `RunFrame`; the loop body stays empty.
    while (RunFrame()) {
    }
}

Application::~Application()
{
    // The tasks reach the devices through the context, so they are destroyed first. The devices
    // then go in the reverse of their creation order, the window last.
    TaskManager::Destroy();
    cpuMeter.reset();
    network.reset();
    soundPlayer.reset();
    graphics.reset();
    window.reset();
}

} // namespace braxGame
