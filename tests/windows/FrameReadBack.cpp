/*
 * Reads what a device has drawn into a Frame with row 0 at the top, and ReadFrame picks the route
 * by dynamic_cast. The software device's words are unpacked, OpenGL's back buffer is read and
 * flipped, and Direct3D 11's buffer is mapped through a staging copy. Every failure returns a 0 x
 * 0 Frame.
 */
#include "tests/windows/FrameReadBack.h"

#include "renderers/opengl/Graphics_ogl.h"
#include "renderers/software/Graphics_pgl.h"

#include <GL/gl.h>

#include <cstdlib>

using namespace braxGame;

namespace {

Frame ReadSoftwareFrame(Graphics_pgl& graphics)
{
    Frame frame;
    frame.width = graphics.GetWidth();
    frame.height = graphics.GetHeight();
    const uint32_t* texels = graphics.GetFrameBuffer();
    // Each word is 0xAARRGGBB: 0x80FF4010 unpacks to r 255, g 64, b 16, a 128.
    for (int i = 0; i < frame.width * frame.height; ++i)
        frame.pixels.push_back({static_cast<int>((texels[i] >> 16) & 0xFF), static_cast<int>((texels[i] >> 8) & 0xFF),
                                static_cast<int>(texels[i] & 0xFF), static_cast<int>(texels[i] >> 24)});
    return frame;
}

// glReadPixels gives the bottom row first.
Frame ReadOpenGLFrame(Graphics_ogl& graphics)
{
    Frame frame;
    frame.width = graphics.GetWidth();
    frame.height = graphics.GetHeight();
    std::vector<unsigned char> bytes(static_cast<size_t>(frame.width * frame.height * 4));
    // Waits until every queued draw has finished so the read sees the whole frame.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // Walking y down from height - 1 puts the window's top row first: in a 96-row frame, byte row
    // 95 becomes pixel row 0.
    for (int y = frame.height - 1; y >= 0; --y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = &bytes[static_cast<size_t>((y * frame.width + x) * 4)];
            frame.pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    return frame;
}

} // namespace

Frame ReadBackBuffer(Graphics_d3d11& graphics)
{
    Frame frame;
    ID3D11Device* device = graphics.GetDevice();
    ID3D11DeviceContext* context = graphics.GetContext();
    ComRef<ID3D11Texture2D> backBuffer;
    // No device or no swap-chain buffer gives the empty frame.
    if (!device || FAILED(graphics.GetSwapChain()->GetBuffer(0, __uuidof(ID3D11Texture2D),
                                                            reinterpret_cast<void**>(backBuffer.Out()))))
        return frame;
    D3D11_TEXTURE2D_DESC description = {};
    backBuffer->GetDesc(&description);
    // Keeps the back buffer's size and format so CopyResource accepts it, but as staging with CPU
    // read access and no bind or misc flags, which Map needs.
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    ComRef<ID3D11Texture2D> staging;
    if (FAILED(device->CreateTexture2D(&description, nullptr, staging.Out())))
        return frame;
    context->CopyResource(staging.Get(), backBuffer.Get());
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return frame;
    // Width and height are set only after Map succeeds, so any earlier failure leaves a 0 x 0
    // frame.
    frame.width = static_cast<int>(description.Width);
    frame.height = static_cast<int>(description.Height);
    for (UINT y = 0; y < description.Height; ++y) {
        // Rows advance by RowPitch, which can exceed Width * 4; the four bytes of each pixel are
        // taken in memory order as r, g, b, a.
        const unsigned char* row = static_cast<const unsigned char*>(mapped.pData) + y * mapped.RowPitch;
        for (UINT x = 0; x < description.Width; ++x)
            frame.pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    context->Unmap(staging.Get(), 0);
    return frame;
}

Frame ReadFrame(Graphics& graphics)
{
    if (auto* software = dynamic_cast<Graphics_pgl*>(&graphics))
        return ReadSoftwareFrame(*software);
    if (auto* opengl = dynamic_cast<Graphics_ogl*>(&graphics))
        return ReadOpenGLFrame(*opengl);
    if (auto* direct3d = dynamic_cast<Graphics_d3d11*>(&graphics))
        return ReadBackBuffer(*direct3d);
    return Frame();
}

bool Near(Rgba actual, Rgba expected, int tolerance)
{
    // With the default tolerance 2, (10, 10, 10, 255) against (12, 9, 10, 250) passes the colour
    // test but fails on alpha.
    return NearColour(actual, expected, tolerance) && std::abs(actual.a - expected.a) <= tolerance;
}

bool NearColour(Rgba actual, Rgba expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string ToString(Rgba c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}
