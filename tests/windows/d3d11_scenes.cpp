// Draws one picture through the renderer row named on the command line, so that the end-to-end
// test can compare the Direct3D 11 device's screen with the software device's: a grey
// background, a blue square in front of a red one (depth test), a textured square, a 2D picture
// the right way up, a picture whose transparent half is not drawn, and yellow text.
//
//   d3d11_scenes.exe RENDERER     presents the picture every frame until the window closes and
//                                 prints "ready" after the first frame (RENDERER: a row name)
//
// Only what both devices draw alike is used: every draw has a texture on unit 0 (the Direct3D 11
// programs always sample it), texels are fully opaque or fully transparent (the two devices'
// alpha thresholds differ between), colours come from textures with white vertex colours (the
// software device's perspective spans write the texel as it is), and squares are drawn from both
// sides.
#include "engine/Window.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "renderers/RendererTable.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;

Texture* MakeTexture(Graphics& g, int w, int h, const std::vector<uint32_t>& texels)
{
    Texture* t = g.CreateTexture(TEXTURE_2D, w, h, nullptr, false);
    if (void* block = t->Lock()) {
        std::memcpy(block, texels.data(), texels.size() * 4);
        t->Unlock(false);
    }
    return t;
}

// A square of half size s around (cx, cy) at depth z, both windings, for a camera at the origin
// looking down +z; u runs with screen x, v with screen y (world +x shows on the left).
void AddSquare(std::vector<TextVertex>& out, float cx, float cy, float s, float z, braxVector colour)
{
    const float corners[6][2] = {{s, s}, {s, -s}, {-s, -s}, {-s, -s}, {-s, s}, {s, s}};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 6; ++i) {
            const float* c = corners[side == 0 ? i : 5 - i];
            out.push_back({cx + c[0], cy + c[1], z, c[0] > 0 ? 0.0f : 1.0f, c[1] > 0 ? 0.0f : 1.0f, colour.x, colour.y,
                           colour.z, colour.w});
        }
}

Buffer* MakeBuffer(Graphics& g, const std::vector<TextVertex>& vertices)
{
    Buffer* buffer = g.CreateBuffer(textVertexLayout, sizeof(TextVertex), static_cast<int>(vertices.size()), false);
    std::memcpy(buffer->Lock(), vertices.data(), vertices.size() * sizeof(TextVertex));
    buffer->Unlock();
    return buffer;
}

class Scene {
public:
    explicit Scene(Graphics& g_) : g(g_)
    {
        std::vector<TextVertex> nearSquare, farSquare, texturedSquare;
        const braxVector white(1, 1, 1, 1);
        AddSquare(nearSquare, 0, 0, 1, 5, white);          // blue, screen x 272-368, y 192-288
        AddSquare(farSquare, 0, 0, 3, 8, white);           // red, x 230-410, y 150-330
        AddSquare(texturedSquare, 4.5f, 0, 0.8f, 6, white); // checker, x 108-172, y 208-272
        nearBuffer.reset(MakeBuffer(g, nearSquare));
        farBuffer.reset(MakeBuffer(g, farSquare));
        texturedBuffer.reset(MakeBuffer(g, texturedSquare));
        blue.reset(MakeTexture(g, 1, 1, {0xFF0000FF}));
        red.reset(MakeTexture(g, 1, 1, {0xFFFF0000}));
        grey.reset(MakeTexture(g, 1, 1, {0xFF3F3F3F}));
        checker.reset(MakeTexture(g, 2, 2, {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF}));
        picture.reset(MakeTexture(g, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
        halfClear.reset(MakeTexture(g, 2, 1, {0x00FF00FF, 0xFF00FFFF}));
    }

    void Draw()
    {
        g.Clear(true, true);
        g.Set2D(WIDTH - 1, HEIGHT - 1);
        g.DrawRect(grey.get(), 0, 0, WIDTH, HEIGHT, 0, 1, 0, 1);

        g.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, true);
        g.SetModelMatrix(Matrix4());
        g.SetIndexBuffer(nullptr);
        g.SetTexture(TEXTURE_2D, 1, nullptr);
        g.SetTexture(TEXTURE_2D, 0, blue.get());
        g.SetBuffer(nearBuffer.get());
        g.Draw(POLYGON_TRIANGLES, 0, 4);
        g.SetTexture(TEXTURE_2D, 0, red.get());
        g.SetBuffer(farBuffer.get()); // behind the blue square: the depth test keeps blue
        g.Draw(POLYGON_TRIANGLES, 0, 4);
        g.SetTexture(TEXTURE_2D, 0, checker.get());
        g.SetBuffer(texturedBuffer.get());
        g.Draw(POLYGON_TRIANGLES, 0, 4);
        g.SetTexture(TEXTURE_2D, 0, nullptr);
        g.SetBuffer(nullptr);
        g.End3D();

        g.Set2D(WIDTH - 1, HEIGHT - 1);
        g.DrawRect(picture.get(), 20, 20, 200, 120, 0, 1, 0, 1);   // screen x 20-220, y 339-459
        g.DrawRect(halfClear.get(), 420, 20, 200, 60, 0, 1, 0, 1); // x 420-620, y 399-459: left half not drawn
        g.Set2D(WIDTH, HEIGHT);
        g.DrawText("ZINDREL", 400, 460, braxVector(1, 1, 0, 1), 0); // line from row 20
    }

private:
    Graphics& g;
    std::unique_ptr<Buffer> nearBuffer, farBuffer, texturedBuffer;
    std::unique_ptr<Texture> blue, red, grey, checker, picture, halfClear;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || FindRenderer(argv[1]) < 0) {
        std::printf("usage: d3d11_scenes RENDERER\n");
        return 2;
    }
    std::unique_ptr<Window> window(Window::Create(WIDTH, HEIGHT, false, 0));
    window->SetTitle("Zindrel");
    std::unique_ptr<Graphics> graphics(CreateRenderer(window.get(), static_cast<unsigned>(FindRenderer(argv[1]))));
    {
        Scene scene(*graphics);
        bool announced = false;
        while (window->Update(true)) {
            scene.Draw();
            graphics->Present();
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        }
    }
    graphics.reset();
    return 0;
}
