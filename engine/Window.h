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
    // Makes the window again at this client size, full screen (changing the display mode) or
    // windowed; false when no window could be made.
    virtual bool Resize(int width, int height, int bitsPerPixel, bool fullscreen, int flags) = 0;
    // Optional poll, then one frame-clock step; false once the window was closed.
    virtual bool Update(bool poll) = 0;
    // Reads messages, keys, mouse, gamepad and text entry once; the getters give this poll's state.
    virtual void PollEvents() = 0;
    // Width / height (1 for a height of 0).
    virtual float GetAspectRatio() = 0;
    // The client area in pixels.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Pixels per frame row: the width.
    virtual int GetPitch() = 0;
    // 32 unless Resize asked for another depth.
    virtual int GetBitsPerPixel() = 0;
    // Whether Resize made it full screen; IsWindowed is the opposite.
    virtual bool IsFullscreen() = 0;
    virtual bool IsWindowed() = 0;
    // Whether the last poll read a gamepad (never in the Windows 7 program).
    virtual bool IsGamepadConnected() = 0;
    // Whether the creation flags asked for vsync.
    virtual bool IsVSync() = 0;
    // 256 entries by KeyCodes code, 1 while held, mouse buttons and gamepad buttons included.
    virtual void GetKeys(const unsigned char** out) = 0;
    // The pointer in client pixels; while the window is active the mouse moves it, held inside.
    virtual void GetMousePosition(int* x, int* y) = 0;
    // Movement since the last poll, and whole wheel notches.
    virtual void GetMouseDelta(int* dx, int* dy, short* wheel) = 0;
    // Raw device counts since the last poll, without pointer acceleration.
    virtual void GetRawMouseDelta(int* dx, int* dy) = 0;
    // Sticks from -1 to 1, the dead zone taken out.
    virtual void GetGamepadAxes(float* lx, float* ly, float* rx, float* ry) = 0;
    // Motor speeds from 0 to 1, sent at the next poll that finds a gamepad.
    virtual void SetVibration(float left, float right) = 0;
    // Turns typing into GetText on or off; either way the text starts empty.
    virtual void SetTextInput(bool on) = 0;
    virtual bool GetTextInput() = 0;
    virtual std::string GetText() = 0;
    // The cursor's position in GetText.
    virtual int GetTextCursor() = 0;
    // Holds its place in the interface; does nothing.
    virtual void Reserved23(int, int) = 0;
    // A millisecond clock for the frame timing.
    virtual int GetTime() = 0;
    // Seconds between the last two Update calls, and the frames counted in the last whole second.
    virtual float GetFrameTime() = 0;
    virtual int GetFPS() = 0;
    // The caption of the window.
    virtual void SetTitle(const std::string& title) = 0;
    // The WindowFlags given at creation; SetFlags only stores new ones.
    virtual int GetFlags() = 0;
    virtual void SetFlags(int flags) = 0;
    // The distinct width x height modes of the display.
    virtual std::vector<std::pair<int, int>> GetDisplayModes() = 0;

    // The platform's window; the stand-in of builds without one. Null when no window could be
    // made (the window logs why).
    static Window* Create(int width, int height, bool fullscreen, int flags);
};

} // namespace braxGame
