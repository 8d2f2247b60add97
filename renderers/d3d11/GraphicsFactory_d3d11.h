#pragma once

namespace braxGame {

class Graphics;
class Window;

// The Direct3D 11 device for the renderer table (Windows build only).
Graphics* CreateGraphics_d3d11(Window* window);

} // namespace braxGame
