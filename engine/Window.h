#pragma once
#include <string>
#include <utility>
#include <vector>

namespace braxGame {

// Creation flags: bit 0 is the renderer row's window flag, bit 2 asks for vsync.
enum WindowFlags { WINDOW_FLAG_RENDERER = 1, WINDOW_FLAG_VSYNC = 4 };

// The one desktop window: display mode, message pump, polled keys and mouse, gamepad, text
// entry and the frame clock.
class Window {
public:
    virtual ~Window() {}
    virtual bool Resize(int width, int height, int bitsPerPixel, bool fullscreen, int flags) = 0;
    // Optional poll, then one frame-clock step; false once the window was closed.
    virtual bool Update(bool poll) = 0;
    virtual void PollEvents() = 0;
    virtual float GetAspectRatio() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetPitch() = 0;
    virtual int GetBitsPerPixel() = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool IsWindowed() = 0;
    virtual bool IsGamepadConnected() = 0;
    virtual bool IsVSync() = 0;
    virtual void GetKeys(const unsigned char** out) = 0;
    virtual void GetMousePosition(int* x, int* y) = 0;
    virtual void GetMouseDelta(int* dx, int* dy, short* wheel) = 0;
    virtual void GetRawMouseDelta(int* dx, int* dy) = 0;
    virtual void GetGamepadAxes(float* lx, float* ly, float* rx, float* ry) = 0;
    virtual void SetVibration(float left, float right) = 0;
    virtual void SetTextInput(bool on) = 0;
    virtual bool GetTextInput() = 0;
    virtual std::string GetText() = 0;
    virtual int GetTextCursor() = 0;
    virtual void Reserved23(int, int) = 0;
    virtual int GetTime() = 0;
    virtual float GetFrameTime() = 0;
    virtual int GetFPS() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual int GetFlags() = 0;
    virtual void SetFlags(int flags) = 0;
    virtual std::vector<std::pair<int, int>> GetDisplayModes() = 0;

    // The platform's window; the stand-in of builds without one.
    static Window* Create(int width, int height, bool fullscreen, int flags);
};

} // namespace braxGame
