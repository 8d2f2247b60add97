// The Direct3D 11 device on a real window under Wine: what it draws is read back from the back
// buffer and compared with the pixels the test scene must give.
#include "tests/windows/D3D11TestDevice.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Quads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace braxGame;

namespace {

const int W = D3D11TestDevice::WIDTH;
const int H = D3D11TestDevice::HEIGHT;
const Rgba CLEAR = {128, 128, 255, 255}; // (0.5, 0.5, 1, 1)

// Layout with a second set of texture coordinates, for the two-texture program.
const VertexElement twoTextureLayout[] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, TEXCOORD1, 2}, {8, END, 0}};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// A screen-filling quad (under Set2D(W, H)) in DrawRect's corner order, through a buffer of the
// given layout: each vertex is x, y, z, then whatever fill() writes after the position.
struct QuadScene {
    std::unique_ptr<Buffer> vertices;
    std::unique_ptr<IndexBuffer> indices;

    QuadScene(Graphics& graphics, const VertexElement* layout, int floatsPerVertex)
    {
        vertices.reset(graphics.CreateBuffer(layout, floatsPerVertex * 4, 4, true));
        indices.reset(graphics.CreateIndexBuffer(INDEX_16, 6, true));
        memcpy(indices->Lock(), rectQuadIndices, sizeof(rectQuadIndices));
        indices->Unlock();
    }
    void Draw(Graphics& graphics)
    {
        graphics.SetBuffer(vertices.get());
        graphics.SetIndexBuffer(indices.get());
        graphics.Draw(POLYGON_TRIANGLES, 0, 2);
        graphics.SetIndexBuffer(nullptr);
        graphics.SetBuffer(nullptr);
    }
};

// Corner positions and texture coordinates of a full-screen rectangle.
const float cornerX[4] = {0, 0, W, W};
const float cornerY[4] = {H, 0, 0, H};
const float cornerU[4] = {0, 0, 1, 1};
const float cornerV[4] = {0, 1, 1, 0};

void FillColouredQuad(QuadScene& scene, braxVector colour)
{
    TextVertex* v = static_cast<TextVertex*>(scene.vertices->Lock());
    for (int i = 0; i < 4; ++i)
        v[i] = {cornerX[i], cornerY[i], 0.1f, cornerU[i], cornerV[i], colour.x, colour.y, colour.z, colour.w};
    scene.vertices->Unlock();
}

void FillTwoTextureQuad(QuadScene& scene)
{
    float* v = static_cast<float*>(scene.vertices->Lock());
    for (int i = 0; i < 4; ++i) {
        const float vertex[8] = {cornerX[i], cornerY[i], 0.1f, 1, cornerU[i], cornerV[i], cornerU[i], cornerV[i]};
        memcpy(v + 8 * i, vertex, sizeof(vertex));
    }
    scene.vertices->Unlock();
}

class D3D11Device : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(device.Graphics().GetDevice(), nullptr) << device.Log();
        g().Clear(true, true);
        g().Set2D(W, H);
    }
    Graphics_d3d11& g() { return device.Graphics(); }
    std::unique_ptr<Texture> Tex(int w, int h, const std::vector<uint32_t>& texels)
    {
        return std::unique_ptr<Texture>(device.MakeTexture(w, h, texels));
    }
    void ExpectPixel(int x, int yFromTop, Rgba expected, int tolerance = 2)
    {
        const Rgba actual = device.Pixel(x, yFromTop);
        EXPECT_TRUE(Near(actual, expected, tolerance))
            << "at (" << x << ", " << yFromTop << "): " << ToString(actual) << " expected " << ToString(expected);
    }
    // Left and right halves of the window (the scenes split textures into two texels).
    void ExpectHalves(Rgba left, Rgba right, int tolerance = 2)
    {
        ExpectPixel(W / 4, H / 2, left, tolerance);
        ExpectPixel(3 * W / 4, H / 2, right, tolerance);
    }

    D3D11TestDevice device;
};

TEST_F(D3D11Device, StartsWithLogLinesCapabilitiesAndClearColour)
{
    const std::string log = device.Log();
    EXPECT_NE(log.find("Graphics::Graphics() :  (Direct3D 11 Message) Direct3D 11 Graphics Object Initialized "
                       "Successfully! Feature Level: 45056"),
              std::string::npos)
        << log;
    EXPECT_EQ(Count(log, "braxGraphics::_CreateDefaultShaders() : (Direct3D11 Message) Default shaders created!"), 1u);
    EXPECT_EQ(g().GetCapabilities(), 6);
    EXPECT_EQ(g().GetWidth(), W);
    EXPECT_EQ(g().GetHeight(), H);
    ExpectPixel(0, 0, CLEAR);
    ExpectPixel(W - 1, H - 1, CLEAR);

    // The second Clear creates nothing and logs nothing.
    g().Clear(true, true);
    EXPECT_EQ(Count(device.Log(), "Default shaders created!"), 1u);
    EXPECT_EQ(Count(device.Log(), "Warning"), 0u) << device.Log();
    g().Present();
}

TEST_F(D3D11Device, DrawRectShowsThePictureUprightAcrossTheWindow)
{
    // 2 x 2 picture: top row red, green; bottom row blue, white.
    auto texture = Tex(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    EXPECT_TRUE(g().DrawRect(texture.get(), 0, 0, W, H, 0, 1, 0, 1));
    ExpectPixel(1, 1, {255, 0, 0, 255});
    ExpectPixel(W - 2, 1, {0, 255, 0, 255});
    ExpectPixel(1, H - 2, {0, 0, 255, 255});
    ExpectPixel(W - 2, H - 2, {255, 255, 255, 255});

    // A smaller rectangle: x 32 to 64, y (upward) 16 to 48.
    auto green = Tex(1, 1, {0xFF00FF00});
    g().Clear(true, true);
    g().Set2D(W, H);
    g().DrawRect(green.get(), 32, 16, 32, 32, 0, 1, 0, 1);
    ExpectPixel(40, H - 20, {0, 255, 0, 255});
    ExpectPixel(40, H - 52, CLEAR);
    ExpectPixel(28, H - 20, CLEAR);
    ExpectPixel(68, H - 20, CLEAR);
}

// Alpha 25 (25/255 < 0.1) is discarded, 26 is drawn, by each of the three programs.
TEST_F(D3D11Device, SingleTextureProgramDiscardsAlphaBelowATenth)
{
    auto texture = Tex(2, 1, {0x19FF0000, 0x1AFF0000});
    g().DrawRect(texture.get(), 0, 0, W, H, 0, 1, 0, 1);
    ExpectHalves(CLEAR, {255, 0, 0, 26});
}

TEST_F(D3D11Device, ColourProgramDiscardsOnTheProductsAlpha)
{
    auto texture = Tex(2, 1, {0x19FFFFFF, 0x1AFFFFFF});
    QuadScene scene(g(), textVertexLayout, 9);
    FillColouredQuad(scene, braxVector(1, 1, 1, 1));
    g().SetTexture(TEXTURE_2D, 0, texture.get());
    scene.Draw(g());
    ExpectHalves(CLEAR, {255, 255, 255, 26});

    // White times (1, 0, 0, 0.05) is dropped; times (1, 0, 0, 0.5) it is red with alpha 0.5.
    auto white = Tex(1, 1, {0xFFFFFFFF});
    g().Clear(true, true);
    g().SetTexture(TEXTURE_2D, 0, white.get());
    FillColouredQuad(scene, braxVector(1, 0, 0, 0.05f));
    scene.Draw(g());
    ExpectHalves(CLEAR, CLEAR);
    FillColouredQuad(scene, braxVector(1, 0, 0, 0.5f));
    scene.Draw(g());
    ExpectHalves({255, 0, 0, 128}, {255, 0, 0, 128});
    EXPECT_EQ(Count(device.Log(), "Warning"), 0u) << device.Log();
}

TEST_F(D3D11Device, TwoTextureProgramMultipliesByTheLightAndDiscardsOnTheBaseAlpha)
{
    auto base = Tex(2, 1, {0x19FFFFFF, 0x1AFFFFFF});
    auto light = Tex(1, 1, {0x80808080});
    QuadScene scene(g(), twoTextureLayout, 8);
    FillTwoTextureQuad(scene);
    g().SetTexture(TEXTURE_2D, 0, base.get());
    g().SetTexture(TEXTURE_2D, 1, light.get());
    scene.Draw(g());
    ExpectHalves(CLEAR, {128, 128, 128, 13});

    // Base alpha 1 with a half-grey light: half the colour, alpha 0.5; base alpha 0 is dropped
    // whatever the light holds.
    auto opaque = Tex(2, 1, {0x00FFFFFF, 0xFFFF8040});
    auto brightLight = Tex(1, 1, {0xFFFFFFFF});
    g().Clear(true, true);
    g().SetTexture(TEXTURE_2D, 0, opaque.get());
    g().SetTexture(TEXTURE_2D, 1, light.get());
    scene.Draw(g());
    ExpectHalves(CLEAR, {128, 64, 32, 128});
    g().SetTexture(TEXTURE_2D, 1, brightLight.get());
    scene.Draw(g());
    ExpectHalves(CLEAR, {255, 128, 64, 255});
    EXPECT_EQ(Count(device.Log(), "Warning"), 0u) << device.Log();
}

TEST_F(D3D11Device, DrawRectAndDrawTextIgnoreATextureLeftOnUnitOne)
{
    // A transparent black light on unit 1 would blank the picture if the two-texture program drew.
    auto blackLight = Tex(1, 1, {0x00000000});
    auto white = Tex(1, 1, {0xFFFFFFFF});
    g().SetTexture(TEXTURE_2D, 1, blackLight.get());
    g().DrawRect(white.get(), 0, 0, W, H, 0, 1, 0, 1);
    ExpectHalves({255, 255, 255, 255}, {255, 255, 255, 255});

    g().Clear(true, true);
    g().Set2D(W, H);
    g().SetTexture(TEXTURE_2D, 1, blackLight.get());
    g().SetFont(device.MakeTexture(256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF)));
    g().DrawText("A", 10, 50, braxVector(0, 1, 0, 1), 0);
    ExpectPixel(18, H - 42, {0, 255, 0, 255});
}

TEST_F(D3D11Device, DrawTextDrawsGlyphBoxesWithTheFontAndColour)
{
    // A solid font texture makes every glyph a filled 16 x 16 box: "A" at (10, 50) covers x 10 to
    // 26 and y (upward) 34 to 50.
    Texture* font = device.MakeTexture(256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
    g().SetFont(font);
    g().SetFont(font); // the texture it holds: nothing happens
    EXPECT_TRUE(g().DrawText("A", 10, 50, braxVector(1, 0, 0, 1), 0));
    ExpectPixel(11, H - 49, {255, 0, 0, 255});
    ExpectPixel(25, H - 35, {255, 0, 0, 255});
    ExpectPixel(27, H - 42, CLEAR);
    ExpectPixel(18, H - 52, CLEAR);
    // Right-aligned two letters end at x = 100: boxes from 74 to 100.
    g().DrawText("AB", 100, 90, braxVector(0, 0, 1, 1), 2);
    ExpectPixel(75, H - 80, {0, 0, 255, 255});
    ExpectPixel(99, H - 80, {0, 0, 255, 255});
    ExpectPixel(101, H - 80, CLEAR);
    // The empty text draws nothing and is still a success.
    EXPECT_TRUE(g().DrawText("", 10, 50, braxVector(0, 0, 1, 1), 0));
    ExpectPixel(18, H - 42, {255, 0, 0, 255});

    // Without a font nothing is drawn, not even with a texture left bound by an earlier draw.
    g().SetFont(nullptr);
    auto green = Tex(1, 1, {0xFF00FF00});
    g().SetTexture(TEXTURE_2D, 0, green.get());
    EXPECT_TRUE(g().DrawText("A", 60, 50, braxVector(1, 1, 1, 1), 0));
    ExpectPixel(68, H - 42, CLEAR);
    // The same for a rectangle without a picture.
    g().SetTexture(TEXTURE_2D, 0, green.get());
    EXPECT_TRUE(g().DrawRect(nullptr, 0, 0, W, H, 0, 1, 0, 1));
    ExpectPixel(68, H - 42, CLEAR);
    ExpectPixel(18, H - 42, {255, 0, 0, 255});
}

TEST_F(D3D11Device, BuiltInFontDrawsPartOfTheGlyphCell)
{
    g().DrawText("M", 40, 60, braxVector(0, 1, 0, 1), 0);
    const std::vector<Rgba> pixels = device.ReadBackBuffer();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H));
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool green = Near(pixels[static_cast<size_t>(y * W + x)], {0, 255, 0, 255});
            const bool inCell = x >= 40 && x < 56 && H - y > 44 && H - y <= 60;
            (inCell ? inside : outside) += green ? 1 : 0;
        }
    EXPECT_GT(inside, 8);
    EXPECT_LT(inside, 16 * 16);
    EXPECT_EQ(outside, 0);
}

TEST_F(D3D11Device, PerspectiveCameraModelMatrixAndDepthTest)
{
    auto red = Tex(1, 1, {0xFFFF0000});
    auto green = Tex(1, 1, {0xFF00FF00});
    std::unique_ptr<Buffer> nearSquare(g().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 6, false));
    std::unique_ptr<Buffer> farSquare(g().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 6, false));
    // Two triangles, counter-clockwise seen from +z, a square of side 2 at depth z.
    auto fill = [](Buffer* buffer, float z) {
        const float corners[6][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        QuadVertex* v = static_cast<QuadVertex*>(buffer->Lock());
        for (int i = 0; i < 6; ++i)
            v[i] = {corners[i][0], corners[i][1], z, 1, 0.5f, 0.5f, 0, 1};
        buffer->Unlock();
    };
    fill(nearSquare.get(), 1);
    fill(farSquare.get(), 0);
    const float fov = 3.14159265f / 2;
    // Camera on +z looking at the origin: the square spans about 64 +- 9.6 by 48 +- 9.6 pixels.
    g().Set3D(braxVector(0, 0, 5, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), fov, true);
    g().SetTexture(TEXTURE_2D, 0, green.get());
    g().SetBuffer(nearSquare.get());
    EXPECT_TRUE(g().Draw(POLYGON_TRIANGLES, 0, 2));
    g().SetTexture(TEXTURE_2D, 0, red.get());
    g().SetBuffer(farSquare.get());
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectPixel(64, 48, {0, 255, 0, 255}); // the nearer square hides the later, farther one
    ExpectPixel(64, 20, CLEAR);
    ExpectPixel(30, 48, CLEAR);

    // Without the depth test the later draw wins.
    g().Set3D(braxVector(0, 0, 5, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), fov, false);
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectPixel(64, 48, {255, 0, 0, 255});

    // The model matrix moves the square 2 units right: its centre nearSquare x = 83. Two calls in a row
    // replace, not accumulate.
    g().Clear(true, true);
    g().Set3D(braxVector(0, 0, 5, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), fov, true);
    Matrix4 model;
    model[3] = 4;
    g().SetModelMatrix(model);
    model[3] = 2;
    g().SetModelMatrix(model);
    g().SetTexture(TEXTURE_2D, 0, red.get());
    g().SetBuffer(farSquare.get());
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectPixel(83, 48, {255, 0, 0, 255});
    ExpectPixel(64, 48, CLEAR);
    ExpectPixel(105, 48, CLEAR);
    g().SetBuffer(nullptr);
}

TEST_F(D3D11Device, DrawStartsAtTheGivenIndexOrVertexAndRefusesOtherTypes)
{
    auto green = Tex(1, 1, {0xFF00FF00});
    // Vertices 0 to 5: a triangle off screen, then the full-screen quad's first triangle from 3.
    std::unique_ptr<Buffer> buffer(g().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 12, true));
    QuadVertex* v = static_cast<QuadVertex*>(buffer->Lock());
    for (int i = 0; i < 12; ++i)
        v[i] = {-100, -100, 0.1f, 1, 0, 0, 0, 1};
    FillRectQuad(v + 6, 0, 0, W, H, 0, 1, 0, 1); // vertices 6 to 9
    v[10] = v[8];
    v[11] = v[9];
    buffer->Unlock();
    g().SetTexture(TEXTURE_2D, 0, green.get());
    g().SetBuffer(buffer.get());
    // Without an index buffer, vertices 6 to 8: the lower-left triangle of the quad.
    g().Draw(POLYGON_TRIANGLES, 6, 1);
    ExpectPixel(2, H - 2, {0, 255, 0, 255}); // lower left: inside corners 0, 1, 2
    ExpectPixel(W - 2, 2, CLEAR);            // upper right: second triangle not drawn

    std::unique_ptr<IndexBuffer> indices(g().CreateIndexBuffer(INDEX_32, 12, true));
    uint32_t* index = static_cast<uint32_t*>(indices->Lock());
    const uint32_t values[12] = {0, 1, 2, 0, 1, 2, 8, 9, 6, 0, 0, 0};
    memcpy(index, values, sizeof(values));
    indices->Unlock();
    g().SetIndexBuffer(indices.get());
    g().Draw(POLYGON_TRIANGLES, 6, 1); // indices 6 to 8: the second triangle
    ExpectPixel(W - 2, 2, {0, 255, 0, 255});

    EXPECT_FALSE(g().Draw(POLYGON_POINTSPRITES, 0, 1));
    EXPECT_EQ(Count(device.Log(), "Invalid Polygon Type!"), 0u);
    EXPECT_FALSE(g().Draw(5, 0, 1));
    EXPECT_EQ(Count(device.Log(), "braxGraphics::Draw() : (Direct3D11 Warning) Invalid Polygon Type!"), 1u);

    // An index buffer of an unknown type is refused and the 32-bit one stays in force.
    indices->SetType(7);
    EXPECT_FALSE(g().SetIndexBuffer(indices.get()));
    EXPECT_NE(device.Log().find("braxGraphics::SetIndexBuffer() : Unrecognized type!"), std::string::npos);
    g().SetIndexBuffer(nullptr);
    g().SetBuffer(nullptr);
}

TEST_F(D3D11Device, LaterSetFormatRebuildsTheInputLayout)
{
    // The same bytes read through two layouts: texture coordinates at float 4 pick the red texel,
    // at float 6 the green one.
    auto texture = Tex(2, 1, {0xFFFF0000, 0xFF00FF00});
    std::unique_ptr<Buffer> buffer(g().CreateBuffer(quadVertexLayout, 32, 4, true));
    std::unique_ptr<IndexBuffer> indices(g().CreateIndexBuffer(INDEX_16, 6, true));
    memcpy(indices->Lock(), rectQuadIndices, sizeof(rectQuadIndices));
    indices->Unlock();
    float* v = static_cast<float*>(buffer->Lock());
    for (int i = 0; i < 4; ++i) {
        const float vertex[8] = {cornerX[i], cornerY[i], 0.1f, 1, 0.25f, 0.5f, 0.75f, 0.5f};
        memcpy(v + 8 * i, vertex, sizeof(vertex));
    }
    buffer->Unlock();
    g().SetTexture(TEXTURE_2D, 0, texture.get());
    g().SetBuffer(buffer.get());
    g().SetIndexBuffer(indices.get());
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectHalves({255, 0, 0, 255}, {255, 0, 0, 255});

    const VertexElement later[] = {{0, POSITION, 4}, {6, TEXCOORD0, 2}, {8, END, 0}};
    buffer->SetFormat(later);
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectHalves({0, 255, 0, 255}, {0, 255, 0, 255});
    g().SetIndexBuffer(nullptr);
    g().SetBuffer(nullptr);
}

TEST_F(D3D11Device, StillLockedBufferIsNotUploadedUntilUnlock)
{
    auto green = Tex(1, 1, {0xFF00FF00});
    std::unique_ptr<Buffer> buffer(g().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 6, true));
    std::unique_ptr<Buffer> other(g().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 6, true));
    QuadVertex* v = static_cast<QuadVertex*>(buffer->Lock());
    QuadVertex quad[4];
    FillRectQuad(quad, 0, 0, W, H, 0, 1, 0, 1);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        v[i] = quad[order[i]];
    g().SetBuffer(other.get());
    g().SetBuffer(buffer.get()); // still locked: warns, uploads nothing
    EXPECT_NE(device.Log().find("braxGraphics::Lock() : (Direct3D11 Warning) Vertex buffer still locked! Unlocking "
                                "required before use!"),
              std::string::npos);
    buffer->Unlock(); // uploads now
    g().SetTexture(TEXTURE_2D, 0, green.get());
    g().Draw(POLYGON_TRIANGLES, 0, 2);
    ExpectHalves({0, 255, 0, 255}, {0, 255, 0, 255});
    g().SetBuffer(nullptr);
}

TEST_F(D3D11Device, RenderTargetsTakeDrawsAndRefuseLocks)
{
    std::unique_ptr<Texture> target(g().CreateTexture(TEXTURE_2D, W, H, nullptr, true));
    ASSERT_TRUE(target->IsRenderTarget());
    EXPECT_EQ(target->Lock(), nullptr);
    EXPECT_FALSE(target->Unlock(false));

    auto green = Tex(1, 1, {0xFF00FF00});
    EXPECT_FALSE(g().SetRenderTarget(TEXTURE_2D, target.get()));
    g().DrawRect(green.get(), 0, 0, W, H, 0, 1, 0, 1);
    ExpectPixel(W / 2, H / 2, CLEAR); // the back buffer was not drawn on
    EXPECT_TRUE(g().SetRenderTarget(TEXTURE_2D, green.get())); // an ordinary texture: back buffer
    EXPECT_FALSE(g().SetRenderTarget(TEXTURE_2D, nullptr));
    g().DrawRect(target.get(), 0, 0, W, H, 0, 1, 0, 1);
    ExpectPixel(W / 2, H / 2, {0, 255, 0, 255});

    EXPECT_EQ(g().CreateTexture(TEXTURE_CUBE, 4, 4, nullptr, false), nullptr);
    EXPECT_NE(device.Log().find("braxGraphics::CreateTexture() : (Direct3D11 Warning) Only 2D Textures supported!"),
              std::string::npos);
    std::unique_ptr<Texture> empty(g().CreateTexture(TEXTURE_2D, 0, 4, nullptr, false));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Lock(), nullptr);
    EXPECT_FALSE(empty->Unlock(false));
    std::unique_ptr<Texture> negative(g().CreateTexture(TEXTURE_2D, -4, 4, nullptr, false));
    EXPECT_EQ(negative->Lock(), nullptr);
}

TEST_F(D3D11Device, TexelsGivenAtCreationFillTheTexture)
{
    const uint32_t texels[2] = {0xFF0000FF, 0xFFFFFF00};
    std::unique_ptr<Texture> texture(g().CreateTexture(TEXTURE_2D, 2, 1, texels, false));
    g().DrawRect(texture.get(), 0, 0, W, H, 0, 1, 0, 1);
    ExpectHalves({0, 0, 255, 255}, {255, 255, 0, 255});
}

TEST_F(D3D11Device, UnitsOtherThanZeroAndOneAreRefused)
{
    auto green = Tex(1, 1, {0xFF00FF00});
    EXPECT_FALSE(g().SetTexture(TEXTURE_2D, 2, green.get()));
    EXPECT_FALSE(g().SetTexture(TEXTURE_2D, -1, green.get()));
    EXPECT_EQ(Count(device.Log(), "braxGraphics::SetTexture() : (Direct3D11 Warning) Invalid texture unit"), 2u);
    EXPECT_TRUE(g().SetTexture(TEXTURE_2D, 1, green.get()));
    EXPECT_TRUE(g().SetTexture(TEXTURE_2D, 1, nullptr));
}

TEST_F(D3D11Device, BuffersOfNoSizeAreNotMade)
{
    EXPECT_EQ(g().CreateBuffer(quadVertexLayout, 0, 4, true), nullptr);
    EXPECT_EQ(g().CreateBuffer(quadVertexLayout, 32, 0, true), nullptr);
    EXPECT_EQ(g().CreateIndexBuffer(INDEX_16, 0, true), nullptr);
    EXPECT_EQ(Count(device.Log(), "Warning"), 0u);
    std::unique_ptr<Buffer> buffer(g().CreateBuffer(textVertexLayout, 36, 3, false));
    ASSERT_NE(buffer->GetFormat(), nullptr);
    EXPECT_EQ(buffer->GetFormat()[3].type, END);
    EXPECT_EQ(buffer->GetFormat()[3].offset, 9);
    EXPECT_EQ(buffer->GetStride(), 36);
    EXPECT_FALSE(buffer->SetFormat(nullptr));
    EXPECT_EQ(buffer->GetFormat()[3].offset, 9);
    std::unique_ptr<Buffer> withoutLayout(g().CreateBuffer(nullptr, 36, 3, false));
    EXPECT_EQ(withoutLayout->GetFormat(), nullptr);
}

// A device whose construction stopped (no window here) keeps every operation harmless.
TEST(D3D11DeviceWithoutDirect3D, EveryOperationIsHarmless)
{
    ScratchDir dir;
    std::unique_ptr<Graphics> graphics(new Graphics_d3d11(nullptr));
    EXPECT_NE(dir.Read("Log.txt").find("Graphics::Graphics() : (Direct3D 11 Error) Failed to Create Direct3D Device!"),
              std::string::npos);
    graphics->Clear(true, true);
    graphics->Set3D(braxVector(0, 0, 5, 1), braxVector(), braxVector(0, 1, 0, 0), 1.0f, true);
    graphics->Set2D(10, 10);
    graphics->SetModelMatrix(Matrix4());
    std::unique_ptr<Texture> texture(graphics->CreateTexture(TEXTURE_2D, 4, 4, nullptr, false));
    EXPECT_EQ(texture->Lock(), nullptr);
    EXPECT_FALSE(texture->Unlock(true));
    graphics->SetTexture(TEXTURE_2D, 0, texture.get());
    graphics->SetRenderTarget(TEXTURE_2D, texture.get());
    std::unique_ptr<Buffer> buffer(graphics->CreateBuffer(quadVertexLayout, 32, 4, true));
    ASSERT_NE(buffer, nullptr);
    memset(buffer->Lock(), 0, 128);
    buffer->Unlock();
    graphics->SetBuffer(buffer.get());
    std::unique_ptr<IndexBuffer> indices(graphics->CreateIndexBuffer(INDEX_16, 6, true));
    EXPECT_EQ(indices->Lock(), nullptr);
    indices->Unlock();
    graphics->SetIndexBuffer(indices.get());
    EXPECT_TRUE(graphics->Draw(POLYGON_TRIANGLES, 0, 2));
    std::unique_ptr<Shader> shader(graphics->CreateShader());
    EXPECT_FALSE(shader->Finalize());
    std::unique_ptr<Shader> loaded(graphics->LoadShader("missing.hlsl", "missing.hlsl"));
    graphics->SetShader(shader.get());
    graphics->SetShader(nullptr);
    graphics->DrawRect(texture.get(), 0, 0, 4, 4, 0, 1, 0, 1);
    graphics->DrawText("text", 0, 0, braxVector(1, 1, 1, 1), 0);
    graphics->SetFont(nullptr);
    graphics->Present();
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    shader.reset();
    loaded.reset();
    texture.reset();
    buffer.reset();
    indices.reset();
    graphics.reset();
    EXPECT_EQ(dir.Read("Log.txt").find("Default shaders created!"), std::string::npos);
}

} // namespace
