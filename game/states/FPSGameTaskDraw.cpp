// The in-game frame's picture: the 3D view, the weapon in hand and the heads-up display.
#include "game/states/FPSGameTask.h"
#include "engine/CpuMeter.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "game/states/Gui.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"

#include <cmath>

using namespace braxGame;

namespace {

const braxVector WHITE(1, 1, 1, 1);
const braxVector BLACK(0, 0, 0, 1);

// A picture that failed to load is left out rather than drawn as an untextured box.
void DrawPicture(Graphics* graphics, Texture* texture, float x, float y, float w, float h, float u0, float u1,
                 float v0, float v1)
{
    if (texture)
        graphics->DrawRect(texture, x, y, w, h, u0, u1, v0, v1);
}

} // namespace

void FPSGameTask::Draw()
{
    if (!scene)
        return;
    _Player();
    const float hurt = player ? player->hurtTimer : 0.0f;
    // The view rolls by the hurt timer, to one side or the other according to the player's
    // hurtToggle.
    const float roll = hurt <= 0 ? 0.0f : (player->hurtToggle ? hurt : -hurt);

    braxVector eye(position.x + eyeOffset.x, position.y + eyeOffset.y, position.z + eyeOffset.z, 1);
    // The kick follows half a sine over the flash: it is zero as the flash starts and ends, and
    // the full recoilValue halfway, for example a flashTimer of 0.05 in a flashLength of 0.1.
    const float kick = weapon->flashLength != 0
                           ? weapon->recoilValue * std::sin(weapon->flashTimer / weapon->flashLength * PI)
                           : 0.0f;
    float pitch = angles.x + weapon->flash.x * kick;
    const float yaw = angles.y + weapon->flash.y * kick;
    if (dead) {
        // Writes the member, so the roll stays at 1 for the rest of the level.
        tilt = 1.0f;
        eye.y = position.y - halfSize.y * 0.25f; // fallen: the eye below the body's centre, looking up
        pitch = 0.31415927f;
    }
    scene->cameraPosition = eye;
    // The up vector is rolled around the view by tilt plus the hurt roll.
    scene->cameraUp = PointFromAngles(braxVector(0, 1, 0, 1), 0, angles.y + PI / 2, tilt + roll);
    scene->cameraDirection = PointFromAngles(braxVector(0, 0, 0, 1), pitch, yaw, 1);
    scene->Draw(graphics);
    graphics->End3D();

    // The hurt overlay and the weapon use the coarse 2D space; the HUD and text use the finer one.
    graphics->Set2D(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    if (hurt > 0)
        DrawPicture(graphics, hurtTexture, 0, 0, static_cast<float>(viewWidth), static_cast<float>(viewHeight), 0, 1,
                    0, 1);
    if (!dead)
        weapon->Draw(graphics, viewWidth);

    graphics->Set2D(static_cast<float>(hudWidth), static_cast<float>(hudHeight));
    const int cx = hudWidth / 2, cy = hudHeight / 2;
    if (!inputToMenus)
        _DrawHud(cx, cy);

    if (showFps) {
        // Four black copies offset by two units each way, then white on top, give the text an
        // outline.
        const std::string text = "FPS = " + IntToString(context->window->GetFPS());
        const float right = static_cast<float>(hudWidth);
        graphics->DrawText(text, right - 8, 50, BLACK, 2);
        graphics->DrawText(text, right - 12, 50, BLACK, 2);
        graphics->DrawText(text, right - 10, 52, BLACK, 2);
        graphics->DrawText(text, right - 10, 48, BLACK, 2);
        graphics->DrawText(text, right - 10, 50, WHITE, 2);
    }

    if (menuShown)
        (optionsOpen ? optionsMenu : dead ? deathMenu : pauseMenu)->Draw(graphics);
    if (dialogShown)
        _DrawDialog(cx);

    if (!messages.empty() && !inputToMenus) {
        // Messages stack upwards from the bottom edge, 20 units apart, with the oldest lowest.
        for (size_t i = 0; i < messages.size(); ++i)
            graphics->DrawText(messages[i], 10, static_cast<float>(hudHeight - 10 - 20 * static_cast<int>(i)), WHITE,
                               0);
    }

    if (debugStats) {
        scene->DrawDebugStats(graphics, static_cast<float>(hudHeight));
        if (context->cpuMeter)
            graphics->DrawText("CPU: " + FloatToString(context->cpuMeter->GetUsage()), 0,
                               static_cast<float>(hudHeight - 160), WHITE, 0);
    }
}

void FPSGameTask::_DrawHud(int cx, int cy)
{
    if (!dead)
        DrawPicture(graphics, crosshairTexture, static_cast<float>(cx - 3), static_cast<float>(cy - 3), 7, 7, 0, 1, 0,
                    1);
    // The HUD texture is cut into quarter-height rows: the frame, the health fill and the ammo
    // panel.
    DrawPicture(graphics, hudTexture, 5, 5, 96, 24, 0, 1, 0, 0.25f);
    const float health = player ? static_cast<float>(player->health) / 100.0f : 0.0f;
    // Width and texture span both scale with health: at 100 the fill is 66.5 units wide and uses
    // 22/32 of the texture across; at 50, half of each.
    DrawPicture(graphics, hudTexture, 29, 5, health * 66.5f, 24, 0, health * 22 * 0.03125f, 0.25f, 0.5f);
    // The ammo panel appears only for weapons whose ammo maximum is positive.
    if (weapon->currentDef && weapon->currentDef->maximumAmmo > 0) {
        const float x = static_cast<float>(hudWidth - 5 - 96);
        DrawPicture(graphics, hudTexture, x, 5, 96, 24, 0, 1, 0.5f, 0.75f);
        graphics->DrawText(IntToString(weapon->currentDef->ammo), x + 72, 24.5f, BLACK, 2);
    }
}

void FPSGameTask::_DrawDialog(int cx)
{
    const float x0 = static_cast<float>(cx - 160);
    DrawPicture(graphics, dialogTexture, x0, 10, 320, 120, 0, 1, 0, 1);
    const std::string page =
        dialogLine < static_cast<int>(dialogLines.size()) ? dialogLines[dialogLine] : std::string();
    // Uses the same 30 characters per second as _DialogStep, and substr stops at the page's end
    // however large shown grows.
    const size_t shown = static_cast<size_t>(lineTime * 30);
    graphics->DrawText(page.substr(0, shown), x0 + 110, 110, WHITE, 0);
    ActorManager& actors = scene->GetActorManager();
    // The face is told to talk while the page is still typing.
    actors.DrawDialogFace(graphics, speaker, x0 + 20, 30, 80, 80, shown < page.size());
    const float clock = actors.talkClock;
    const float frame = clock - std::floor(clock) > 0.5f ? 0.5f : 0.0f; // the icon's two frames alternate
    DrawPicture(graphics, nextKeyIcon, x0 + 270, 25, 32, 16, 0, 0.95f, frame, frame + 0.5f);
}
