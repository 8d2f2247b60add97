/*
 * Implements the headless window. Resize only records the size. PollEvents turns what the owner
 * set with SetKey, MoveMouse and ScrollWheel into this poll's state, then zeroes the pending
 * amounts so each movement or notch shows in one poll only. The constructor starts like the
 * desktop window: size, one display mode equal to it, then a clock start, a poll and a first step.
 */
#include "engine/Window_null.h"

#include <cstring>

namespace braxGame {

Window_null::Window_null(int width_, int height_, bool fullscreen_, int flags_)
{
    flags = flags_;
    vsync = (flags_ & WINDOW_FLAG_VSYNC) != 0;
    Resize(width_, height_, 32, fullscreen_, flags_);
    displayModes.emplace_back(width, height);
    clock.Start(GetTime());
    PollEvents();
    clock.Step(GetTime());
}

bool Window_null::Resize(int width_, int height_, int bitsPerPixel_, bool fullscreen_, int)
{
    width = width_;
    height = height_;
    pitch = width_;
    bitsPerPixel = bitsPerPixel_;
    fullscreen = fullscreen_;
    return true;
}

void Window_null::PollEvents()
{
    std::memcpy(keys, heldKeys, sizeof keys);
    mouseDeltaX = pendingDX;
    mouseDeltaY = pendingDY;
    // The pointer is not clamped to the client area here, unlike in the desktop window.
    mouseX += pendingDX;
    mouseY += pendingDY;
    rawMouseDeltaX = pendingDX;
    rawMouseDeltaY = pendingDY;
    pendingDX = pendingDY = 0;
    mouseWheel = pendingWheel;
    pendingWheel = 0;
    gamepadConnected = false;
    textEntry.Poll(keys);
}

} // namespace braxGame
