#include "engine/Window_w32.h"
#include "engine/Helpers.h"
#include "engine/KeyCodes.h"
#include "engine/Log.h"

namespace braxGame {

namespace {

// Shared with the window procedure; one window per process, all on the main thread.
unsigned char windowActiveFlag = 1;
unsigned char quitFlag = 0;
int rawMouseAccumX = 0;
int rawMouseAccumY = 0;
short wheelAccum = 0;
// Per virtual key: presses the window procedure saw (key-down messages that are no auto-repeat)
// that the key table has not shown yet. The asynchronous key state tells a key pressed since the
// last poll, but neither that it was released and pressed again while the last poll had it down,
// nor how often.
int unshownPresses[256] = {};
// The window Resize is replacing: its destruction is no request to quit.
HWND replacedWindow = nullptr;

const wchar_t WINDOW_CLASS_NAME[] = L"WindowClass";

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ACTIVATE:
        windowActiveFlag = (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) ? 1 : 0;
        return 0;
    case WM_DESTROY:
        if (hwnd == replacedWindow)
            return 0;
        [[fallthrough]];
    case WM_CLOSE:
    case WM_QUIT:
        quitFlag = 1;
        PostQuitMessage(0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_INPUT: {
        // The real record sizes of this build: 32-bit sizes would fail every read on x86-64.
        RAWINPUT record;
        UINT size = sizeof record;
        const UINT got = GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &record, &size,
                                         sizeof(RAWINPUTHEADER));
        if (got != static_cast<UINT>(-1) && got >= sizeof(RAWINPUTHEADER) && record.header.dwType == RIM_TYPEMOUSE) {
            rawMouseAccumX += record.data.mouse.lLastX;
            rawMouseAccumY += record.data.mouse.lLastY;
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30 is the key's state before the message: set on auto-repeat.
        if (!(lParam & (1 << 30)))
            ++unshownPresses[wParam & 0xFF];
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        wheelAccum = static_cast<short>(wheelAccum + static_cast<short>(HIWORD(wParam)) / 120);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

Window_w32::Window_w32(int width_, int height_, int, bool fullscreen_, int flags_)
{
    flags = flags_;
    vsync = (flags_ & WINDOW_FLAG_VSYNC) != 0;
    fullscreen = false;
    gamepadConnected = false;
    Log("Window::Window() :  Initializing Window Object!");

    instance = GetModuleHandleW(nullptr);
    if (!Resize(width_, height_, 32, fullscreen_, flags_)) {
        Log("Window::Window(): Error, internal 'Resize()' call failed!");
        return;
    }

    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
        Log("Window::Window(): Warning; High Performance Timers not supported, using Low Performance Timers!");
        highResolutionTimer = false;
    } else {
        highResolutionTimer = true;
        QueryPerformanceCounter(&clockStart);
    }

    DEVMODEW mode = {};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        const std::pair<int, int> size(static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight));
        bool known = false;
        for (const auto& m : displayModes)
            known = known || m == size;
        if (!known)
            displayModes.push_back(size);
    }

    clock.Start(GetTime());
    PollEvents();
    clock.Step(GetTime());

    _RegisterRawMouse();

    textEntry = TextEntry();
    Log("Window::Window() :  Window Object Initialized Successfully!");
}

Window_w32::~Window_w32()
{
    // The window itself goes with the process. Destroying it here would make Wine without a
    // window manager wait two seconds for an unmap confirmation that never comes.
    if (fullscreen)
        ShowCursor(TRUE);
    UnregisterClassW(WINDOW_CLASS_NAME, instance);
}

void Window_w32::_RegisterRawMouse()
{
    RAWINPUTDEVICE device = {};
    device.usUsagePage = 1;
    device.usUsage = 2;
    device.dwFlags = RIDEV_INPUTSINK;
    device.hwndTarget = windowHandle;
    RegisterRawInputDevices(&device, 1, sizeof device);
}

bool Window_w32::Resize(int width_, int height_, int bitsPerPixel_, bool fullscreen_, int)
{
    Log("braxWindow::Resize() :  Resizing/Reinitializing Window Object!");
    const bool replacing = windowHandle != nullptr;
    if (replacing) {
        replacedWindow = windowHandle;
        DestroyWindow(windowHandle);
        replacedWindow = nullptr;
        windowHandle = nullptr;
        UnregisterClassW(WINDOW_CLASS_NAME, instance);
    }

    windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    if (!RegisterClassExW(&windowClass))
        return false;

    RECT rect = {0, 0, width_, height_};
    DWORD exStyle, style;
    if (fullscreen_) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP;
        ShowCursor(FALSE);
        DEVMODEW mode = {};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = static_cast<DWORD>(width_);
        mode.dmPelsHeight = static_cast<DWORD>(height_);
        mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel_);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW;
        ShowCursor(FALSE);
        if (fullscreen)
            ChangeDisplaySettingsW(nullptr, 0);
    }
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);

    windowHandle = CreateWindowExW(exStyle, WINDOW_CLASS_NAME, L"braxWindow", style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                   0, 0, width_, height_, nullptr, nullptr, instance, nullptr);
    if (!windowHandle) {
        Log("Window::Resize(): Unable to Create Window!");
        return false;
    }

    if (!fullscreen_) {
        RECT client, outer;
        GetClientRect(windowHandle, &client);
        GetWindowRect(windowHandle, &outer);
        const int frameW = (outer.right - outer.left) - (client.right - client.left);
        const int frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
        MoveWindow(windowHandle, outer.left, outer.top, width_ + frameW, height_ + frameH, TRUE);
    }

    ShowWindow(windowHandle, SW_SHOW);
    UpdateWindow(windowHandle);
    SetForegroundWindow(windowHandle);
    SetFocus(windowHandle);

    bitsPerPixel = bitsPerPixel_;
    fullscreen = fullscreen_;
    width = width_;
    height = height_;
    pitch = width_;
    windowActive = fullscreen_ ? 1 : 0;
    for (float& axis : gamepadAxes)
        axis = 0.0f;
    vibrationLeft = vibrationRight = 0.0f;
    gamepadProbeTimer = -1.0;
    // Raw mouse input went to the window that was replaced.
    if (replacing)
        _RegisterRawMouse();
    return true;
}

int Window_w32::GetTime()
{
    if (!highResolutionTimer)
        return static_cast<int>(GetTickCount());
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Measured from the window's start, so the milliseconds fit an int for weeks and the frame
    // clock's modular differences stay right beyond that.
    return static_cast<int>(CounterToMilliseconds(now.QuadPart - clockStart.QuadPart, frequency.QuadPart));
}

void Window_w32::SetTitle(const std::string& title)
{
    if (windowHandle)
        SetWindowTextW(windowHandle, ToWideString(title).c_str());
}

bool Window_w32::QuitRequested()
{
    return quitFlag != 0;
}

void Window_w32::_PumpMessages()
{
    // Asked first because under Wine a PeekMessage that finds nothing gives up the processor,
    // which on a busy machine can cost the frame tens of milliseconds.
    while (HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

static bool KeyDown(int virtualKey)
{
    return GetAsyncKeyState(virtualKey) != 0;
}

// The key table entry of a key read from one or two virtual keys: 0 up, 1 down, KEY_PRESSED_AGAIN
// for a press the last poll's entry does not tell. At a low frame rate a quick second press falls
// between two polls: read as down it would seem held, and a second press in one frame would be one.
// Such a press shows in the next frame, or in the one after when the frame had a press already.
static unsigned char ReadKey(unsigned char previous, int vk, int otherVk = 0)
{
    const bool down = KeyDown(vk) || (otherVk && KeyDown(otherVk));
    // The count a press is taken from; it goes below 0 while the message of a press the table
    // shows is still to come.
    int& presses = (unshownPresses[vk] <= 0 && otherVk && unshownPresses[otherVk] > 0) ? unshownPresses[otherVk]
                                                                                       : unshownPresses[vk];
    if (down && !previous) {
        --presses;
        return 1;
    }
    if (presses > 0) {
        --presses;
        return previous ? KEY_PRESSED_AGAIN : 1;
    }
    if (!down) {
        unshownPresses[vk] = 0;
        if (otherVk)
            unshownPresses[otherVk] = 0;
        return 0;
    }
    return 1;
}

void Window_w32::_PollKeys()
{
    static const struct { unsigned char code; unsigned char vk; unsigned char otherVk; } table[] = {
        {KEY_BACKSPACE, VK_BACK}, {KEY_TAB, VK_TAB}, {KEY_ENTER, VK_RETURN}, {KEY_ESCAPE, VK_ESCAPE},
        {KEY_SPACE, VK_SPACE}, {KEY_DELETE, VK_DELETE}, {KEY_SHIFT, VK_SHIFT}, {KEY_CTRL, VK_CONTROL},
        {KEY_MULTIPLY, VK_MULTIPLY}, {KEY_PLUS, VK_OEM_PLUS}, {KEY_COMMA, VK_OEM_COMMA},
        {KEY_MINUS, VK_OEM_MINUS}, {KEY_PERIOD, VK_OEM_PERIOD, VK_DECIMAL}, {KEY_DIVIDE, VK_DIVIDE},
        {KEY_GRAVE, VK_OEM_3}, {KEY_APOSTROPHE, VK_OEM_7}, {KEY_SEMICOLON, VK_OEM_1},
        {KEY_LEFTBRACKET, VK_OEM_4}, {KEY_BACKSLASH, VK_OEM_5}, {KEY_RIGHTBRACKET, VK_OEM_6},
        {KEY_LEFT, VK_LEFT}, {KEY_UP, VK_UP}, {KEY_RIGHT, VK_RIGHT}, {KEY_DOWN, VK_DOWN},
    };
    unsigned char previous[256];
    for (int code = 0; code < 256; ++code) {
        previous[code] = keys[code];
        keys[code] = 0;
    }
    for (const auto& entry : table)
        keys[entry.code] = ReadKey(previous[entry.code], entry.vk, entry.otherVk);
    for (int i = 0; i < 10; ++i)
        keys[KEY_0 + i] = ReadKey(previous[KEY_0 + i], '0' + i);
    for (int i = 0; i < 26; ++i)
        keys[KEY_A + i] = ReadKey(previous[KEY_A + i], 'A' + i);
    for (int i = 0; i < 12; ++i)
        keys[KEY_F1 + i] = ReadKey(previous[KEY_F1 + i], VK_F1 + i);
}

void Window_w32::_PollMouse()
{
    windowActive = windowActiveFlag;
    POINT cursor;
    if (windowActive) {
        const int hw = width / 2, hh = height / 2;
        // The cursor is parked at the centre of the client area: a point outside the window
        // would let a click activate another program.
        POINT centre = {hw, hh};
        ClientToScreen(windowHandle, &centre);
        // The call fails while another desktop has the input (a locked workstation): the
        // mouse then did not move.
        if (!GetCursorPos(&cursor))
            cursor = centre;
        if (cursor.x != centre.x || cursor.y != centre.y) {
            // Under Wine a cursor unchanged for a while is read from the X server, ahead of the
            // motion Wine has taken in; the cursor put back below would then not move (Wine thinks
            // it is there already) and that motion, taken in later, would count a second time.
            // Take in the waiting input first and read again.
            MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
            if (!GetCursorPos(&cursor))
                cursor = centre;
        }
        const int dx = cursor.x - centre.x, dy = cursor.y - centre.y;
        mouseX += dx;
        mouseY += dy;
        mouseDeltaX = dx;
        mouseDeltaY = dy;
        // Only when it moved: under Wine every SetCursorPos queues a mouse-move message, even
        // to where the cursor already is, for the next poll to dispatch.
        if (dx != 0 || dy != 0)
            SetCursorPos(centre.x, centre.y);
        if (mouseX < 0) mouseX = 0;
        if (mouseY < 0) mouseY = 0;
        if (mouseX > 2 * hw) mouseX = 2 * hw;
        if (mouseY > 2 * hh) mouseY = 2 * hh;
    } else {
        if (!GetCursorPos(&cursor) || !ScreenToClient(windowHandle, &cursor)) {
            cursor.x = mouseX;
            cursor.y = mouseY;
        }
        mouseDeltaX = cursor.x - mouseX;
        mouseDeltaY = cursor.y - mouseY;
        mouseX = cursor.x;
        mouseY = cursor.y;
    }
    rawMouseDeltaX = rawMouseAccumX;
    rawMouseDeltaY = rawMouseAccumY;
    mouseWheel = wheelAccum;
    rawMouseAccumX = rawMouseAccumY = 0;
    wheelAccum = 0;
}

void Window_w32::PollEvents()
{
    _PumpMessages();
    _PollKeys();
    _PollMouse();
    _PollMouseButtons();
    _PollGamepad();
    textEntry.Poll(keys);
}

void Window_w32::_PollMouseButtons()
{
    keys[KEY_MOUSE_LEFT] = KeyDown(VK_LBUTTON) ? 1 : 0;
    keys[KEY_MOUSE_MIDDLE] = KeyDown(VK_MBUTTON) ? 1 : 0;
    keys[KEY_MOUSE_RIGHT] = KeyDown(VK_RBUTTON) ? 1 : 0;
}

} // namespace braxGame
