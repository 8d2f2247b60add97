/*
 * Runs the options menu as a task. Init gathers the resolution list, sizes the menu space and
 * calls _AddWidgets, which reads each setting from the application config into a widget whose
 * group is one of the tab numbers; gui->group chooses the active tab. HandleInput switches tabs,
 * previews the music volume on the title track, flags settings that need a restart, and on SAVE!
 * writes every widget back through _SaveConfig before requesting the main menu. BACK! requests the
 * main menu without writing anything. background and gui are owned and deleted by the destructor.
 */
#include "game/states/OptionsMenuTask.h"
#include "engine/Application.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/Gui.h"
#include "game/states/MenuTextures.h"
#include "renderers/RendererTable.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <algorithm>

using namespace braxGame;

namespace {

// These values are the widget group numbers that gui->group selects between.
enum OptionsTab { TAB_VIDEO = 0, TAB_GAMEPLAY = 1, TAB_SOUND = 2, TAB_CONTROLS = 3 };

GuiWidget MakeWidget(int type, const char* caption, int group, float x, float y, float w, float h)
{
    GuiWidget widget;
    widget.type = type;
    widget.caption = caption;
    widget.group = group;
    widget.position = braxVector(x, y, 0, 1);
    widget.size = braxVector(w, h, 0, 1);
    return widget;
}

// Every setting row has the same x of 10, width 300 and height 23; only the caption, group and y
// change.
GuiWidget MakeSetting(int type, const char* caption, int group, float y)
{
    return MakeWidget(type, caption, group, 10, y, 300, 23);
}

} // namespace

Task* OptionsMenuTask::Create()
{
    return new OptionsMenuTask();
}

OptionsMenuTask::~OptionsMenuTask()
{
    delete background;
    delete gui;
}

void OptionsMenuTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    window = context->window;
    Config& config = context->application->config;

    // If the display modes lack the stored size it is appended, so the find in _AddWidgets always
    // matches an entry and _SaveConfig's index stays within range.
    const std::pair<int, int> stored(config.GetInt("screen_width"), config.GetInt("screen_height"));
    resolutions = window->GetDisplayModes();
    if (std::find(resolutions.begin(), resolutions.end(), stored) == resolutions.end())
        resolutions.push_back(stored);

    space = MenuSpace::ForWindow(window, 480);
    if (graphics)
        graphics->Set2D(static_cast<float>(space.width), static_cast<float>(space.height));

    gui = new Gui();
    // The menu opens on the video tab.
    gui->group = TAB_VIDEO;
    _AddWidgets(config);

    if (graphics) {
        background = LoadTexture("Media\\menu_background.braxTexture", graphics, false);
        LoadGuiTextures(gui, graphics);
    }
}

void OptionsMenuTask::_AddWidgets(Config& config)
{
    const float H = static_cast<float>(space.height);
    auto add = [this](const GuiWidget& widget) { return gui->GetWidget(gui->AddWidget(widget)); };

    // The tab buttons, and BACK! and SAVE! below, use group -1, which is not one of the tab
    // numbers.
    videoTab = add(MakeWidget(GUI_BUTTON, "Video", -1, 10, H - 30, 78, 23));
    gameplayTab = add(MakeWidget(GUI_BUTTON, "Gameplay", -1, 90, H - 30, 109, 23));
    soundTab = add(MakeWidget(GUI_BUTTON, "Sound", -1, 201, H - 30, 108, 23));

    GuiWidget resolution = MakeSetting(GUI_OPTIONLIST, "Resolution", TAB_VIDEO, H - 55);
    for (const auto& mode : resolutions)
        resolution.options.push_back(IntToString(mode.first) + "x" + IntToString(mode.second));
    const std::pair<int, int> stored(config.GetInt("screen_width"), config.GetInt("screen_height"));
    // Example: if the stored 1280x720 is missing from three display modes it becomes entry 3, so
    // selectedOption is 3.
    resolution.selectedOption =
        static_cast<int>(std::find(resolutions.begin(), resolutions.end(), stored) - resolutions.begin());
    resolutionList = add(resolution);

    GuiWidget renderer = MakeSetting(GUI_OPTIONLIST, "Renderer", TAB_VIDEO, H - 80);
    for (unsigned row = 0; row < RENDERER_COUNT; ++row)
        renderer.options.push_back(GetRendererName(row));
    // FindRenderer gives a negative row for a name that is not in the table, and the default
    // renderer is selected in that case.
    const int row = FindRenderer(config.GetString("graphics_renderer_s"));
    renderer.selectedOption = row >= 0 ? row : GetDefaultRenderer();
    rendererList = add(renderer);

    GuiWidget box = MakeSetting(GUI_CHECKBOX, "Windowed", TAB_VIDEO, H - 105);
    box.isChecked = config.GetInt("screen_windowed") > 0;
    windowedBox = add(box);
    box = MakeSetting(GUI_CHECKBOX, "Show FPS", TAB_VIDEO, H - 130);
    box.isChecked = config.GetInt("screen_showfps") > 0;
    showFpsBox = add(box);
    box = MakeSetting(GUI_CHECKBOX, "vSync", TAB_VIDEO, H - 155);
    box.isChecked = config.GetInt("graphics_vsync") > 0;
    vsyncBox = add(box);

    // A stored level outside the three shows (and saves) the nearest one.
    GuiWidget detail = MakeSetting(GUI_OPTIONLIST, "Detail Level", TAB_VIDEO, H - 180);
    detail.options = {"Low", "Medium", "High"};
    // Example: a stored 5 selects 2 (High), and a stored -1 selects 0 (Low).
    detail.selectedOption = std::min(std::max(config.GetInt("graphics_detaillevel"), 0), 2);
    detailList = add(detail);

    // Slider values are copied straight from the config floats; nothing here clamps them.
    GuiWidget slider = MakeSetting(GUI_SLIDER, "X Sensitivity", TAB_GAMEPLAY, H - 55);
    slider.value = config.GetFloat("player_mousexsensitivity");
    xSensitivitySlider = add(slider);
    slider = MakeSetting(GUI_SLIDER, "Y Sensitivity", TAB_GAMEPLAY, H - 80);
    slider.value = config.GetFloat("player_mouseysensitivity");
    ySensitivitySlider = add(slider);
    box = MakeSetting(GUI_CHECKBOX, "Mouse Smooth", TAB_GAMEPLAY, H - 105);
    box.isChecked = config.GetInt("player_mousesmooth") > 0;
    mouseSmoothBox = add(box);
    box = MakeSetting(GUI_CHECKBOX, "Mouse Y Invert", TAB_GAMEPLAY, H - 130);
    box.isChecked = config.GetInt("player_mouseyinvert") > 0;
    mouseInvertBox = add(box);

    slider = MakeSetting(GUI_SLIDER, "Sound Vol", TAB_SOUND, H - 55);
    slider.value = config.GetFloat("sound_volume");
    soundVolumeSlider = add(slider);
    slider = MakeSetting(GUI_SLIDER, "Music Vol", TAB_SOUND, H - 80);
    slider.value = config.GetFloat("sound_musicvolume");
    musicVolumeSlider = add(slider);

    // Both controls pictures use the same place and group; they differ only in texture.
    GuiWidget picture = MakeWidget(GUI_PICTURE, "", TAB_CONTROLS, 32, H - 158, 256, 128);
    if (graphics)
        picture.picture = LoadTexture("Media\\gui_controls_keyboard.braxTexture", graphics, false);
    keyboardControlsPicture = add(picture);
    picture.picture = nullptr; // the Gui owns the first one now
    if (graphics)
        picture.picture = LoadTexture("Media\\gui_controls_controller.braxTexture", graphics, false);
    // Without graphics both pictures keep a null texture.
    gamepadControlsPicture = add(picture);

    // BACK! and SAVE! are placed at fixed heights from the bottom, not relative to H.
    backButton = add(MakeWidget(GUI_BUTTON, "BACK!", -1, 10, 35, 80, 23));
    saveButton = add(MakeWidget(GUI_BUTTON, "SAVE!", -1, 10, 10, 80, 23));
}

bool OptionsMenuTask::HandleInput(float, Input* input)
{
    // The controls pictures share a place; the one for the device in use is shown.
    keyboardControlsPicture->visible = !input->gamepadConnected;
    gamepadControlsPicture->visible = input->gamepadConnected != 0;

    gui->Update(input->mouseButtons, space.MouseX(window, input->mouseX), space.MouseY(window, input->mouseY),
                input->actionPressed[ACTION_MENUDOWN] != 0, input->actionPressed[ACTION_MENUUP] != 0,
                input->actionPressed[ACTION_MENUSELECT] != 0, input->actionPressed[ACTION_MENULEFT] != 0,
                input->actionPressed[ACTION_MENURIGHT] != 0);

    // The tab is chosen from this frame's activations, after gui->Update has set them.
    if (videoTab->activated)
        gui->group = TAB_VIDEO;
    else if (gameplayTab->activated)
        gui->group = TAB_GAMEPLAY;
    else if (soundTab->activated)
        gui->group = TAB_SOUND;

    // Stepping with left and right does not activate the slider; a click or the select action does.
    if (musicVolumeSlider->activated)
        _SetTitleMusicVolume(musicVolumeSlider->value);

    // These are read only at program start.
    if (resolutionList->activated || rendererList->activated || windowedBox->activated || vsyncBox->activated)
        saveButton->caption = "SAVE! (Restart required)";

    // Both exits request the main menu; only SAVE! writes the config first.
    TaskManager* tasks = TaskManager::Get();
    if (saveButton->activated) {
        _SaveConfig();
        tasks->requestedId = TASK_MAINMENU;
        tasks->pending = 1;
    } else if (backButton->activated) {
        tasks->requestedId = TASK_MAINMENU;
        tasks->pending = 1;
    }
    return true;
}

void OptionsMenuTask::_SetTitleMusicVolume(float volume)
{
    // The title track as the menus made it; another sound at its index is left alone.
    SoundPlayer* player = context->soundPlayer;
    // Without a sound player the method does nothing.
    Sound* title = player ? player->GetSound(context->titleMusicIndex) : nullptr;
    if (title && title == context->titleMusicSound)
        title->SetVolume(volume);
}

void OptionsMenuTask::_SaveConfig()
{
    Config& config = context->application->config;
    // The index is valid because the options were built one-to-one from resolutions, and that list
    // always contains the stored size.
    const std::pair<int, int>& size = resolutions[static_cast<size_t>(resolutionList->selectedOption)];
    config.SetInt("screen_width", size.first);
    config.SetInt("screen_height", size.second);
    config.SetInt("screen_windowed", windowedBox->isChecked ? 1 : 0);
    config.SetFloat("player_mousexsensitivity", xSensitivitySlider->value);
    config.SetFloat("player_mouseysensitivity", ySensitivitySlider->value);
    config.SetInt("player_mousesmooth", mouseSmoothBox->isChecked ? 1 : 0);
    config.SetInt("player_mouseyinvert", mouseInvertBox->isChecked ? 1 : 0);
    config.SetInt("screen_showfps", showFpsBox->isChecked ? 1 : 0);
    // The selected row indexes the same renderer table that filled the list's options.
    config.SetString("graphics_renderer_s", GetRendererName(static_cast<unsigned>(rendererList->selectedOption)));
    config.SetInt("graphics_vsync", vsyncBox->isChecked ? 1 : 0);
    config.SetFloat("sound_volume", soundVolumeSlider->value);
    config.SetFloat("sound_musicvolume", musicVolumeSlider->value);
    config.SetInt("graphics_detaillevel", detailList->selectedOption);
    config.Save("");

    // The new volumes are given to the running sound player at once; the other settings wait for a
    // restart or for a level to start.
    if (SoundPlayer* player = context->soundPlayer) {
        player->SetMusicVolume(config.GetFloat("sound_musicvolume"));
        player->SetSoundVolume(config.GetFloat("sound_volume"));
    }
}

void OptionsMenuTask::Update(float dt)
{
    gui->UpdateAnimations(dt);
}

void OptionsMenuTask::Draw()
{
    if (!graphics)
        return;
    const float W = static_cast<float>(space.width), H = static_cast<float>(space.height);
    // The projection is set again on every draw so it matches this menu's space.
    graphics->Set2D(W, H);
    graphics->DrawRect(background, 0, 0, W, H, 0.0f, 1.0f, 0.0f, 1.0f);
    gui->Draw(graphics);
}
