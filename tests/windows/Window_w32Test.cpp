// The window procedure and the poll of Window_w32, driven with messages sent to a real window.
// It needs a display: tests/wine/test_window_messages.py runs it on the bench's X server. The
// quit flag never clears, so the close test runs in a process of its own (filter *Close*).
#include "engine/Window.h"
#include "engine/Window_w32.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace braxGame;

namespace {

class Window_w32Test : public ::testing::Test {
protected:
    // One window per process, as in the game: the window procedure's state is process-wide.
    static void SetUpTestSuite() { window.reset(Window::Create(640, 480, false, 4 | 1)); }
    static void TearDownTestSuite() { window.reset(); }

    static HWND Handle() { return static_cast<Window_w32*>(window.get())->GetHandle(); }

    static void Send(UINT message, WPARAM wParam) { SendMessageW(Handle(), message, wParam, 0); }

    static short WheelAfterPoll()
    {
        window->PollEvents();
        int dx, dy;
        short wheel;
        window->GetMouseDelta(&dx, &dy, &wheel);
        return wheel;
    }

    static std::unique_ptr<Window> window;
};

std::unique_ptr<Window> Window_w32Test::window;

TEST_F(Window_w32Test, CreatedWindowedWithExactClientAreaAndFlags)
{
    ASSERT_NE(Handle(), nullptr);
    RECT client;
    GetClientRect(Handle(), &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    EXPECT_TRUE(window->IsWindowed());
    EXPECT_TRUE(window->IsVSync());
    EXPECT_EQ(window->GetFlags(), 5);
    EXPECT_EQ(window->GetPitch(), 640);
    EXPECT_EQ(window->GetBitsPerPixel(), 32);
    EXPECT_FLOAT_EQ(window->GetAspectRatio(), 640.0f / 480.0f);
    EXPECT_FALSE(window->GetDisplayModes().empty());
}

TEST_F(Window_w32Test, WheelCountsWholeNotchesPerMessage)
{
    struct Case {
        short deltas[2];
        short steps;
    } cases[] = {{{120, 120}, 2}, {{60, 60}, 0}, {{240, 0}, 2}, {{-120, -60}, -1}, {{-240, 119}, -2}};
    WheelAfterPoll();
    for (const Case& c : cases) {
        for (short delta : c.deltas)
            Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)));
        EXPECT_EQ(WheelAfterPoll(), c.steps) << c.deltas[0] << ", " << c.deltas[1];
        EXPECT_EQ(WheelAfterPoll(), 0) << "the accumulator is emptied by the poll";
    }
}

TEST_F(Window_w32Test, OnePollDispatchesEveryWaitingMessage)
{
    WheelAfterPoll();
    for (int i = 0; i < 3; ++i)
        PostMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(WheelAfterPoll(), 3);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)), 0);
}

TEST_F(Window_w32Test, InactiveWindowFollowsTheCursorInClientCoordinates)
{
    // An activation with a non-zero high word (minimised) counts as inactive.
    Send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1));
    window->PollEvents();
    POINT origin = {0, 0};
    ClientToScreen(Handle(), &origin);
    SetCursorPos(origin.x + 100, origin.y + 50);
    window->PollEvents();
    int x, y;
    window->GetMousePosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    SetCursorPos(origin.x + 90, origin.y + 70);
    window->PollEvents();
    int dx, dy;
    short wheel;
    window->GetMouseDelta(&dx, &dy, &wheel);
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, 20);

}

TEST_F(Window_w32Test, ActiveWindowParksTheCursorAtTheCentreOfItsClientArea)
{
    // Away from the screen's corner, the centre of the screen size lies off the client centre.
    RECT outer;
    GetWindowRect(Handle(), &outer);
    SetWindowPos(Handle(), nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    POINT centre = {320, 240};
    ClientToScreen(Handle(), &centre);
    ASSERT_NE(centre.x, 320);

    Send(WM_ACTIVATE, WA_ACTIVE);
    window->PollEvents();
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
    SetCursorPos(centre.x + 5, centre.y - 3);
    window->PollEvents();
    int dx, dy;
    short wheel;
    window->GetMouseDelta(&dx, &dy, &wheel);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -3);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
    // A cursor that stayed at the centre is left alone: putting it back would queue a
    // mouse-move message for every frame under Wine.
    window->PollEvents();
    window->PollEvents();
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_MOUSEMOVE)), 0);
    SetWindowPos(Handle(), nullptr, outer.left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

TEST_F(Window_w32Test, GamepadValuesStayQuietWithoutAPad)
{
    window->SetVibration(1.5f, 0.5f);
    window->PollEvents();
    EXPECT_FALSE(window->IsGamepadConnected());
    float lx = 1, ly = 1, rx = 1, ry = 1;
    window->GetGamepadAxes(&lx, &ly, &rx, &ry);
    EXPECT_EQ(lx, 0.0f);
    EXPECT_EQ(ly, 0.0f);
    EXPECT_EQ(rx, 0.0f);
    EXPECT_EQ(ry, 0.0f);
    const unsigned char* keys = nullptr;
    window->GetKeys(&keys);
    for (int code = 80; code <= 95; ++code)
        EXPECT_EQ(keys[code], 0) << code;
}

TEST_F(Window_w32Test, ResizingTheWindowKeepsTheGameRunning)
{
    for (const auto& size : {std::make_pair(800, 600), std::make_pair(640, 480)}) {
        ASSERT_TRUE(window->Resize(size.first, size.second, 32, false, 0));
        EXPECT_TRUE(window->Update(true)) << "replacing the window is no request to quit";
        ASSERT_TRUE(IsWindow(Handle()));
        RECT client;
        GetClientRect(Handle(), &client);
        EXPECT_EQ(client.right - client.left, size.first);
        EXPECT_EQ(client.bottom - client.top, size.second);
        EXPECT_EQ(window->GetWidth(), size.first);
    }
}

TEST_F(Window_w32Test, CloseEndsTheLoopButKeepsTheWindow)
{
    EXPECT_TRUE(window->Update(true));
    Send(WM_CLOSE, 0);
    EXPECT_FALSE(window->Update(true));
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_FALSE(window->Update(false)) << "the quit flag stays set";
}

} // namespace
