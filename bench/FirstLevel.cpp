#include "bench/FirstLevel.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/TaskManager.h"
#include "engine/Window_null.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/FPSGameTask.h"
#include "game/world/ActorManager.h"
#include "game/world/Collision.h"
#include "game/world/GameProgress.h"
#include "game/world/ParticleManager.h"
#include "game/world/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace braxGame;
namespace fs = std::filesystem;

namespace {

const float FrameTime = 1.0f / 60.0f;

} // namespace

const BenchView benchViews[3] = {
    {"entry point", true, 0, 0, 0, 0, false},
    // The lower hall from its north-west corner to the far end of the south wall.
    {"longest sightline", false, 3.0f, 19.0f, 0.0f, 0.14f, false},
    // The upper hall from its door, aiming at the far soldier: two soldiers, a lamp, crates and a
    // barrel, shells, impacts and blood.
    {"soldiers' hall", false, 17.0f, 7.0f, 0.0f, -0.14f, true},
};

ScratchFolder::ScratchFolder(const std::string& dataDir, int width, int height)
{
    const fs::path media = fs::absolute(fs::path(dataDir) / "Media");
    if (!fs::exists(media / "zindrel_0.braxScene")) {
        std::fprintf(stderr, "no Media folder in %s (the native build writes it: cmake --build build/native)\n",
                     dataDir.c_str());
        return;
    }
    char pattern[] = "/tmp/zindrel_bench.XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "no scratch folder\n");
        return;
    }
    path = pattern;
    previous = fs::current_path();
    fs::create_directory_symlink(media, path / "Media");
    fs::current_path(path);
    // Natively the Direct3D 11 row has no device: the program object makes none of its own.
    std::ofstream("config.ini") << "screen_width " << width << "\r\nscreen_height " << height
                                << "\r\nscreen_windowed 1\r\ngraphics_renderer_s direct3d11\r\nplayer_mousesmooth 0\r\n";
    ready = true;
}

ScratchFolder::~ScratchFolder()
{
    if (path.empty())
        return;
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(path, ignored);
}

std::string ScratchFolder::Log() const
{
    std::ifstream in(path / "Log.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

BenchGame::BenchGame(const std::function<Graphics*(Window*)>& makeDevice) : app(new Application())
{
    device.reset(makeDevice(app->context.window));
    if (!device)
        return;
    device->SetFont(LoadTexture("Media\\font.braxTexture", device.get(), false));
    app->context.graphics = device.get();
}

BenchGame::~BenchGame()
{
    app->context.graphics = nullptr;
    device.reset();
    app.reset();
}

LevelRun::LevelRun(Application& app_, const BenchView& view_) : app(app_), view(view_)
{
    window = dynamic_cast<Window_null*>(app.context.window);
    std::srand(1);
    app.context.progress.NewGame();
    app.context.progress.entryTrigger = "start";
    app.context.difficulty = 1.0f;
    task.reset(new FPSGameTask());
    task->Init(&app.context);
    // The software device fills new textures with noise from the same generator as the world's
    // chance: seeded again, every device plays the same world.
    std::srand(1);
    TaskManager::Get()->pending = 0;
    _HoldPose();
}

LevelRun::~LevelRun()
{
    task->Shutdown();
}

void LevelRun::Update()
{
    _HoldPose();
    if (window) {
        // Pressed every other frame: a weapon that fires once per press fires as fast as it can.
        window->SetKey(KEY_MOUSE_LEFT, view.fire && frames % 2 == 0);
        window->PollEvents();
        window->GetKeys(&app.input.rawKeys);
    }
    app.input.Update();
    task->HandleInput(FrameTime, &app.input);
    task->Update(FrameTime);
    ++frames;
}

double LevelRun::Draw()
{
    Graphics* graphics = app.context.graphics;
    const auto start = std::chrono::steady_clock::now();
    graphics->Clear(true, true);
    task->Draw();
    graphics->Present();
    const auto end = std::chrono::steady_clock::now();
    if (window)
        window->Update(false);
    return std::chrono::duration<double>(end - start).count();
}

int LevelRun::LiveParticles() const
{
    ParticleManager& particles = task->GetScene()->GetParticleManager();
    int live = 0;
    for (int slot = 0; slot < ParticleManager::MAX_PARTICLES; ++slot)
        live += particles.GetParticle(slot).alive;
    return live;
}

int LevelRun::LiveActors() const
{
    ActorManager& actors = task->GetScene()->GetActorManager();
    int live = 0;
    for (int i = 0; i < actors.ActorCount(); ++i)
        live += i != task->PlayerIndex() && actors.GetActor(i)->health > 0;
    return live;
}

// The player stays where the view puts him and does not die: the soldiers' shots only hurt.
void LevelRun::_HoldPose()
{
    Actor* player = task->GetScene()->GetActorManager().GetActor(task->PlayerIndex());
    if (player)
        player->health = 100;
    if (view.entry || !player)
        return;
    if (CollisionEntity* body = task->GetScene()->GetCollision().GetEntity(player->id)) {
        body->position = braxVector(view.x, body->position.y, view.z, 1);
        body->velocity = braxVector(0, body->velocity.y, 0, 1);
    }
    task->SetViewAngles(braxVector(view.pitch, view.yaw, 0, 1));
}
