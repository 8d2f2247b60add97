/*
 * Works out the menu coordinate space from the window size and maps window mouse positions into
 * that space.
 */
#include "game/states/MenuSpace.h"
#include "engine/Window.h"

#include <algorithm>

namespace braxGame {

MenuSpace MenuSpace::ForWindow(Window* window, int rows)
{
    MenuSpace space;
    // Example with rows 480: an 800x600 window gives scale 1, width 799 and height 599, while a
    // 1920x1080 window gives scale 2, width 959 and height 539.
    space.scale = std::max(1, window->GetHeight() / rows);
    space.height = window->GetHeight() / space.scale - 1;
    space.width = window->GetWidth() / space.scale - 1;
    return space;
}

int MenuSpace::MouseX(Window* window, int mouseX) const
{
    const int w = std::max(1, window->GetWidth());
    // The long long product keeps mouseX * width from overflowing int, and a zero-width window is
    // counted as width 1.
    return static_cast<int>(static_cast<long long>(mouseX) * width / w);
}

int MenuSpace::MouseY(Window* window, int mouseY) const
{
    const int h = std::max(1, window->GetHeight());
    // Subtracting from height flips the axis, so mouseY 0 at the window top becomes height.
    return height - static_cast<int>(static_cast<long long>(mouseY) * height / h);
}

} // namespace braxGame
