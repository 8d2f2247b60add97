#pragma once

namespace braxGame {

class Graphics;
class Window;

// The renderer table's factory for "opengl3.0" (Windows build only). The device is returned even
// when its set-up failed; it then logs why and refuses its operations.
Graphics* CreateGraphics_ogl(Window* window);

} // namespace braxGame
