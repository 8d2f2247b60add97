#pragma once
#include <cstdint>
#include <vector>

namespace braxGame {
class Graphics;
class Window;
} // namespace braxGame

// The two devices the benchmarks compare, made for the window as the game makes them.

// The software device with this many pipelines (1 to 8) and no presenter.
braxGame::Graphics* CreateSoftwareDevice(braxGame::Window* window, int pipelines);

// The OpenGL device on an OSMesa context of the window's size (llvmpipe, with LP_NUM_THREADS
// as the process was started with); null when the device could not be set up.
braxGame::Graphics* CreateOpenGLDevice(braxGame::Window* window);

// The last finished picture of a device the benchmarks made: width x height pixels 0xAARRGGBB,
// top row first. False for any other device.
bool ReadPicture(braxGame::Graphics* device, std::vector<uint32_t>& pixels);
