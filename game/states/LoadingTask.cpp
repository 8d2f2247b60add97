/*
 * Runs the loading screen. Init sets a 2D space the size of the window and loads the loading
 * picture, Draw stretches that picture over the window, and Update asks for the in-game task on
 * its first call.
 */
#include "game/states/LoadingTask.h"
#include "engine/GameContext.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"

using namespace braxGame;

Task* LoadingTask::Create()
{
    return new LoadingTask();
}

LoadingTask::~LoadingTask()
{
    delete picture;
}

void LoadingTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    window = context->window;
    if (!graphics)
        return;
    graphics->Set2D(static_cast<float>(window->GetWidth() - 1), static_cast<float>(window->GetHeight() - 1));
    delete picture;
    picture = LoadTexture("Media\\loading.braxTexture", graphics, false);
}

void LoadingTask::Update(float)
{
    TaskManager::Get()->RequestTask(TASK_INGAME);
}

void LoadingTask::Draw()
{
    // Without graphics or a loaded picture, nothing is drawn.
    if (!graphics || !picture)
        return;
    graphics->DrawRect(picture, 0, 0, static_cast<float>(window->GetWidth() - 1),
                       static_cast<float>(window->GetHeight() - 1), 0.0f, 1.0f, 0.0f, 1.0f);
}
