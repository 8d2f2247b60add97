#pragma once

namespace braxGame {

class Window;

// The 2D space menus draw in: the window scaled down by the whole number height / rows (at least
// 1, so a small window never divides by zero), origin lower left, y up.
struct MenuSpace {
    int scale;
    int width;  // right edge coordinate
    int height; // upper edge coordinate

    static MenuSpace ForWindow(Window* window, int rows);
    // A window mouse position (y down) in menu units (y up).
    int MouseX(Window* window, int mouseX) const;
    int MouseY(Window* window, int mouseY) const;
};

} // namespace braxGame
