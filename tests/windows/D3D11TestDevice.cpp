/*
 * Wraps one Graphics_d3d11 around a window shared by every instance, and reads its pixels back
 * through FrameReadBack.
 */
#include "tests/windows/D3D11TestDevice.h"

#include "tests/windows/SceneTable.h"

using namespace braxGame;

namespace {

Window_w32* TheWindow()
{
    // Built on the first call and kept until the process ends, so each later device is handed the
    // same window.
    static Window_w32 window(D3D11TestDevice::WIDTH, D3D11TestDevice::HEIGHT, 32, false, 0);
    return &window;
}

} // namespace

D3D11TestDevice::D3D11TestDevice()
{
    graphics.reset(new Graphics_d3d11(TheWindow()));
}

D3D11TestDevice::~D3D11TestDevice()
{
    graphics.reset();
}

std::vector<Rgba> D3D11TestDevice::ReadBackBuffer()
{
    return ::ReadBackBuffer(*graphics).pixels;
}

Rgba D3D11TestDevice::Pixel(int x, int yFromTop)
{
    lastRead = ReadBackBuffer();
    // A failed read returns no pixels, so channels of -1 mark the miss instead of indexing past
    // the end.
    if (lastRead.size() != static_cast<size_t>(WIDTH * HEIGHT))
        return {-1, -1, -1, -1};
    return lastRead[static_cast<size_t>(yFromTop * WIDTH + x)];
}

Texture* D3D11TestDevice::MakeTexture(int width, int height, const std::vector<uint32_t>& texels)
{
    return ::MakeTexture(*graphics, width, height, texels);
}
