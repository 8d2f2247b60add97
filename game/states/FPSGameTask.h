/*
 * Declares the in-play task. It owns a level's scene, weapon, menus and textures through raw
 * pointers, freeing the textures and weapon in Shutdown and the scene and menus in the destructor.
 * Copying is deleted, so no two tasks can free the same objects. The player is reached by an actor
 * index and a collision entity id, plus an Actor pointer that _Player refreshes. The flags
 * inputToMenus, dead, menuShown and dialogShown decide whether input goes to play or to the menus,
 * and whether world time runs.
 */
#pragma once
#include "engine/Math.h"
#include "engine/Task.h"

#include <deque>
#include <string>
#include <vector>

namespace braxGame {
class Config;
class GameProgress;
class Graphics;
class Gui;
class Network;
class Scene;
class Sound;
class SoundPlayer;
class Texture;
struct Actor;
struct GuiWidget;
} // namespace braxGame
class braxWeapon;

// One level of play: the scene, the player's body, view and weapons, the heads-up display, the
// dialogue box, the pause, death and options menus, and the commands the level's scripts queue.
// A level always runs in a fresh task; everything that goes on is written into the GameProgress.
// A level that does not load leaves no scene: the task then plays nothing until the main menu.
class FPSGameTask : public Task {
public:
    static Task* Create();
    FPSGameTask() = default;
    ~FPSGameTask() override;
    FPSGameTask(const FPSGameTask&) = delete;
    FPSGameTask& operator=(const FPSGameTask&) = delete;

    void Init(braxGame::GameContext* context) override;
    void Shutdown() override;
    bool HandleInput(float dt, braxGame::Input* input) override;
    void Update(float dt) override;
    void Draw() override;

    // The level and the player's state, for inspection.
    braxGame::Scene* GetScene() const { return scene; }
    braxWeapon* GetWeapon() const { return weapon; }
    const std::deque<std::string>& Messages() const { return messages; }
    braxGame::braxVector Position() const { return position; }
    bool IsDead() const { return dead; }
    bool MenuShown() const { return menuShown; }
    bool DialogShown() const { return dialogShown; }
    bool OptionsOpen() const { return optionsOpen; }
    int DialogLine() const { return dialogLine; }
    int HudWidth() const { return hudWidth; }
    int HudHeight() const { return hudHeight; }
    int PlayerIndex() const { return playerIndex; }
    // Turns the view to (pitch, yaw) at once, as a look input would over time.
    void SetViewAngles(braxGame::braxVector pitchYaw) { angles = pitchYaw; }

private:
    braxGame::Config& _Settings() const;
    braxGame::Actor* _Player();
    bool _PlayerDead();
    bool _LevelChangeBlocked() const;
    void _ReadLookSettings();
    void _RefuseLevel();
    void _LoadWeaponEffects();
    void _CreateHurtTexture();
    void _StartDialog();
    void _DialogStep(float dt, braxGame::Input* input);
    void _UpdateLook(float dt, braxGame::Input* input);
    bool _UpdateMovement(float dt, braxGame::Input* input);
    bool _UpdateWeaponSelection(braxGame::Input* input);
    void _ShowMessage(const std::string& text);
    void _BuildMenus();
    bool _UpdateMenus(float dt, braxGame::Input* input);
    void _DrawHud(int cx, int cy);
    void _DrawDialog(int cx);
    void _RunScriptCommands();
    bool _OpenLevel(const std::string& argument);
    bool _PlayCutscene(const std::string& argument);
    bool _ChangeLevel(const std::string& level, const std::string& entry);
    void _SetMusic(const std::string& path);
    void _StoreWeapons(braxGame::GameProgress& record) const;
    void _RestorePlayer();
    void _LoadGame();
    void _SaveGame();
    void _DeleteWeapon();

    braxGame::GameContext* context = nullptr;
    braxGame::Graphics* graphics = nullptr;
    braxGame::Network* network = nullptr;
    braxGame::SoundPlayer* soundPlayer = nullptr;
    braxGame::Sound* music = nullptr;
    braxGame::Scene* scene = nullptr;
    // The 2D size Draw uses for the hurt overlay and the weapon in hand, derived for 240 rows.
    int viewWidth = 0, viewHeight = 0;
    braxWeapon* weapon = nullptr;
    braxGame::Texture* crosshairTexture = nullptr;
    braxGame::Texture* dialogTexture = nullptr;
    // Points at keyNextIcon or padNextIcon, whichever HandleInput chose; Shutdown only nulls it.
    braxGame::Texture* nextKeyIcon = nullptr;
    braxGame::Texture* keyNextIcon = nullptr;
    braxGame::Texture* padNextIcon = nullptr;
    braxGame::Texture* keyDialogIcon = nullptr;
    braxGame::Texture* padDialogIcon = nullptr;
    braxGame::Texture* hudTexture = nullptr;
    braxGame::Texture* hurtTexture = nullptr;
    braxGame::Texture* impactDecalTexture = nullptr; // the decal rings only borrow it
    // The 2D size for the crosshair, HUD, menus, dialogue and text, derived for 480 rows.
    int hudWidth = 0, hudHeight = 0;
    braxGame::Gui* pauseMenu = nullptr;
    braxGame::GuiWidget* resumeButton = nullptr;
    braxGame::GuiWidget* optionsButton = nullptr;
    braxGame::GuiWidget* saveButton = nullptr;
    braxGame::GuiWidget* quitButton = nullptr;
    braxGame::Gui* deathMenu = nullptr;
    braxGame::GuiWidget* continueButton = nullptr;
    braxGame::GuiWidget* deathQuitButton = nullptr;
    braxGame::Gui* optionsMenu = nullptr;
    braxGame::GuiWidget* xSensitivitySlider = nullptr;
    braxGame::GuiWidget* ySensitivitySlider = nullptr;
    braxGame::GuiWidget* invertCheckbox = nullptr;
    braxGame::GuiWidget* applyButton = nullptr;
    braxGame::GuiWidget* backButton = nullptr;
    bool optionsOpen = false;
    // While set, a held fire button is ignored until it is released, which clears the latch.
    bool fireLatch = false;
    // Collision entity id of the player's body, taken from the actor's id; -1 when there is no
    // player actor.
    int playerEntity = -1;
    // Index of the player in the actor manager.
    int playerIndex = -1;
    // Set by _Player, and only as current as its last call.
    braxGame::Actor* player = nullptr;
    // Centre of the player's body, copied back from the collision entity on each Update.
    braxGame::braxVector position = braxGame::braxVector(0, 0, 0, 1);
    braxGame::braxVector halfSize = braxGame::braxVector(0, 0, 0, 1);
    // x is pitch, clamped just short of straight up or down; y is yaw and is never wrapped.
    braxGame::braxVector angles = braxGame::braxVector(0, 0, 0, 1);
    // How much _UpdateLook changed the angles this frame; its yaw drives the weapon's sway.
    braxGame::braxVector angleDelta = braxGame::braxVector(0, 0, 0, 1);
    braxGame::braxVector baseEyeOffset = braxGame::braxVector(0, 0, 0, 1);
    // baseEyeOffset plus the vertical head bob.
    braxGame::braxVector eyeOffset = braxGame::braxVector(0, 0, 0, 1);
    bool moving = false;
    // Ring of the last five mouse deltas used for smoothing, written at lookSampleIndex.
    braxGame::braxVector lookSamples[5] = {
        braxGame::braxVector(0, 0, 0, 1), braxGame::braxVector(0, 0, 0, 1), braxGame::braxVector(0, 0, 0, 1),
        braxGame::braxVector(0, 0, 0, 1), braxGame::braxVector(0, 0, 0, 1)};
    int lookSampleIndex = 0;
    float moveSpeed = 0, jumpSpeed = 0;
    float mouseXSensitivity = 0, mouseYSensitivity = 0, mouseYSign = 1;
    // Grows from 1 towards 5 while the right stick turns hard, speeding up stick turning.
    float stickTurnBoost = 1;
    // tilt rolls the camera while strafing and is set to 1 once dead.
    float bobAmplitude = 0, bobPhase = 0, tilt = 0;
    // Newest at the back; only the front one is timed by messageTimer.
    std::deque<std::string> messages;
    float messageTimer = 0, messageTime = 3.0f;
    bool mouseSmooth = false, autoAim = false, showFps = false;
    braxGame::Actor* aimTarget = nullptr;
    // True while the pause menu or a dialogue takes the input; the world's time step is then zero.
    bool inputToMenus = false;
    bool dead = false;
    bool menuShown = false;
    bool dialogShown = false;
    // Copies of the speaker's pages and of each page's comma-separated events.
    std::vector<std::string> dialogLines;
    std::vector<std::string> dialogEvents;
    int dialogLine = 0;
    braxGame::Actor* speaker = nullptr;
    // Can change mid-conversation when a script event names another actor.
    int speakerIndex = -1;
    // Seconds spent on the current page; 30 characters show per second.
    float lineTime = 0;
    bool lineEventsFired = false;
    bool debugStats = false;
};
