// Chooses the window binding of this build.
#ifdef _WIN32
#include "engine/Window_w32.h"
#else
#include "engine/Window_null.h"
#endif

namespace braxGame {

Window* Window::Create(int width, int height, bool fullscreen, int flags)
{
#ifdef _WIN32
    Window_w32* window = new Window_w32(width, height, 32, fullscreen, flags);
    if (window->GetHandle())
        return window;
    delete window;
    return nullptr;
#else
    return new Window_null(width, height, fullscreen, flags);
#endif
}

} // namespace braxGame
