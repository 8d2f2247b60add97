#pragma once
#include "engine/WindowCommon.h"

namespace braxGame {

// The window of builds without a desktop (native tools and tests): no OS window; keys, mouse
// and time are driven by its owner.
class Window_null : public WindowCommon {
public:
    Window_null(int width, int height, bool fullscreen, int flags);

    bool Resize(int width, int height, int bitsPerPixel, bool fullscreen, int flags) override;
    void PollEvents() override;
    int GetTime() override { return timeMs; }
    void SetTitle(const std::string& text) override { title = text; }

    // Driving the stand-in.
    void SetKey(int code, bool down) { heldKeys[code & 255] = down ? 1 : 0; }
    void MoveMouse(int dx, int dy) { pendingDX += dx; pendingDY += dy; }
    // Whole wheel notches, summed in 16 bits as the desktop window does.
    void ScrollWheel(int notches) { pendingWheel = static_cast<short>(pendingWheel + notches); }
    void AdvanceTime(int ms) { timeMs += ms; }
    void Close() { quit = true; }
    void SetDisplayModes(std::vector<std::pair<int, int>> modes) { displayModes = std::move(modes); }
    const std::string& GetTitle() const { return title; }

protected:
    bool QuitRequested() override { return quit; }

private:
    unsigned char heldKeys[256] = {};
    int pendingDX = 0, pendingDY = 0;
    short pendingWheel = 0;
    int timeMs = 0;
    bool quit = false;
    std::string title;
};

} // namespace braxGame
