/*
 * Tests `Input`, whose `Update` reads a 256-entry raw key table through the `rawKeys` pointer.
 * `Update` derives per-key held and pressed flags, then per-action flags through the pairs added
 * by `BindKey`. A key is pressed on the frame it goes from up to down, or when its entry says it
 * was pressed again. An action is held if any of its keys is held, and pressed if any of its keys
 * is pressed. The `Frames` helper owns the table and runs one `Update` per step. The last test
 * checks how `Window_null` reports wheel notches.
 */
#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/Window_null.h"

#include <gtest/gtest.h>

#include <vector>

using namespace braxGame;

namespace {

// Feeds the record one frame's key table.
struct Frames {
    // `input` keeps a pointer to this table, so the table must live as long as it.
    unsigned char raw[256] = {};
    Input input;
    Frames() { input.rawKeys = raw; }
    void Step(const std::vector<int>& down)
    {
        // Clearing every entry first means any key not listed for the frame is up.
        for (unsigned char& k : raw)
            k = 0;
        for (int code : down)
            raw[code] = 1;
        input.Update();
    }
};

} // namespace

TEST(Input, StartsCleared)
{
    Input input;
    EXPECT_EQ(input.rawKeys, nullptr);
    EXPECT_EQ(input.bindingCount, 0);
    EXPECT_EQ(input.mouseButtons, 0);
    EXPECT_EQ(input.mouseWheel, 0);
    EXPECT_EQ(input.vibrationLeft, 0.0f);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(input.keyHeld[i], 0);
        EXPECT_EQ(input.actionPressed[i], 0);
    }
    // With a null key table, `Update` treats every key as up.
    input.Update(); // no key table yet: nothing is down
    EXPECT_EQ(input.keyHeld[KEY_A], 0);
}

TEST(Input, HeldAndPressedOverFrames)
{
    Frames f;
    f.input.BindKey(KEY_W, ACTION_FORWARD);
    // A press shows only on the frame the key goes down (frames 0 and 4), while held lasts as long
    // as it stays down.
    const struct { std::vector<int> down; int held; int pressed; } frames[] = {
        {{KEY_W}, 1, 1}, {{KEY_W}, 1, 0}, {{KEY_W, KEY_A}, 1, 0}, {{}, 0, 0}, {{KEY_W}, 1, 1},
    };
    int n = 0;
    for (const auto& frame : frames) {
        f.Step(frame.down);
        EXPECT_EQ(f.input.keyHeld[KEY_W], frame.held) << "frame " << n;
        EXPECT_EQ(f.input.keyPressed[KEY_W], frame.pressed) << "frame " << n;
        EXPECT_EQ(f.input.actionHeld[ACTION_FORWARD], frame.held) << "frame " << n;
        EXPECT_EQ(f.input.actionPressed[ACTION_FORWARD], frame.pressed) << "frame " << n;
        ++n;
    }
    EXPECT_EQ(f.input.keyPressed[KEY_A], 0); // A went down in frame 2 and up in frame 3
}

TEST(Input, AKeyPressedAgainWhileSeenDownIsPressedAgain)
{
    Frames f;
    f.input.BindKey(KEY_W, ACTION_JUMP);
    // Table entries of W, frame by frame: a second press between two polls that both read the key
    // down is told by the window as KEY_PRESSED_AGAIN.
    const struct { unsigned char entry; int held; int pressed; } frames[] = {
        {1, 1, 1}, {KEY_PRESSED_AGAIN, 1, 1}, {1, 1, 0}, {KEY_PRESSED_AGAIN, 1, 1}, {KEY_PRESSED_AGAIN, 1, 1},
        {0, 0, 0}, {KEY_PRESSED_AGAIN, 1, 1},
    };
    int n = 0;
    for (const auto& frame : frames) {
        f.raw[KEY_W] = frame.entry;
        f.input.Update();
        EXPECT_EQ(f.input.keyHeld[KEY_W], frame.held) << "frame " << n;
        EXPECT_EQ(f.input.keyPressed[KEY_W], frame.pressed) << "frame " << n;
        EXPECT_EQ(f.input.actionHeld[ACTION_JUMP], frame.held) << "frame " << n;
        EXPECT_EQ(f.input.actionPressed[ACTION_JUMP], frame.pressed) << "frame " << n;
        ++n;
    }
}

TEST(Input, OneKeyDrivesSeveralActionsAndSeveralKeysOneAction)
{
    Frames f;
    f.input.BindKey(KEY_PAD_A, ACTION_JUMP);
    f.input.BindKey(KEY_PAD_A, ACTION_MENUSELECT);
    f.input.BindKey(KEY_ENTER, ACTION_MENUSELECT);
    f.Step({KEY_PAD_A});
    EXPECT_EQ(f.input.actionPressed[ACTION_JUMP], 1);
    EXPECT_EQ(f.input.actionPressed[ACTION_MENUSELECT], 1);
    EXPECT_EQ(f.input.actionHeld[ACTION_JUMP], 1);
    // Pad A still held and Enter newly down: select is pressed again through Enter only.
    f.Step({KEY_PAD_A, KEY_ENTER});
    EXPECT_EQ(f.input.actionPressed[ACTION_JUMP], 0);
    EXPECT_EQ(f.input.actionPressed[ACTION_MENUSELECT], 1);
    f.Step({KEY_ENTER});
    EXPECT_EQ(f.input.actionHeld[ACTION_JUMP], 0);
    EXPECT_EQ(f.input.actionHeld[ACTION_MENUSELECT], 1);
    EXPECT_EQ(f.input.actionPressed[ACTION_MENUSELECT], 0);
}

// Fire as the game binds it: the mouse button first, the pad's trigger second. Each holds the
// action alone, and either going down is a press.
TEST(Input, EveryBindingOfAnActionHoldsItAlone)
{
    Frames f;
    f.input.BindKey(KEY_MOUSE_LEFT, ACTION_FIRE);
    f.input.BindKey(KEY_PAD_RTRIGGER, ACTION_FIRE);
    // In frame 2 the trigger going down presses fire although the mouse button already held it. In
    // frame 3 the trigger alone keeps fire held without a press.
    const struct { std::vector<int> down; int held, pressed; } frames[] = {
        {{KEY_MOUSE_LEFT}, 1, 1},   {{KEY_MOUSE_LEFT}, 1, 0},   {{KEY_MOUSE_LEFT, KEY_PAD_RTRIGGER}, 1, 1},
        {{KEY_PAD_RTRIGGER}, 1, 0}, {{}, 0, 0},                 {{KEY_PAD_RTRIGGER}, 1, 1},
        {{KEY_PAD_RTRIGGER}, 1, 0}, {{KEY_MOUSE_LEFT}, 1, 1},   {{}, 0, 0},
    };
    int n = 0;
    for (const auto& frame : frames) {
        f.Step(frame.down);
        EXPECT_EQ(f.input.actionHeld[ACTION_FIRE], frame.held) << "frame " << n;
        EXPECT_EQ(f.input.actionPressed[ACTION_FIRE], frame.pressed) << "frame " << n;
        ++n;
    }
}

TEST(Input, ActionWithoutBindingKeepsItsValue)
{
    Frames f;
    f.input.BindKey(KEY_E, ACTION_USE);
    // `Update` leaves actions that have no binding untouched, but recomputes bound ones, so the
    // preset press of use is cleared.
    f.input.actionPressed[ACTION_PAUSE] = 1;
    f.input.actionHeld[ACTION_PAUSE] = 1;
    f.input.actionPressed[ACTION_USE] = 1;
    f.Step({});
    EXPECT_EQ(f.input.actionPressed[ACTION_PAUSE], 1);
    EXPECT_EQ(f.input.actionHeld[ACTION_PAUSE], 1);
    EXPECT_EQ(f.input.actionPressed[ACTION_USE], 0);
}

TEST(Input, BindingTableStopsAt256)
{
    Input input;
    // The binding table holds 256 entries, and binds beyond that are dropped. Keys 0 to 255 fill
    // it; the casts of 256 to 299 wrap to 0 to 43 and are ignored.
    for (int i = 0; i < 300; ++i)
        input.BindKey(static_cast<unsigned char>(i), ACTION_FIRE);
    EXPECT_EQ(input.bindingCount, 256);
    EXPECT_EQ(input.bindingKey[255], 255);
    unsigned char raw[256] = {};
    raw[255] = 1;
    input.rawKeys = raw;
    input.Update();
    // The last table entry still drives its action.
    EXPECT_EQ(input.actionHeld[ACTION_FIRE], 1);
}

TEST(Input, WheelStepsAreSigned16Bit)
{
    Window_null window(640, 480, false, 0);
    // Notches are kept as a signed 16-bit count: 32768 wraps to -32768 and 65535 to -1.
    const struct { int notches; short wheel; } cases[] = {
        {-2, -2}, {3, 3}, {0, 0}, {-32768, -32768}, {32768, -32768}, {65535, -1},
    };
    for (const auto& c : cases) {
        window.ScrollWheel(c.notches);
        window.PollEvents();
        int dx, dy;
        // Starting at 99 shows whether `GetMouseDelta` wrote the wheel at all.
        short wheel = 99;
        window.GetMouseDelta(&dx, &dy, &wheel);
        EXPECT_EQ(wheel, c.wheel) << c.notches;
    }
    // The wheel count is consumed by one poll, so a poll with no scroll gives 0.
    window.PollEvents(); // taken over by one poll only
    int dx, dy;
    short wheel = 99;
    window.GetMouseDelta(&dx, &dy, &wheel);
    EXPECT_EQ(wheel, 0);
}
