/*
 * Runs the multiplayer lobby with Host, Join and Back buttons. Init must run before HandleInput,
 * because it creates the Gui and the button pointers that HandleInput reads. HandleInput maps the
 * mouse into menu space, updates the Gui and acts on the buttons. Update advances the background
 * scroll and the widget animations, and Draw draws the scrolling background behind the Gui.
 */
#include "game/states/MPLobbyMenuTask.h"
#include "engine/GameContext.h"
#include "engine/Input.h"
#include "engine/Network.h"
#include "engine/TaskManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/Gui.h"
#include "game/states/MenuTextures.h"
#include "game/world/GameProgress.h"

#include <cmath>

using namespace braxGame;

namespace {

// The group is left at -1, so the button takes part under any Gui group.
GuiWidget MakeButton(const char* caption, float x, float y, float w)
{
    GuiWidget widget;
    widget.type = GUI_BUTTON;
    widget.caption = caption;
    widget.position = braxVector(x, y, 0, 1);
    widget.size = braxVector(w, 23, 0, 1);
    return widget;
}

} // namespace

Task* MPLobbyMenuTask::Create()
{
    return new MPLobbyMenuTask();
}

MPLobbyMenuTask::~MPLobbyMenuTask()
{
    delete gui;
    delete background;
}

void MPLobbyMenuTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    window = context->window;
    scrollClock = 0.0f;

    // The lobby's units are twice the size of the other menus'.
    space = MenuSpace::ForWindow(window, 240);
    const float H = static_cast<float>(space.height);
    if (graphics)
        graphics->Set2D(static_cast<float>(space.width), H);

    gui = new Gui();
    // The two upper buttons hang 30 and 55 units below the top of the menu space, and Back sits
    // near the bottom.
    hostButton = gui->GetWidget(gui->AddWidget(MakeButton("Host Game!", 10, H - 30, 150)));
    joinButton = gui->GetWidget(gui->AddWidget(MakeButton("Join Game!", 10, H - 55, 150)));
    backButton = gui->GetWidget(gui->AddWidget(MakeButton("BACK!", 10, 35, 80)));

    if (graphics) {
        background = LoadTexture("Media\\menu_background.braxTexture", graphics, false);
        LoadGuiTextures(gui, graphics);
    }
}

bool MPLobbyMenuTask::HandleInput(float, Input* input)
{
    gui->Update(input->mouseButtons, space.MouseX(window, input->mouseX), space.MouseY(window, input->mouseY),
                input->actionPressed[ACTION_MENUDOWN] != 0, input->actionPressed[ACTION_MENUUP] != 0,
                input->actionPressed[ACTION_MENUSELECT] != 0, input->actionPressed[ACTION_MENULEFT] != 0,
                input->actionPressed[ACTION_MENURIGHT] != 0);

    TaskManager* tasks = TaskManager::Get();
    if (hostButton->activated || joinButton->activated) {
        // The progress is a new game whether or not the network then accepts.
        context->progress.NewGame();
        Network* network = context->network;
        // Host is used when both buttons fire. Without a network, or if connecting fails, the
        // lobby stays open with the progress already reset.
        const bool connected = network && (hostButton->activated ? network->Host() : network->Join());
        if (connected) {
            tasks->requestedId = TASK_INGAME;
            tasks->pending = 1;
        }
    } else if (backButton->activated) {
        tasks->requestedId = TASK_MAINMENU;
        tasks->pending = 1;
    }
    return true;
}

void MPLobbyMenuTask::Update(float dt)
{
    scrollClock += dt;
    gui->UpdateAnimations(dt);
}

void MPLobbyMenuTask::Draw()
{
    if (!graphics)
        return;
    const float W = static_cast<float>(space.width), H = static_cast<float>(space.height);
    // A quarter of the picture's width per second sideways, bobbing by up to one height; the
    // texture repeats.
    const float t = scrollClock * 0.25f;
    const float s = std::sin(t);
    graphics->Set2D(W, H);
    // After 4 seconds t = 1, so the u range runs from 1 to 2. The sine keeps the v range within
    // one texture height either way.
    graphics->DrawRect(background, 0, 0, W, H, t, t + 1.0f, s, s + 1.0f);
    gui->Draw(graphics);
}
