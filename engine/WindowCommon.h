/*
 * Gathers the state a binding's poll writes and the getters that read it back. Window_null and
 * Window_w32 only add creation, Resize, PollEvents, GetTime, SetTitle and QuitRequested. The
 * getters return what the last poll or Resize stored, so values stay fixed between polls.
 */
#pragma once
#include "engine/FrameClock.h"
#include "engine/TextEntry.h"
#include "engine/Window.h"

namespace braxGame {

// State and accessors every window binding shares; the binding supplies creation, the poll and
// the clock source.
class WindowCommon : public Window {
public:
    bool Update(bool poll) override;
    // A zero height gives 1 instead of dividing by zero; 1920 by 1080 gives about 1.78.
    float GetAspectRatio() override { return height ? static_cast<float>(width) / height : 1.0f; }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int GetPitch() override { return pitch; }
    int GetBitsPerPixel() override { return bitsPerPixel; }
    bool IsFullscreen() override { return fullscreen; }
    bool IsWindowed() override { return !fullscreen; }
    bool IsGamepadConnected() override { return gamepadConnected; }
    bool IsVSync() override { return vsync; }
    // Hands out the table itself, not a copy, so its entries change at the next poll.
    void GetKeys(const unsigned char** out) override { *out = keys; }
    void GetMousePosition(int* x, int* y) override;
    void GetMouseDelta(int* dx, int* dy, short* wheel) override;
    void GetRawMouseDelta(int* dx, int* dy) override;
    void GetGamepadAxes(float* lx, float* ly, float* rx, float* ry) override;
    void SetVibration(float left, float right) override;
    void SetTextInput(bool on) override;
    bool GetTextInput() override { return textEntry.enabled; }
    // Returns a copy, which later typing does not change.
    std::string GetText() override { return textEntry.text; }
    int GetTextCursor() override { return textEntry.cursor; }
    void Reserved23(int, int) override {}
    float GetFrameTime() override { return clock.GetFrameTime(); }
    int GetFPS() override { return clock.GetFPS(); }
    int GetFlags() override { return flags; }
    void SetFlags(int value) override { flags = value; }
    std::vector<std::pair<int, int>> GetDisplayModes() override { return displayModes; }

protected:
    // Whether the window was asked to close.
    virtual bool QuitRequested() = 0;

    // Both bindings' Resize set pitch to the width; bitsPerPixel stays 32 unless Resize sets
    // another depth.
    int width = 0, height = 0, bitsPerPixel = 32, pitch = 0;
    bool fullscreen = false;
    bool vsync = false;
    // Indexed by KeyCodes code and rewritten by each poll.
    unsigned char keys[256] = {};
    int mouseX = 0, mouseY = 0;
    int mouseDeltaX = 0, mouseDeltaY = 0;
    int rawMouseDeltaX = 0, rawMouseDeltaY = 0;
    // Whole wheel notches from the last poll only.
    int mouseWheel = 0;
    float gamepadAxes[4] = {};
    // Only stored here; SetVibration does not send them itself.
    float vibrationLeft = 0, vibrationRight = 0;
    bool gamepadConnected = false;
    int flags = 0;
    FrameClock clock;
    std::vector<std::pair<int, int>> displayModes;
    TextEntry textEntry;
};

} // namespace braxGame
