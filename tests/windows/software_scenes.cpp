// Draws a known picture through the software device (PseudoGL into the frame buffer, shown with
// Direct2D) in a 640 x 480 window and checks it: depth-tested and textured 3D, a textured 2D
// rectangle the right way up and text from the built-in font. Also checks the device's
// behaviour when Direct2D has no window to draw into, and a window that outgrows the frame.
//
//   software_scenes.exe               runs every check; one "PASS name" or "FAIL name: why" line
//                                     each, exit code = number of failures
//   software_scenes.exe --show        draws and presents the picture every frame until the
//                                     window closes; prints "ready" after the first frame
#include "engine/Window.h"
#include "engine/Window_null.h"
#include "engine/Window_w32.h"
#include "engine/graphics/Graphics.h"
#include "renderers/RendererTable.h"
#include "renderers/software/Graphics_pgl.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;

// Colours of the picture, 0xAARRGGBB.
const uint32_t GREY = 0xFF3F3F3Fu, BLUE = 0xFF0000FFu, RED = 0xFFFF0000u, GREEN = 0xFF00FF00u,
               WHITE = 0xFFFFFFFFu, YELLOW = 0xFFFFFF00u, CYAN = 0xFF00FFFFu, MAGENTA = 0xFFFF00FFu;

struct ColouredVertex {
    float x, y, z, r, g, b, a;
};
const VertexElement colouredLayout[] = {{0, POSITION, 3}, {3, COLOUR, 4}, {7, END, 0}};
struct TexturedVertex {
    float x, y, z, w, u, v;
};
const VertexElement texturedLayout[] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, END, 0}};

template <class V> Buffer* MakeBuffer(Graphics& g, const VertexElement* layout, const std::vector<V>& vertices)
{
    Buffer* buffer = g.CreateBuffer(layout, sizeof(V), static_cast<int>(vertices.size()), false);
    std::memcpy(buffer->Lock(), vertices.data(), vertices.size() * sizeof(V));
    buffer->Unlock();
    return buffer;
}

Texture* MakeTexture(Graphics& g, int w, int h, const std::vector<uint32_t>& texels)
{
    Texture* t = g.CreateTexture(0, w, h, nullptr, false);
    std::memcpy(t->Lock(), texels.data(), texels.size() * 4);
    t->Unlock(false);
    return t;
}

// A square of half size s around (cx, cy) at depth z, for a camera at the origin that looks
// down +z (world +x shows on the left): two triangles of the rasterizer's front winding.
void AddSquare(std::vector<ColouredVertex>& out, float cx, float cy, float s, float z, float r, float g, float b)
{
    const float corners[6][2] = {{-s, s}, {s, -s}, {-s, -s}, {-s, s}, {s, s}, {s, -s}};
    for (const auto& c : corners)
        out.push_back({cx + c[0], cy + c[1], z, r, g, b, 1});
}

// The picture and everything it needs.
class Scene {
public:
    explicit Scene(Graphics& g_) : g(g_)
    {
        std::vector<ColouredVertex> nearSquare, farSquare;
        AddSquare(nearSquare, 0, 0, 1, 5, 0, 0, 1);                 // blue, x 272-368, y 192-288
        AddSquare(farSquare, 0, 0, 40, 10, 0.25f, 0.25f, 0.25f);    // grey, everywhere
        nearBuffer.reset(MakeBuffer(g, colouredLayout, nearSquare));
        farBuffer.reset(MakeBuffer(g, colouredLayout, farSquare));

        // A textured square at world x = 2 (screen x 186-262, y 202-278), z = 5; u runs from its
        // left edge on screen (world +x) to its right edge, v from top to bottom.
        const float cx = 2, s = 0.8f, z = 5;
        const TexturedVertex lt{cx + s, s, z, 1, 0, 0}, rt{cx - s, s, z, 1, 1, 0}, lb{cx + s, -s, z, 1, 0, 1},
            rb{cx - s, -s, z, 1, 1, 1};
        texturedBuffer.reset(MakeBuffer(g, texturedLayout, std::vector<TexturedVertex>{lt, lb, rb, lt, rb, rt}));
        checker.reset(MakeTexture(g, 2, 2, {YELLOW, CYAN, MAGENTA, WHITE}));
        picture.reset(MakeTexture(g, 2, 2, {RED, GREEN, BLUE, WHITE}));
    }

    void Draw()
    {
        g.Clear(true, true);
        g.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, true);
        g.SetModelMatrix(Matrix4());
        g.SetIndexBuffer(nullptr);
        g.SetTexture(0, 0, nullptr);
        g.SetTexture(0, 1, nullptr);
        g.SetBuffer(nearBuffer.get());
        g.Draw(0, 0, 2);
        g.SetBuffer(farBuffer.get()); // behind the blue square: the depth test keeps blue
        g.Draw(0, 0, 2);
        g.SetTexture(0, 0, checker.get());
        g.SetBuffer(texturedBuffer.get());
        g.Draw(0, 0, 2);
        g.SetTexture(0, 0, nullptr);
        g.SetBuffer(nullptr);
        g.End3D();

        g.Set2D(WIDTH - 1, HEIGHT - 1);
        g.DrawRect(picture.get(), 20, 20, 200, 120, 0, 1, 0, 1); // screen x 20-220, y 339-459
        g.Set2D(WIDTH, HEIGHT);
        g.DrawText("ZINDREL", 400, 460, braxVector(1, 1, 0, 1), 0); // line from row 20
    }

private:
    Graphics& g;
    std::unique_ptr<Buffer> nearBuffer, farBuffer, texturedBuffer;
    std::unique_ptr<Texture> checker, picture;
};

// Pixels that the picture must have (screen x, y from the top left), with the tolerance of the
// span arithmetic, which may round a full channel down by one.
struct Expected {
    int x, y;
    uint32_t colour;
};
const Expected expectedPixels[] = {
    {320, 240, BLUE},   {280, 200, BLUE},   {360, 280, BLUE},   {5, 5, GREY},      {630, 470, GREY},
    {320, 180, GREY},   {320, 300, GREY},   {205, 222, YELLOW}, {243, 222, CYAN},  {205, 258, MAGENTA},
    {243, 258, WHITE},  {70, 365, RED},     {170, 365, GREEN},  {70, 435, BLUE},   {170, 435, WHITE},
    {10, 400, GREY},    {404, 21, YELLOW},  {404, 22, YELLOW},  {400, 24, GREY},   {409, 22, GREY},
};

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

int Report(const std::string& name, const std::string& failure)
{
    if (failure.empty())
        std::printf("PASS %s\n", name.c_str());
    else
        std::printf("FAIL %s: %s\n", name.c_str(), failure.c_str());
    std::fflush(stdout);
    return failure.empty() ? 0 : 1;
}

std::string CheckPicture(const Graphics_pgl& g)
{
    std::string failure;
    for (const Expected& e : expectedPixels) {
        const uint32_t got = g.GetFrameBuffer()[e.y * WIDTH + e.x];
        if (!Near(got, e.colour))
            failure += "pixel " + std::to_string(e.x) + "," + std::to_string(e.y) + " is " + Hex(got) + ", expected " +
                       Hex(e.colour) + "; ";
    }
    return failure;
}

std::string ReadLog()
{
    std::ifstream in("Log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Runs the frame loop of a window until it closes.
int Show()
{
    std::unique_ptr<Window> window(Window::Create(WIDTH, HEIGHT, false, 0));
    window->SetTitle("Zindrel");
    std::unique_ptr<Graphics> graphics(CreateRenderer(window.get(), 0));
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
        Sleep(10);
    }
    return 0;
}

int RunChecks()
{
    int failures = 0;
    std::unique_ptr<Window> window(Window::Create(WIDTH, HEIGHT, false, 0));
    window->SetTitle("Zindrel");
    {
        // The software row of the table makes this device.
        std::unique_ptr<Graphics> made(CreateRenderer(window.get(), static_cast<unsigned>(FindRenderer("software"))));
        auto* g = dynamic_cast<Graphics_pgl*>(made.get());
        failures += Report("table_row", g ? "" : "the software row made another device");
        if (g) {
            Scene scene(*g);
            scene.Draw();
            failures += Report("picture", CheckPicture(*g));
            g->Present();
            failures += Report("direct2d", Count(ReadLog(), "Direct 2D") == 0 ? "" : "Direct2D logged: " + ReadLog());

            // Client areas larger and smaller than the frame: only what both cover is copied.
            auto* w32 = dynamic_cast<Window_w32*>(window.get());
            const struct {
                const char* name;
                int width, height;
            } sizes[] = {{"larger_window", 900, 700}, {"smaller_window", 320, 200}};
            for (const auto& size : sizes) {
                RECT area = {0, 0, size.width, size.height};
                AdjustWindowRectEx(&area, static_cast<DWORD>(GetWindowLongPtrW(w32->GetHandle(), GWL_STYLE)), FALSE,
                                   0);
                SetWindowPos(w32->GetHandle(), nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                             SWP_NOMOVE | SWP_NOZORDER);
                for (int frame = 0; frame < 5; ++frame) {
                    window->Update(true);
                    scene.Draw();
                    g->Present();
                }
                RECT client = {};
                GetClientRect(w32->GetHandle(), &client);
                failures += Report(size.name, client.right == size.width
                                                  ? CheckPicture(*g)
                                                  : "client area is " + std::to_string(client.right) + " wide");
            }
        }
    }
    {
        // No window for Direct2D to draw into: the device still draws, Present shows nothing
        // and the failure is logged once.
        Window_null headless(WIDTH, HEIGHT, false, 0);
        Graphics_pgl g(&headless);
        Scene scene(g);
        for (int frame = 0; frame < 3; ++frame) {
            scene.Draw();
            g.Present();
        }
        std::string failure = CheckPicture(g);
        if (!g.GetFont())
            failure += "no font; ";
        const size_t logged = Count(ReadLog(), "Failed to Create Direct2D Render Target!");
        if (logged != 1)
            failure += "render target failure logged " + std::to_string(logged) + " times; ";
        failures += Report("without_target", failure);
    }
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--show") == 0)
        return Show();
    return RunChecks();
}
