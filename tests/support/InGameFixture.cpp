#include "tests/support/InGameFixture.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "tests/support/LevelFiles.h"

#include <algorithm>
#include <filesystem>

using namespace braxGame;
namespace fs = std::filesystem;

namespace {

std::string NpcFile()
{
    // Team 0 is the player's team and speed 0 keeps the talker where it spawns, so tests find it
    // at the spawn point.
    ActorTypeRecord talker = ActorType("Talker");
    talker.team = 0; // the player's team
    talker.speed = 0;
    return NpcFileBytes({talker});
}

// A pistol in slot 1 (unlimited) and a shotgun in slot 2; no projectiles or explosions.
std::string Arsenal()
{
    WeaponsFile file;
    WeaponRecord shotgun = Weapon("Shotgun", 2);
    shotgun.maxAmmo = 8;
    file.weapons = {Weapon(), shotgun};
    file.defaults = {{-1, -1, -1, -1}};
    return WeaponsFileBytes(file);
}

} // namespace

SceneFile InGameLevel()
{
    SceneFile level;
    level.meshes = {Floor(10)};
    level.spawns = {{0, 0, 0, 2, "Hello there.<hello>\nA\nB\nSecond page.<hello>"}};
    level.triggers = {TriggerAt("start", 0, braxVector(0, 0, 0, 1)), TriggerAt("door", 0, braxVector(3, 0, -4, 1)),
                      TriggerAt("hello", 2, braxVector(0, 0, 0, 1),
                                "SetGlobalValue('hellos', tonumber(GetGlobalValue('hellos')) + 1)")};
    return level;
}

std::string InGameSceneFile()
{
    return SceneFileBytes(InGameLevel());
}

void InGame::SetUp()
{
    // The Media folder must exist before the writes below, which put files into it.
    fs::create_directories(fs::path(dir.Path()) / "Media");
    dir.Write("Media/test.braxScene", InGameSceneFile());
    dir.Write("Media/test.braxNPCs", NpcFile());
    dir.Write("Media/test.braxProps", PropsFileBytes({}));
    dir.Write("Media/test.braxWeapons", Arsenal());
    for (const char* picture : {"Media/crosshair.braxTexture", "Media/hud.braxTexture"})
        dir.Write(picture, TextureFileBytes(0xFFFFFFFFu));
    dir.Write("config.ini", "screen_windowed 1\r\nplayer_mousesmooth 0\r\n");
    app = std::make_unique<Application>();
    window = dynamic_cast<Window_null*>(app->context.window);
    ASSERT_NE(window, nullptr);
    context = &app->context;
    // The context's devices are replaced with the fixture's fakes, so everything the task draws or
    // plays is recorded.
    context->graphics = &graphics;
    context->soundPlayer = &sound;
    context->npcFile = "Media\\test.braxNPCs";
    context->propsFile = "Media\\test.braxProps";
    context->weaponsFile = "Media\\test.braxWeapons";
    // sceneFile and entryTrigger are set after NewGame, so whatever NewGame leaves in them is
    // replaced.
    context->progress.NewGame();
    context->progress.sceneFile = "Media\\test.braxScene";
    context->progress.entryTrigger = "start";
    Tasks()->pending = 0; // the start-up's splash request
}

void InGame::TearDown()
{
    if (task)
        task->Shutdown();
}

void InGame::Start()
{
    // Start may be called more than once; the previous task is shut down before its replacement
    // takes the same context.
    if (task)
        task->Shutdown();
    task = std::make_unique<FPSGameTask>();
    task->Init(context);
}

void InGame::Frame(std::vector<int> keys)
{
    // Every key code from 0 to 255 is set, so any key not listed is released in this frame.
    for (int key = 0; key < 256; ++key)
        window->SetKey(key, std::find(keys.begin(), keys.end(), key) != keys.end());
    window->PollEvents();
    Input& input = app->input;
    window->GetKeys(&input.rawKeys);
    window->GetMouseDelta(&input.mouseDX, &input.mouseDY, &input.mouseWheel);
    window->GetRawMouseDelta(&input.rawMouseDX, &input.rawMouseDY);
    // The stick values and the connection flag are copied on every frame, so a change takes effect
    // from the next Frame call.
    std::copy(stick, stick + 4, input.gamepadAxes);
    input.gamepadConnected = padConnected ? 1 : 0;
    input.Update();
    task->HandleInput(dt, &input);
    task->Update(dt);
    task->Draw();
}

void InGame::Tap(int key)
{
    // The key is held for one frame and released in the next, which gives one press.
    Frame({key});
    Frame();
}

void InGame::Settle()
{
    // Thirty frames at dt = 1/30 is one second of game time.
    for (int i = 0; i < 30; ++i)
        Frame();
}

Actor* InGame::Player()
{
    // Null when no task has started, when it has no scene, or when the actor manager has no actor
    // at the player's index.
    Scene* scene = task ? task->GetScene() : nullptr;
    return scene ? scene->GetActorManager().GetActor(task->PlayerIndex()) : nullptr;
}

bool InGame::Playing()
{
    return Player() && task->GetWeapon();
}

bool InGame::SaveExists()
{
    return fs::exists(NativePath(GameProgress::SavePath()));
}

bool InGame::Logged(const std::string& line)
{
    return std::find(sound.log.begin(), sound.log.end(), line) != sound.log.end();
}

std::string InGame::SaveFile()
{
    // Empty when no save exists; the file is read from the scratch directory.
    return SaveExists() ? dir.Read("Save/save_0.Save") : std::string();
}

bool InGame::InLog(const std::string& text)
{
    return dir.Read("Log.txt").find(text) != std::string::npos;
}
