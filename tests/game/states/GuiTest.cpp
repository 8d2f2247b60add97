/*
 * Tests drive Gui one frame at a time through Update, passing a mouse button value, a cursor
 * position and five keyboard flags. They then read its public fields (selected, mouseActive, and
 * each widget's hovered, activated, value and stepAnimation) to check the result. Widget builds a
 * GuiWidget at a position, and Frame forwards a Keys set with the mouse parked at (5, 5) unless
 * told otherwise. Gui compares each frame's mouse with the previous frame's, so tests first send a
 * frame that fixes the cursor and only then move it or press. Draw output is checked against the
 * text log that RecordingGraphics keeps.
 */
#include "game/states/Gui.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

// Position and size are four-component vectors with z 0 and w 1. The default 100 by 20 size is
// what the hover and click tests aim inside, for example x 0 to 100 and y 50 to 70 for a widget at
// (0, 50).
GuiWidget Widget(int type, float x, float y, float w = 100, float h = 20)
{
    GuiWidget widget;
    widget.type = type;
    widget.position = braxVector(x, y, 0, 1);
    widget.size = braxVector(w, h, 0, 1);
    return widget;
}

// Keyboard-only frames: (next, previous, activate, left, right) with the mouse untouched.
struct Keys {
    bool next = false, previous = false, activate = false, left = false, right = false;
};

// The default cursor (5, 5) stays the same from call to call, so keyboard-only frames show no
// mouse movement and keep these tests in keyboard mode.
void Frame(Gui& gui, Keys keys, int buttons = 0, int x = 5, int y = 5)
{
    gui.Update(buttons, x, y, keys.next, keys.previous, keys.activate, keys.left, keys.right);
}

// An all-false Keys, for frames where only the mouse acts or nothing happens.
const Keys none;
Keys Next() { Keys k; k.next = true; return k; }
Keys Previous() { Keys k; k.previous = true; return k; }
Keys Activate() { Keys k; k.activate = true; return k; }
Keys Left() { Keys k; k.left = true; return k; }
Keys Right() { Keys k; k.right = true; return k; }

} // namespace

TEST(Gui, StartsInKeyboardModeOnTheFirstSelectableWidget)
{
    Gui gui;
    GuiWidget label = Widget(GUI_LABEL, 0, 100);
    label.enabled = false;
    gui.AddWidget(label);
    gui.AddWidget(Widget(GUI_BUTTON, 0, 50));
    // A button held from the screen before does not click, and the first position is no movement.
    Frame(gui, none, 71, 10, 60);
    // The cursor at (10, 60) lies inside widget 1's box, yet the button is not activated. Widget 1
    // is selected because the disabled widget 0 is skipped, not because of hover.
    EXPECT_EQ(gui.selected, 1);
    EXPECT_FALSE(gui.mouseActive);
    EXPECT_FALSE(gui.widgets[1]->activated);
}

TEST(Gui, KeyboardNavigationWrapsAndSkipsWidgetsOutOfPlay)
{
    Gui gui;
    for (int i = 0; i < 5; ++i)
        gui.AddWidget(Widget(GUI_BUTTON, 0, 30.0f * i));
    gui.widgets[1]->visible = false;
    gui.widgets[2]->enabled = false;
    gui.widgets[3]->group = 2;
    gui.group = 1;
    // Widget 1 is hidden, 2 is disabled and 3 belongs to group 2 while the Gui shows group 1, so
    // only widgets 0 and 4 can be reached. Next from 0 lands on 4, Next from 4 wraps to 0,
    // Previous from 0 wraps back to 4, and a frame without keys leaves the selection where it is.
    const struct { Keys keys; int selected; } steps[] = {
        {Next(), 4}, {Next(), 0}, {Previous(), 4}, {Previous(), 0}, {none, 0},
    };
    for (const auto& step : steps) {
        Frame(gui, step.keys);
        EXPECT_EQ(gui.selected, step.selected);
    }
    gui.group = 2; // group 2 and the widgets of every group stay in play
    // Starting from widget 0, Next now stops at 3 because group 2 is in play, while 1 and 2 are
    // still skipped.
    Frame(gui, Next());
    EXPECT_EQ(gui.selected, 3);
}

TEST(Gui, MouseHoverSelectsAndAClickActivatesForOneFrame)
{
    Gui gui;
    gui.AddWidget(Widget(GUI_BUTTON, 0, 0));
    gui.AddWidget(Widget(GUI_BUTTON, 0, 50));
    // This frame only records the cursor; the move to (20, 60) on the next frame counts as
    // movement.
    Frame(gui, none, 0, 10, 10);
    Frame(gui, none, 0, 20, 60); // movement: mouse mode, hovering widget 1
    EXPECT_TRUE(gui.mouseActive);
    EXPECT_EQ(gui.selected, 1);
    EXPECT_TRUE(gui.widgets[1]->hovered);
    // The button value changes from 0 to 71 with the cursor on widget 1, which is the press that
    // activates it.
    Frame(gui, none, 71, 20, 60);
    EXPECT_TRUE(gui.widgets[1]->activated);
    Frame(gui, none, 71, 20, 60); // still held: no repeat
    EXPECT_FALSE(gui.widgets[1]->activated);
    Frame(gui, Next(), 0, 20, 60); // a key goes back to keyboard mode
    EXPECT_FALSE(gui.mouseActive);
    // Next from widget 1 wraps past the last of the two buttons, so keyboard mode resumes on
    // widget 0.
    EXPECT_EQ(gui.selected, 0);
}

TEST(Gui, CheckBoxesOptionListsAndSlidersStep)
{
    Gui gui;
    gui.AddWidget(Widget(GUI_CHECKBOX, 0, 0));
    GuiWidget list = Widget(GUI_OPTIONLIST, 0, 30);
    list.options = {"a", "b", "c"};
    gui.AddWidget(list);
    GuiWidget slider = Widget(GUI_SLIDER, 0, 60, 200, 20);
    slider.value = 0.3f;
    gui.AddWidget(slider);

    // The selection starts on the checkbox, widget 0, so Activate ticks it.
    Frame(gui, Activate());
    EXPECT_TRUE(gui.widgets[0]->isChecked);
    Frame(gui, Next());
    // seen records the option before each of four Activate presses: 0, 1, 2, then 0 again once the
    // third press wraps past the last of the three options.
    int seen[4];
    for (int& option : seen) {
        option = gui.widgets[1]->selectedOption;
        Frame(gui, Activate());
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);
    EXPECT_EQ(seen[3], 0);

    Frame(gui, Next());
    // Two Right presses take the slider from 0.3 to 0.5, one 0.1 step each; the click checks below
    // build on that.
    Frame(gui, Right());
    Frame(gui, Right());
    // Slider from x 100 to 196, knob at 108 + 80 x 0.5 = 148: a click at 180 is right of it.
    Frame(gui, none, 0, 180, 71);
    // The cursor rests at (180, 71) for one frame without buttons, so this frame is a fresh press;
    // y 71 lies in the slider's 60 to 80 band.
    Frame(gui, none, 71, 180, 71);
    EXPECT_NEAR(gui.widgets[2]->value, 0.6f, 1e-5f);
    EXPECT_EQ(gui.widgets[2]->stepAnimation, 0.5f);
    // A click on the track left of the knob steps down.
    Frame(gui, none, 0, 120, 71);
    Frame(gui, none, 71, 120, 71);
    EXPECT_NEAR(gui.widgets[2]->value, 0.5f, 1e-5f);

    gui.widgets[2]->value = 0.0f;
    Frame(gui, Left());
    EXPECT_EQ(gui.widgets[2]->value, 0.0f);
    // At 0 the value cannot go lower, but the step still starts the animation, with its sign
    // following the direction.
    EXPECT_EQ(gui.widgets[2]->stepAnimation, -0.5f);
    // UpdateAnimations moves stepAnimation toward zero by the elapsed time: -0.5 plus 0.1 gives
    // -0.4. From 0.05, a 0.1 step would pass zero, so it stops at exactly 0.
    gui.UpdateAnimations(0.1f);
    EXPECT_NEAR(gui.widgets[2]->stepAnimation, -0.4f, 1e-6f);
    gui.widgets[2]->stepAnimation = 0.05f;
    gui.UpdateAnimations(0.1f);
    EXPECT_EQ(gui.widgets[2]->stepAnimation, 0.0f);
}

TEST(Gui, NothingSelectableNeverHangs)
{
    // With no widgets at all, Next and Activate must return rather than search for a selectable
    // widget forever.
    Gui empty;
    Frame(empty, Next());
    Frame(empty, Activate());
    EXPECT_EQ(empty.selected, 0);

    Gui labels;
    GuiWidget label = Widget(GUI_LABEL, 0, 0);
    label.enabled = false;
    labels.AddWidget(label);
    GuiWidget list = Widget(GUI_OPTIONLIST, 0, 30);
    labels.AddWidget(list); // no options
    // The disabled label is never selectable, and the list is out of play while its group 3
    // differs from the Gui's group 2, so Previous finds nothing. Once group 3 is shown, Activate
    // hits a list with no options, and selectedOption must stay 0.
    labels.widgets[1]->group = 3;
    labels.group = 2;
    Frame(labels, Previous());
    Frame(labels, Activate());
    labels.group = 3;
    Frame(labels, Activate());
    EXPECT_EQ(labels.widgets[1]->selectedOption, 0);
    RecordingGraphics graphics;
    // Drawing must also finish with nothing selectable and an empty option list.
    labels.Draw(&graphics);
}

TEST(Gui, DrawsFramesCaptionsAndTheCursor)
{
    RecordingGraphics graphics;
    Gui gui;
    // The recorded calls name textures T1 and T2 in creation order: the button texture, then the
    // cursor.
    gui.buttonTexture = graphics.CreateTexture(0, 64, 64, nullptr, false);
    gui.cursorTexture = graphics.CreateTexture(0, 16, 16, nullptr, false);
    GuiWidget button = Widget(GUI_BUTTON, 10, 20, 150, 23);
    button.caption = "GO";
    gui.AddWidget(button);
    GuiWidget label = Widget(GUI_LABEL, 10, 60, 150, 23);
    label.caption = "Hello";
    label.enabled = false;
    gui.AddWidget(label);
    // The move from (300, 300) to (310, 300) switches to mouse mode without hovering any widget,
    // so the button stays selected.
    Frame(gui, none, 0, 300, 300);
    Frame(gui, none, 0, 310, 300); // mouse mode: cursor drawn; button still selected
    graphics.ClearCalls();
    gui.Draw(&graphics);
    // The 150 by 23 button is drawn as nine pieces from the texture's region u 0.5 to 1, v 0 to
    // 0.5. Each corner is 4 pixels square, the middle column is 142 wide (150 less two corners)
    // and the middle row 15 high (23 less two corners). Captions sit 20 below the widget's top,
    // with >> marking the selected one. The cursor is drawn 16 above the pointer, at y 284.
    const std::vector<std::string> expected = {
        "DrawRect(T1, 10, 20, 4, 4, 0.5, 0.625, 0.125, 0)",
        "DrawRect(T1, 14, 20, 142, 4, 0.625, 0.875, 0.125, 0)",
        "DrawRect(T1, 156, 20, 4, 4, 0.875, 1, 0.125, 0)",
        "DrawRect(T1, 10, 24, 4, 15, 0.5, 0.625, 0.375, 0.125)",
        "DrawRect(T1, 14, 24, 142, 15, 0.625, 0.875, 0.375, 0.125)",
        "DrawRect(T1, 156, 24, 4, 15, 0.875, 1, 0.375, 0.125)",
        "DrawRect(T1, 10, 39, 4, 4, 0.5, 0.625, 0.5, 0.375)",
        "DrawRect(T1, 14, 39, 142, 4, 0.625, 0.875, 0.5, 0.375)",
        "DrawRect(T1, 156, 39, 4, 4, 0.875, 1, 0.5, 0.375)",
        "DrawText(\">>GO\", 10, 40, (1, 1, 1, 1), 0)",
        "DrawText(\"Hello\", 10, 80, (1, 1, 1, 1), 0)",
        "DrawRect(T2, 310, 284, 16, 16, 0, 1, 0, 1)",
    };
    EXPECT_EQ(graphics.Calls(), expected);
}
