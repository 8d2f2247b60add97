#pragma once

namespace braxGame {

class Graphics;
class Window;

// The Direct3D 11 device for the renderer table (Windows build only); null when it could not be
// set up (the reason is logged).
Graphics* CreateGraphics_d3d11(Window* window);

} // namespace braxGame
