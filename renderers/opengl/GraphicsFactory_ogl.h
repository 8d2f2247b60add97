#pragma once

namespace braxGame {

class Graphics;
class Window;

// The renderer table's factory for "opengl3.0" (Windows build only); null when the device could not
// be set up (it logs why).
Graphics* CreateGraphics_ogl(Window* window);

} // namespace braxGame
