#pragma once
#include "engine/Math.h"

#include <string>
#include <vector>

namespace braxGame {

class Graphics;
class Texture;

enum GuiWidgetType {
    GUI_LABEL = 0,
    GUI_BUTTON = 1,
    GUI_CHECKBOX = 2,
    GUI_SLIDER = 3,
    GUI_PICTURE = 4,
    GUI_OPTIONLIST = 5,
    GUI_PANEL = 6,
};

// One menu widget. The owning task reads activated, isChecked, value and selectedOption after
// Gui::Update and acts on them.
struct GuiWidget {
    int type = GUI_LABEL;
    braxVector position = braxVector(0, 0, 0, 1); // lower-left corner
    braxVector size = braxVector(0, 0, 0, 1);
    bool visible = true;
    bool enabled = true;
    Texture* picture = nullptr; // owned by the Gui once added
    std::string caption;
    bool activated = false;
    bool hovered = false;
    bool isChecked = false;
    float value = 0.0f;
    float stepAnimation = 0.0f;
    int group = -1;
    std::vector<std::string> options;
    int selectedOption = 0;
};

// A menu: a flat list of widgets with keyboard, gamepad and mouse navigation, drawn in the owner's
// 2D menu space (origin lower left, y up).
class Gui {
public:
    Gui();
    ~Gui();

    int AddWidget(GuiWidget widget);
    // The widget at an index, null outside the list.
    GuiWidget* GetWidget(int index);
    bool Update(int mouseButtons, int mouseX, int mouseY, bool next, bool previous, bool activate, bool left,
                bool right);
    void UpdateAnimations(float dt);
    void Draw(Graphics* graphics);

    std::vector<GuiWidget*> widgets;
    int selected = 0;
    int group = -1;
    bool mouseWasDown = true;
    braxVector mousePosition = braxVector(0, 0, 0, 1);
    bool mouseActive = false;
    Texture* cursorTexture = nullptr;
    Texture* buttonTexture = nullptr;
    Texture* checkboxTexture = nullptr;
    Texture* sliderTexture = nullptr;
    int border = 4;
    int textInset = 3;
    int sliderWidth = 96;
    int sliderHeight = 16;
    int sliderArrowWidth = 8;

private:
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    bool _InPlay(const GuiWidget& widget) const;
    bool _Selectable(int index) const;
    // The next selectable index from start in direction step (+1 or -1); -1 when there is none.
    int _FindSelectable(int start, int step) const;
    void _StepSlider(GuiWidget& widget, float direction);
    void _DrawFrame(Graphics* graphics, const GuiWidget& widget, bool highlighted);
    void _DrawSlider(Graphics* graphics, const GuiWidget& widget);
};

} // namespace braxGame
