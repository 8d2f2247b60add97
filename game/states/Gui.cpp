/*
 * Holds a menu as a list of heap-allocated widgets that the Gui owns, together with their pictures
 * and four shared textures. Each frame the owner calls Update, which repairs the keyboard
 * selection, applies next and previous steps, tracks the mouse and sets each widget's activated
 * flag. The same call then applies checkbox toggles, slider steps and option cycling, and the
 * owner reads the flags afterwards. UpdateAnimations decays the slider arrow highlight, and Draw
 * renders frames, sliders, checkboxes, text and the cursor. A widget takes part only when it is
 * visible and its group matches the Gui's group.
 */
#include "game/states/Gui.h"
#include "engine/KeyCodes.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>

namespace braxGame {

Gui::Gui() {}

Gui::~Gui()
{
    for (GuiWidget* widget : widgets) {
        delete widget->picture;
        delete widget;
    }
    delete cursorTexture;
    delete buttonTexture;
    delete checkboxTexture;
    delete sliderTexture;
}

// Stores a heap copy of the widget with visible set and the activated and hovered flags cleared,
// and returns its index. The first widget added gets index 0.
int Gui::AddWidget(GuiWidget widget)
{
    widget.visible = true;
    widget.activated = false;
    widget.hovered = false;
    widgets.push_back(new GuiWidget(widget));
    return static_cast<int>(widgets.size()) - 1;
}

GuiWidget* Gui::GetWidget(int index)
{
    return index >= 0 && index < static_cast<int>(widgets.size()) ? widgets[index] : nullptr;
}

// A group of -1 on either side matches everything. With the Gui's group at 1, a widget in group 2
// is skipped, while a widget in group -1 takes part.
bool Gui::_InPlay(const GuiWidget& widget) const
{
    return widget.visible && (group == -1 || widget.group == -1 || widget.group == group);
}

bool Gui::_Selectable(int index) const
{
    const GuiWidget& widget = *widgets[index];
    return _InPlay(widget) && widget.enabled;
}

int Gui::_FindSelectable(int start, int step) const
{
    const int count = static_cast<int>(widgets.size());
    for (int n = 0; n < count; ++n) {
        // The double modulo wraps negative starts as well. With count 5 and start -1, the first
        // index checked is 4. Each index is checked once.
        const int index = ((start + step * n) % count + count) % count;
        if (_Selectable(index))
            return index;
    }
    return -1;
}

void Gui::_StepSlider(GuiWidget& widget, float direction)
{
    if (direction < 0) {
        widget.value = std::max(widget.value - 0.1f, 0.0f);
        widget.stepAnimation = -0.5f;
    } else {
        widget.value = std::min(widget.value + 0.1f, 1.0f);
        widget.stepAnimation = 0.5f;
    }
}

bool Gui::Update(int mouseButtons, int mouseX, int mouseY, bool next, bool previous, bool activate, bool left,
                 bool right)
{
    const int count = static_cast<int>(widgets.size());

    // Selection repair and keyboard steps; with nothing selectable the selection stays put.
    if (count > 0) {
        // Wraps selected into range, then moves it forward to the first selectable widget. The
        // previous step starts at selected + count - 1, which is selected - 1 wrapped; with count
        // 4 and selected 0 it starts at 3 going backward. Once one selectable widget is found, the
        // steps cannot return -1.
        const int repaired = _FindSelectable(((selected % count) + count) % count, 1);
        if (repaired >= 0) {
            selected = repaired;
            if (next)
                selected = _FindSelectable(selected + 1, 1);
            else if (previous)
                selected = _FindSelectable(selected + count - 1, -1);
        }
    }

    // The field ORs the buttons' key codes, and 72 and 73 share bits with 71: any button held counts.
    const bool held = (mouseButtons & KEY_MOUSE_LEFT) != 0;
    // A click is the press edge. Because mouseWasDown starts true, a button already held when the
    // Gui is created does not click until it is released and pressed again.
    const bool click = held && !mouseWasDown;
    braxVector previousPosition = mousePosition;
    // While the stored position is (0,0), as it is before the first call, the new position is used
    // as the previous one, so that call does not count as movement.
    if (previousPosition.x == 0 && previousPosition.y == 0) {
        previousPosition.x = static_cast<float>(mouseX);
        previousPosition.y = static_cast<float>(mouseY);
    }
    mousePosition.x = static_cast<float>(mouseX);
    mousePosition.y = static_cast<float>(mouseY);

    // A keyboard or gamepad step hides the cursor and stops hovering. Mouse movement or a click
    // gives control back to the mouse.
    if (next || previous || activate)
        mouseActive = false;
    else if (mousePosition.x != previousPosition.x || mousePosition.y != previousPosition.y || click)
        mouseActive = true;

    for (int i = 0; i < count; ++i) {
        GuiWidget& widget = *widgets[i];
        if (!_InPlay(widget))
            continue;
        if (widget.enabled) {
            // For enabled widgets the flag is recomputed on every call, so it holds for one update
            // only.
            widget.activated = (i == selected && activate);
            const float x = widget.position.x, y = widget.position.y;
            // The test is strict, so the edges count as outside. With x = 110 and width 100,
            // mouseX 110 and 210 both miss.
            const bool inside = x < mouseX && mouseX < x + widget.size.x && y < mouseY && mouseY < y + widget.size.y;
            if (mouseActive && inside) {
                if (click)
                    widget.activated = true;
                else
                    widget.hovered = true;
                // The pointer moves the selection, so keyboard steps continue from the widget
                // under the mouse.
                selected = i;
            } else {
                widget.hovered = false;
            }
        }
        if (widget.type == GUI_CHECKBOX && widget.activated)
            widget.isChecked = !widget.isChecked;
        if (widget.type == GUI_SLIDER && widget.activated) {
            // The track sits at the widget's right edge, inset by border and centred vertically,
            // and the knob moves with the value. Example: with x = 60, width 200 and the default
            // sizes, sx = 160 and knob = 168 + 80 * value, which is 208 at 0.5. A click at x 180
            // steps the value down.
            const float sx = widget.position.x + widget.size.x - sliderWidth - border;
            const float sy = widget.position.y + (widget.size.y - sliderHeight) * 0.5f;
            const float knob = sx + sliderArrowWidth + (sliderWidth - 2 * sliderArrowWidth) * widget.value;
            if (sy < mouseY && mouseY < sy + sliderHeight) {
                if (sx < mouseX && mouseX < knob)
                    _StepSlider(widget, -1);
                else if (knob < mouseX && mouseX < sx + sliderWidth)
                    _StepSlider(widget, +1);
            }
        }
        if (widget.type == GUI_SLIDER && i == selected) {
            if (left)
                _StepSlider(widget, -1);
            if (right)
                _StepSlider(widget, +1);
        }
        // Cycles the options with wraparound: with 3 options, index 2 becomes 0.
        if (widget.type == GUI_OPTIONLIST && widget.activated && !widget.options.empty())
            widget.selectedOption = (widget.selectedOption + 1) % static_cast<int>(widget.options.size());
    }

    mouseWasDown = held;
    return true;
}

// Moves each stepAnimation toward zero by dt and snaps it to zero once it is within dt. For
// example, 0.5 at dt 0.1 becomes 0.4, then 0.3.
void Gui::UpdateAnimations(float dt)
{
    for (GuiWidget* widget : widgets) {
        if (!_InPlay(*widget))
            continue;
        if (widget->stepAnimation < -dt)
            widget->stepAnimation += dt;
        else if (widget->stepAnimation > dt)
            widget->stepAnimation -= dt;
        else
            widget->stepAnimation = 0.0f;
    }
}

// Draws a nine-piece frame with fixed border-sized corners and stretched middles. Highlighted
// widgets use the right half of the texture. Buttons use v from 0, while other framed widgets and
// panels use v from 0.5. With width 100 and border 4, the columns start at x, x+4 and x+96 and are
// 4, 92 and 4 wide. Row 0 is the lowest row, and its v limits are passed high first.
void Gui::_DrawFrame(Graphics* graphics, const GuiWidget& widget, bool highlighted)
{
    const float u0 = highlighted ? 0.5f : 0.0f;
    const float v0 = widget.type == GUI_BUTTON ? 0.0f : 0.5f;
    const float b = static_cast<float>(border);
    const float x = widget.position.x, y = widget.position.y, w = widget.size.x, h = widget.size.y;
    // Columns and rows of the nine pieces: position, size and texture range.
    const float xs[3] = {x, x + b, x + w - b}, ws[3] = {b, w - 2 * b, b};
    const float ys[3] = {y, y + b, y + h - b}, hs[3] = {b, h - 2 * b, b};
    const float us[4] = {u0, u0 + 0.125f, u0 + 0.375f, u0 + 0.5f};
    const float vs[4] = {v0, v0 + 0.125f, v0 + 0.375f, v0 + 0.5f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            graphics->DrawRect(buttonTexture, xs[column], ys[row], ws[column], hs[row], us[column], us[column + 1],
                               vs[row + 1], vs[row]);
}

// Uses the same track position as Update. Each arrow switches to its other half of the texture
// while stepAnimation is beyond ±0.1. The fill over the middle scales with value: with the
// defaults, 0.5 gives a width of 40.
void Gui::_DrawSlider(Graphics* graphics, const GuiWidget& widget)
{
    const float sx = widget.position.x + widget.size.x - sliderWidth - border;
    const float sy = widget.position.y + (widget.size.y - sliderHeight) * 0.5f;
    const float a = static_cast<float>(sliderArrowWidth), s = static_cast<float>(sliderWidth);
    const float t = static_cast<float>(sliderHeight);
    const float vl = widget.stepAnimation < -0.1f ? 0.5f : 0.0f;
    const float vr = widget.stepAnimation > 0.1f ? 0.5f : 0.0f;
    graphics->DrawRect(sliderTexture, sx, sy, a, t, 0.0f, 0.25f, vl, vl + 0.5f);
    graphics->DrawRect(sliderTexture, sx + a, sy, s - 2 * a, t, 0.25f, 0.753125f, 0.0f, 0.5f);
    graphics->DrawRect(sliderTexture, sx + s - a, sy, a, t, 0.753125f, 1.0f, vr, vr + 0.5f);
    graphics->DrawRect(sliderTexture, sx + a, sy, (s - 2 * a) * widget.value, t, 0.25f,
                       0.25f + 0.503125f * widget.value, 0.5f, 1.0f);
}

void Gui::Draw(Graphics* graphics)
{
    const braxVector white(1, 1, 1, 1);
    const int count = static_cast<int>(widgets.size());
    for (int i = 0; i < count; ++i) {
        const GuiWidget& widget = *widgets[i];
        if (!_InPlay(widget))
            continue;
        const float x = widget.position.x, y = widget.position.y, w = widget.size.x, h = widget.size.y;
        // A widget is highlighted when it is hovered or selected.
        const bool highlighted = widget.hovered || i == selected;

        if (widget.type == GUI_PICTURE && widget.picture)
            graphics->DrawRect(widget.picture, x, y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
        const bool framed = widget.type == GUI_BUTTON || widget.type == GUI_CHECKBOX || widget.type == GUI_SLIDER ||
                            widget.type == GUI_OPTIONLIST;
        // Frames are drawn only when buttonTexture is loaded, and only for enabled framed widgets
        // or for panels.
        if (buttonTexture && ((framed && widget.enabled) || widget.type == GUI_PANEL))
            _DrawFrame(graphics, widget, highlighted);
        if (widget.type == GUI_SLIDER && sliderTexture && widget.enabled)
            _DrawSlider(graphics, widget);
        if (widget.type == GUI_CHECKBOX && checkboxTexture && widget.enabled) {
            const float c = widget.isChecked ? 0.5f : 0.0f;
            graphics->DrawRect(checkboxTexture, x + w - 16 - border, y + (h - 16) * 0.5f, 16, 16, c, c + 0.5f, 0.0f,
                               1.0f);
        }
        if (widget.type == GUI_OPTIONLIST && !widget.options.empty()) {
            // Clamps selectedOption into range before indexing.
            const int option = std::min(std::max(widget.selectedOption, 0), static_cast<int>(widget.options.size()) - 1);
            graphics->DrawText(widget.options[option], x + w - border, y + h - textInset, white, 2);
        }
        if (!widget.caption.empty()) {
            // Labels show their caption as it is. Other widgets get a ">>" prefix when highlighted
            // and two spaces otherwise, so their captions stay aligned.
            const std::string text =
                widget.type == GUI_LABEL ? widget.caption : (highlighted ? ">>" : "  ") + widget.caption;
            graphics->DrawText(text, x, y + h - textInset, white, 0);
        }
    }
    // The cursor is drawn only while the mouse is in control. It is drawn below the pointer
    // because y grows upward, and its size comes from the texture's width.
    if (cursorTexture && mouseActive) {
        const float s = static_cast<float>(cursorTexture->GetWidth());
        graphics->DrawRect(cursorTexture, mousePosition.x, mousePosition.y - s, s, s, 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

} // namespace braxGame
