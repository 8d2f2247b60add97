/*
 * Runs the main menu as a task. Init starts the title music, sizes a 480-row menu space, builds
 * the widget list with four main buttons, three hidden difficulty buttons and a credits panel, and
 * loads textures only when graphics exist. Each frame HandleInput passes the mouse and menu
 * actions to the Gui, then checks the widgets' activated flags and asks the TaskManager for
 * another task by setting requestedId and pending. Update only advances widget animations, and
 * Draw paints the background and the widgets in menu units. The destructor deletes gui and
 * background, which this task owns.
 */
#include "game/states/MainMenuTask.h"
#include "engine/GameContext.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/Gui.h"
#include "game/states/MenuTextures.h"
#include "game/states/TitleMusic.h"
#include "game/world/GameProgress.h"
#include "sound/Sound.h"

using namespace braxGame;

namespace {

// Position and size are points in menu units, with the origin at the lower left and y pointing up.
GuiWidget MakeWidget(int type, const char* caption, float x, float y, float w, float h, bool enabled)
{
    GuiWidget widget;
    widget.type = type;
    widget.caption = caption;
    widget.position = braxVector(x, y, 0, 1);
    widget.size = braxVector(w, h, 0, 1);
    widget.enabled = enabled;
    return widget;
}

} // namespace

Task* MainMenuTask::Create()
{
    return new MainMenuTask();
}

MainMenuTask::~MainMenuTask()
{
    delete gui;
    delete background;
}

void MainMenuTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    window = context->window;

    // This is null when there is no sound player, which is why _StartNewGame checks it before
    // fading.
    titleMusic = PlayTitleMusic(*context);

    // Example: on a 1920x1080 window the scale is 1080/480 = 2, so W = 959 and H = 539; every row
    // is placed relative to H, so the buttons stay near the top edge.
    space = MenuSpace::ForWindow(window, 480);
    const float W = static_cast<float>(space.width), H = static_cast<float>(space.height);
    // With no graphics the menu still works without a picture: textures are not loaded and Draw
    // returns early.
    if (graphics)
        graphics->Set2D(W, H);

    gui = new Gui();
    // AddWidget returns an index, and GetWidget turns it into the pointer that HandleInput polls
    // for activated.
    newGameButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "NEW GAME", 10, H - 30, 150, 23, true)));
    continueButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "CONTINUE", 10, H - 55, 150, 23, true)));
    optionsButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "OPTIONS", 10, H - 80, 150, 23, true)));
    exitButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "EXIT", 10, H - 105, 150, 23, true)));
    // The difficulty column sits at x 160, in the same rows as NEW GAME through OPTIONS.
    easyButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "EASY", 160, H - 30, 150, 23, true)));
    normalButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "NORMAL", 160, H - 55, 150, 23, true)));
    hardButton = gui->GetWidget(gui->AddWidget(MakeWidget(GUI_BUTTON, "HARD", 160, H - 80, 150, 23, true)));
    // The difficulty buttons stay hidden until NEW GAME is activated.
    easyButton->visible = normalButton->visible = hardButton->visible = false;
    // The credits panel and labels are disabled and kept by no pointer, so they are only drawn;
    // anchoring them to W puts them in the upper right corner.
    gui->AddWidget(MakeWidget(GUI_PANEL, "", W - 395, 1, 395, 70, false));
    gui->AddWidget(MakeWidget(GUI_LABEL, "       Zindrel 1.0", W - 220, 46, 150, 23, false));
    gui->AddWidget(MakeWidget(GUI_LABEL, "Code, art and design: the Zindrel team", W - 390, 31, 150, 23, false));
    gui->AddWidget(MakeWidget(GUI_LABEL, "Music: synthesised", W - 220, 16, 150, 23, false));
    gui->AddWidget(MakeWidget(GUI_LABEL, "2026 The Zindrel team", W - 220, 1, 150, 23, false));

    if (graphics) {
        background = LoadTexture("Media\\menu_background.braxTexture", graphics, false);
        LoadGuiTextures(gui, graphics);
    }
}

bool MainMenuTask::HandleInput(float, Input* input)
{
    // Window mouse coordinates are converted to menu units with y flipped before the Gui sees
    // them; the menu actions allow keyboard or gamepad navigation.
    gui->Update(input->mouseButtons, space.MouseX(window, input->mouseX), space.MouseY(window, input->mouseY),
                input->actionPressed[ACTION_MENUDOWN] != 0, input->actionPressed[ACTION_MENUUP] != 0,
                input->actionPressed[ACTION_MENUSELECT] != 0, input->actionPressed[ACTION_MENULEFT] != 0,
                input->actionPressed[ACTION_MENURIGHT] != 0);

    TaskManager* tasks = TaskManager::Get();
    // This only reveals the difficulty buttons; the game starts when one of them is activated on a
    // later frame.
    if (newGameButton->activated)
        easyButton->visible = normalButton->visible = hardButton->visible = true;
    // Because this is an else-if chain, at most one task is requested per frame, and the
    // difficulty buttons are checked first.
    if (easyButton->activated)
        _StartNewGame(GameProgress::EASIEST_DIFFICULTY);
    else if (normalButton->activated)
        _StartNewGame(1.0f);
    else if (hardButton->activated)
        _StartNewGame(GameProgress::HARDEST_DIFFICULTY);
    else if (continueButton->activated) {
        // Only a usable save, or none, continues: a foreign, damaged or unreadable one would be
        // overwritten by the first level's save of a new game, so the menu stays and the log says why.
        const GameProgress::LoadResult loaded = context->progress.Load();
        if (loaded == GameProgress::LOAD_OK || loaded == GameProgress::LOAD_MISSING) {
            tasks->requestedId = TASK_LOADING;
            tasks->pending = 1;
        }
    } else if (optionsButton->activated) {
        tasks->requestedId = TASK_OPTIONS;
        tasks->pending = 1;
    } else if (exitButton->activated) {
        // Returning false is the only way this method ends the program; every other path returns
        // true.
        return false;
    }
    return true;
}

void MainMenuTask::_StartNewGame(float difficulty)
{
    context->difficulty = difficulty;
    context->progress.NewGame();
    // A new game plays a cutscene first, and TASK_LOADING is named as the task to follow it.
    context->nextCutscene = "Media\\zindrel_0.braxCutscene";
    context->afterCutsceneTask = TASK_LOADING;
    // The title music is faded instead of left playing into the cutscene; nothing happens here
    // when there is no sound player.
    if (titleMusic)
        titleMusic->Fade(1.0f, 0.0f, 1.0f);
    TaskManager* tasks = TaskManager::Get();
    tasks->requestedId = TASK_CUTSCENE;
    tasks->pending = 1;
}

void MainMenuTask::Update(float dt)
{
    gui->UpdateAnimations(dt);
}

void MainMenuTask::Draw()
{
    if (!graphics)
        return;
    // The projection is set again on every draw so it matches this menu's space, whatever was
    // drawn before.
    graphics->Set2D(static_cast<float>(space.width), static_cast<float>(space.height));
    graphics->DrawRect(background, 0, 0, static_cast<float>(space.width), static_cast<float>(space.height), 0.0f,
                       1.0f, 0.0f, 1.0f);
    gui->Draw(graphics);
}
