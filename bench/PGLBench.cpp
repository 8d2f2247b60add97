// Software rasterizer benchmark: PseudoGL against Mesa's llvmpipe (through OSMesa) drawing the
// same triangles with matched state: nearest-mipmap texturing (levels 0 to 3), LEQUAL depth
// test, alpha test (alpha > 15/255), no blending, flat white colour.
// The text workload draws as the game draws text: 20 lines of 255 characters laid out by the
// engine's text layout, one PGL_QUADS draw per line (llvmpipe gets each quad as two triangles),
// in pixel coordinates under the 2D projection, with the built-in font atlas and no depth test.
// The game-frame workload is one frame of the first level of the sample campaign (the soldiers'
// hall, after a second of play) as the in-game task draws it: recorded once per size and drawn
// again, textures, matrices, buffers and all, through the game's own devices: the software device
// on PseudoGL with the thread count's pipelines, and the OpenGL device on llvmpipe (each gets the
// draws the game makes for it: point sprites for the software device, quads for OpenGL). Its
// pixel column counts one screen per frame. It needs the Media folder the native build writes
// (--data DIR to look elsewhere).
//
// Run (native build):
//   cmake --build build/native --target pgl_bench && build/native/bench/pgl_bench --quick
// Options: --quick (about a minute: shorter timing per cell), --filter TEXT (workloads whose
// name contains TEXT), --sizes 640x480,... and --threads 1,2,4,8 to narrow the grid, --data DIR
// (the folder holding Media, for the game frame).
// llvmpipe runs in a child process of this program per thread count, with LP_NUM_THREADS set
// to that count; PseudoGL runs with the same number of pipelines.
// Columns: time per frame, fill rate in million pixels per second, microseconds per draw call,
// and the speed ratio PseudoGL / llvmpipe (above 1: PseudoGL is faster).

#include "bench/BenchDevices.h"
#include "bench/FirstLevel.h"
#include "bench/FrameRecording.h"
#include "engine/Window_null.h"
#include "engine/graphics/CameraMatrices.h"
#include "engine/graphics/Font.h"
#include "pseudogl/PGLRender.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// One vertex: clip-space x, y, z, w, then u, v of unit 0 and u, v of unit 1 (the sprite size
// for sprites).
constexpr int VertexFloats = 8;

struct DrawCall {
    int kind;  // PGL_TRIANGLES, PGL_QUADS or PGL_SPRITES
    int start; // first vertex
    int count; // primitives
};

struct Scene {
    std::vector<float> vertices;
    std::vector<DrawCall> draws;
    std::vector<float> glVertices; // triangles for OpenGL (sprites and quads expanded)
    std::vector<DrawCall> glDraws;
    bool perspective = false;
    bool twoTextures = false;
    bool text = false; // pixel coordinates under the 2D projection, font atlas, no depth test
    double pixels = 0; // pixels drawn per frame
};

struct Workload {
    const char* name;
    Scene (*build)(int width, int height); // null: the recorded game frame
};

void _Vertex(std::vector<float>& out, float x, float y, float z, float w, float u, float v, float u1 = 0,
             float v1 = 0)
{
    out.insert(out.end(), {x * w, y * w, z * w, w, u, v, u1, v1});
}

// A quad from normalised corners (top left, bottom right; y = -1 is the top row) as two
// triangles in the order the rasterizer draws (counter-clockwise on screen).
void _Quad(std::vector<float>& out, float x0, float y0, float x1, float y1, float z, float wTop, float wBottom,
           float u0, float v0, float u1, float v1)
{
    const float tu = u1 * 0.25f, tv = v1 * 0.25f;
    _Vertex(out, x0, y0, z, wTop, u0, v0, 0, 0);
    _Vertex(out, x0, y1, z, wBottom, u0, v1, 0, tv);
    _Vertex(out, x1, y1, z, wBottom, u1, v1, tu, tv);
    _Vertex(out, x1, y1, z, wBottom, u1, v1, tu, tv);
    _Vertex(out, x1, y0, z, wTop, u1, v0, tu, 0);
    _Vertex(out, x0, y0, z, wTop, u0, v0, 0, 0);
}

void _SameForOpenGL(Scene& scene)
{
    scene.glVertices = scene.vertices;
    scene.glDraws = scene.draws;
}

Scene _Layers(int width, int height, bool backToFront)
{
    Scene scene;
    const int layers = 8;
    for (int i = 0; i < layers; ++i) {
        const float z = backToFront ? 0.9f - 0.1f * i : 0.2f + 0.1f * i;
        // One texel per pixel: level 0.
        _Quad(scene.vertices, -1, -1, 1, 1, z, 1, 1, 0, 0, width / 256.0f, height / 256.0f);
    }
    scene.draws.push_back({PGL_TRIANGLES, 0, 2 * layers});
    scene.pixels = static_cast<double>(width) * height * layers;
    _SameForOpenGL(scene);
    return scene;
}

Scene _LayersBackToFront(int width, int height)
{
    return _Layers(width, height, true);
}

Scene _LayersFrontToBack(int width, int height)
{
    return _Layers(width, height, false);
}

// Four receding planes back to front: w runs from 3 at the top of the screen to 1 at the bottom.
Scene _Perspective(int width, int height, bool twoTextures)
{
    Scene scene;
    const int planes = 4;
    for (int i = 0; i < planes; ++i)
        _Quad(scene.vertices, -1, -1, 1, 1, 0.8f - 0.15f * i, 3, 1, 0, 0, width / 128.0f, height / 64.0f);
    scene.draws.push_back({PGL_TRIANGLES, 0, 2 * planes});
    scene.perspective = true;
    scene.twoTextures = twoTextures;
    scene.pixels = static_cast<double>(width) * height * planes;
    _SameForOpenGL(scene);
    return scene;
}

Scene _PerspectiveOneTexture(int width, int height)
{
    return _Perspective(width, height, false);
}

Scene _PerspectiveTwoTextures(int width, int height)
{
    return _Perspective(width, height, true);
}

// 64 x 64-pixel sprites covering the screen four times over, at random depths.
Scene _Sprites(int width, int height)
{
    Scene scene;
    const int size = 64;
    const int count = 4 * width * height / (size * size);
    std::mt19937 random(7);
    const float hh = static_cast<float>(height / 2), hw = static_cast<float>(width / 2);
    for (int i = 0; i < count; ++i) {
        const int px = size / 2 + static_cast<int>(random() % static_cast<unsigned>(width - size));
        const int py = size / 2 + static_cast<int>(random() % static_cast<unsigned>(height - size));
        const float z = 0.1f + 0.8f * static_cast<float>(random() % 1000) / 1000.0f;
        const float x = (px - hw) / hw, y = (py - hh) / hh;
        // Sprite size in normalised units: pixels / half height on both axes.
        scene.vertices.insert(scene.vertices.end(), {x, y, z, 1, 0, 0, size / hh, size / hh});
        const float ex = size / 2 / hw, ey = size / 2 / hh;
        _Quad(scene.glVertices, x - ex, y - ey, x + ex, y + ey, z, 1, 1, 0, 0, 1, 1);
    }
    scene.draws.push_back({PGL_SPRITES, 0, count});
    scene.glDraws.push_back({PGL_TRIANGLES, 0, 2 * count});
    scene.pixels = static_cast<double>(count) * size * size;
    return scene;
}

// Right triangles with legs of the given pixels at random places, one texel per pixel.
std::vector<float> _RightTriangles(int width, int height, int count, int legPixels)
{
    std::vector<float> out;
    std::mt19937 random(11);
    const float hw = static_cast<float>(width / 2), hh = static_cast<float>(height / 2);
    const float leg = static_cast<float>(legPixels);
    const unsigned margin = static_cast<unsigned>(legPixels + 2);
    for (int i = 0; i < count; ++i) {
        const float px = static_cast<float>(random() % (static_cast<unsigned>(width) - margin));
        const float py = static_cast<float>(random() % (static_cast<unsigned>(height) - margin));
        const float z = 0.1f + 0.8f * static_cast<float>(random() % 1000) / 1000.0f;
        auto n = [&](float x, float y, float* nx, float* ny) {
            *nx = (x - hw) / hw;
            *ny = (y - hh) / hh;
        };
        float x0, y0, x1, y1;
        n(px, py, &x0, &y0);
        n(px + leg, py + leg, &x1, &y1);
        const float u0 = px / 256.0f, v0 = py / 256.0f, du = leg / 256.0f;
        _Vertex(out, x0, y0, z, 1, u0, v0);
        _Vertex(out, x0, y1, z, 1, u0, v0 + du);
        _Vertex(out, x1, y1, z, 1, u0 + du, v0 + du);
    }
    return out;
}

Scene _ManyTriangles(int width, int height, int count, int legPixels)
{
    Scene scene;
    scene.vertices = _RightTriangles(width, height, count, legPixels);
    scene.draws.push_back({PGL_TRIANGLES, 0, count});
    scene.pixels = count * legPixels * legPixels / 2.0;
    _SameForOpenGL(scene);
    return scene;
}

Scene _Triangles10k(int width, int height)
{
    return _ManyTriangles(width, height, 10000, 6);
}

Scene _Triangles100k(int width, int height)
{
    return _ManyTriangles(width, height, 100000, 6);
}

// 2,000 triangles of 512 pixels (32-pixel legs): the size of a wall piece or a prop's face.
Scene _MediumTriangles(int width, int height)
{
    return _ManyTriangles(width, height, 2000, 32);
}

Scene _OneTriangleDraws(int width, int height)
{
    Scene scene;
    const int count = 1000;
    scene.vertices = _RightTriangles(width, height, count, 6);
    for (int i = 0; i < count; ++i)
        scene.draws.push_back({PGL_TRIANGLES, 3 * i, 1});
    scene.pixels = count * 18.0;
    _SameForOpenGL(scene);
    return scene;
}

// 5,000 draws of two triangles of 32 pixels each (8-pixel legs): the decals, particles and small
// props of a busy level, each drawn on its own.
Scene _SmallDraws(int width, int height)
{
    Scene scene;
    const int count = 5000;
    scene.vertices = _RightTriangles(width, height, 2 * count, 8);
    for (int i = 0; i < count; ++i)
        scene.draws.push_back({PGL_TRIANGLES, 6 * i, 2});
    scene.pixels = count * 64.0;
    _SameForOpenGL(scene);
    return scene;
}

// 20 lines of 255 printable characters, one draw each. Glyphs are 16 x 16 pixels 10 apart, so a
// line is 2,556 pixels wide and runs off the right edge; the pixel count is the part of each glyph
// cell on screen (overlaps counted twice, as they are drawn twice).
Scene _TextLines(int width, int height)
{
    Scene scene;
    const int lines = 20;
    std::vector<braxGame::TextVertex> corners(braxGame::TEXT_MAX_VERTICES);
    for (int line = 0; line < lines; ++line) {
        std::string text;
        for (int i = 0; i < braxGame::TEXT_MAX_CHARACTERS; ++i)
            text += static_cast<char>(32 + (line + i) % 95);
        // Lines from the top of the screen down (y runs up from the bottom row).
        const int count = braxGame::BuildTextQuads(text, 0, static_cast<float>(height - 16 * line), 1.0f,
                                                   braxGame::braxVector(1, 1, 1, 1), 0, corners.data());
        const int first = static_cast<int>(scene.vertices.size()) / VertexFloats;
        scene.draws.push_back({PGL_QUADS, first, count / 4});
        scene.glDraws.push_back({PGL_TRIANGLES, first / 4 * 6, count / 4 * 2});
        for (int q = 0; q < count; q += 4) {
            const braxGame::TextVertex* c = &corners[static_cast<size_t>(q)];
            for (int k : {0, 1, 2, 3})
                _Vertex(scene.vertices, c[k].x, c[k].y, c[k].z, 1, c[k].u, c[k].v);
            for (int k : {0, 1, 2, 2, 3, 0})
                _Vertex(scene.glVertices, c[k].x, c[k].y, c[k].z, 1, c[k].u, c[k].v);
            const float shown = std::min(c[2].x, static_cast<float>(width)) - std::max(c[0].x, 0.0f);
            if (shown > 0)
                scene.pixels += shown * (c[2].y - c[0].y);
        }
    }
    scene.text = true;
    return scene;
}

const Workload workloads[] = {
    {"layers back-to-front", _LayersBackToFront},
    {"layers front-to-back", _LayersFrontToBack},
    {"perspective 1 texture", _PerspectiveOneTexture},
    {"perspective 2 textures", _PerspectiveTwoTextures},
    {"affine sprites", _Sprites},
    {"10k small triangles", _Triangles10k},
    {"100k small triangles", _Triangles100k},
    {"2000 medium triangles", _MediumTriangles},
    {"1000 one-triangle draws", _OneTriangleDraws},
    {"5000 small draws", _SmallDraws},
    {"20 lines of text", _TextLines},
    {"game frame", nullptr},
};

// 256 x 256 texels with about one in sixteen fully transparent (the alpha test drops them).
std::vector<uint32_t> _TextureTexels(int size, uint32_t seed)
{
    std::vector<uint32_t> texels(static_cast<size_t>(size) * size);
    std::mt19937 random(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t rgb = static_cast<uint32_t>(random()) & 0x00FFFFFFu;
            texels[static_cast<size_t>(y) * size + x] = ((x ^ y) & 15) == 0 ? rgb : 0xFF000000u | rgb;
        }
    return texels;
}

std::vector<uint32_t> _FontTexels()
{
    unsigned int* atlas = nullptr;
    int width = 0, height = 0;
    if (!braxGame::CreateDefaultFontTexture(&atlas, &width, &height) || width != 256 || height != 256) {
        std::fprintf(stderr, "font atlas failed\n");
        std::exit(1);
    }
    std::vector<uint32_t> texels(atlas, atlas + width * height);
    delete[] atlas;
    return texels;
}

// The texture of unit 0: the font atlas for text, else the random one.
std::vector<uint32_t> _FirstTexels(const Scene& scene)
{
    return scene.text ? _FontTexels() : _TextureTexels(256, 1);
}

// The game's 2D projection of a width x height screen: pixels with y up from the bottom row.
braxGame::Matrix4 _TextProjection(int width, int height)
{
    return braxGame::OrthographicProjection(2.0f / static_cast<float>(width), -1, -2.0f / static_cast<float>(height),
                                            1, 1, 0);
}

// Seconds per frame: the best of a few samples, each the mean over its share of the budget, so
// that a moment of load from elsewhere on a shared machine does not decide a cell.
template <typename Frame>
double _SecondsPerFrame(Frame frame, double budget)
{
    constexpr int Samples = 5;
    frame();
    double best = 0;
    for (int sample = 0; sample < Samples; ++sample) {
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            frame();
            ++frames;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < budget / Samples || frames < 2);
        if (sample == 0 || elapsed / frames < best)
            best = elapsed / frames;
    }
    return best;
}

struct Options {
    bool quick = false;
    std::string filter;
    std::vector<std::pair<int, int>> sizes = {{640, 480}, {1280, 720}, {1920, 1080}};
    std::vector<int> threads = {1, 2, 4, 8};
    std::string data = ZINDREL_BENCH_DATA_DIR;
    double Budget() const { return quick ? 0.03 : 0.3; }
};

bool _Selected(const Options& options, const Workload& w)
{
    return options.filter.empty() || std::strstr(w.name, options.filter.c_str());
}

// ---- PseudoGL ----

double _TimePseudoGL(const Scene& scene, int width, int height, int pipelines, double budget)
{
    PGLRender gl(width, height, nullptr, pipelines);
    const std::vector<uint32_t> texels0 = _FirstTexels(scene), texels1 = _TextureTexels(64, 2);
    std::unique_ptr<PseudoGLTexture2D> t0(gl.CreateTexture(256, 256, texels0.data(), 32));
    std::unique_ptr<PseudoGLTexture2D> t1(gl.CreateTexture(64, 64, texels1.data(), 32));
    t0->BuildMipmaps();
    t1->BuildMipmaps();
    gl.SetTexture(0, t0.get());
    gl.SetTexture(1, scene.twoTextures ? t1.get() : nullptr);
    gl.SetState(PGL_DEPTH_TEST, scene.text ? PGL_DISABLE : PGL_ENABLE);
    gl.SetState(PGL_PROJECTION_MODE, scene.perspective ? PGL_PERSPECTIVE : PGL_ORTHOGRAPHIC);
    if (scene.text)
        gl.SetMatrix(PGL_PROJECTION_MATRIX, _TextProjection(width, height));
    const float* v = scene.vertices.data();
    const bool sprites = scene.draws[0].kind == PGL_SPRITES;
    gl.SetArray(PGL_POSITION_ARRAY, v, VertexFloats * 4, 4);
    if (sprites) {
        gl.SetArray(PGL_SPRITE_SIZE_ARRAY, v + 6, VertexFloats * 4, 2);
    } else {
        gl.SetArray(PGL_TEXCOORD0_ARRAY, v + 4, VertexFloats * 4, 2);
        gl.SetArray(PGL_TEXCOORD1_ARRAY, v + 6, VertexFloats * 4, 2);
    }
    return _SecondsPerFrame(
        [&] {
            gl.Clear(true, true);
            for (const DrawCall& d : scene.draws)
                gl.Draw(d.kind, d.start, d.count);
            gl.Finish();
        },
        budget);
}

// A draw that is recorded and handed over but reaches no pixel: one triangle right of the screen.
double _OffScreenDrawMicroseconds(int pipelines)
{
    PGLRender gl(64, 64, nullptr, pipelines);
    const float offScreen[] = {2, 0, 0.5f, 1, 3, 0, 0.5f, 1, 2, 1, 0.5f, 1};
    gl.SetArray(PGL_POSITION_ARRAY, offScreen, 16, 4);
    const int draws = 20000;
    const double seconds = _SecondsPerFrame(
        [&] {
            for (int i = 0; i < draws; ++i)
                gl.Draw(PGL_TRIANGLES, 0, 1);
            gl.Finish();
        },
        0.2);
    return seconds / draws * 1e6;
}

// ---- the game frame, on either device ----

// The soldiers' hall after a second of play.
const int GameFrameView = 2;
const int GameFrameWarmup = 60;

struct GameFrameTiming {
    double seconds = 0;
    int draws = 0;
};

// The recorded frame drawn on a device made for a width x height window; no draws when the
// frame could not be recorded (no Media) or the device not made.
GameFrameTiming _TimeGameFrame(const Options& options, int width, int height,
                               braxGame::Graphics* (*makeDevice)(braxGame::Window*, int), int pipelines)
{
    GameFrameTiming timing;
    braxGame::Window_null window(width, height, false, 0);
    std::unique_ptr<braxGame::Graphics> device(makeDevice(&window, pipelines));
    if (!device)
        return timing;
    const FrameRecording frame = RecordLevelFrame(options.data, width, height, device->GetCapabilities(),
                                                  benchViews[GameFrameView], GameFrameWarmup);
    if (frame.calls.empty())
        return timing;
    FrameReplay replay(frame, device.get());
    timing.seconds = _SecondsPerFrame([&] { replay.Draw(); }, options.Budget());
    timing.draws = frame.Draws();
    return timing;
}

braxGame::Graphics* _SoftwareDevice(braxGame::Window* window, int pipelines)
{
    return CreateSoftwareDevice(window, pipelines);
}

braxGame::Graphics* _OpenGLDevice(braxGame::Window* window, int)
{
    return CreateOpenGLDevice(window);
}

// ---- llvmpipe ----

void _UploadTexture(GLuint name, const std::vector<uint32_t>& texels, int size)
{
    // The same levels as the rasterizer's: its own box filter, levels 0 to 3.
    PGLRender builder(1, 1, nullptr, 1);
    std::unique_ptr<PseudoGLTexture2D> t(builder.CreateTexture(size, size, texels.data(), 32));
    t->BuildMipmaps();
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, t->GetPixels());
    for (int level = 0; level < 3; ++level)
        glTexImage2D(GL_TEXTURE_2D, level + 1, GL_RGBA8, t->GetMipWidth(level), t->GetMipHeight(level), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, t->GetMipLevel(level));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

double _TimeLlvmpipe(const Scene& scene, int width, int height, double budget)
{
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, frame.data(), GL_UNSIGNED_BYTE, width, height)) {
        std::fprintf(stderr, "OSMesa context failed\n");
        std::exit(1);
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    if (scene.text)
        glLoadTransposeMatrixf(_TextProjection(width, height).m);
    else
        glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glShadeModel(GL_FLAT);
    if (!scene.text)
        glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 15.0f / 255.0f);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glColor4f(1, 1, 1, 1);

    GLuint textures[2];
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE1);
    _UploadTexture(textures[1], _TextureTexels(64, 2), 64);
    if (scene.twoTextures)
        glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    _UploadTexture(textures[0], _FirstTexels(scene), 256);
    glEnable(GL_TEXTURE_2D);

    const float* v = scene.glVertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, VertexFloats * 4, v);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, VertexFloats * 4, v + 4);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, VertexFloats * 4, v + 6);
    glClientActiveTexture(GL_TEXTURE0);

    const double seconds = _SecondsPerFrame(
        [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (const DrawCall& d : scene.glDraws)
                glDrawArrays(GL_TRIANGLES, d.start, 3 * d.count);
            glFinish();
        },
        budget);
    glDeleteTextures(2, textures);
    OSMesaDestroyContext(context);
    return seconds;
}

// The child process: llvmpipe with LP_NUM_THREADS from the environment, every cell printed.
int _LlvmpipeChild(const Options& options)
{
    for (const auto& size : options.sizes)
        for (int w = 0; w < static_cast<int>(sizeof(workloads) / sizeof(workloads[0])); ++w) {
            if (!_Selected(options, workloads[w]))
                continue;
            double seconds = 0;
            if (workloads[w].build) {
                const Scene scene = workloads[w].build(size.first, size.second);
                seconds = _TimeLlvmpipe(scene, size.first, size.second, options.Budget());
            } else {
                seconds = _TimeGameFrame(options, size.first, size.second, _OpenGLDevice, 0).seconds;
            }
            std::printf("RESULT %d %d %d %.9f\n", w, size.first, size.second, seconds);
            std::fflush(stdout);
        }
    return 0;
}

std::string _Arguments(const Options& options)
{
    std::string text = options.quick ? " --quick" : "";
    if (!options.filter.empty())
        text += " --filter '" + options.filter + "'";
    text += " --sizes ";
    for (size_t i = 0; i < options.sizes.size(); ++i)
        text += (i ? "," : "") + std::to_string(options.sizes[i].first) + "x" + std::to_string(options.sizes[i].second);
    return text + " --data '" + options.data + "'";
}

using CellKey = std::tuple<int, int, int, int>; // workload, width, height, threads

std::map<CellKey, double> _RunLlvmpipe(const Options& options, const char* self)
{
    std::map<CellKey, double> results;
    for (int threads : options.threads) {
        const std::string command =
            "LP_NUM_THREADS=" + std::to_string(threads) + " '" + self + "' --llvmpipe-child" + _Arguments(options);
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            int w, width, height;
            double seconds;
            if (std::sscanf(line, "RESULT %d %d %d %lf", &w, &width, &height, &seconds) == 4)
                results[CellKey(w, width, height, threads)] = seconds;
        }
        pclose(pipe);
    }
    return results;
}

std::vector<std::string> _Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg == "--llvmpipe-child") {
            child = true;
        } else if (arg == "--filter" && i + 1 < argc) {
            options.filter = argv[++i];
        } else if (arg == "--sizes" && i + 1 < argc) {
            options.sizes.clear();
            for (const std::string& s : _Split(argv[++i])) {
                int w = 0, h = 0;
                if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2)
                    options.sizes.push_back({w, h});
            }
        } else if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            options.threads.clear();
            for (const std::string& s : _Split(argv[++i]))
                options.threads.push_back(std::atoi(s.c_str()));
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--filter TEXT] [--sizes WxH,...] [--threads N,...] [--data DIR]\n", argv[0]);
            return 2;
        }
    }
    if (child)
        return _LlvmpipeChild(options);

    std::printf("Per-draw hand-off (draws off the screen):\n");
    for (int threads : options.threads)
        std::printf("  %d pipeline%s: %.2f us per draw\n", threads, threads == 1 ? " " : "s",
                    _OffScreenDrawMicroseconds(threads));
    std::fflush(stdout);

    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        std::snprintf(self, sizeof self, "%s", argv[0]);
    const std::map<CellKey, double> llvmpipe = _RunLlvmpipe(options, self);

    bool failed = false;
    std::printf("\n%-24s %-10s %3s | %9s %9s %8s | %9s %9s %8s | %6s\n", "workload", "size", "thr", "PGL ms",
                "PGL Mpx/s", "PGL us/d", "llvm ms", "llvm Mpx/s", "llvm us/d", "ratio");
    std::printf("%s\n", std::string(120, '-').c_str());
    for (int w = 0; w < static_cast<int>(sizeof(workloads) / sizeof(workloads[0])); ++w) {
        if (!_Selected(options, workloads[w]))
            continue;
        for (const auto& size : options.sizes) {
            Scene scene;
            if (workloads[w].build)
                scene = workloads[w].build(size.first, size.second);
            else
                scene.pixels = static_cast<double>(size.first) * size.second;
            for (int threads : options.threads) {
                double ours = 0;
                if (workloads[w].build) {
                    ours = _TimePseudoGL(scene, size.first, size.second, threads, options.Budget());
                } else {
                    const GameFrameTiming frame =
                        _TimeGameFrame(options, size.first, size.second, _SoftwareDevice, threads);
                    ours = frame.seconds;
                    scene.draws.assign(static_cast<size_t>(frame.draws), DrawCall{});
                    scene.glDraws = scene.draws;
                    if (ours <= 0) {
                        failed = true;
                        std::printf("%-24s %dx%d: not recorded (no Media in %s)\n", workloads[w].name, size.first,
                                    size.second, options.data.c_str());
                        break;
                    }
                }
                const auto found = llvmpipe.find(CellKey(w, size.first, size.second, threads));
                const double theirs = found == llvmpipe.end() ? 0 : found->second;
                failed = failed || (!workloads[w].build && theirs <= 0);
                const std::string sizeText = std::to_string(size.first) + "x" + std::to_string(size.second);
                // Microseconds per draw call, for the workload made of many draws.
                const double draws = static_cast<double>(scene.draws.size());
                const double glDraws = static_cast<double>(scene.glDraws.size());
                char ourDraw[32] = "-", theirDraw[32] = "-";
                if (draws > 1) {
                    std::snprintf(ourDraw, sizeof ourDraw, "%.2f", ours / draws * 1e6);
                    std::snprintf(theirDraw, sizeof theirDraw, "%.2f", theirs / glDraws * 1e6);
                }
                std::printf("%-24s %-10s %3d | %9.3f %9.1f %8s | %9.3f %9.1f %8s | %6.2f\n", workloads[w].name,
                            sizeText.c_str(), threads, ours * 1e3, scene.pixels / ours / 1e6, ourDraw, theirs * 1e3,
                            theirs > 0 ? scene.pixels / theirs / 1e6 : 0.0, theirDraw, theirs > 0 ? theirs / ours : 0.0);
                std::fflush(stdout);
            }
        }
    }
    return failed ? 1 : 0;
}
