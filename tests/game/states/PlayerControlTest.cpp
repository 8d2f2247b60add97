#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "game/world/Collision.h"
#include "game/world/Scene.h"
#include "game/world/braxWeapon.h"
#include "tests/support/InGameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace braxGame;

namespace {

const float pitchLimit = 1.5700114f;

// The in-game task with the look settings given before it starts; the view is read back from the
// scene's camera, which every frame points along the player's angles.
struct PlayerControl : InGame {
    void StartWith(float xSensitivity, float ySensitivity, bool invert, bool smooth, bool autoAim = false)
    {
        Config& settings = app->config;
        settings.SetFloat("player_mousexsensitivity", xSensitivity);
        settings.SetFloat("player_mouseysensitivity", ySensitivity);
        settings.SetInt("player_mouseyinvert", invert ? 1 : 0);
        settings.SetInt("player_mousesmooth", smooth ? 1 : 0);
        settings.SetInt("player_mouseautoaim", autoAim ? 1 : 0);
        Start();
        Settle();
    }
    braxVector View() { return task->GetScene()->cameraDirection; }
    float Yaw() { return std::atan2(View().z, View().x); }
    float Pitch() { return std::asin(View().y / Length(View())); }
    // The yaw and pitch changes of one frame with the mouse moved by (dx, dy).
    braxVector Turn(int dx, int dy, std::vector<int> keys = {})
    {
        const float yaw = Yaw(), pitch = Pitch();
        window->MoveMouse(dx, dy);
        Frame(keys);
        const float twoPi = 6.2831855f;
        return braxVector(std::remainder(Yaw() - yaw, twoPi), Pitch() - pitch, 0, 1);
    }
    CollisionEntity* Body() { return task->GetScene()->GetCollision().GetEntity(Player()->id); }

    // Weapons in the slots 1, 2, 5 and 8; all but the last owned; the first in hand.
    braxWeapon* ArmWeapons()
    {
        braxWeapon* weapon = task->GetWeapon();
        weapon->weapons.assign(4, WeaponDef());
        const int slots[] = {1, 2, 5, 8};
        for (int i = 0; i < 4; ++i) {
            WeaponDef& def = weapon->weapons[static_cast<size_t>(i)];
            def.slotNumber = slots[i];
            def.owned = i < 3;
            def.fireInterval = 0.5f;
        }
        weapon->currentDef = &weapon->weapons[0];
        weapon->currentWeapon = weapon->previousWeapon = 0;
        return weapon;
    }
};

TEST_F(PlayerControl, RawMouseTurnsByItsSensitivityAndMayBeInverted)
{
    const struct {
        float xSensitivity, ySensitivity;
        bool invert;
        int dx, dy;
        float yaw, pitch;
    } cases[] = {
        {1, 1, false, 60, 0, 0.24f, 0},     {2, 1, false, -25, 0, -0.2f, 0},
        {1, 1, false, 0, 50, 0, -0.2f},     {1, 0.5f, true, 0, 50, 0, 0.1f},
        {0.5f, 1, false, 50, -25, 0.1f, 0.1f},
    };
    for (const auto& c : cases) {
        StartWith(c.xSensitivity, c.ySensitivity, c.invert, false);
        const braxVector turned = Turn(c.dx, c.dy);
        EXPECT_NEAR(c.yaw, turned.x, 1e-4f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(c.pitch, turned.y, 1e-4f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(0, Turn(0, 0).x, 1e-6f); // no inertia
    }
}

TEST_F(PlayerControl, SmoothedMouseSpreadsAMovementOverFiveFrames)
{
    StartWith(1, 1, false, true);
    // This frame's sample counts twice, the four before it once: 2/6 now, 1/6 in each of the next four.
    const float step = 60.0f / 250 / 6;
    const float expected[] = {2 * step, step, step, step, step, 0, 0};
    float total = 0;
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        const float turned = Turn(i == 0 ? 60 : 0, 0).x;
        EXPECT_NEAR(expected[i], turned, 1e-5f) << i;
        total += turned;
    }
    EXPECT_NEAR(60.0f / 250, total, 1e-4f);
}

TEST_F(PlayerControl, PitchStopsJustShortOfStraightUpAndDown)
{
    StartWith(1, 1, false, false);
    for (int dy : {-2000, 2000}) {
        Turn(0, dy);
        const braxVector view = View();
        // cos(1.5700114): the view keeps a sliver of its heading, never straight up or down.
        EXPECT_NEAR(std::cos(pitchLimit), std::sqrt(view.x * view.x + view.z * view.z), 2e-5f) << dy;
        EXPECT_EQ(dy < 0, view.y > 0);
        EXPECT_GT(view.z, 0); // still facing along +z
    }
}

TEST_F(PlayerControl, TheRightStickTurnsFasterTheLongerItIsHeldSideways)
{
    StartWith(1, 1, false, false);
    padConnected = true;
    // A full stick turns dt x 10 a frame, times a boost that grows by dt to at most 5.
    stick[2] = 1;
    float boost = 1;
    for (int frame = 1; frame <= 150; ++frame) {
        boost = std::min(boost + dt, 5.0f);
        const float turned = Turn(0, 0).x;
        if (frame == 1 || frame == 60 || frame == 150) {
            EXPECT_NEAR(dt * 10 * boost, turned, 2e-4f) << frame;
        }
    }
    EXPECT_FLOAT_EQ(5, boost);
    // Within 0.25 of the middle the boost is gone at once.
    stick[2] = 0.25f;
    EXPECT_NEAR(dt * 10 * 0.25f, Turn(0, 0).x, 1e-4f);
    stick[2] = -1;
    EXPECT_NEAR(-dt * 10 * (1 + dt), Turn(0, 0).x, 1e-4f);
    // Up and down, inverted with the mouse.
    stick[2] = 0;
    stick[3] = 0.5f;
    EXPECT_NEAR(dt * 10 * 0.5f, Turn(0, 0).y, 1e-4f);
    stick[3] = 0;
    StartWith(1, 1, true, false);
    stick[3] = 0.5f;
    EXPECT_NEAR(-dt * 10 * 0.5f, Turn(0, 0).y, 1e-4f);
}

TEST_F(PlayerControl, AutoAimPullsTheStickTurningOntoAVisibleActor)
{
    for (bool autoAim : {true, false}) {
        stick[2] = stick[3] = 0;
        StartWith(1, 1, false, false, autoAim);
        padConnected = true;
        ASSERT_NE(0, task->PlayerIndex());
        // The talker's middle as seen from the eye.
        const braxVector eye = task->GetScene()->cameraPosition;
        const Actor* talker = task->GetScene()->GetActorManager().GetActor(0);
        const braxVector to(talker->position.x - eye.x, talker->position.y + talker->size.y / 2 - eye.y,
                            talker->position.z - eye.z, 1);
        const float targetYaw = std::atan2(to.z, to.x);
        const float targetPitch = std::asin(to.y / Length(to));
        // Looking a little above and to the left; the stick turns past it by 0.01 in yaw.
        task->SetViewAngles(braxVector(targetPitch - 0.02f, targetYaw + 0.03f, 0, 1));
        stick[2] = -0.12f; // -0.04 of yaw this frame
        stick[3] = 0.06f;  // +0.02 of pitch
        Frame();
        EXPECT_NEAR(autoAim ? targetYaw : targetYaw - 0.01f, Yaw(), 1e-4f) << autoAim;
        EXPECT_NEAR(targetPitch, Pitch(), 1e-4f) << autoAim;
        // Without stick turning nothing pulls.
        stick[2] = stick[3] = 0;
        task->SetViewAngles(braxVector(targetPitch, targetYaw + 0.01f, 0, 1));
        Frame();
        EXPECT_NEAR(targetYaw + 0.01f, Yaw(), 1e-4f) << autoAim;
    }
}

TEST_F(PlayerControl, KeysAndTheLeftStickSetTheWalkingVelocity)
{
    StartWith(1, 1, false, false);
    // Looking along +z: forward is +z, right is -x (the yaw plus a quarter turn).
    const struct {
        std::vector<int> keys;
        float lx, ly;
        float vx, vz;
    } cases[] = {
        {{KEY_W}, 0, 0, 0, 6},          {{KEY_S}, 0, 0, 0, -6},     {{KEY_D}, 0, 0, -6, 0},
        {{KEY_A}, 0, 0, 6, 0},          {{KEY_W, KEY_D}, 0, 0, -6, 6}, // about 8.49: not normalised
        {{}, 0.5f, 0, -3, 0},           {{}, 0, -1, 0, -6},         {{KEY_W}, 0, 0.5f, 0, 9},
    };
    padConnected = true;
    for (const auto& c : cases) {
        stick[0] = c.lx;
        stick[1] = c.ly;
        Frame(c.keys);
        EXPECT_NEAR(c.vx, Body()->velocity.x, 1e-4f) << c.keys.size() << " " << c.lx << " " << c.ly;
        EXPECT_NEAR(c.vz, Body()->velocity.z, 1e-4f) << c.keys.size() << " " << c.lx << " " << c.ly;
    }
}

TEST_F(PlayerControl, DigitKeysAndTheWheelChooseTheWeapon)
{
    StartWith(1, 1, false, false);
    braxWeapon* weapon = ArmWeapons();
    const struct {
        std::vector<int> keys;
        int wheel;
        int current;
    } steps[] = {
        {{KEY_0 + 2}, 0, 1},                // slot 2
        {{KEY_0 + 8}, 0, 1},                // slot 8 is not owned
        {{KEY_0 + 7}, 0, 1},                // no weapon in slot 7
        {{KEY_0 + 2, KEY_0 + 1}, 0, 1},     // two digits: the higher wins
        {{KEY_0 + 1}, 0, 0},
        {{}, 1, 1},                         // wheel up: the next owned slot
        {{}, 1, 2},                         // skipping the empty ones
        {{}, 1, 0},                         // and round again past 9
        {{KEY_PAD_RIGHT}, 1, 1},            // wheel and next-weapon together: forward
        {{KEY_PAD_RIGHT}, -1, 2},           // next-weapon wins over the wheel down
        {{}, -1, 1},                        // wheel down: back
    };
    for (const auto& s : steps) {
        if (s.wheel)
            window->ScrollWheel(s.wheel);
        Frame(s.keys);
        Settle(); // the switch runs its course
        EXPECT_EQ(s.current, weapon->currentWeapon) << s.keys.size() << " " << s.wheel;
    }
}

// Both fire controls: the mouse button, the main one, and the pad's trigger.
const int fireControls[] = {KEY_MOUSE_LEFT, KEY_PAD_RTRIGGER};

TEST_F(PlayerControl, EitherFireControlShootsTheWeaponInHand)
{
    for (int fire : fireControls) {
        SCOPED_TRACE(fire);
        StartWith(1, 1, false, false);
        braxWeapon* weapon = task->GetWeapon();
        ASSERT_NE(weapon->currentDef, nullptr); // the pistol of a new game: slot 1, semi-automatic
        // A shot lights the muzzle flash for a tenth of a second.
        Frame({fire});
        EXPECT_GT(weapon->flashTimer, 0.0f);
        for (int i = 0; i < 30; ++i) // held: one shot per press
            Frame({fire});
        EXPECT_EQ(weapon->flashTimer, 0.0f);
        Frame();
        Frame({fire});
        EXPECT_GT(weapon->flashTimer, 0.0f);
    }
}

TEST_F(PlayerControl, AClickThatClosesAMenuDoesNotAlsoFire)
{
    for (int fire : fireControls) {
        SCOPED_TRACE(fire);
        StartWith(1, 1, false, false);
        braxWeapon* weapon = ArmWeapons();
        Frame({fire});
        EXPECT_TRUE(weapon->fireInput);
        Frame();
        EXPECT_FALSE(weapon->fireInput);

        Tap(KEY_ESCAPE);
        ASSERT_TRUE(task->MenuShown());
        Frame({KEY_ENTER, fire}); // Resume, with the fire control down
        ASSERT_FALSE(task->MenuShown());
        Frame({fire}); // still held: latched
        EXPECT_FALSE(weapon->fireInput);
        Frame({fire});
        EXPECT_FALSE(weapon->fireInput);
        Frame(); // released
        Frame({fire});
        EXPECT_TRUE(weapon->fireInput);
    }
}

} // namespace
