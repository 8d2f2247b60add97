/*
 * Runs one level of play as a task. Init loads the scene, props and actors, then spawns the
 * player's collision body and loads the weapons and every picture and sound the level uses. It
 * then restores the player and writes a save; any load failure drops the scene and asks for the
 * main menu instead. Each frame HandleInput either feeds the menus and dialogue or turns input
 * into look, movement, weapon choice and commands. Update then advances the world, reads the
 * player's body back from the collision system and aims the weapon, and Draw renders the result.
 * While menus or a dialogue hold the input, Update runs the world with a time step of zero, so
 * only the menus move.
 */
#include "game/states/FPSGameTask.h"
#include "engine/Application.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Network.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/Gui.h"
#include "game/states/MenuSpace.h"
#include "game/states/TitleMusic.h"
#include "game/world/GameProgress.h"
#include "game/world/Scene.h"
#include "game/world/ScriptWorld.h"
#include "game/world/braxWeapon.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace braxGame;

namespace {

Sound* MakeSound(SoundPlayer* sounds, const char* file)
{
    // Creates the sound from the file and returns the Sound that the player holds for the handle
    // CreateSound gives back.
    return sounds->GetSound(sounds->CreateSound(file, false));
}

} // namespace

Task* FPSGameTask::Create()
{
    // The new task has only default member values, so Init must run before any input, update or
    // draw.
    return new FPSGameTask();
}

FPSGameTask::~FPSGameTask()
{
    _DeleteWeapon(); // already gone after Shutdown; it listens to the scene's particles, so it goes first
    // Shutdown leaves the menus and the scene alone, so they are freed only here.
    delete optionsMenu;
    delete deathMenu;
    delete pauseMenu;
    delete scene;
}

Config& FPSGameTask::_Settings() const
{
    return context->application->config;
}

Actor* FPSGameTask::_Player()
{
    // Re-reads the player by index on every call, so callers can use the player field right
    // afterwards, as _PlayerDead does.
    player = scene->GetActorManager().GetActor(playerIndex);
    return player;
}

bool FPSGameTask::_PlayerDead()
{
    // A missing player actor never counts as dead.
    return _Player() && player->health <= 0;
}

bool FPSGameTask::_LevelChangeBlocked() const
{
    return network && network->IsLevelChangeBlocked();
}

void FPSGameTask::_ReadLookSettings()
{
    const Config& settings = _Settings();
    // Any positive invert setting gives a sign of -1, which is folded into the vertical
    // sensitivity. _UpdateLook therefore never reads the sign on its own.
    mouseYSign = settings.GetFloat("player_mouseyinvert") > 0 ? -1.0f : 1.0f;
    mouseXSensitivity = settings.GetFloat("player_mousexsensitivity");
    mouseYSensitivity = settings.GetFloat("player_mouseysensitivity") * mouseYSign;
}

void FPSGameTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    network = context->network;
    const Config& settings = _Settings();

    showFps = settings.GetInt("screen_showfps") > 0;
    inputToMenus = dead = menuShown = dialogShown = false;
    speaker = nullptr;
    speakerIndex = -1;
    dialogLine = 0;
    lineTime = 0;
    lineEventsFired = false;
    mouseSmooth = settings.GetInt("player_mousesmooth") > 0;
    autoAim = settings.GetInt("player_mouseautoaim") > 0;
    aimTarget = nullptr;
    debugStats = false;

    // Windows lower than 480 (or 240) rows would give a scale of 0: the spaces never go below 1.
    const MenuSpace fine = MenuSpace::ForWindow(context->window, 480);
    // The HUD, menus and text use the 480-row space, and the weapon in hand and the hurt overlay
    // use the 240-row one. Draw sets each as a 2D size.
    const MenuSpace coarse = MenuSpace::ForWindow(context->window, 240);
    hudWidth = fine.width;
    hudHeight = fine.height;
    viewWidth = coarse.width;
    viewHeight = coarse.height;

    soundPlayer = context->soundPlayer;
    // Runs before any of this level's sounds are created below.
    ReleaseAllSounds(*context);

    GameProgress& progress = context->progress;
    // A scene left over from an earlier Init is deleted before the new one is built.
    delete scene;
    scene = new Scene(settings.GetInt("graphics_detaillevel"));
    // The || chain stops at the first failure, so props load only after the scene and actors only
    // after the props. Props and actors are also given the progress record.
    if (!scene->LoadScene(graphics, progress.sceneFile) || !scene->LoadProps(graphics, &progress, context->propsFile) ||
        !scene->LoadActors(graphics, soundPlayer, &progress, context->npcFile)) {
        _RefuseLevel();
        return;
    }

    Texture* skyTop = LoadTexture("Media\\sky_top.braxTexture", graphics, false);
    Texture* sky = LoadTexture("Media\\sky.braxTexture", graphics, false);
    // The scene's sky holder takes the skybox mesh; this task keeps no pointer to the two sky
    // textures.
    scene->sky.reset(CreateSkyboxMesh(graphics, sky, skyTop));
    scene->weaponPickupSound = MakeSound(soundPlayer, "Media\\Sounds\\weapon_pickup.ogg");
    scene->healthPickupSound = MakeSound(soundPlayer, "Media\\Sounds\\health_pickup.ogg");

    // The body measures 1 by 2 by 1, twice the half size. The view starts at a yaw of a quarter
    // turn with no pitch.
    halfSize = braxVector(0.5f, 1.0f, 0.5f, 1);
    angles = braxVector(0, PI / 2, 0, 1);
    moveSpeed = 6.0f;
    angleDelta = braxVector(0, 0, 0, 1);
    jumpSpeed = 4.5f;
    baseEyeOffset = eyeOffset = braxVector(0, 0.25f, 0, 1);
    tilt = 0;
    _ReadLookSettings();
    stickTurnBoost = 1;
    bobAmplitude = 0;
    bobPhase = 0;
    lookSampleIndex = 0;

    const braxVector start = scene->GetTriggerPosition(progress.entryTrigger);
    // Lifts the body's centre by half its height above the trigger, so its base rests on it: a
    // trigger at y 3 gives a centre at y 4.
    position = braxVector(start.x, start.y + halfSize.y, start.z, 1);
    messageTime = 3.0f;
    messageTimer = 0;
    moving = false;

    ActorManager& actors = scene->GetActorManager();
    Actor body;
    body.position = position;
    body.size = braxVector(2 * halfSize.x, 2 * halfSize.y, 2 * halfSize.z, 1);
    body.team = 0;
    body.thinking = false;
    body.drawn = false;
    // SpawnPlayer is given the collision system as well. The manager keeps the index so it can
    // tell the player apart, as the auto-aim loop does.
    playerIndex = actors.SpawnPlayer(body, &scene->GetCollision());
    actors.playerIndex = playerIndex;
    _Player();
    // The collision entity is found through the actor's id. With no actor the id is -1.
    playerEntity = player ? player->id : -1;
    if (CollisionEntity* entity = scene->GetCollision().GetEntity(playerEntity))
        entity->multiPass = true;
    actors.difficulty = context->difficulty;

    // Needs the scene's particle manager and the scene itself, so it is built only once the scene
    // has loaded.
    weapon = new braxWeapon(&scene->GetParticleManager(), scene, network);
    // Without its weapons the entry's save would take the player's weapons away for good.
    if (!weapon->LoadWeapons(graphics, soundPlayer, context->weaponsFile)) {
        _RefuseLevel();
        return;
    }
    _LoadWeaponEffects();
    _CreateHurtTexture();

    crosshairTexture = LoadTexture("Media\\crosshair.braxTexture", graphics, false);
    dialogTexture = LoadTexture("Media\\dialogBackground.braxTexture", graphics, false);
    hudTexture = LoadTexture("Media\\hud.braxTexture", graphics, false);
    keyNextIcon = LoadTexture("Media\\ekey_next.braxTexture", graphics, false);
    padNextIcon = LoadTexture("Media\\xkey_next.braxTexture", graphics, false);
    keyDialogIcon = LoadTexture("Media\\ekey_dialog.braxTexture", graphics, false);
    padDialogIcon = LoadTexture("Media\\xkey_dialog.braxTexture", graphics, false);
    // nextKeyIcon and the actors' marker only point at one of the keyboard or gamepad icons.
    // HandleInput switches them every frame.
    nextKeyIcon = keyNextIcon;
    actors.markerTexture = keyDialogIcon;

    // Restoring comes before the save, so the save written on entering the level records the
    // player as restored.
    _RestorePlayer();
    _BuildMenus();
    _SaveGame();

    if (!context->musicTracks.empty()) {
        // Each level moves on to the next track and wraps round: with three tracks, an index of 2
        // becomes 0.
        context->musicIndex = (context->musicIndex + 1) % static_cast<int>(context->musicTracks.size());
        music = soundPlayer->GetSound(soundPlayer->CreateMusic(context->musicTracks[context->musicIndex]));
        if (music)
            music->Play2D(true, false);
    }
}

void FPSGameTask::_RefuseLevel()
{
    // Nothing is played on a half-loaded level, and its save stays as it was: the readers have
    // logged why, and the main menu is the way on.
    Log("Unable to load level: \"" + context->progress.sceneFile + "\"");
    // The weapon goes before the scene whose particles it uses. With scene null, HandleInput,
    // Update and Draw return at once until the main menu takes over.
    _DeleteWeapon();
    delete scene;
    scene = nullptr;
    TaskManager::Get()->RequestTask(TASK_MAINMENU);
}

void FPSGameTask::_LoadWeaponEffects()
{
    ParticleManager& particles = scene->GetParticleManager();
    weapon->AddShellTexture(LoadTexture("Media\\shell_casing1.braxTexture", graphics, false));
    weapon->AddShellTexture(LoadTexture("Media\\shell_casing2.braxTexture", graphics, false));
    // Each particle picture is registered with the particle manager, and the weapon keeps the
    // handle that AddTexture returns.
    for (const char* file : {"Media\\shell_casing_part1.braxTexture", "Media\\shell_casing_part2.braxTexture"})
        weapon->AddShellParticleTexture(particles.AddTexture(LoadTexture(file, graphics, false)));

    // Each gib picture is its own texture object, even when a picture repeats.
    const struct {
        const char* file;
        int bloodType;
    } gibs[] = {{"Media\\gib_generic_1.braxTexture", -2}, {"Media\\gib_generic_1.braxTexture", -2},
                {"Media\\gib_generic_2.braxTexture", -2}, {"Media\\gib_mech_1.braxTexture", 15},
                {"Media\\gib_mech_1.braxTexture", 15},    {"Media\\gib_mech_2.braxTexture", 15}};
    for (const auto& gib : gibs)
        weapon->AddGib(particles.AddTexture(LoadTexture(gib.file, graphics, false)), gib.bloodType);

    impactDecalTexture = LoadTexture("Media\\default_bullet_hit.braxTexture", graphics, false);
    // The weapon keeps only the decal handle; the task keeps the texture and deletes it in
    // Shutdown.
    weapon->impactDecal = scene->GetDecals().AddTexture(graphics, impactDecalTexture);
    for (const char* file : {"Media\\Sounds\\pain1.ogg", "Media\\Sounds\\pain2.ogg", "Media\\Sounds\\pain3.ogg"})
        weapon->AddPainSound(MakeSound(soundPlayer, file));
}

void FPSGameTask::_CreateHurtTexture()
{
    // Creates a 32 by 32 texture with no initial data and fills it through Lock. If creation
    // fails, Draw leaves the overlay out, because DrawPicture skips a null texture.
    hurtTexture = graphics->CreateTexture(TEXTURE_2D, 32, 32, nullptr, false);
    if (!hurtTexture)
        return;
    uint32_t* texels = static_cast<uint32_t*>(hurtTexture->Lock());
    if (!texels)
        return;
    // Opaque red of random strength.
    for (int i = 0; i < 32 * 32; ++i)
        texels[i] = 0xFF000000u | (static_cast<uint32_t>(191 + std::rand() % 64) << 16);
    hurtTexture->Unlock(true);
}

void FPSGameTask::Shutdown()
{
    // Frees the textures this task loaded and the weapon; the scene and menus wait for the
    // destructor.
    delete keyDialogIcon;
    delete padDialogIcon;
    delete keyNextIcon;
    delete padNextIcon;
    delete dialogTexture;
    keyDialogIcon = padDialogIcon = keyNextIcon = padNextIcon = nextKeyIcon = dialogTexture = nullptr;
    // The actor manager's marker points at one of the dialog icons just deleted, so it is cleared
    // before the scene can draw it again.
    if (scene)
        scene->GetActorManager().markerTexture = nullptr;
    // The weapon goes before impactDecalTexture, whose decal handle it holds.
    _DeleteWeapon();
    delete crosshairTexture;
    delete hudTexture;
    delete hurtTexture;
    delete impactDecalTexture;
    crosshairTexture = hudTexture = hurtTexture = impactDecalTexture = nullptr;
    if (context)
        ReleaseAllSounds(*context);
    if (network)
        network->Disconnect();
}

void FPSGameTask::_DeleteWeapon()
{
    // Clears the script world's pointer when it holds this weapon, so scripts cannot reach a
    // deleted one. A second call finds weapon null and deletes nothing.
    if (scriptWorld.weapons == weapon)
        scriptWorld.weapons = nullptr;
    delete weapon;
    weapon = nullptr;
}

bool FPSGameTask::HandleInput(float dt, Input* input)
{
    if (!scene)
        return true; // the level did not load: the main menu follows
    ActorManager& actors = scene->GetActorManager();
    // Checked every frame, so the prompt icons follow a gamepad as soon as it is plugged in or
    // removed.
    if (input->gamepadConnected) {
        nextKeyIcon = padNextIcon;
        actors.markerTexture = padDialogIcon;
    } else {
        nextKeyIcon = keyNextIcon;
        actors.markerTexture = keyDialogIcon;
    }

    // While dead, or with a menu or dialogue open, all input goes to the menus and none reaches
    // the player's body.
    if (inputToMenus || dead)
        return _UpdateMenus(dt, input);

    // Pausing only raises the flags: this frame's look, movement and weapon input still apply, and
    // the menus take over from the next call.
    if (input->actionPressed[ACTION_PAUSE]) {
        inputToMenus = true;
        menuShown = true;
        dialogShown = false;
    }
    _UpdateLook(dt, input);
    _UpdateMovement(dt, input);
    _UpdateWeaponSelection(input);
    if (input->actionPressed[ACTION_USE])
        _StartDialog();
    if (input->actionPressed[ACTION_QUICKSAVE])
        _SaveGame();
    if (input->actionPressed[ACTION_DEBUGSTATS])
        debugStats = !debugStats;
    return true;
}

void FPSGameTask::_StartDialog()
{
    const float yaw = angles.y;
    ActorManager& actors = scene->GetActorManager();
    // Searches along the yaw only, with no pitch. Forward is (cos yaw, 0, sin yaw), the same
    // forward that _UpdateMovement uses.
    speakerIndex = actors.FindDialogActor(position, std::cos(yaw), 0, std::sin(yaw));
    speaker = actors.GetActor(speakerIndex);
    if (!speaker)
        return;
    inputToMenus = true;
    dialogShown = true;
    menuShown = false;
    dialogLine = 0;
    lineTime = 0;
    lineEventsFired = false;
    // The pages and their events are copied for the length of the conversation.
    dialogLines = speaker->dialogPages;
    dialogEvents = speaker->pageEvents;
    if (speaker->nextState == speaker->state)
        speaker->nextState = STATE_IDLE;
    const braxVector d = Subtract(position, speaker->position);
    const float length = Length(d);
    // Turns the speaker to face the player. Closer than 0.001 the direction cannot be normalised,
    // so Point(0, 1, 0) is used instead.
    speaker->heading = length > 0.001f ? Divide(d, length) : Point(0, 1, 0);
}

void FPSGameTask::_DialogStep(float dt, Input* input)
{
    // Each page's events fire once, when the page first comes up. The string is split on commas
    // and each event is fired from the current speaker. An event can hand the conversation to
    // another actor through dialogActor, and each one sets the emotion shown.
    if (!lineEventsFired) {
        if (dialogLine < static_cast<int>(dialogEvents.size()) && !dialogEvents[dialogLine].empty()) {
            ScriptManager& scripts = scene->GetScriptManager();
            ActorManager& actors = scene->GetActorManager();
            for (const std::string& event : SplitString(dialogEvents[dialogLine], ',')) {
                scripts.FireEvent(speakerIndex, event, scene->cameraPosition);
                if (scripts.dialogActor != -1) {
                    speakerIndex = scripts.dialogActor;
                    speaker = actors.GetActor(speakerIndex);
                }
                actors.emotion = scripts.dialogEmotion;
            }
        }
        lineEventsFired = true;
    }

    if (input->actionPressed[ACTION_USE]) {
        // Text appears at 30 characters per second, so shown is the count on screen. A press while
        // a page is still typing adds length + 1 seconds: 40 characters after 0.5 s shows 15, and
        // after 41.5 s shows 1245, the whole page. A press on a full page moves to the next one.
        const int shown = static_cast<int>(lineTime * 30);
        const int length =
            dialogLine < static_cast<int>(dialogLines.size()) ? static_cast<int>(dialogLines[dialogLine].size()) : 0;
        if (shown < length) {
            lineTime += static_cast<float>(length + 1);
        } else {
            ++dialogLine;
            lineTime = 0;
            lineEventsFired = false;
            // Past the last page the dialogue closes and input goes back to play.
            if (dialogLine >= static_cast<int>(dialogLines.size())) {
                dialogLine = 0;
                inputToMenus = menuShown = dialogShown = false;
                lineEventsFired = false;
            }
        }
    }
    // Keeps counting after the page is complete; the drawing stops at the page's end through
    // substr.
    lineTime += dt;
}

void FPSGameTask::Update(float dt)
{
    if (!scene)
        return;
    // The camera is set from this frame's angles before the world updates. Draw later sets it
    // again with recoil, hurt and death effects added.
    const braxVector eye(position.x + eyeOffset.x, position.y + eyeOffset.y, position.z + eyeOffset.z, 1);
    braxVector look = PointFromAngles(braxVector(0, 0, 0, 1), angles.x, angles.y, 1);
    const float lookLength = Length(look);
    look = braxVector(look.x / lookLength, look.y / lookLength, look.z / lookLength, 1);
    scene->cameraPosition = eye;
    scene->cameraDirection = look;

    ActorManager& actors = scene->GetActorManager();
    actors.talkClock += dt;

    float t = dt;
    // With a menu or dialogue open, the time step is zero. Network, scene, weapon and message
    // timers then stand still while the pause menu animates at real time.
    if (inputToMenus) {
        pauseMenu->UpdateAnimations(dt);
        t = 0;
    }
    // The death menu animates at t, which is the real step unless a menu or dialogue has also
    // taken the input.
    if (dead)
        deathMenu->UpdateAnimations(t);

    if (network)
        network->Update(t, &actors, &scene->GetCollision(), weapon);
    scene->Update(t, graphics, weapon);

    _Player();
    // The collision body supplies the player's position and velocity. Without it the last position
    // stays and the velocity is zero.
    CollisionEntity* entity = scene->GetCollision().GetEntity(playerEntity);
    braxVector velocity(0, 0, 0, 1);
    if (entity) {
        position = entity->position;
        velocity = entity->velocity;
    }
    if (player) {
        // The actor's position sits half its height below the body's centre.
        player->position = braxVector(position.x, position.y - player->size.y / 2, position.z, 1);
        player->heading = look;
        // Death deactivates the collision body and opens the death menu through dead and
        // menuShown.
        if (player->health <= 0) {
            dead = true;
            menuShown = true;
            if (entity)
                entity->active = false;
        }
    }

    // r1 and r2 run from -1 to 0.99 in steps of 0.01, giving up to 0.02 radians of random spread
    // in pitch and yaw.
    const float r1 = (std::rand() % 200) / 100.0f - 1;
    const float r2 = (std::rand() % 200) / 100.0f - 1;
    // The muzzle leads the eye by one step of the body's velocity. The aim point, 100 units out,
    // is shifted by the velocity before normalising, so the shot carries the player's motion.
    const braxVector muzzle(eye.x + velocity.x * t, eye.y + velocity.y * t, eye.z + velocity.z * t, 1);
    braxVector aim = PointFromAngles(braxVector(0, 0, 0, 1), angles.x + 0.02f * r1, angles.y - 0.02f * r2, 100);
    aim = braxVector(aim.x + velocity.x, aim.y + velocity.y, aim.z + velocity.z, 1);
    const float aimLength = Length(aim);
    aim = braxVector(aim.x / aimLength, aim.y / aimLength, aim.z / aimLength, 1);
    weapon->Update(muzzle, aim, playerEntity, t);

    soundPlayer->SetListener(eye, look);
    _RunScriptCommands();

    // The oldest message leaves once the timer drops below zero, and the next one gets a fresh
    // messageTime. With t at zero, messages stay.
    if (!messages.empty()) {
        if (messageTimer < 0) {
            messages.pop_front();
            messageTimer = messageTime;
        } else {
            messageTimer -= t;
        }
    }
    // Offered every frame the scene reports a pickup; _ShowMessage drops it while it matches the
    // newest message.
    const std::string pickup = scene->GetPickupMessage();
    if (!pickup.empty())
        _ShowMessage(pickup);
}

void FPSGameTask::_ShowMessage(const std::string& text)
{
    // Only a repeat of the newest message is dropped, so the same text is queued again once
    // another has come between. Each accepted message restarts the shared timer, which counts down
    // for the oldest one.
    if (!messages.empty() && messages.back() == text)
        return;
    messages.push_back(text);
    messageTimer = messageTime;
}
