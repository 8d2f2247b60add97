// The pause, death and in-game options menus.
#include "game/states/FPSGameTask.h"
#include "engine/Application.h"
#include "engine/GameContext.h"
#include "engine/Input.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "game/states/Gui.h"
#include "game/states/MenuTextures.h"
#include "game/world/braxWeapon.h"

#include <algorithm>

using namespace braxGame;

namespace {

// Builds a widget of the given type, caption, size and lower-left position in group 1, and returns
// the Gui's heap copy. The Gui keeps pointers to its widgets, so the returned pointer stays valid
// while that Gui lives, even after later adds.
GuiWidget* Add(Gui* gui, int type, const char* caption, float w, float h, float x, float y)
{
    GuiWidget widget;
    widget.type = type;
    widget.caption = caption;
    widget.size = braxVector(w, h, 0, 1);
    widget.position = braxVector(x, y, 0, 1);
    widget.group = 1;
    // Panels and labels are disabled, so the Gui's keyboard selection skips them and the mouse
    // never hovers or activates them.
    widget.enabled = type != GUI_PANEL && type != GUI_LABEL;
    return gui->GetWidget(gui->AddWidget(widget));
}

// Asks for a task switch by setting the manager's requested id and raising its pending flag. The
// switch itself is left to the manager.
void RequestTask(TaskId id)
{
    TaskManager* tasks = TaskManager::Get();
    tasks->requestedId = id;
    tasks->pending = 1;
}

} // namespace

// Deletes and rebuilds all three menus. Every stored button and slider pointer points into the Gui
// deleted just before it, so each one is reassigned here before any later _UpdateMenus reads it.
void FPSGameTask::_BuildMenus()
{
    fireLatch = false;
    const float W = static_cast<float>(hudWidth);
    // The halving is integer division before the cast: hudHeight 241 gives h2 = 120. Each menu is
    // centred on h2, and (W - width) * 0.5 centres a widget horizontally, so with W = 320 a
    // 100-wide button sits at x = 110.
    const float h2 = static_cast<float>(hudHeight / 2);

    delete pauseMenu;
    pauseMenu = new Gui();
    LoadGuiTextures(pauseMenu, graphics);
    // The 140-high panel spans h2-82 to h2+58, behind the title at h2+25 and the four buttons. The
    // buttons step down by 25 (23 high plus a 2 gap) from Resume at h2 to Quit at h2-75.
    Add(pauseMenu, GUI_PANEL, "", 120, 140, (W - 120) * 0.5f, h2 - 82);
    Add(pauseMenu, GUI_LABEL, "Pause Menu", 100, 23, (W - 100) * 0.5f - 5, h2 + 25);
    resumeButton = Add(pauseMenu, GUI_BUTTON, "Resume", 100, 23, (W - 100) * 0.5f, h2);
    optionsButton = Add(pauseMenu, GUI_BUTTON, "Options", 100, 23, (W - 100) * 0.5f, h2 - 25);
    saveButton = Add(pauseMenu, GUI_BUTTON, "Save", 100, 23, (W - 100) * 0.5f, h2 - 50);
    quitButton = Add(pauseMenu, GUI_BUTTON, "Quit", 100, 23, (W - 100) * 0.5f, h2 - 75);

    delete deathMenu;
    deathMenu = new Gui();
    LoadGuiTextures(deathMenu, graphics);
    Add(deathMenu, GUI_PANEL, "", 140, 90, (W - 140) * 0.5f, h2 - 57);
    Add(deathMenu, GUI_LABEL, "You Died!", 100, 23, (W - 100) * 0.5f - 5, h2);
    continueButton = Add(deathMenu, GUI_BUTTON, "Continue", 120, 23, (W - 120) * 0.5f, h2 - 25);
    deathQuitButton = Add(deathMenu, GUI_BUTTON, "Quit", 120, 23, (W - 120) * 0.5f, h2 - 50);

    // Closing the options page here means a rebuilt menu always opens on the pause page.
    optionsOpen = false;
    const Config& settings = _Settings();
    delete optionsMenu;
    optionsMenu = new Gui();
    LoadGuiTextures(optionsMenu, graphics);
    Add(optionsMenu, GUI_PANEL, "", 220, 165, (W - 220) * 0.5f, h2 - 82);
    Add(optionsMenu, GUI_LABEL, "Options Menu", 200, 23, (W - 200) * 0.5f - 5, h2 + 50);
    xSensitivitySlider = Add(optionsMenu, GUI_SLIDER, "X Sen", 200, 23, (W - 200) * 0.5f, h2 + 25);
    // Sliders start from the stored settings. Later stepping keeps a value within 0 to 1, but the
    // value read here is not clamped.
    xSensitivitySlider->value = settings.GetFloat("player_mousexsensitivity");
    ySensitivitySlider = Add(optionsMenu, GUI_SLIDER, "Y Sen", 200, 23, (W - 200) * 0.5f, h2);
    ySensitivitySlider->value = settings.GetFloat("player_mouseysensitivity");
    invertCheckbox = Add(optionsMenu, GUI_CHECKBOX, "Mouse Y Invert", 200, 23, (W - 200) * 0.5f, h2 - 25);
    // Any stored value above zero counts as inverted.
    invertCheckbox->isChecked = settings.GetInt("player_mouseyinvert") > 0;
    applyButton = Add(optionsMenu, GUI_BUTTON, "Apply", 200, 23, (W - 200) * 0.5f, h2 - 50);
    backButton = Add(optionsMenu, GUI_BUTTON, "Back", 200, 23, (W - 200) * 0.5f, h2 - 75);
}

// Runs the dialog step first, then at most one menu per call, then calms the weapon while the
// player is dead. Always returns true.
bool FPSGameTask::_UpdateMenus(float dt, Input* input)
{
    fireLatch = true;
    if (dialogShown)
        _DialogStep(dt, input);

    if (menuShown) {
        Window* window = context->window;
        // Maps window pixels to HUD units. The product is taken in long long so it cannot
        // overflow, and max(1, ...) guards a zero-size window. The y axis is flipped because menus
        // have their origin at the lower left. For example, with a 1280x720 window, a 320x240 HUD
        // and the mouse at (640, 180), mx = 160 and my = 240 - 60 = 180.
        const int mx = static_cast<int>(static_cast<long long>(input->mouseX) * hudWidth /
                                        std::max(1, window->GetWidth()));
        const int my = hudHeight - static_cast<int>(static_cast<long long>(input->mouseY) * hudHeight /
                                                    std::max(1, window->GetHeight()));
        auto update = [&](Gui* gui) {
            gui->Update(input->mouseButtons, mx, my, input->actionPressed[ACTION_MENUDOWN] != 0,
                        input->actionPressed[ACTION_MENUUP] != 0, input->actionPressed[ACTION_MENUSELECT] != 0,
                        input->actionPressed[ACTION_MENULEFT] != 0, input->actionPressed[ACTION_MENURIGHT] != 0);
        };

        // The death menu takes precedence over the options page, which takes precedence over the
        // pause menu. Only the menu updated in this call has fresh activated flags, and only its
        // buttons are read.
        if (dead) {
            update(deathMenu);
            if (continueButton->activated)
                _LoadGame();
            if (deathQuitButton->activated)
                RequestTask(TASK_MAINMENU);
        } else if (optionsOpen) {
            update(optionsMenu);
            if (applyButton->activated) {
                Config& settings = _Settings();
                settings.SetFloat("player_mousexsensitivity", xSensitivitySlider->value);
                settings.SetFloat("player_mouseysensitivity", ySensitivitySlider->value);
                settings.SetInt("player_mouseyinvert", invertCheckbox->isChecked ? 1 : 0);
                settings.Save("");
                _ReadLookSettings();
                optionsOpen = false;
            }
            // Back discards unsaved edits by refilling the widgets from the look fields, then
            // returns to the pause page.
            if (backButton->activated) {
                xSensitivitySlider->value = mouseXSensitivity;
                ySensitivitySlider->value = mouseYSensitivity * mouseYSign;
                invertCheckbox->isChecked = mouseYSign < 0;
                optionsOpen = false;
            }
        } else {
            update(pauseMenu);
            if (saveButton->activated)
                _SaveGame();
            if (optionsButton->activated)
                optionsOpen = true;
            // Save also closes the menu, because both checks read the same update: the game is
            // saved, then play resumes.
            if (resumeButton->activated || saveButton->activated)
                inputToMenus = menuShown = dialogShown = false;
            if (quitButton->activated)
                RequestTask(TASK_MAINMENU);
        }
    }

    // While the player is dead, fire and movement input are cleared each call and sway is held
    // within ±0.2. For example, an offset of 0.5 becomes 0.2.
    if (dead) {
        weapon->fireInput = false;
        weapon->movingInput = false;
        weapon->swayHold = 0;
        weapon->swayOffset = std::max(-0.2f, std::min(0.2f, weapon->swayOffset));
    }
    return true;
}
