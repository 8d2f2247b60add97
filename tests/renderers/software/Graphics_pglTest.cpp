#include "engine/Window_null.h"
#include "engine/graphics/Mesh.h"
#include "pseudogl/PGLRender.h"
#include "renderers/software/FramePresenter.h"
#include "renderers/software/Graphics_pgl.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

const int W = 64, H = 48;

// Records what the device hands over for showing.
class RecordingPresenter : public FramePresenter {
public:
    void Present(const uint32_t* frame, int width, int height, int pitch) override
    {
        ++presents;
        lastFrame = frame;
        lastWidth = width;
        lastHeight = height;
        lastPitch = pitch;
    }
    int presents = 0;
    const uint32_t* lastFrame = nullptr;
    int lastWidth = 0, lastHeight = 0, lastPitch = 0;
};

struct Device {
    Window_null window{W, H, false, 0};
    RecordingPresenter* presenter = new RecordingPresenter();
    Graphics_pgl graphics{&window, presenter};

    uint32_t Pixel(int x, int y) const { return graphics.GetFrameBuffer()[y * W + x]; }
    Texture* SolidTexture(std::vector<uint32_t> texels, int width, int height)
    {
        return graphics.CreateTexture(0, width, height, texels.data(), false);
    }
};

// Channels within one step of each other: the lane arithmetic may round a full channel down.
bool Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return false;
    }
    return true;
}

#define EXPECT_PIXEL(device, x, y, colour) \
    EXPECT_PRED2(Near, (device).Pixel(x, y), colour) << "pixel (" << (x) << ", " << (y) << ")"

const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu, yellow = 0xFFFFFF00u;

} // namespace

TEST(Graphics_pgl, StartsWithAWindowSizedFrameAndTheBuiltInFont)
{
    Device d;
    EXPECT_EQ(d.graphics.GetWidth(), W);
    EXPECT_EQ(d.graphics.GetHeight(), H);
    EXPECT_EQ(d.graphics.GetCapabilities(), 1);
    ASSERT_NE(d.graphics.GetFont(), nullptr);
    EXPECT_EQ(d.graphics.GetFont()->GetWidth(), 256);
    EXPECT_FALSE(d.graphics.GetFont()->IsRenderTarget());
    EXPECT_EQ(d.graphics.CreateShader(), nullptr);
    EXPECT_EQ(d.graphics.LoadShader("a.vs", "a.ps"), nullptr);
    EXPECT_FALSE(d.graphics.SetShader(nullptr));
    EXPECT_FALSE(d.graphics.SetRenderTarget(0, nullptr));

    d.graphics.Clear(true, true);
    d.graphics.Present();
    EXPECT_EQ(d.presenter->presents, 1);
    EXPECT_EQ(d.presenter->lastFrame, d.graphics.GetFrameBuffer());
    EXPECT_EQ(d.presenter->lastWidth, W);
    EXPECT_EQ(d.presenter->lastHeight, H);
    EXPECT_EQ(d.presenter->lastPitch, W);
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(d.graphics.GetFrameBuffer()[i], 0u);
}

TEST(Graphics_pgl, DrawRectCoversTheTargetWithTheTextureUpright)
{
    Device d;
    // 2 x 2 texels, top row first: red, green / blue, yellow.
    std::unique_ptr<Texture> texture(d.SolidTexture({red, green, blue, yellow}, 2, 2));
    d.graphics.Clear(true, true);
    d.graphics.Set2D(W - 1, H - 1);
    EXPECT_TRUE(d.graphics.DrawRect(texture.get(), 0, 0, W - 1, H - 1, 0, 1, 0, 1));
    EXPECT_PIXEL(d, 5, 5, red);
    EXPECT_PIXEL(d, W - 6, 5, green);
    EXPECT_PIXEL(d, 5, H - 6, blue); // (uLeft, vBottom) at the bottom left
    EXPECT_PIXEL(d, W - 6, H - 6, yellow);

    // A smaller rectangle at (8, 8) of 16 x 8 units, y upward: rows H - 16 to H - 8 from the top.
    d.graphics.Clear(true, true);
    d.graphics.Set2D(W, H);
    d.graphics.DrawRect(texture.get(), 8, 8, 16, 8, 0, 0.5f, 0, 0.5f); // only the red texel
    EXPECT_PIXEL(d, 12, H - 12, red);
    EXPECT_EQ(d.Pixel(4, H - 12), 0u);
    EXPECT_EQ(d.Pixel(12, H - 20), 0u);
    EXPECT_EQ(d.Pixel(28, H - 12), 0u);

    // A missing picture draws nothing.
    d.graphics.Clear(true, true);
    EXPECT_TRUE(d.graphics.DrawRect(nullptr, 0, 0, W, H, 0, 1, 0, 1));
    EXPECT_EQ(d.Pixel(W / 2, H / 2), 0u);
}

TEST(Graphics_pgl, DrawTextTintsTheFontGlyphs)
{
    Device d;
    d.graphics.Clear(true, true);
    d.graphics.Set2D(W, H);
    // One pixel per unit: the line's top edge y = 40 is row 8; 'T' has its bar on cell rows 1
    // and 2 over columns 0 to 8, its stem on column 4.
    EXPECT_TRUE(d.graphics.DrawText("T", 10, 40, braxVector(1, 0, 0, 1), 0));
    EXPECT_PIXEL(d, 10, 9, red);
    EXPECT_PIXEL(d, 18, 10, red);
    EXPECT_PIXEL(d, 14, 16, red);
    EXPECT_EQ(d.Pixel(12, 16), 0u);
    EXPECT_EQ(d.Pixel(19, 9), 0u);
    EXPECT_EQ(d.Pixel(10, 8), 0u);

    // Right-aligned: w = 16 for one character, so the glyph starts at 54 - 16 = 38.
    d.graphics.Clear(true, true);
    d.graphics.DrawText("T", 54, 40, braxVector(0, 1, 0, 1), 2);
    EXPECT_PIXEL(d, 38, 9, green);
    EXPECT_EQ(d.Pixel(37, 9), 0u);
}

TEST(Graphics_pgl, TextControlAndHighCharactersStayInTheirCells)
{
    Device a, b;
    for (Device* d : {&a, &b}) {
        d->graphics.Clear(true, true);
        d->graphics.Set2D(W, H);
    }
    a.graphics.DrawText("A\r\nB", 4, 44, braxVector(1, 1, 1, 1), 0);
    b.graphics.DrawText("A\nB", 4, 44, braxVector(1, 1, 1, 1), 0);
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(a.graphics.GetFrameBuffer()[i], b.graphics.GetFrameBuffer()[i]) << i;

    // Code 200 draws the box of its own cell: ink only inside the 16 x 16 cell at (20, 20)-(36, 36).
    Device c;
    c.graphics.Clear(true, true);
    c.graphics.Set2D(W, H);
    c.graphics.DrawText(std::string(1, static_cast<char>(200)), 20, 36, braxVector(1, 1, 1, 1), 0);
    int inked = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (c.Pixel(x, y)) {
                ++inked;
                EXPECT_TRUE(x >= 20 && x < 36 && y >= H - 36 && y < H - 20) << x << ", " << y;
            }
    EXPECT_GT(inked, 20);
}

TEST(Graphics_pgl, WithoutAFontTextDrawsNothing)
{
    Device d;
    d.graphics.SetFont(nullptr);
    EXPECT_EQ(d.graphics.GetFont(), nullptr);
    d.graphics.Clear(true, true);
    d.graphics.Set2D(W, H);
    EXPECT_TRUE(d.graphics.DrawText("TTTT", 0, 40, braxVector(1, 1, 1, 1), 0));
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(d.graphics.GetFrameBuffer()[i], 0u);
}

namespace {

// Triangle-list vertices: x, y, z and an RGBA colour.
struct ColouredVertex {
    float x, y, z, r, g, b, a;
};
const VertexElement colouredLayout[] = {{0, POSITION, 3}, {3, COLOUR, 4}, {7, END, 0}};

// A square of half size s at depth z facing a camera at the origin that looks down +z, as two
// triangles drawn by this rasterizer's winding.
void AddSquare(std::vector<ColouredVertex>& out, float s, float z, const float colour[4])
{
    const float corners[6][2] = {{-s, s}, {s, -s}, {-s, -s}, {-s, s}, {s, s}, {s, -s}};
    for (const auto& c : corners)
        out.push_back({c[0], c[1], z, colour[0], colour[1], colour[2], colour[3]});
}

std::unique_ptr<Buffer> Upload(Graphics& g, const std::vector<ColouredVertex>& vertices)
{
    std::unique_ptr<Buffer> buffer(
        g.CreateBuffer(colouredLayout, sizeof(ColouredVertex), static_cast<int>(vertices.size()), false));
    std::memcpy(buffer->Lock(), vertices.data(), vertices.size() * sizeof(ColouredVertex));
    buffer->Unlock();
    return buffer;
}

const float redF[4] = {1, 0, 0, 1}, blueF[4] = {0, 0, 1, 1};

} // namespace

TEST(Graphics_pgl, DepthTestKeepsTheNearerSurface)
{
    std::vector<ColouredVertex> near, far;
    AddSquare(near, 1.0f, 5.0f, blueF); // covers the middle of the view
    AddSquare(far, 20.0f, 10.0f, redF);  // covers everything, further away
    for (bool depthTest : {true, false}) {
        SCOPED_TRACE(depthTest);
        Device d;
        auto nearBuffer = Upload(d.graphics, near), farBuffer = Upload(d.graphics, far);
        d.graphics.Clear(true, true);
        d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, depthTest);
        d.graphics.SetModelMatrix(Matrix4());
        d.graphics.SetIndexBuffer(nullptr);
        d.graphics.SetBuffer(nearBuffer.get());
        EXPECT_TRUE(d.graphics.Draw(0, 0, 2));
        d.graphics.SetBuffer(farBuffer.get());
        EXPECT_TRUE(d.graphics.Draw(0, 0, 2));
        EXPECT_EQ(d.Pixel(W / 2, H / 2), depthTest ? blue : red);
        EXPECT_EQ(d.Pixel(2, 2), red);
    }
}

// Draws run on the pipelines after the call returns: rewriting a buffer or a texture right after
// many draws that read it must not change what those draws drew.
TEST(Graphics_pgl, RewritingABufferOrTextureKeepsWhatEarlierDrawsDrew)
{
    // Draws of more than a few triangles each, which the pipelines fetch when they reach them.
    const int draws = 600, squares = 6;
    std::vector<ColouredVertex> large, small;
    for (int i = 0; i < squares; ++i) {
        AddSquare(large, 20.0f, 10.0f, redF);
        AddSquare(small, 0.5f, 10.0f, blueF);
    }
    {
        Device d;
        auto buffer = Upload(d.graphics, large);
        d.graphics.Clear(true, true);
        d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, false);
        d.graphics.SetIndexBuffer(nullptr);
        d.graphics.SetBuffer(buffer.get());
        for (int i = 0; i < draws; ++i)
            d.graphics.Draw(0, 0, 2 * squares);
        // The same vertices now hold small blue squares, which no draw draws.
        std::memcpy(buffer->Lock(), small.data(), small.size() * sizeof(ColouredVertex));
        buffer->Unlock();
        EXPECT_EQ(d.Pixel(W / 2, H / 2), red);
    }
    {
        Device d;
        Texture* texture = d.SolidTexture({red}, 1, 1);
        d.graphics.Clear(true, true);
        d.graphics.Set2D(W, H);
        for (int i = 0; i < draws; ++i)
            d.graphics.DrawRect(texture, 0, 0, W, H, 0, 1, 0, 1);
        *static_cast<uint32_t*>(texture->Lock()) = green;
        texture->Unlock(false);
        EXPECT_PIXEL(d, W / 2, H / 2, red);
        delete texture;
    }
}

namespace {

// One frame that rewrites part of a bound buffer between draws, without binding it again:
// vertex buffer (squares: large red, small green), drawn whole, then its first square rewritten
// as a medium blue one (or, with indices, the index buffer turned from the red square to the
// blue one) and drawn again. Returns the picture; waits counts the rasterizer's wait requests
// from the first lock to the last draw.
std::vector<uint32_t> DrawWithALockBetween(bool dynamic, bool indexed, int rewrites, uint64_t& waits)
{
    const float greenF[4] = {0, 1, 0, 1};
    std::vector<ColouredVertex> squares, blueSquare;
    AddSquare(squares, 20.0f, 10.0f, redF);
    AddSquare(squares, 0.5f, 10.0f, greenF);
    AddSquare(blueSquare, 3.0f, 10.0f, blueF);
    if (indexed)
        squares.insert(squares.end(), blueSquare.begin(), blueSquare.end());
    Device d;
    std::unique_ptr<Buffer> buffer(d.graphics.CreateBuffer(colouredLayout, sizeof(ColouredVertex),
                                                           static_cast<int>(squares.size()), dynamic && !indexed));
    std::memcpy(buffer->Lock(), squares.data(), squares.size() * sizeof(ColouredVertex));
    buffer->Unlock();
    std::unique_ptr<IndexBuffer> indices(d.graphics.CreateIndexBuffer(INDEX_16, 6, dynamic && indexed));
    auto* first = static_cast<uint16_t*>(indices->Lock());
    for (int i = 0; i < 6; ++i)
        first[i] = static_cast<uint16_t>(i);
    indices->Unlock();

    d.graphics.Clear(true, true);
    d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, false);
    d.graphics.SetModelMatrix(Matrix4());
    d.graphics.SetBuffer(buffer.get());
    d.graphics.SetIndexBuffer(indexed ? indices.get() : nullptr);
    const int triangles = indexed ? 2 : 4;
    // Draws enough for the pipelines to be busy when the lock comes.
    for (int i = 0; i < 50; ++i)
        d.graphics.Draw(0, 0, triangles);
    const uint64_t before = d.graphics.GetRasterizer().WaitRequests();
    for (int r = 0; r < rewrites; ++r) {
        if (indexed) {
            auto* rewritten = static_cast<uint16_t*>(indices->Lock());
            for (int i = 0; i < 6; ++i)
                rewritten[i] = static_cast<uint16_t>(12 + i);
            indices->Unlock();
        } else {
            std::memcpy(buffer->Lock(), blueSquare.data(), blueSquare.size() * sizeof(ColouredVertex));
            buffer->Unlock();
        }
        d.graphics.Draw(0, 0, triangles);
    }
    waits = d.graphics.GetRasterizer().WaitRequests() - before;
    const uint32_t* frame = d.graphics.GetFrameBuffer();
    return std::vector<uint32_t>(frame, frame + W * H);
}

} // namespace

// A dynamic buffer locked while draws that read it are still recorded gets fresh memory with the
// same contents: the frame goes on without waiting for the pipelines, and the picture is the one
// a buffer that waits draws.
TEST(Graphics_pgl, LockingADynamicBufferDuringAFrameDoesNotWait)
{
    for (bool indexed : {false, true})
        for (int rewrites : {1, 20}) { // 20: more fresh blocks than are kept, old ones are reused
            SCOPED_TRACE(std::string(indexed ? "index buffer" : "vertex buffer") + ", rewrites " +
                         std::to_string(rewrites));
            uint64_t waits = 0, staticWaits = 0;
            const std::vector<uint32_t> renamed = DrawWithALockBetween(true, indexed, rewrites, waits);
            const std::vector<uint32_t> waited = DrawWithALockBetween(false, indexed, rewrites, staticWaits);
            EXPECT_TRUE(renamed == waited);
            if (rewrites == 1) {
                EXPECT_EQ(waits, 0u);
            }
            EXPECT_EQ(renamed[(H / 2) * W + W / 2], indexed ? blue : green);
            EXPECT_EQ(renamed[(H / 2) * W + W / 2 + 6], blue);
            EXPECT_EQ(renamed[2 * W + 2], red);
        }
}

TEST(Graphics_pgl, PerspectiveCameraStartsAtTheNearPlane)
{
    // Squares wholly in front of and behind the near plane at view depth 0.2.
    for (float z : {0.15f, 0.25f}) {
        SCOPED_TRACE(z);
        std::vector<ColouredVertex> square;
        AddSquare(square, z, z, blueF);
        Device d;
        auto buffer = Upload(d.graphics, square);
        d.graphics.Clear(true, true);
        d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, true);
        d.graphics.SetBuffer(buffer.get());
        d.graphics.Draw(0, 0, 2);
        EXPECT_EQ(d.Pixel(W / 2, H / 2), z > 0.2f ? blue : 0u);
    }
}

TEST(Graphics_pgl, IndexBuffersOfBothTypesAndNone)
{
    // Four corners of a square over most of the view; indices pick its two triangles.
    std::vector<ColouredVertex> corners = {
        {-4, 4, 5, 0, 1, 0, 1}, {4, -4, 5, 0, 1, 0, 1}, {-4, -4, 5, 0, 1, 0, 1}, {4, 4, 5, 0, 1, 0, 1}};
    const uint32_t order[6] = {0, 1, 2, 0, 3, 1};
    for (int type : {INDEX_16, INDEX_32}) {
        SCOPED_TRACE(type);
        Device d;
        auto buffer = Upload(d.graphics, corners);
        std::unique_ptr<IndexBuffer> indices(d.graphics.CreateIndexBuffer(type, 6, false));
        EXPECT_EQ(indices->GetType(), type);
        for (int i = 0; i < 6; ++i) {
            if (type == INDEX_16)
                static_cast<uint16_t*>(indices->Lock())[i] = static_cast<uint16_t>(order[i]);
            else
                static_cast<uint32_t*>(indices->Lock())[i] = order[i];
        }
        indices->Unlock();
        d.graphics.Clear(true, true);
        d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, true);
        d.graphics.SetBuffer(buffer.get());
        EXPECT_TRUE(d.graphics.SetIndexBuffer(indices.get()));
        d.graphics.Draw(0, 0, 2);
        EXPECT_EQ(d.Pixel(W / 2 - 5, H / 2 - 5), green); // both triangles drawn
        EXPECT_EQ(d.Pixel(W / 2 + 5, H / 2 + 5), green);

        // Without indices the first three vertices make the one triangle drawn: the half below
        // the diagonal from the top right to the bottom left of the screen.
        d.graphics.Clear(true, true);
        EXPECT_TRUE(d.graphics.SetIndexBuffer(nullptr));
        d.graphics.Draw(0, 0, 1);
        int drawn = 0;
        for (int i = 0; i < W * H; ++i)
            drawn += d.graphics.GetFrameBuffer()[i] == green;
        EXPECT_GT(drawn, 100);
        EXPECT_LT(drawn, W * H / 2);
    }
}

TEST(Graphics_pgl, PositionOnlyLayoutDrawsWhite)
{
    Device d;
    const VertexElement layout[] = {{0, POSITION, 3}, {3, END, 0}};
    const float triangle[9] = {-2, 2, 5, 2, -2, 5, -2, -2, 5};
    std::unique_ptr<Buffer> buffer(d.graphics.CreateBuffer(layout, 12, 3, true));
    std::memcpy(buffer->Lock(), triangle, sizeof triangle);
    d.graphics.Clear(true, true);
    d.graphics.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.5707964f, false);
    d.graphics.SetBuffer(buffer.get());
    d.graphics.Draw(0, 0, 1);
    // The triangle covers the lower right half of the view.
    EXPECT_EQ(d.Pixel(W / 2 + 5, H / 2 + 5), 0xFFFFFFFFu);
    EXPECT_EQ(d.Pixel(W / 2 - 5, H / 2 - 5), 0u);
}

TEST(Graphics_pgl, SkyboxShowsItsSidesAheadAndItsTopAbove)
{
    Device d;
    Texture* sides = d.SolidTexture({green}, 1, 1);
    Texture* top = d.SolidTexture({blue}, 1, 1);
    std::unique_ptr<Mesh> sky(CreateSkyboxMesh(&d.graphics, sides, top));

    const braxVector eye(0, 0, 0, 1);
    d.graphics.Clear(true, true);
    d.graphics.Set3D(eye, braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), 1.0471976f, false);
    sky->Draw(&d.graphics);
    EXPECT_PIXEL(d, W / 2, H / 2, green);
    EXPECT_PIXEL(d, 3, 3, green);

    d.graphics.Clear(true, true);
    d.graphics.Set3D(eye, braxVector(0, 1, 0, 1), braxVector(0, 0, 1, 0), 1.0471976f, false);
    sky->Draw(&d.graphics);
    EXPECT_PIXEL(d, W / 2, H / 2, blue);
}

TEST(Graphics_pgl, RefusedArgumentsAreLoggedAndReported)
{
    ScratchDir dir;
    Device d;
    EXPECT_EQ(d.graphics.CreateTexture(1, 4, 4, nullptr, false), nullptr);
    EXPECT_FALSE(d.graphics.SetTexture(0, 2, nullptr));
    EXPECT_TRUE(d.graphics.SetTexture(0, 0, nullptr));
    EXPECT_TRUE(d.graphics.SetTexture(0, 1, nullptr));
    std::unique_ptr<IndexBuffer> odd(d.graphics.CreateIndexBuffer(7, 3, false));
    EXPECT_FALSE(d.graphics.SetIndexBuffer(odd.get()));
    EXPECT_FALSE(d.graphics.Draw(4, 0, 1));
    EXPECT_TRUE(d.graphics.Draw(1, 0, 0));
    EXPECT_EQ(d.graphics.CreateTexture(0, 0, 4, nullptr, false), nullptr);
    EXPECT_EQ(dir.Read("Log.txt"),
              "Windows Time! Graphics_pgl::CreateTexture() : (PseudoGL Warning) Only 2D Textures supported!\r\n"
              "Windows Time! Graphics_pgl::SetTexture() : (PseudoGL Warning) Invalid Texture Unit!\r\n"
              "Windows Time! Graphics_pgl::SetIndexBuffer() : (PseudoGL Warning) Invalid Buffer Type!\r\n"
              "Windows Time! Graphics_pgl::Draw() : (PseudoGL Warning) Invalid Polygon Type!\r\n"
              "Windows Time! Graphics_pgl::CreateTexture() : (PseudoGL Warning) Invalid Texture Size!\r\n");
}

TEST(Graphics_pgl, BuffersAndTexturesKeepTheirDataInPlainMemory)
{
    Device d;
    const VertexElement layout[] = {{0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, END, 0}, {99, COLOUR, 4}};
    std::unique_ptr<Buffer> buffer(d.graphics.CreateBuffer(layout, 20, 4, true));
    const VertexElement* copy = buffer->GetFormat();
    EXPECT_NE(copy, layout);
    EXPECT_EQ(copy[1].type, TEXCOORD0);
    EXPECT_EQ(copy[2].type, END);
    EXPECT_EQ(copy[2].offset, 5);
    EXPECT_EQ(buffer->GetStride(), 20);
    float* vertices = static_cast<float*>(buffer->Lock());
    vertices[19] = 1.5f; // the last float of four 20-byte vertices
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_EQ(static_cast<float*>(buffer->Lock())[19], 1.5f);

    std::unique_ptr<Texture> texture(d.graphics.CreateTexture(0, 3, 2, nullptr, false));
    uint32_t* texels = static_cast<uint32_t*>(texture->Lock());
    for (int i = 0; i < 6; ++i)
        texels[i] = 0x01020304u * static_cast<uint32_t>(i);
    EXPECT_TRUE(texture->Unlock(true));
    EXPECT_EQ(static_cast<uint32_t*>(texture->Lock())[5], 0x01020304u * 5);
    EXPECT_EQ(texture->GetWidth(), 3);
    EXPECT_EQ(texture->GetHeight(), 2);
    EXPECT_EQ(texture->GetType(), 0);
}
