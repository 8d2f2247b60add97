#pragma once
#include "engine/WindowCommon.h"

#include <windows.h>

namespace braxGame {

// The desktop window on Win32, with its key, mouse and gamepad poll.
class Window_w32 : public WindowCommon {
public:
    Window_w32(int width, int height, int unused, bool fullscreen, int flags);
    ~Window_w32() override;

    bool Resize(int width, int height, int bitsPerPixel, bool fullscreen, int flags) override;
    void PollEvents() override;
    int GetTime() override;
    void SetTitle(const std::string& title) override;

    HWND GetHandle() const { return windowHandle; }

protected:
    bool QuitRequested() override;

private:
    void _RegisterRawMouse();
    // Steps of the poll; the gamepad step differs between the two builds.
    void _PumpMessages();
    void _PollKeys();
    void _PollMouse();
    void _PollMouseButtons();
    void _PollGamepad();

    HINSTANCE instance = nullptr;
    HWND windowHandle = nullptr;
    WNDCLASSEXW windowClass = {};
    MSG message = {};
    LARGE_INTEGER frequency = {};
    bool highResolutionTimer = false;
    LARGE_INTEGER clockStart = {};
    unsigned char windowActive = 0;
    double gamepadProbeTimer = -1.0;
};

} // namespace braxGame
