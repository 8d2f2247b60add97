// The gamepad step of the main build's poll: the first XInput pad that answers.
#include "engine/Gamepad.h"
#include "engine/KeyCodes.h"
#include "engine/Window_w32.h"

#include <xinput.h>

namespace braxGame {

// Probes only while gamepadProbeTimer is negative. Finding a pad sets it back to -1, so the next
// poll reads the pad again. Finding none leaves it at 1, and later polls count it down by frame
// time: at a frame time of 0.016 it drops below zero on the 63rd skipped poll, and the 64th poll
// probes again.
void Window_w32::_PollGamepad()
{
    if (gamepadProbeTimer < 0) {
        gamepadProbeTimer = 1.0;
        XINPUT_STATE state = {};
        DWORD user = 0;
        // The first of user slots 0 to 3 that answers is read; user ends at 4 when none answers.
        for (; user < 4; ++user)
            if (XInputGetState(user, &state) == ERROR_SUCCESS)
                break;
        if (user < 4) {
            gamepadProbeTimer = -1.0;
            gamepadConnected = true;
            static const struct { unsigned char code; WORD bit; } buttons[] = {
                {KEY_PAD_A, XINPUT_GAMEPAD_A}, {KEY_PAD_B, XINPUT_GAMEPAD_B},
                {KEY_PAD_X, XINPUT_GAMEPAD_X}, {KEY_PAD_Y, XINPUT_GAMEPAD_Y},
                {KEY_PAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT}, {KEY_PAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
                {KEY_PAD_UP, XINPUT_GAMEPAD_DPAD_UP}, {KEY_PAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
                {KEY_PAD_LSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER}, {KEY_PAD_RSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
                {KEY_PAD_LTHUMB, XINPUT_GAMEPAD_LEFT_THUMB}, {KEY_PAD_RTHUMB, XINPUT_GAMEPAD_RIGHT_THUMB},
                {KEY_PAD_BACK, XINPUT_GAMEPAD_BACK}, {KEY_PAD_START, XINPUT_GAMEPAD_START},
            };
            const XINPUT_GAMEPAD& pad = state.Gamepad;
            for (const auto& button : buttons)
                keys[button.code] = (pad.wButtons & button.bit) ? 1 : 0;
            // Triggers run from 0 to 255 and count as pressed only above 128, so 129 is down and
            // 128 is up.
            keys[KEY_PAD_LTRIGGER] = pad.bLeftTrigger > 128 ? 1 : 0;
            keys[KEY_PAD_RTRIGGER] = pad.bRightTrigger > 128 ? 1 : 0;
            gamepadAxes[0] = GamepadAxis(pad.sThumbLX);
            gamepadAxes[1] = GamepadAxis(pad.sThumbLY);
            gamepadAxes[2] = GamepadAxis(pad.sThumbRX);
            gamepadAxes[3] = GamepadAxis(pad.sThumbRY);
            XINPUT_VIBRATION vibration;
            vibration.wLeftMotorSpeed = GamepadMotorSpeed(vibrationLeft);
            vibration.wRightMotorSpeed = GamepadMotorSpeed(vibrationRight);
            // Both motor speeds are set above, and they go only to the pad just read, once per
            // poll while it answers.
            XInputSetState(user, &vibration);
        } else {
            gamepadConnected = false;
        }
    } else {
        // Between probes the pad counts as disconnected.
        gamepadProbeTimer -= clock.GetFrameTime();
        gamepadConnected = false;
    }
}

} // namespace braxGame
