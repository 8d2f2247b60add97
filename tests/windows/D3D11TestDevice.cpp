#include "tests/windows/D3D11TestDevice.h"

#include <cstdlib>
#include <cstring>

using namespace braxGame;

namespace {

Window_w32* TheWindow()
{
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
    std::vector<Rgba> pixels;
    ID3D11Device* device = graphics->GetDevice();
    ID3D11DeviceContext* context = graphics->GetContext();
    ComRef<ID3D11Texture2D> backBuffer;
    if (!device || FAILED(graphics->GetSwapChain()->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                                             reinterpret_cast<void**>(backBuffer.Out()))))
        return pixels;
    D3D11_TEXTURE2D_DESC description = {};
    backBuffer->GetDesc(&description);
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    ComRef<ID3D11Texture2D> staging;
    if (FAILED(device->CreateTexture2D(&description, nullptr, staging.Out())))
        return pixels;
    context->CopyResource(staging.Get(), backBuffer.Get());
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return pixels;
    for (UINT y = 0; y < description.Height; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(mapped.pData) + y * mapped.RowPitch;
        for (UINT x = 0; x < description.Width; ++x)
            pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    context->Unmap(staging.Get(), 0);
    return pixels;
}

Rgba D3D11TestDevice::Pixel(int x, int yFromTop)
{
    lastRead = ReadBackBuffer();
    if (lastRead.size() != static_cast<size_t>(WIDTH * HEIGHT))
        return {-1, -1, -1, -1};
    return lastRead[static_cast<size_t>(yFromTop * WIDTH + x)];
}

Texture* D3D11TestDevice::MakeTexture(int width, int height, const std::vector<uint32_t>& texels)
{
    Texture* texture = graphics->CreateTexture(TEXTURE_2D, width, height, nullptr, false);
    if (void* block = texture->Lock()) {
        memcpy(block, texels.data(), texels.size() * 4);
        texture->Unlock(false);
    }
    return texture;
}

bool Near(Rgba actual, Rgba expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

std::string ToString(Rgba c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}
