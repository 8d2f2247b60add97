// Draws a set of test pictures through the OpenGL device in a 640 x 480 window and checks the
// back buffer (glReadPixels, before the swap) against what each picture must show: the clear
// colour, a textured rectangle the right way up, text from the built-in font, depth-tested 3D,
// vertex colours, two textures multiplied, alpha discard, and the texture size and lock rules.
//
//   opengl_scenes.exe                 runs every check; one "PASS name" or "FAIL name: why" line
//                                     each, exit code = number of failures
//   opengl_scenes.exe --show NAME [RENDERER]
//                                     draws picture NAME every frame until the window closes
//                                     (for screenshots), through the renderer table's row
//                                     RENDERER ("opengl3.0" when not given), so the same picture
//                                     can be compared with the software renderer's
#include "engine/Window.h"
#include "engine/Window_w32.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "renderers/RendererTable.h"

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;

struct Rgb {
    int r, g, b;
};

const Rgb CLEAR = {128, 128, 255};

std::string Describe(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The back buffer, bottom row first (the 2D space's y grows upward too).
class Frame {
public:
    void Read()
    {
        pixels.assign(WIDTH * HEIGHT * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &pixels[(y * WIDTH + x) * 4];
        return {p[0], p[1], p[2]};
    }

private:
    std::vector<unsigned char> pixels;
};

bool Near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Collects the mismatches of one picture.
class Checks {
public:
    explicit Checks(const Frame& frame_) : frame(frame_) {}
    void Pixel(int x, int y, Rgb expected, int tolerance = 2)
    {
        const Rgb got = frame.At(x, y);
        if (!Near(got, expected, tolerance) && failures.size() < 8)
            failures.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + Describe(got) +
                               ", expected " + Describe(expected));
        if (!Near(got, expected, tolerance))
            ++count;
    }
    void True(bool condition, const std::string& what)
    {
        if (!condition) {
            if (failures.size() < 8)
                failures.push_back(what);
            ++count;
        }
    }
    Rgb At(int x, int y) const { return frame.At(x, y); }
    std::string Text() const
    {
        std::string text = std::to_string(count) + " mismatches";
        for (const std::string& f : failures)
            text += "; " + f;
        return text;
    }
    int count = 0;

private:
    const Frame& frame;
    std::vector<std::string> failures;
};

Texture* MakeTexture(Graphics& g, int w, int h, const std::vector<unsigned int>& texels, bool mipmaps = false)
{
    Texture* t = g.CreateTexture(0, w, h, nullptr, false);
    void* block = t ? t->Lock() : nullptr;
    if (!block)
        return t;
    std::memcpy(block, texels.data(), texels.size() * 4);
    t->Unlock(mipmaps);
    return t;
}

// A quad of the mesh layout (x, y, z, w, u, v) in the plane z, from -s to s, counter-clockwise
// seen from +z.
struct MeshQuad {
    std::unique_ptr<Buffer> buffer;
    std::unique_ptr<IndexBuffer> indices;
};

MeshQuad MakeMeshQuad(Graphics& g, float s, float z)
{
    static const VertexElement layout[3] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, END, 0}};
    MeshQuad quad;
    quad.buffer.reset(g.CreateBuffer(layout, 24, 4, false));
    const float v[4][6] = {{-s, -s, z, 1, 0, 1}, {s, -s, z, 1, 1, 1}, {s, s, z, 1, 1, 0}, {-s, s, z, 1, 0, 0}};
    std::memcpy(quad.buffer->Lock(), v, sizeof(v));
    quad.buffer->Unlock();
    quad.indices.reset(g.CreateIndexBuffer(0, 6, false));
    const unsigned short order[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(quad.indices->Lock(), order, sizeof(order));
    quad.indices->Unlock();
    return quad;
}

void DrawMeshQuad(Graphics& g, MeshQuad& quad, Texture* texture)
{
    g.SetTexture(0, 0, texture);
    g.SetBuffer(quad.buffer.get());
    g.SetIndexBuffer(quad.indices.get());
    g.SetModelMatrix(Matrix4());
    g.Draw(0, 0, 2);
    g.SetTexture(0, 0, nullptr);
    g.SetBuffer(nullptr);
    g.SetIndexBuffer(nullptr);
}

// A 2D quad from (x0, y0) to (x1, y1) with the given vertex layout; each vertex is
// x, y, z, u, v followed by the extra floats.
void Draw2DQuad(Graphics& g, const VertexElement* layout, int floatsPerVertex, float x0, float y0, float x1,
                float y1, const std::vector<float>& extra)
{
    std::unique_ptr<Buffer> buffer(g.CreateBuffer(layout, floatsPerVertex * 4, 6, true));
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    float* v = static_cast<float*>(buffer->Lock());
    for (int i = 0; i < 6; ++i) {
        float* out = v + i * floatsPerVertex;
        out[0] = corners[i][0];
        out[1] = corners[i][1];
        out[2] = 0.1f;
        out[3] = 0.5f;
        out[4] = 0.5f;
        for (size_t e = 0; e < extra.size(); ++e)
            out[5 + e] = extra[e];
    }
    buffer->Unlock();
    g.SetBuffer(buffer.get());
    g.SetIndexBuffer(nullptr);
    g.Draw(0, 0, 2);
    g.SetBuffer(nullptr);
}

struct Scene {
    const char* name;
    // Draws the picture (after the clear) and returns the checks' text, empty when all passed.
    std::function<void(Graphics&)> draw;
    std::function<void(Graphics&, Checks&)> check;
};

std::vector<Scene> Scenes()
{
    std::vector<Scene> scenes;

    scenes.push_back({"clear", [](Graphics&) {},
                      [](Graphics&, Checks& c) {
                          for (int y = 0; y < HEIGHT; y += 37)
                              for (int x = 0; x < WIDTH; x += 41)
                                  c.Pixel(x, y, CLEAR, 1);
                      }});

    // Four texels: the first row (red, green) must appear at the top of the rectangle.
    scenes.push_back({"rect_texture",
                      [](Graphics& g) {
                          std::unique_ptr<Texture> t(
                              MakeTexture(g, 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
                          g.Set2D(WIDTH, HEIGHT);
                          g.DrawRect(t.get(), 100, 100, 200, 200, 0, 1, 0, 1);
                      },
                      [](Graphics&, Checks& c) {
                          const Rgb red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};
                          for (int y = 96; y < 304; ++y)
                              for (int x = 96; x < 304; ++x) {
                                  Rgb expected = CLEAR;
                                  if (x >= 100 && x < 300 && y >= 100 && y < 300)
                                      expected = y >= 200 ? (x < 200 ? red : green) : (x < 200 ? blue : white);
                                  c.Pixel(x, y, expected, 0);
                              }
                      }});

    // The letter A in yellow at (100, 200): its cell covers x 100 to 115 and y 184 to 199, and
    // each pixel shows the built-in atlas texel under it. Tolerance: the font is mipmapped, so it
    // is sampled with the driver's largest anisotropy, which Mesa's llvmpipe turns into a blend
    // of neighbouring texels even at 1:1; every opaque texel must still show the text colour at
    // 60 % or more, and every pixel two or more pixels away from an opaque texel stays clear.
    scenes.push_back({"text",
                      [](Graphics& g) {
                          g.Set2D(WIDTH, HEIGHT);
                          g.DrawText("A", 100, 200, braxVector(1, 1, 0, 1), 0);
                      },
                      [](Graphics&, Checks& c) {
                          unsigned int* atlas = nullptr;
                          int w = 0, h = 0;
                          c.True(CreateDefaultFontTexture(&atlas, &w, &h), "no built-in font");
                          if (!atlas)
                              return;
                          // Atlas texel under pixel (x, y), also beyond the glyph's cell: the blend
                          // reaches into the neighbouring cells.
                          auto opaque = [atlas](int x, int y) {
                              const int tx = 16 + (x - 100), ty = 32 + 199 - y;
                              return tx >= 0 && tx < 256 && ty >= 0 && ty < 256 && (atlas[ty * 256 + tx] >> 24) > 25;
                          };
                          auto inCell = [](int x, int y) { return x >= 100 && x < 116 && y >= 184 && y < 200; };
                          int lit = 0;
                          for (int y = 176; y < 208; ++y)
                              for (int x = 92; x < 124; ++x) {
                                  bool nearGlyph = false;
                                  for (int dy = -1; dy <= 1; ++dy)
                                      for (int dx = -1; dx <= 1; ++dx)
                                          nearGlyph = nearGlyph || opaque(x + dx, y + dy);
                                  if (!inCell(x, y)) {
                                      c.Pixel(x, y, CLEAR, 1);
                                  } else if (opaque(x, y)) {
                                      ++lit;
                                      const Rgb got = c.At(x, y);
                                      c.True(got.r >= 153 && got.g >= 153 && got.b <= 20 && std::abs(got.r - got.g) <= 2,
                                             "glyph pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                                                 Describe(got));
                                  } else if (!nearGlyph) {
                                      c.Pixel(x, y, CLEAR, 1);
                                  }
                              }
                          c.True(lit > 10, "the glyph has almost no pixels");
                          delete[] atlas;
                      }});

    // A green square in front of a larger red one, the near one drawn first: the depth test
    // keeps it. Camera at z = 3 looking at the origin, 90 degrees: the green square (half size
    // 0.5 at distance 3) covers 40 pixels around the centre, the red one (2 at distance 4) 120.
    auto depthScene = [](bool depthTest) {
        return [depthTest](Graphics& g) {
            std::unique_ptr<Texture> red(MakeTexture(g, 1, 1, {0xFFFF0000u}));
            std::unique_ptr<Texture> green(MakeTexture(g, 1, 1, {0xFF00FF00u}));
            MeshQuad nearQuad = MakeMeshQuad(g, 0.5f, 0.0f);
            MeshQuad farQuad = MakeMeshQuad(g, 2.0f, -1.0f);
            g.Set3D(braxVector(0, 0, 3, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), 3.14159265f / 2,
                    depthTest);
            DrawMeshQuad(g, nearQuad, green.get());
            DrawMeshQuad(g, farQuad, red.get());
        };
    };
    scenes.push_back({"depth_3d", depthScene(true), [](Graphics&, Checks& c) {
                          c.Pixel(320, 240, {0, 255, 0}, 0);
                          c.Pixel(320 + 30, 240 - 30, {0, 255, 0}, 0);
                          c.Pixel(320 + 80, 240, {255, 0, 0}, 0);
                          c.Pixel(320, 240 + 100, {255, 0, 0}, 0);
                          c.Pixel(320 + 200, 240, CLEAR, 1);
                          c.Pixel(320, 240 + 130, CLEAR, 1);
                      }});
    scenes.push_back({"depth_3d_off", depthScene(false), [](Graphics&, Checks& c) {
                          c.Pixel(320, 240, {255, 0, 0}, 0);
                          c.Pixel(320 + 200, 240, CLEAR, 1);
                      }});

    // A white texture times the vertex colour: blue, then orange.
    scenes.push_back({"vertex_colour",
                      [](Graphics& g) {
                          static const VertexElement layout[4] = {
                              {0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, COLOUR, 4}, {9, END, 0}};
                          std::unique_ptr<Texture> white(MakeTexture(g, 1, 1, {0xFFFFFFFFu}));
                          g.Set2D(WIDTH, HEIGHT);
                          g.SetTexture(0, 0, white.get());
                          Draw2DQuad(g, layout, 9, 400, 100, 500, 200, {0, 0, 1, 1});
                          Draw2DQuad(g, layout, 9, 400, 250, 500, 350, {1, 0.5f, 0, 1});
                          g.SetTexture(0, 0, nullptr);
                      },
                      [](Graphics&, Checks& c) {
                          c.Pixel(450, 150, {0, 0, 255}, 1);
                          c.Pixel(450, 300, {255, 128, 0}, 1);
                          c.Pixel(450, 225, CLEAR, 1);
                      }});

    // Two textures multiplied: (255, 128, 0) x (128, 255, 255) = (128, 128, 0).
    scenes.push_back({"two_textures",
                      [](Graphics& g) {
                          static const VertexElement layout[4] = {
                              {0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, TEXCOORD1, 2}, {7, END, 0}};
                          std::unique_ptr<Texture> first(MakeTexture(g, 1, 1, {0xFFFF8000u}));
                          std::unique_ptr<Texture> second(MakeTexture(g, 1, 1, {0xFF80FFFFu}));
                          g.Set2D(WIDTH, HEIGHT);
                          g.SetTexture(0, 0, first.get());
                          g.SetTexture(0, 1, second.get());
                          Draw2DQuad(g, layout, 7, 100, 300, 200, 400, {0.5f, 0.5f});
                          g.SetTexture(0, 1, nullptr);
                          Draw2DQuad(g, layout, 7, 250, 300, 350, 400, {0.5f, 0.5f});
                          g.SetTexture(0, 0, nullptr);
                      },
                      [](Graphics&, Checks& c) {
                          c.Pixel(150, 350, {128, 128, 0}, 2);
                          c.Pixel(300, 350, {255, 128, 0}, 1);
                      }});

    // Alpha 25 of 255 (0.098) is discarded, 26 (0.102) is drawn.
    scenes.push_back({"alpha_discard",
                      [](Graphics& g) {
                          std::unique_ptr<Texture> t(MakeTexture(g, 2, 1, {0x19FFFFFFu, 0x1AFFFFFFu}));
                          g.Set2D(WIDTH, HEIGHT);
                          g.DrawRect(t.get(), 100, 100, 200, 100, 0, 1, 0, 1);
                      },
                      [](Graphics&, Checks& c) {
                          c.Pixel(150, 150, CLEAR, 1);
                          c.Pixel(250, 150, {255, 255, 255}, 0);
                      }});

    // Mipmap building rescales 100 x 60 to 128 x 64: the texture reports that size and its
    // lock block holds all of it. A texture the driver cannot store locks to null.
    scenes.push_back({"texture_sizes",
                      [](Graphics&) {},
                      [](Graphics& g, Checks& c) {
                          std::unique_ptr<Texture> t(g.CreateTexture(0, 100, 60, nullptr, false));
                          c.True(t && t->GetWidth() == 100 && t->GetHeight() == 60, "100 x 60 texture size");
                          unsigned int* block = static_cast<unsigned int*>(t->Lock());
                          c.True(block && block[0] == 0xF5F5F5F5u, "a new texture holds 0xF5 bytes");
                          if (block) {
                              for (int i = 0; i < 100 * 60; ++i)
                                  block[i] = 0xFF112233u;
                              t->Unlock(true);
                          }
                          c.True(t->GetWidth() == 128 && t->GetHeight() == 64,
                                 "mipmapped size " + std::to_string(t->GetWidth()) + " x " +
                                     std::to_string(t->GetHeight()));
                          block = static_cast<unsigned int*>(t->Lock());
                          c.True(block && block[0] == 0xFF112233u && block[128 * 64 - 1] == 0xFF112233u,
                                 "texels after the rescale");
                          t->Unlock(false);

                          std::unique_ptr<Texture> huge(g.CreateTexture(0, 1 << 16, 1, nullptr, false));
                          c.True(huge && huge->GetWidth() == 0 && huge->Lock() == nullptr,
                                 "an unstorable texture locks to null");

                          std::unique_ptr<Texture> target(g.CreateTexture(0, 64, 64, nullptr, true));
                          c.True(target && target->IsRenderTarget(), "render target made");
                          c.True(!g.SetRenderTarget(0, target.get()), "binding a render target gives false");
                          c.True(!g.SetRenderTarget(0, nullptr), "binding the back buffer gives false");
                          c.True(g.SetRenderTarget(0, t.get()), "an ordinary texture gives true");
                      }});
    return scenes;
}

int LogErrors()
{
    std::ifstream log("Log.txt");
    std::string line;
    int errors = 0;
    while (std::getline(log, line))
        if (line.find("GLError") != std::string::npos || line.find("Error") != std::string::npos) {
            std::printf("log: %s\n", line.c_str());
            ++errors;
        }
    return errors;
}

} // namespace

int main(int argc, char** argv)
{
    const bool show = argc >= 3 && std::strcmp(argv[1], "--show") == 0;
    const std::string renderer = show && argc >= 4 ? argv[3] : "opengl3.0";
    const int row = FindRenderer(renderer);
    if (row < 0)
        return 1;
    std::unique_ptr<Window> window(Window::Create(WIDTH, HEIGHT, false, rendererTable[row].windowFlag));
    window->SetTitle("Zindrel");
    std::unique_ptr<Graphics> graphics(CreateRenderer(window.get(), static_cast<unsigned>(row)));
    const std::vector<Scene> scenes = Scenes();

    if (show) {
        for (const Scene& scene : scenes)
            if (scene.name == std::string(argv[2])) {
                std::printf("ready\n");
                std::fflush(stdout);
                while (window->Update(true)) {
                    graphics->Clear(true, true);
                    scene.draw(*graphics);
                    graphics->Present();
                    Sleep(20);
                }
                return 0;
            }
        return 1;
    }

    int failures = 0;
    Frame frame;
    for (const Scene& scene : scenes) {
        window->Update(true);
        graphics->Set2D(WIDTH - 1, HEIGHT - 1);
        graphics->Clear(true, true);
        scene.draw(*graphics);
        glFinish();
        frame.Read();
        Checks checks(frame);
        scene.check(*graphics, checks);
        graphics->Present();
        if (checks.count == 0) {
            std::printf("PASS %s\n", scene.name);
        } else {
            std::printf("FAIL %s: %s\n", scene.name, checks.Text().c_str());
            ++failures;
        }
    }
    graphics.reset();
    const int logErrors = LogErrors();
    if (logErrors == 0)
        std::printf("PASS log\n");
    else
        std::printf("FAIL log: %d error lines\n", logErrors);
    return failures + (logErrors ? 1 : 0);
}
