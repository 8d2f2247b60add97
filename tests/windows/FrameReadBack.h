#pragma once
// What a device drew, read back before Present: each backend's frame through its own route (the
// software device's frame buffer, OpenGL's back buffer, Direct3D 11's swap-chain buffer copied
// through a staging texture). Include before anything that brings in windows.h (see
// Graphics_d3d11.h on DrawText).
#include "renderers/d3d11/Graphics_d3d11.h"

#include <string>
#include <vector>

struct Rgba {
    int r, g, b, a;
};

// True when every channel is within tolerance.
bool Near(Rgba actual, Rgba expected, int tolerance = 2);
// The same for red, green and blue only.
bool NearColour(Rgba actual, Rgba expected, int tolerance);
std::string ToString(Rgba c);

// width x height pixels, row 0 at the top of the window.
struct Frame {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The swap chain's buffer 0; empty when the device has none.
Frame ReadBackBuffer(braxGame::Graphics_d3d11& graphics);
// The frame of any of the three devices (the draws finished); empty for a device it does not know.
Frame ReadFrame(braxGame::Graphics& graphics);
