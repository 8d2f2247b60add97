#pragma once
// A real Direct3D 11 device on a small window, with read-back of what it drew. Every device of
// the process draws into the same window: the window class can be registered only once.
#include "tests/windows/FrameReadBack.h" // first: see Graphics_d3d11.h on DrawText

#include "engine/Window_w32.h"
#include "tests/support/ScratchDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class D3D11TestDevice {
public:
    static const int WIDTH = 128;
    static const int HEIGHT = 96;

    D3D11TestDevice();
    ~D3D11TestDevice();

    braxGame::Graphics_d3d11& Graphics() { return *graphics; }
    std::string Log() const { return scratch.Read("Log.txt"); }
    const ScratchDir& Scratch() const { return scratch; }

    // The currently bound render target's back buffer, copied through a staging texture; row 0 is
    // the top of the window.
    std::vector<Rgba> ReadBackBuffer();
    Rgba Pixel(int x, int yFromTop);

    // A texture filled through Lock and Unlock with 0xAARRGGBB words.
    braxGame::Texture* MakeTexture(int width, int height, const std::vector<uint32_t>& texels);

private:
    ScratchDir scratch;
    std::unique_ptr<braxGame::Graphics_d3d11> graphics;
    std::vector<Rgba> lastRead;
};
