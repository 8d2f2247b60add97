#include "tests/windows/SceneTable.h"

#include "engine/graphics/Font.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace braxGame;

const std::vector<SceneRow> sceneRows = {
    {"software", {0, 0, 0, 255}},
    {"opengl3.0", {128, 128, 255, 255}},
    {"direct3d11", {128, 128, 255, 255}},
};

const SceneRow* FindSceneRow(const std::string& renderer)
{
    for (const SceneRow& row : sceneRows)
        if (renderer == row.renderer)
            return &row;
    return nullptr;
}

Texture* MakeTexture(Graphics& graphics, int width, int height, const std::vector<uint32_t>& texels, bool mipmaps)
{
    Texture* texture = graphics.CreateTexture(TEXTURE_2D, width, height, nullptr, false);
    void* block = texture ? texture->Lock() : nullptr;
    if (!block)
        return texture;
    std::memcpy(block, texels.data(), texels.size() * 4);
    texture->Unlock(mipmaps);
    return texture;
}

namespace {

const Rgba GREY = {63, 63, 63, 255}, BLUE = {0, 0, 255, 255}, RED = {255, 0, 0, 255}, GREEN = {0, 255, 0, 255},
           WHITE = {255, 255, 255, 255}, YELLOW = {255, 255, 0, 255}, CYAN = {0, 255, 255, 255},
           MAGENTA = {255, 0, 255, 255}, ORANGE = {255, 128, 0, 255}, OLIVE = {128, 128, 0, 255},
           BLACK = {0, 0, 0, 255};
// What a glyph pixel may lose to a blend with its neighbours: 40 % of the text colour.
const int FONT_BLEND = 102;

// The same colours as texels.
const uint32_t GREY_TEXEL = 0xFF3F3F3Fu, BLUE_TEXEL = 0xFF0000FFu, RED_TEXEL = 0xFFFF0000u,
               GREEN_TEXEL = 0xFF00FF00u, WHITE_TEXEL = 0xFFFFFFFFu, YELLOW_TEXEL = 0xFFFFFF00u,
               CYAN_TEXEL = 0xFF00FFFFu, MAGENTA_TEXEL = 0xFFFF00FFu;
// Red, green on the top row, blue, white below: shows which way up a picture lands.
const std::vector<uint32_t> FOUR_TEXELS = {RED_TEXEL, GREEN_TEXEL, BLUE_TEXEL, WHITE_TEXEL};
const std::vector<uint32_t> CHECKER = {YELLOW_TEXEL, CYAN_TEXEL, MAGENTA_TEXEL, WHITE_TEXEL};

const float QUARTER_TURN = 1.5707964f;

// The reasons rows differ, each said once.
const char* const SPANS_ROUND_DOWN =
    "the software spans multiply colours as (a x b) >> 8, which can take a full channel down by one";
const char* const OPENGL_FONT_BLEND = "OpenGL samples the mipmapped font with the driver's largest anisotropy, "
                                      "which llvmpipe turns into a blend of neighbouring texels (see the text scene)";

Buffer* MakeBuffer(Graphics& g, const VertexElement* layout, int stride, const void* vertices, int count,
                   bool dynamic = false)
{
    Buffer* buffer = g.CreateBuffer(layout, stride, count, dynamic);
    std::memcpy(buffer->Lock(), vertices, static_cast<size_t>(stride * count));
    buffer->Unlock();
    return buffer;
}

// A pixel given with y counted from the bottom edge, as the 2D space counts it.
ExpectedPixel FromBottom(int x, int y, Rgba colour, int tolerance)
{
    return {x, SCENE_HEIGHT - 1 - y, colour, tolerance};
}

// ---- Pictures drawn in 2D ------------------------------------------------------------------

// A 2D quad from (x0, y0) to (x1, y1) at depth 0.1; each vertex is x, y, z, u, v (the middle of
// the texture) followed by the extra floats.
void Draw2DQuad(Graphics& g, const VertexElement* layout, int floatsPerVertex, float x0, float y0, float x1,
                float y1, const std::vector<float>& extra)
{
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    std::vector<float> vertices;
    for (const auto& corner : corners) {
        vertices.insert(vertices.end(), {corner[0], corner[1], 0.1f, 0.5f, 0.5f});
        vertices.insert(vertices.end(), extra.begin(), extra.end());
    }
    std::unique_ptr<Buffer> buffer(MakeBuffer(g, layout, floatsPerVertex * 4, vertices.data(), 6, true));
    g.SetBuffer(buffer.get());
    g.SetIndexBuffer(nullptr);
    g.Draw(POLYGON_TRIANGLES, 0, 2);
    g.SetBuffer(nullptr);
}

void DrawClear(Graphics&) {}

std::vector<ExpectedPixel> ClearEverywhere()
{
    std::vector<ExpectedPixel> pixels;
    for (int y = 0; y < SCENE_HEIGHT; y += 37)
        for (int x = 0; x < SCENE_WIDTH; x += 41)
            pixels.push_back(FromBottom(x, y, CLEAR, 1));
    return pixels;
}

// Four texels over x and y 100 to 299 of the 2D space: the first row (red, green) at the top.
void DrawRectTexture(Graphics& g)
{
    std::unique_ptr<Texture> t(MakeTexture(g, 2, 2, FOUR_TEXELS));
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.DrawRect(t.get(), 100, 100, 200, 200, 0, 1, 0, 1);
}

// Every pixel of the rectangle and a border of four around it, at the given tolerance; with
// looseSeams the pixels beside a texel edge (and the rectangle's own edges) are not compared.
std::vector<ExpectedPixel> RectTexturePixels(int tolerance, bool looseSeams)
{
    std::vector<ExpectedPixel> pixels;
    auto nearEdge = [](int v) { return std::abs(v - 100) <= 1 || std::abs(v - 200) <= 1 || std::abs(v - 300) <= 1; };
    for (int y = 96; y < 304; ++y)
        for (int x = 96; x < 304; ++x) {
            Rgba expected = CLEAR;
            if (x >= 100 && x < 300 && y >= 100 && y < 300)
                expected = y >= 200 ? (x < 200 ? RED : GREEN) : (x < 200 ? BLUE : WHITE);
            const bool loose = looseSeams && (nearEdge(x) || nearEdge(y));
            pixels.push_back(FromBottom(x, y, expected, loose ? ANY_COLOUR : tolerance));
        }
    return pixels;
}

void DrawTextScene(Graphics& g)
{
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.DrawText("A", 100, 200, braxVector(1, 1, 0, 1), 0);
}

// The letter A in yellow at (100, 200) of the 2D space: its cell covers x 100 to 115 and y 184 to
// 199, and each pixel shows the built-in atlas texel under it. Tolerance: the font is mipmapped,
// so OpenGL samples it with the driver's largest anisotropy, which Mesa's llvmpipe turns into a
// blend of neighbouring texels even at 1:1; every opaque texel must still show the text colour at
// 60 % or more, and every pixel two or more pixels away from an opaque texel stays clear.
std::string CheckGlyph(const Frame& frame, Rgba clear)
{
    unsigned int* atlas = nullptr;
    int w = 0, h = 0;
    if (!CreateDefaultFontTexture(&atlas, &w, &h) || !atlas)
        return "no built-in font";
    std::unique_ptr<unsigned int[]> owned(atlas);
    // Atlas texel under pixel (x, y), also beyond the glyph's cell: the blend reaches into the
    // neighbouring cells.
    auto opaque = [atlas](int x, int y) {
        const int tx = 16 + (x - 100), ty = 32 + 199 - y;
        return tx >= 0 && tx < 256 && ty >= 0 && ty < 256 && (atlas[ty * 256 + tx] >> 24) > 25;
    };
    auto inCell = [](int x, int y) { return x >= 100 && x < 116 && y >= 184 && y < 200; };
    std::string failures;
    int count = 0, lit = 0;
    auto fail = [&](const std::string& what) {
        if (++count <= 8)
            failures += what + "; ";
    };
    for (int y = 176; y < 208; ++y)
        for (int x = 92; x < 124; ++x) {
            bool nearGlyph = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nearGlyph = nearGlyph || opaque(x + dx, y + dy);
            const Rgba got = frame.At(x, SCENE_HEIGHT - 1 - y);
            if (inCell(x, y) && opaque(x, y)) {
                ++lit;
                if (!(got.r >= 153 && got.g >= 153 && got.b <= 20 && std::abs(got.r - got.g) <= 2))
                    fail("glyph pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + ToString(got));
            } else if ((!inCell(x, y) || !nearGlyph) && !NearColour(got, clear, 1)) {
                fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + ToString(got) + ", not clear");
            }
        }
    if (lit <= 10)
        fail("the glyph has almost no pixels");
    return count ? std::to_string(count) + " mismatches: " + failures : "";
}

// A white texture times the vertex colour: blue, then orange.
void DrawVertexColour(Graphics& g)
{
    static const VertexElement layout[4] = {{0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, COLOUR, 4}, {9, END, 0}};
    std::unique_ptr<Texture> white(MakeTexture(g, 1, 1, {WHITE_TEXEL}));
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.SetTexture(TEXTURE_2D, 0, white.get());
    Draw2DQuad(g, layout, 9, 400, 100, 500, 200, {0, 0, 1, 1});
    Draw2DQuad(g, layout, 9, 400, 250, 500, 350, {1, 0.5f, 0, 1});
    g.SetTexture(TEXTURE_2D, 0, nullptr);
}

// Two textures multiplied: (255, 128, 0) x (128, 255, 255) = (128, 128, 0); then unit 1 cleared.
void DrawTwoTextures(Graphics& g)
{
    static const VertexElement layout[4] = {{0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, TEXCOORD1, 2}, {7, END, 0}};
    std::unique_ptr<Texture> first(MakeTexture(g, 1, 1, {0xFFFF8000u}));
    std::unique_ptr<Texture> second(MakeTexture(g, 1, 1, {0xFF80FFFFu}));
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.SetTexture(TEXTURE_2D, 0, first.get());
    g.SetTexture(TEXTURE_2D, 1, second.get());
    Draw2DQuad(g, layout, 7, 100, 300, 200, 400, {0.5f, 0.5f});
    g.SetTexture(TEXTURE_2D, 1, nullptr);
    Draw2DQuad(g, layout, 7, 250, 300, 350, 400, {0.5f, 0.5f});
    g.SetTexture(TEXTURE_2D, 0, nullptr);
}

// Alpha 25 of 255 (0.098) is below the threshold, 26 (0.102) above it.
void DrawAlphaDiscard(Graphics& g)
{
    std::unique_ptr<Texture> t(MakeTexture(g, 2, 1, {0x19FFFFFFu, 0x1AFFFFFFu}));
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.DrawRect(t.get(), 100, 100, 200, 100, 0, 1, 0, 1);
}

// ---- Pictures drawn in 3D ------------------------------------------------------------------

// A quad of the mesh layout (x, y, z, w, u, v) in the plane z, from -s to s, counter-clockwise
// seen from +z, drawn through an index buffer.
void DrawMeshQuad(Graphics& g, float s, float z, Texture* texture)
{
    static const VertexElement layout[3] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, END, 0}};
    const float v[4][6] = {{-s, -s, z, 1, 0, 1}, {s, -s, z, 1, 1, 1}, {s, s, z, 1, 1, 0}, {-s, s, z, 1, 0, 0}};
    std::unique_ptr<Buffer> buffer(MakeBuffer(g, layout, 24, v, 4));
    std::unique_ptr<IndexBuffer> indices(g.CreateIndexBuffer(INDEX_16, 6, false));
    const unsigned short order[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(indices->Lock(), order, sizeof(order));
    indices->Unlock();
    g.SetTexture(TEXTURE_2D, 0, texture);
    g.SetBuffer(buffer.get());
    g.SetIndexBuffer(indices.get());
    g.SetModelMatrix(Matrix4());
    g.Draw(POLYGON_TRIANGLES, 0, 2);
    g.SetTexture(TEXTURE_2D, 0, nullptr);
    g.SetBuffer(nullptr);
    g.SetIndexBuffer(nullptr);
}

// A green square in front of a larger red one, the near one drawn first. Camera at z = 3 looking
// at the origin, 90 degrees: the green square (half size 0.5 at distance 3) covers 40 pixels
// around the centre, the red one (2 at distance 4) 120.
void DrawDepth(Graphics& g, bool depthTest)
{
    std::unique_ptr<Texture> red(MakeTexture(g, 1, 1, {RED_TEXEL}));
    std::unique_ptr<Texture> green(MakeTexture(g, 1, 1, {GREEN_TEXEL}));
    g.Set3D(braxVector(0, 0, 3, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), 3.14159265f / 2, depthTest);
    DrawMeshQuad(g, 0.5f, 0.0f, green.get());
    DrawMeshQuad(g, 2.0f, -1.0f, red.get());
}

// The camera of the two full pictures: at the origin looking down +z (world +x shows on the left).
void SetPictureCamera(Graphics& g)
{
    g.Set3D(braxVector(0, 0, 0, 1), braxVector(0, 0, 1, 1), braxVector(0, 1, 0, 0), QUARTER_TURN, true);
    g.SetModelMatrix(Matrix4());
    g.SetIndexBuffer(nullptr);
}

// The 3D part of the two full pictures: a near square, a far one drawn after it (the depth test
// keeps the near one in front) and a checker-textured square, each with its texture on unit 0
// (none for null) and unit 1 empty.
struct PictureSquare {
    Buffer* buffer;
    Texture* texture;
};
void DrawPicture3D(Graphics& g, const std::vector<PictureSquare>& squares, int triangles)
{
    SetPictureCamera(g);
    g.SetTexture(TEXTURE_2D, 1, nullptr);
    for (const PictureSquare& square : squares) {
        g.SetTexture(TEXTURE_2D, 0, square.texture);
        g.SetBuffer(square.buffer);
        g.Draw(POLYGON_TRIANGLES, 0, triangles);
    }
    g.SetTexture(TEXTURE_2D, 0, nullptr);
    g.SetBuffer(nullptr);
    g.End3D();
}

// The 2D part of the two full pictures: four texels the right way up (screen x 20-220, y 339-459)
// and yellow text from row 20.
void DrawPicture2D(Graphics& g, Texture* picture, Texture* halfClear)
{
    g.Set2D(SCENE_WIDTH - 1, SCENE_HEIGHT - 1);
    g.DrawRect(picture, 20, 20, 200, 120, 0, 1, 0, 1);
    if (halfClear) // x 420-620, y 399-459: the left half is not drawn
        g.DrawRect(halfClear, 420, 20, 200, 60, 0, 1, 0, 1);
    g.Set2D(SCENE_WIDTH, SCENE_HEIGHT);
    g.DrawText("ZINDREL", 400, 460, braxVector(1, 1, 0, 1), 0);
}

// A square of half size s around (cx, cy) at depth z in vertex colour: two triangles of the
// software rasterizer's front winding.
void AddColouredSquare(std::vector<float>& out, float cx, float cy, float s, float z, float r, float g, float b)
{
    const float corners[6][2] = {{-s, s}, {s, -s}, {-s, -s}, {-s, s}, {s, s}, {s, -s}};
    for (const auto& c : corners)
        out.insert(out.end(), {cx + c[0], cy + c[1], z, r, g, b, 1});
}

// Vertex-coloured 3D without textures: a blue square (x 272-368, y 192-288) in front of a grey
// wall drawn after it, a checker-textured square (x 186-262, y 202-278), the 2D part.
void DrawColouredPicture(Graphics& g)
{
    static const VertexElement colouredLayout[] = {{0, POSITION, 3}, {3, COLOUR, 4}, {7, END, 0}};
    static const VertexElement texturedLayout[] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, END, 0}};
    std::vector<float> nearSquare, farSquare;
    AddColouredSquare(nearSquare, 0, 0, 1, 5, 0, 0, 1);
    AddColouredSquare(farSquare, 0, 0, 40, 10, 0.25f, 0.25f, 0.25f);
    std::unique_ptr<Buffer> nearBuffer(MakeBuffer(g, colouredLayout, 28, nearSquare.data(), 6));
    std::unique_ptr<Buffer> farBuffer(MakeBuffer(g, colouredLayout, 28, farSquare.data(), 6));
    // u runs from the square's left edge on screen (world +x) to its right edge, v from top to bottom.
    const float cx = 2, s = 0.8f, z = 5;
    const float lt[6] = {cx + s, s, z, 1, 0, 0}, rt[6] = {cx - s, s, z, 1, 1, 0}, lb[6] = {cx + s, -s, z, 1, 0, 1},
                rb[6] = {cx - s, -s, z, 1, 1, 1};
    std::vector<float> textured;
    for (const float* v : {lt, lb, rb, lt, rb, rt})
        textured.insert(textured.end(), v, v + 6);
    std::unique_ptr<Buffer> texturedBuffer(MakeBuffer(g, texturedLayout, 24, textured.data(), 6));
    std::unique_ptr<Texture> checker(MakeTexture(g, 2, 2, CHECKER));
    std::unique_ptr<Texture> picture(MakeTexture(g, 2, 2, FOUR_TEXELS));

    DrawPicture3D(g, {{nearBuffer.get(), nullptr}, {farBuffer.get(), nullptr}, {texturedBuffer.get(), checker.get()}},
                  2);
    DrawPicture2D(g, picture.get(), nullptr);
}

// A square of half size s around (cx, cy) at depth z, both windings, white, in the text layout;
// u runs with screen x, v with screen y.
void AddTexturedSquare(std::vector<TextVertex>& out, float cx, float cy, float s, float z)
{
    const float corners[6][2] = {{s, s}, {s, -s}, {-s, -s}, {-s, -s}, {-s, s}, {s, s}};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 6; ++i) {
            const float* c = corners[side == 0 ? i : 5 - i];
            out.push_back({cx + c[0], cy + c[1], z, c[0] > 0 ? 0.0f : 1.0f, c[1] > 0 ? 0.0f : 1.0f, 1, 1, 1, 1});
        }
}

// Every draw textured: a grey 2D background, a blue square (x 272-368, y 192-288) in front of a
// red one (x 230-410, y 150-330), a checker square (x 108-172, y 208-272), the 2D part with a
// picture whose transparent half is not drawn.
void DrawTexturedPicture(Graphics& g)
{
    std::vector<TextVertex> nearSquare, farSquare, texturedSquare;
    AddTexturedSquare(nearSquare, 0, 0, 1, 5);
    AddTexturedSquare(farSquare, 0, 0, 3, 8);
    AddTexturedSquare(texturedSquare, 4.5f, 0, 0.8f, 6);
    const int stride = sizeof(TextVertex);
    std::unique_ptr<Buffer> nearBuffer(MakeBuffer(g, textVertexLayout, stride, nearSquare.data(), 12));
    std::unique_ptr<Buffer> farBuffer(MakeBuffer(g, textVertexLayout, stride, farSquare.data(), 12));
    std::unique_ptr<Buffer> texturedBuffer(MakeBuffer(g, textVertexLayout, stride, texturedSquare.data(), 12));
    std::unique_ptr<Texture> blue(MakeTexture(g, 1, 1, {BLUE_TEXEL}));
    std::unique_ptr<Texture> red(MakeTexture(g, 1, 1, {RED_TEXEL}));
    std::unique_ptr<Texture> grey(MakeTexture(g, 1, 1, {GREY_TEXEL}));
    std::unique_ptr<Texture> checker(MakeTexture(g, 2, 2, CHECKER));
    std::unique_ptr<Texture> picture(MakeTexture(g, 2, 2, FOUR_TEXELS));
    std::unique_ptr<Texture> halfClear(MakeTexture(g, 2, 1, {0x00FF00FFu, CYAN_TEXEL}));

    g.Set2D(SCENE_WIDTH - 1, SCENE_HEIGHT - 1);
    g.DrawRect(grey.get(), 0, 0, SCENE_WIDTH, SCENE_HEIGHT, 0, 1, 0, 1);
    DrawPicture3D(g,
                  {{nearBuffer.get(), blue.get()}, {farBuffer.get(), red.get()},
                   {texturedBuffer.get(), checker.get()}},
                  4);
    DrawPicture2D(g, picture.get(), halfClear.get());
}

// ---- Behaviours ----------------------------------------------------------------------------

std::string YesNo(bool value)
{
    return value ? "yes" : "no";
}

// SetRenderTarget is true only for an ordinary texture; null and render targets give false.
std::string RenderTargetAnswers(Graphics& g)
{
    std::unique_ptr<Texture> ordinary(MakeTexture(g, 1, 1, {WHITE_TEXEL}));
    std::unique_ptr<Texture> target(g.CreateTexture(TEXTURE_2D, 64, 64, nullptr, true));
    std::string answer = "render target made: " + YesNo(target && target->IsRenderTarget());
    answer += "; binding it: " + YesNo(g.SetRenderTarget(TEXTURE_2D, target.get()));
    answer += "; the back buffer: " + YesNo(g.SetRenderTarget(TEXTURE_2D, nullptr));
    answer += "; an ordinary texture: " + YesNo(g.SetRenderTarget(TEXTURE_2D, ordinary.get()));
    g.SetRenderTarget(TEXTURE_2D, nullptr);
    return answer;
}

// Texture units 0 and 1 are the game's; a unit the device lacks is refused.
std::string TextureUnitAnswers(Graphics& g)
{
    std::unique_ptr<Texture> t(MakeTexture(g, 1, 1, {WHITE_TEXEL}));
    std::string answer;
    for (int unit = 0; unit < 3; ++unit) {
        answer += (unit ? "; unit " : "unit ") + std::to_string(unit) + ": " +
                  YesNo(g.SetTexture(TEXTURE_2D, unit, t.get()));
        g.SetTexture(TEXTURE_2D, unit, nullptr);
    }
    return answer;
}

// Point sprites: the capability bit, and whether Draw takes one sprite of the particles' layout.
std::string PointSpriteAnswers(Graphics& g)
{
    static const VertexElement layout[4] = {{0, POSITION, 4}, {4, SPRITESIZE, 2}, {8, TEXCOORD0, 4}, {12, END, 0}};
    const float sprite[12] = {0, 0, 5, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    std::unique_ptr<Buffer> buffer(MakeBuffer(g, layout, 48, sprite, 1));
    std::unique_ptr<Texture> t(MakeTexture(g, 1, 1, {WHITE_TEXEL}));
    SetPictureCamera(g);
    g.SetTexture(TEXTURE_2D, 0, t.get());
    g.SetBuffer(buffer.get());
    const bool drawn = g.Draw(POLYGON_POINTSPRITES, 0, 1);
    g.SetBuffer(nullptr);
    g.SetTexture(TEXTURE_2D, 0, nullptr);
    return "capability: " + YesNo((g.GetCapabilities() & CAPABILITY_POINTSPRITES) != 0) + "; drawn: " + YesNo(drawn);
}

std::vector<Scene> MakeScenes()
{
    std::vector<Scene> scenes;
    scenes.push_back({"clear", DrawClear, ClearEverywhere(), nullptr, nullptr, "", {}});

    scenes.push_back({"rect_texture", DrawRectTexture, RectTexturePixels(0, false), nullptr, nullptr, "",
                      {{"software",
                        "the software spans can take a full channel down by one, and the software sampler's "
                        "fixed-point texel position puts a texel edge one pixel over",
                        RectTexturePixels(1, true)}}});

    scenes.push_back({"text", DrawTextScene, {}, CheckGlyph, nullptr, "", {}});

    scenes.push_back({"depth_3d", [](Graphics& g) { DrawDepth(g, true); },
                      {FromBottom(320, 240, GREEN, 0), FromBottom(350, 210, GREEN, 0), FromBottom(400, 240, RED, 0),
                       FromBottom(320, 340, RED, 0), FromBottom(520, 240, CLEAR, 1), FromBottom(320, 370, CLEAR, 1)},
                      nullptr, nullptr, "", {}});
    scenes.push_back({"depth_3d_off", [](Graphics& g) { DrawDepth(g, false); },
                      {FromBottom(320, 240, RED, 0), FromBottom(520, 240, CLEAR, 1)}, nullptr, nullptr, "", {}});

    scenes.push_back({"vertex_colour", DrawVertexColour,
                      {FromBottom(450, 150, BLUE, 1), FromBottom(450, 300, ORANGE, 1), FromBottom(450, 225, CLEAR, 1)},
                      nullptr, nullptr, "",
                      {{"software", SPANS_ROUND_DOWN, {FromBottom(450, 300, ORANGE, 2)}}}});

    scenes.push_back({"two_textures", DrawTwoTextures,
                      {FromBottom(150, 350, OLIVE, 2), FromBottom(300, 350, ORANGE, 1)}, nullptr, nullptr, "", {}});

    scenes.push_back({"alpha_discard", DrawAlphaDiscard,
                      {FromBottom(150, 150, CLEAR, 1), FromBottom(250, 150, WHITE, 0)}, nullptr, nullptr, "",
                      {{"software",
                        "the software alpha test writes every pixel above 0x0F000000 (and its spans round down)",
                        {FromBottom(150, 150, WHITE, 1), FromBottom(250, 150, WHITE, 1)}}}});

    scenes.push_back(
        {"picture_coloured", DrawColouredPicture,
         {{320, 240, BLUE, 2},    {280, 200, BLUE, 2},   {360, 280, BLUE, 2},   {5, 5, GREY, 2},
          {630, 470, GREY, 2},    {320, 180, GREY, 2},   {320, 300, GREY, 2},   {205, 222, YELLOW, 2},
          {243, 222, CYAN, 2},    {205, 258, MAGENTA, 2}, {243, 258, WHITE, 2},  {70, 365, RED, 2},
          {170, 365, GREEN, 2},   {70, 435, BLUE, 2},    {170, 435, WHITE, 2},  {10, 400, GREY, 2},
          {404, 21, YELLOW, 2},   {404, 22, YELLOW, 2},  {400, 24, GREY, 2},    {409, 22, GREY, 2}},
         nullptr, nullptr, "",
         {{"opengl3.0",
           "OpenGL's built-in programs sample unit 0 even when it is empty, which reads as opaque black: "
           "the untextured squares come out black",
           {{320, 240, BLACK, 0}, {280, 200, BLACK, 0}, {360, 280, BLACK, 0}, {5, 5, BLACK, 0},
            {630, 470, BLACK, 0}, {320, 180, BLACK, 0}, {320, 300, BLACK, 0}, {10, 400, BLACK, 0},
            {400, 24, BLACK, 0}}},
          // (409, 22) lies beside the glyph, over the wall that is black here.
          {"opengl3.0", OPENGL_FONT_BLEND,
           {{404, 21, YELLOW, FONT_BLEND}, {404, 22, YELLOW, FONT_BLEND}, {409, 22, BLACK, FONT_BLEND}}},
          {"direct3d11",
           "Direct3D 11's built-in programs read texture coordinates and sample unit 0: the untextured squares, "
           "which have no coordinates, get no input layout (logged) and are not drawn",
           {{320, 240, CLEAR, 1}, {280, 200, CLEAR, 1}, {360, 280, CLEAR, 1}, {5, 5, CLEAR, 1},
            {630, 470, CLEAR, 1}, {320, 180, CLEAR, 1}, {320, 300, CLEAR, 1}, {10, 400, CLEAR, 1},
            {400, 24, CLEAR, 1}, {409, 22, CLEAR, 1}},
           "", "Unable to make Input layout!"}}});

    scenes.push_back(
        {"picture_textured", DrawTexturedPicture,
         {{320, 240, BLUE, 2},   {280, 200, BLUE, 2},   {320, 170, RED, 2},    {400, 240, RED, 2},
          {5, 5, GREY, 2},       {630, 300, GREY, 2},   {320, 340, GREY, 2},   {125, 220, YELLOW, 2},
          {155, 220, CYAN, 2},   {125, 260, MAGENTA, 2}, {155, 260, WHITE, 2}, {70, 365, RED, 2},
          {170, 365, GREEN, 2},  {70, 435, BLUE, 2},    {170, 435, WHITE, 2},  {470, 430, GREY, 2},
          {570, 430, CYAN, 2},   {404, 21, YELLOW, 2},  {400, 24, GREY, 2}},
         nullptr, nullptr, "", {{"opengl3.0", OPENGL_FONT_BLEND, {{404, 21, YELLOW, FONT_BLEND}}}}});

    scenes.push_back({"render_target", DrawClear, {}, nullptr, RenderTargetAnswers,
                      "render target made: yes; binding it: no; the back buffer: no; an ordinary texture: yes",
                      {{"software", "the software device has no render targets: the flag is ignored and nothing "
                                    "is ever bound",
                        {},
                        "render target made: no; binding it: no; the back buffer: no; an ordinary texture: no"}}});

    scenes.push_back({"texture_units", DrawClear, {}, nullptr, TextureUnitAnswers,
                      "unit 0: yes; unit 1: yes; unit 2: no",
                      {{"software", "the software device has units 0 and 1", {}, "", "Invalid Texture Unit!"},
                       {"opengl3.0", "OpenGL binds units 0 to 7", {}, "unit 0: yes; unit 1: yes; unit 2: yes"},
                       {"direct3d11", "Direct3D 11 has units 0 and 1", {}, "", "Invalid texture unit 2!"}}});

    scenes.push_back({"point_sprites", DrawClear, {}, nullptr, PointSpriteAnswers, "capability: yes; drawn: yes",
                      {{"opengl3.0", "no point sprites in OpenGL", {}, "capability: no; drawn: no"},
                       {"direct3d11", "no point sprites in Direct3D 11: the sprite size element is left out", {},
                        "capability: no; drawn: no", "Direct3D11 Warning"}}});
    return scenes;
}

} // namespace

const std::vector<Scene>& Scenes()
{
    static const std::vector<Scene> scenes = MakeScenes();
    return scenes;
}

const Scene* FindScene(const std::string& name)
{
    for (const Scene& scene : Scenes())
        if (name == scene.name)
            return &scene;
    return nullptr;
}

void DrawScene(const Scene& scene, Graphics& graphics)
{
    graphics.Set2D(SCENE_WIDTH - 1, SCENE_HEIGHT - 1);
    graphics.Clear(true, true);
    scene.draw(graphics);
}

std::vector<ExpectedPixel> ExpectedPixels(const Scene& scene, const SceneRow& row)
{
    std::vector<ExpectedPixel> pixels = scene.pixels;
    for (const RowDifference& difference : scene.differences) {
        if (std::string(difference.renderer) != row.renderer)
            continue;
        for (const ExpectedPixel& own : difference.pixels) {
            bool replaced = false;
            for (ExpectedPixel& p : pixels)
                if (p.x == own.x && p.y == own.y) {
                    p = own;
                    replaced = true;
                }
            if (!replaced)
                pixels.push_back(own);
        }
    }
    for (ExpectedPixel& p : pixels)
        if (p.colour.r < 0)
            p.colour = row.clear;
    return pixels;
}

std::string CheckScene(const Scene& scene, const SceneRow& row, Graphics& graphics, const Frame& frame)
{
    if (frame.width != SCENE_WIDTH || frame.height != SCENE_HEIGHT)
        return "the frame read back is " + std::to_string(frame.width) + " x " + std::to_string(frame.height);
    std::string failures;
    int count = 0;
    for (const ExpectedPixel& p : ExpectedPixels(scene, row)) {
        const Rgba got = frame.At(p.x, p.y);
        if (!NearColour(got, p.colour, p.tolerance) && ++count <= 8)
            failures += "pixel " + std::to_string(p.x) + "," + std::to_string(p.y) + " is " + ToString(got) +
                        ", expected " + ToString(p.colour) + "; ";
    }
    if (count)
        failures = std::to_string(count) + " pixels differ: " + failures;
    if (scene.rule)
        failures += scene.rule(frame, row.clear);
    if (scene.probe) {
        std::string answer = scene.answer;
        for (const RowDifference& difference : scene.differences)
            if (std::string(difference.renderer) == row.renderer && !difference.answer.empty())
                answer = difference.answer;
        const std::string got = scene.probe(graphics);
        if (got != answer)
            failures += "answered \"" + got + "\", expected \"" + answer + "\"";
    }
    return failures;
}

std::vector<std::string> TroubleLines(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string CheckLogged(const Scene& scene, const SceneRow& row, const std::string& added)
{
    std::string expected;
    for (const RowDifference& difference : scene.differences)
        if (std::string(difference.renderer) == row.renderer && !difference.logged.empty())
            expected = difference.logged;
    const std::vector<std::string> lines = TroubleLines(added);
    std::string failures;
    for (const std::string& line : lines)
        if (expected.empty() || line.find(expected) == std::string::npos)
            failures += "logged \"" + line + "\"; ";
    if (!expected.empty() && lines.empty())
        failures += "nothing logged with \"" + expected + "\"";
    return failures;
}
