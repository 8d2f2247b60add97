/*
 * Update polls first, then steps the frame clock with the binding's time, and reports false once
 * QuitRequested is true.
 */
#include "engine/WindowCommon.h"

namespace braxGame {

bool WindowCommon::Update(bool poll)
{
    if (poll)
        PollEvents();
    clock.Step(GetTime());
    return !QuitRequested();
}

void WindowCommon::GetMousePosition(int* x, int* y)
{
    *x = mouseX;
    *y = mouseY;
}

void WindowCommon::GetMouseDelta(int* dx, int* dy, short* wheel)
{
    *dx = mouseDeltaX;
    *dy = mouseDeltaY;
    *wheel = static_cast<short>(mouseWheel);
}

void WindowCommon::GetRawMouseDelta(int* dx, int* dy)
{
    *dx = rawMouseDeltaX;
    *dy = rawMouseDeltaY;
}

void WindowCommon::GetGamepadAxes(float* lx, float* ly, float* rx, float* ry)
{
    *lx = gamepadAxes[0];
    *ly = gamepadAxes[1];
    *rx = gamepadAxes[2];
    *ry = gamepadAxes[3];
}

void WindowCommon::SetVibration(float left, float right)
{
    vibrationLeft = left;
    vibrationRight = right;
}

void WindowCommon::SetTextInput(bool on)
{
    textEntry.enabled = on;
    // The caret is left as it is; the next poll clamps it to the new, empty text.
    textEntry.text.clear();
}

} // namespace braxGame
