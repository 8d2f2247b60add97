#include "tests/support/InGameFixture.h"
#include "engine/BinaryWriter.h"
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

void WriteTrigger(BinaryWriter& w, const char* name, int kind, float x, float z, const char* script)
{
    w.String8(name);
    w.I32(kind);
    w.F32(x);
    w.F32(0);
    w.F32(z);
    w.F32(1);
    w.I8(0);
    w.I8(script[0] != 0);
    if (script[0])
        w.String32(script);
}

std::string NpcFile()
{
    ActorTypeEntry talker;
    talker.name = "Talker";
    talker.team = 0; // the player's team
    talker.speed = 0;
    return NpcFileBytes({talker});
}

// A pistol in slot 1 (unlimited) and a shotgun in slot 2; no projectiles or explosions.
std::string WeaponsFile()
{
    BinaryWriter w;
    w.U32(0xA5508A65u);
    w.I32(0);
    w.I32(2);
    WriteWeaponType(w, WeaponTypeEntry());
    WeaponTypeEntry shotgun;
    shotgun.name = "Shotgun";
    shotgun.slot = 2;
    shotgun.maximumAmmo = 8;
    WriteWeaponType(w, shotgun);
    w.I32(0);
    for (int i = 0; i < 4; ++i)
        w.I32(-1);
    w.I32(0);
    return Bytes(w);
}

} // namespace

std::string InGameSceneFile()
{
    BinaryWriter w;
    w.U32(SCENE_FILE_MAGIC);
    w.I32(0);
    w.I32(1);
    WriteMesh(w, 0, {{-10, 0, -10, 1}, {-10, 0, 10, 1}, {10, 0, 10, 1}, {10, 0, -10, 1}}, {0, 1, 2, 0, 2, 3});
    w.I32(0); // materials
    w.I32(0); // visibility tree
    w.I32(0); // props
    w.I32(1);
    w.I32(0);
    w.F32(0);
    w.F32(0);
    w.F32(2);
    w.I8(1);
    w.String32("Hello there.<hello>\nA\nB\nSecond page.<hello>");
    w.I32(3);
    WriteTrigger(w, "start", 0, 0, 0, "");
    WriteTrigger(w, "door", 0, 3, -4, "");
    WriteTrigger(w, "hello", 2, 0, 0, "SetGlobalValue('hellos', tonumber(GetGlobalValue('hellos')) + 1)");
    w.I32(0);
    return Bytes(w);
}

void InGame::SetUp()
{
    fs::create_directories(fs::path(dir.Path()) / "Media");
    dir.Write("Media/test.braxScene", InGameSceneFile());
    dir.Write("Media/test.braxNPCs", NpcFile());
    dir.Write("Media/test.braxProps", EmptyPropsFile());
    dir.Write("Media/test.braxWeapons", WeaponsFile());
    for (const char* picture : {"Media/crosshair.braxTexture", "Media/hud.braxTexture"})
        dir.Write(picture, TextureFileBytes(0xFFFFFFFFu));
    dir.Write("config.ini", "screen_windowed 1\r\nplayer_mousesmooth 0\r\n");
    app = std::make_unique<Application>();
    window = dynamic_cast<Window_null*>(app->context.window);
    ASSERT_NE(window, nullptr);
    context = &app->context;
    context->graphics = &graphics;
    context->soundPlayer = &sound;
    context->npcFile = "Media\\test.braxNPCs";
    context->propsFile = "Media\\test.braxProps";
    context->weaponsFile = "Media\\test.braxWeapons";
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
    if (task)
        task->Shutdown();
    task = std::make_unique<FPSGameTask>();
    task->Init(context);
}

void InGame::Frame(std::vector<int> keys)
{
    for (int key = 0; key < 256; ++key)
        window->SetKey(key, std::find(keys.begin(), keys.end(), key) != keys.end());
    window->PollEvents();
    Input& input = app->input;
    window->GetKeys(&input.rawKeys);
    window->GetMouseDelta(&input.mouseDX, &input.mouseDY, &input.mouseWheel);
    window->GetRawMouseDelta(&input.rawMouseDX, &input.rawMouseDY);
    std::copy(stick, stick + 4, input.gamepadAxes);
    input.gamepadConnected = padConnected ? 1 : 0;
    input.Update();
    task->HandleInput(dt, &input);
    task->Update(dt);
    task->Draw();
}

void InGame::Tap(int key)
{
    Frame({key});
    Frame();
}

void InGame::Settle()
{
    for (int i = 0; i < 30; ++i)
        Frame();
}

Actor* InGame::Player()
{
    return task->GetScene()->GetActorManager().GetActor(task->PlayerIndex());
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
    return SaveExists() ? dir.Read("Save/save_0.Save") : std::string();
}

bool InGame::InLog(const std::string& text)
{
    return dir.Read("Log.txt").find(text) != std::string::npos;
}
