// Opens the game's window through Window::Create and reports, one line per change on stdout, what
// the poll makes of real input: the key table, the bound actions of an Input fed from it, text
// entry, the mouse position and deltas, raw mouse motion and the wheel. The Wine end-to-end tests
// drive it with xdotool and read its lines.
//
//   window_probe.exe WIDTH HEIGHT [--text] [--seconds N] [--frame-ms N]
//
// --frame-ms makes every frame last N milliseconds after its poll, as a slow machine's frames do
// (5 by default).
// Lines: "ready client W H" once the window exists (client size from GetClientRect), then
// "key CODE 0|1|2" (2: pressed again), "action ACTION 0|1", "pressed ACTION", "text \"TEXT\" cursor N",
// "mouse X Y delta DX DY", "raw TOTALX TOTALY", "wheel TOTAL", and "closed" when the window was
// closed (exit code 0) or "timeout" when it was not closed in time (exit code 2).
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/Window.h"
#include "engine/Window_w32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace braxGame;

namespace {

void Report(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Number(int value)
{
    return std::to_string(value);
}

// The bindings the game itself makes for a few keys, so a key press can be followed into actions.
void BindProbeKeys(Input& input)
{
    input.BindKey(KEY_W, ACTION_FORWARD);
    input.BindKey(KEY_SPACE, ACTION_JUMP);
    input.BindKey(KEY_MOUSE_LEFT, ACTION_FIRE);
    input.BindKey(KEY_ESCAPE, ACTION_PAUSE);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_probe WIDTH HEIGHT [--text] [--seconds N] [--frame-ms N]\n");
        return 1;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    bool textInput = false;
    int seconds = 30;
    int frameMs = 5;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0)
            textInput = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--frame-ms") == 0 && i + 1 < argc)
            frameMs = std::atoi(argv[++i]);
    }

    std::unique_ptr<Window> window(Window::Create(width, height, false, 0));
    window->SetTitle("WindowProbe");
    HWND handle = static_cast<Window_w32*>(window.get())->GetHandle();
    if (!handle) {
        Report("failed");
        return 3;
    }
    window->SetTextInput(textInput);

    RECT client = {};
    GetClientRect(handle, &client);
    Report("ready client " + Number(client.right - client.left) + " " + Number(client.bottom - client.top));

    Input input;
    BindProbeKeys(input);
    unsigned char lastKeys[256] = {};
    unsigned char lastActions[256] = {};
    std::string lastText;
    int lastCursor = window->GetTextCursor();
    int lastX = 0, lastY = 0;
    window->GetMousePosition(&lastX, &lastY);
    long rawTotalX = 0, rawTotalY = 0;
    int wheelTotal = 0;

    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<LONG>(GetTickCount() - deadline) < 0) {
        window->PollEvents();

        window->GetKeys(&input.rawKeys);
        input.Update();
        for (int code = 0; code < 256; ++code)
            if (input.rawKeys[code] != lastKeys[code]) {
                lastKeys[code] = input.rawKeys[code];
                Report("key " + Number(code) + " " + Number(lastKeys[code]));
            }
        for (int action = 0; action < 256; ++action) {
            if (input.actionPressed[action])
                Report("pressed " + Number(action));
            if (input.actionHeld[action] != lastActions[action]) {
                lastActions[action] = input.actionHeld[action];
                Report("action " + Number(action) + " " + Number(lastActions[action]));
            }
        }

        if (window->GetText() != lastText || window->GetTextCursor() != lastCursor) {
            lastText = window->GetText();
            lastCursor = window->GetTextCursor();
            Report("text \"" + lastText + "\" cursor " + Number(lastCursor));
        }

        int x, y, dx, dy, rawX, rawY;
        short wheel;
        window->GetMousePosition(&x, &y);
        window->GetMouseDelta(&dx, &dy, &wheel);
        window->GetRawMouseDelta(&rawX, &rawY);
        if (x != lastX || y != lastY || dx || dy) {
            lastX = x;
            lastY = y;
            Report("mouse " + Number(x) + " " + Number(y) + " delta " + Number(dx) + " " + Number(dy));
        }
        if (rawX || rawY) {
            rawTotalX += rawX;
            rawTotalY += rawY;
            Report("raw " + std::to_string(rawTotalX) + " " + std::to_string(rawTotalY));
        }
        if (wheel) {
            wheelTotal += wheel;
            Report("wheel " + Number(wheelTotal));
        }

        if (!window->Update(false)) {
            Report("closed");
            return 0;
        }
        Sleep(static_cast<DWORD>(frameMs));
    }
    Report("timeout");
    return 2;
}
