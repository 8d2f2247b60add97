/*
 * Tests of the rasterizer behind PGLRender: which triangles face the viewer, which rows and
 * columns an edge covers, flat colour, mip level choice, sprites cut at the frame edge, span
 * routine choice, buffer bounds under extreme input, meshes drawn without gaps or overlaps,
 * texture reads kept inside triangles, and how row bands map to pipeline slots. Most tests build a
 * PGLRender, clear it, bind pixel-space vertices through PixelVertices, draw, and read the colour
 * buffer back with CoveredPixels, CoveredInRow or PixelAt. The mesh tests share _AddFront, _Fan,
 * _Strip and _Inside, which build edge-sharing triangles and the convex outline that their union
 * is measured against.
 */
#include "pseudogl/PGLRasterizer.h"
#include "pseudogl/PGLRender.h"
#include "pseudogl/PGLSpanRoutines.h"
#include "tests/pseudogl/PGLTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

TEST(PGLRasterizer, ClockwiseTrianglesAreCulledAndCounterClockwiseOnesDrawn)
{
    // The last constructor argument is the pipeline count, as PGLRender's own tests check; with
    // nullptr the renderer supplies the colour buffer that the helpers read.
    PGLRender gl(32, 32, nullptr, 2);
    gl.Clear(true, true);
    PixelVertices v(32, 32);
    v.Add(16, 2);
    v.Add(30, 28); // clockwise on screen (y down): top, bottom right, bottom left
    v.Add(2, 28);
    // Vertices 3 to 5 are the same corners in the reverse cycle. For the first triangle (16, 2),
    // (30, 28), (2, 28), the cross product (b - a) x (c - a) is 14 * 26 + 26 * 14 = 728, which is
    // positive. That sign is the one _AddFront below swaps away, and reversing the cycle makes it
    // negative.
    v.Add(16, 2);
    v.Add(2, 28);
    v.Add(30, 28);
    v.Bind(gl);
    gl.Draw(PGL_TRIANGLES, 0, 1);
    // The clockwise triangle is drawn first, so an empty buffer here shows that it was culled
    // rather than covered later.
    EXPECT_EQ(CoveredPixels(gl), 0);
    gl.Draw(PGL_TRIANGLES, 3, 1);
    // The triangle's area is 28 * 26 / 2 = 364 pixels, so more than 250 leaves room for edge
    // rounding.
    EXPECT_GT(CoveredPixels(gl), 250);
}

TEST(PGLRasterizer, FrontFacingTrianglesWithTwoTopVerticesOnOneRowAreDrawn)
{
    // Top edge from (40, 10) to (42, 10) and a long edge leaning left to (5, 20): the top pair's
    // y difference of 0 must not decide the facing. Every order of the same cycle gives the
    // same rows, and nothing lands above the top edge.
    const float corners[3][2] = {{40, 10.25f}, {5, 20}, {42, 10.25f}};
    // Each start vertex of the one cycle is tried. With (40, 10.25) first, the cross product is
    // -35 * 0 - 9.75 * 2 = -19.5, which is front-facing by _AddFront's rule, and rotating the
    // cycle keeps that sign.
    for (int first = 0; first < 3; ++first) {
        PGLRender gl(64, 32, nullptr, 3);
        gl.Clear(true, true);
        PixelVertices v(64, 32);
        for (int i = 0; i < 3; ++i)
            v.Add(corners[(first + i) % 3][0], corners[(first + i) % 3][1]);
        v.Bind(gl);
        gl.Draw(PGL_TRIANGLES, 0, 1);
        for (int y = 0; y <= 10; ++y)
            EXPECT_EQ(CoveredInRow(gl, y), 0) << "row " << y << " order " << first;
        // Rows 17 to 19, near the tip at (5, 20), are checked neither way.
        for (int y = 11; y < 17; ++y)
            EXPECT_GT(CoveredInRow(gl, y), 0) << "row " << y << " order " << first;
        for (int y = 20; y < 32; ++y)
            EXPECT_EQ(CoveredInRow(gl, y), 0) << "row " << y << " order " << first;
    }
}

TEST(PGLRasterizer, TheBottomRowAndRightColumnAreDrawn)
{
    PGLRender gl(16, 16, nullptr, 4);
    gl.Clear(true, true);
    PixelVertices v(16, 16);
    v.Add(0, 0);
    v.Add(0, 16);
    v.Add(16, 16);
    v.Add(16, 0);
    v.Bind(gl);
    // The quad spans the whole 16 by 16 frame. Its right and bottom edges fall at 16, exactly on
    // the frame's edge, and column 15 and row 15 must still be filled, giving 16 * 16 = 256
    // pixels.
    gl.Draw(PGL_QUADS, 0, 1);
    EXPECT_EQ(CoveredInRow(gl, 15), 16);
    EXPECT_EQ(CoveredPixels(gl), 256);

    // A sliver wholly inside the bottom row.
    gl.Clear(true, true);
    PixelVertices sliver(16, 16);
    // The sliver begins halfway into row 14, yet the expectations below allow pixels in row 15
    // only.
    sliver.Add(2, 14.5f);
    sliver.Add(2, 15.9f);
    sliver.Add(14, 15.9f);
    sliver.Bind(gl);
    gl.Draw(PGL_TRIANGLES, 0, 1);
    EXPECT_GT(CoveredInRow(gl, 15), 0);
    EXPECT_EQ(CoveredPixels(gl), CoveredInRow(gl, 15));
}

TEST(PGLRasterizer, TrianglesAreFlatColouredWithTheirFirstVertexColour)
{
    PGLRender gl(32, 32, nullptr, 1);
    gl.Clear(true, true);
    PixelVertices v(32, 32);
    // The arguments after the position are depth, two texture coordinates and a colour, in the
    // order this and the later tests pass them. Only the first vertex's colour may appear.
    v.Add(16, 0, 0.5f, 0, 0, 0xFFFF0000u);
    v.Add(0, 32, 0.5f, 0, 0, 0xFF00FF00u);
    v.Add(32, 32, 0.5f, 0, 0, 0xFF0000FFu);
    v.Bind(gl);
    gl.Draw(PGL_TRIANGLES, 0, 1);
    int red = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        const uint32_t p = gl.GetColourBuffer()[i];
        EXPECT_TRUE(p == 0 || p == 0xFFFF0000u) << std::hex << p;
        red += p == 0xFFFF0000u;
    }
    // The triangle covers 32 * 32 / 2 = 512 pixels, and more than 400 of them must be red.
    EXPECT_GT(red, 400);
}

TEST(PGLRasterizer, MipLevelFollowsTexelsPerPixel)
{
    struct Case {
        int size; // pixels the 64-texel texture is drawn across
        uint32_t colour;
    };
    const uint32_t levelColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // These are the test's expectations. At 1 and 2 texels per pixel (sizes 64 and 32) the base
    // texels are drawn. At 4 texels per pixel, the colour painted into GetMipLevel(1) is drawn. At
    // 8 and 16, the colour of GetMipLevel(2) is drawn. No case expects the green that is painted
    // into GetMipLevel(0).
    const Case cases[] = {{64, levelColours[0]}, {32, levelColours[0]}, {16, levelColours[2]}, {8, levelColours[3]},
                          {4, levelColours[3]}};
    for (const Case& c : cases) {
        PGLRender gl(64, 64, nullptr, 2);
        gl.Clear(true, true);
        // The base level is red everywhere, so red can only come from level 0.
        std::vector<uint32_t> texels(64 * 64, levelColours[0]);
        std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(64, 64, texels.data(), 32));
        // Mipmaps are built first and then overwritten with one flat colour per level, so the
        // colour read at the centre names the level that was sampled.
        texture->BuildMipmaps();
        for (int level = 0; level < 3; ++level)
            for (int i = 0; i < texture->GetMipWidth(level) * texture->GetMipHeight(level); ++i)
                texture->GetMipLevel(level)[i] = levelColours[level + 1];
        gl.SetTexture(0, texture.get());
        gl.SetState(PGL_PROJECTION_MODE, PGL_PERSPECTIVE); // texels as they are
        PixelVertices v(64, 64);
        const float s = static_cast<float>(c.size);
        v.Add(0, 0, 0.5f, 0, 0);
        v.Add(0, s, 0.5f, 0, 1);
        v.Add(s, s, 0.5f, 1, 1);
        v.Add(s, 0, 0.5f, 1, 0);
        v.Bind(gl);
        gl.Draw(PGL_QUADS, 0, 1);
        // The centre pixel lies well inside the quad, away from any filtering at the edges.
        EXPECT_EQ(PixelAt(gl, c.size / 2, c.size / 2), c.colour) << c.size;
    }
}

TEST(PGLRasterizer, SpritesClippedAtTheLeftEdgeStartWithAdvancedTextureCoordinates)
{
    PGLRender gl(16, 16, nullptr, 2);
    gl.Clear(true, true);
    std::vector<uint32_t> texels(8);
    for (int i = 0; i < 8; ++i)
        texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 32);
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(8, 1, texels.data(), 32));
    gl.SetTexture(0, texture.get());
    // Eight pixels wide, centred at x = -1 in normalised terms: screen columns -4 to 4.
    const float position[] = {-1.0f, 0, 0.5f, 1};
    const float size[] = {1.0f, 1.0f};
    // Position stride 16 bytes is four floats, and size stride 8 is two: one sprite with size 1.0
    // in both directions.
    gl.SetArray(PGL_POSITION_ARRAY, position, 16, 4);
    gl.SetArray(PGL_SPRITE_SIZE_ARRAY, size, 8, 2);
    gl.Draw(PGL_SPRITES, 0, 1);
    // Only columns 0 to 3 of the eight remain after clipping at the left edge. If clipping only
    // moved the start column without advancing u, they would show texels 0 to 3 instead of 4 to 7.
    EXPECT_EQ(CoveredInRow(gl, 8), 4); // columns 0 to 3 show texels 4 to 7
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(((PixelAt(gl, x, 8) & 0xFF) + 16) / 32, static_cast<uint32_t>(x + 4)) << x;
}

} // namespace

namespace {

TEST(PGLRasterizer, SpanRoutinesFollowTexturesDepthTestAndProjection)
{
    PGLRender gl(4, 4, nullptr, 1);
    // Null texels are passed because only routine choice is checked here; nothing is drawn with
    // this texture.
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(2, 2, nullptr, 32));
    PseudoGLTexture2D* t = texture.get();
    struct Case {
        PseudoGLTexture2D* unit0;
        PseudoGLTexture2D* unit1;
        bool depth, perspective;
        PGLSpanRoutine primary, secondary;
    };
    // The table shows the selection rule. Perspective texturing takes a perspective routine as
    // primary and its non-perspective twin as secondary. Without any texture or depth test, the
    // choice is SpanFillSolid whatever the projection or unit 1. A texture on unit 1 only also
    // gives SpanFillSolid. Combinations with no routine of their own fall back to SpanFillGeneral:
    // two units without depth, or depth without texture.
    const Case cases[] = {
        {t, nullptr, true, true, SpanFillTexturedDepthPerspective, SpanFillTexturedDepth},
        {t, nullptr, true, false, SpanFillTexturedDepth, SpanFillTexturedDepth},
        {t, nullptr, false, true, SpanFillTexturedPerspective, SpanFillTextured},
        {t, nullptr, false, false, SpanFillTextured, SpanFillTextured},
        {t, t, true, true, SpanFillMultiTexturedDepthPerspective, SpanFillMultiTexturedDepth},
        {t, t, true, false, SpanFillMultiTexturedDepth, SpanFillMultiTexturedDepth},
        {nullptr, nullptr, false, true, SpanFillSolid, SpanFillSolid},
        {nullptr, t, false, false, SpanFillSolid, SpanFillSolid},
        {t, t, false, true, SpanFillGeneral, SpanFillGeneral},
        {nullptr, nullptr, true, false, SpanFillGeneral, SpanFillGeneral},
        {nullptr, t, true, true, SpanFillGeneral, SpanFillGeneral},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each case starts from a copy of the renderer's state, so the cases do not affect one
        // another.
        PGLRenderState state = gl.GetState();
        state.textures[0] = c.unit0;
        state.textures[1] = c.unit1;
        state.depthTest = c.depth;
        // Unit mode 1 stands for perspective here, in the same way the Perspective() check in the
        // render tests reads it.
        state.unitModes[0] = c.perspective ? 1 : 0;
        // A fresh rasterizer per case means no choice is carried over from an earlier one.
        PGLRasterizer rasterizer;
        rasterizer.SelectSpanRoutines(state);
        EXPECT_EQ(rasterizer.PrimaryRoutine(), c.primary) << "row " << row;
        EXPECT_EQ(rasterizer.SecondaryRoutine(), c.secondary) << "row " << row;
        ++row;
    }
}

} // namespace

namespace {

TEST(PGLRasterizer, ExtremeCoordinatesNeverWriteOutsideTheBuffers)
{
    const int width = 37, height = 23, guard = 64;
    // The frame sits between two guards of 64 words filled with a marker. Any write outside width
    // * height pixels would change a guard.
    std::vector<uint32_t> memory(guard + width * height + guard, 0xABCDEF01u);
    uint32_t* frame = memory.data() + guard;
    PGLRender gl(width, height, frame, 3);
    gl.Clear(true, true);
    std::vector<uint32_t> texels(8 * 4, 0xFF8080FFu);
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(8, 4, texels.data(), 32));
    texture->BuildMipmaps();

    // The list holds 14 values that stress the arithmetic: signed zeros, tiny and huge magnitudes,
    // values past the int range, infinities and a NaN.
    const float specials[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e30f, -1e30f, 3e9f, -3e9f, 1.0f, -1.0f, 0.5f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(5);
    std::vector<float> data(3000 * 8);
    for (float& f : data) {
        // A draw of 0 to 13 (14 of the 24 outcomes) picks a special value, and the rest are
        // ordinary values in -3 to 3.
        const unsigned pick = random() % 24;
        f = pick < 14 ? specials[pick] : std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
    }
    // All arrays read from one interleaved block with a stride of 32 bytes (eight floats). The
    // sprite offset deliberately overlaps position's z and w, so every attribute gets the same
    // kind of garbage.
    gl.SetArray(PGL_POSITION_ARRAY, data.data(), 32, 4);
    gl.SetArray(PGL_TEXCOORD0_ARRAY, data.data() + 4, 32, 2);
    gl.SetArray(PGL_TEXCOORD1_ARRAY, data.data() + 5, 32, 2);
    gl.SetArray(PGL_SPRITE_SIZE_ARRAY, data.data() + 6, 32, 2);
    gl.SetArray(PGL_SPRITE_OFFSET_ARRAY, data.data() + 2, 32, 2);
    // The loops run 3 unit counts, 2 depth settings and 2 projections, which makes 12 passes. Each
    // pass draws all 3000 vertices as 1000 triangles, as 750 quads and as 3000 sprites.
    for (int units = 0; units < 3; ++units)
        for (int depth : {PGL_ENABLE, PGL_DISABLE})
            for (int mode : {PGL_ORTHOGRAPHIC, PGL_PERSPECTIVE}) {
                gl.SetTexture(0, units > 0 ? texture.get() : nullptr);
                gl.SetTexture(1, units > 1 ? texture.get() : nullptr);
                gl.SetState(PGL_DEPTH_TEST, depth);
                gl.SetState(PGL_PROJECTION_MODE, mode);
                gl.Draw(PGL_TRIANGLES, 0, 1000);
                gl.Draw(PGL_QUADS, 0, 750);
                gl.Draw(PGL_SPRITES, 0, 3000);
            }
    // The guards are read only after Finish, so the check follows every draw above.
    gl.Finish();
    for (int i = 0; i < guard; ++i) {
        ASSERT_EQ(memory[i], 0xABCDEF01u) << i;
        ASSERT_EQ(memory[guard + width * height + i], 0xABCDEF01u) << i;
    }
}

} // namespace

namespace {

struct Point {
    float x, y;
};

// Meshes of triangles that share their edges, in pixels: a fan around a centre and a strip of
// quads cut into triangles, turned and moved by fractions of a pixel.
struct Mesh {
    std::vector<Point> outline; // the union: a convex polygon, counter-clockwise on screen
    std::vector<Point> triangles;
};

// Front-facing on screen (y down) is what the rasterizer draws.
void _AddFront(std::vector<Point>& out, Point a, Point b, Point c)
{
    // A positive cross product is clockwise on screen and would be culled, so b and c are swapped.
    // A zero-area triangle is kept as given.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0)
        std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

Mesh _Fan(Point centre, float radius, int spokes, float turn)
{
    Mesh mesh;
    for (int i = 0; i < spokes; ++i) {
        // Outline angles step down by 2 pi / spokes from the given turn. Each triangle joins the
        // centre to two neighbouring outline points, and the last triangle wraps back to point 0.
        const float a = turn - 6.2831853f * static_cast<float>(i) / static_cast<float>(spokes);
        mesh.outline.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    for (int i = 0; i < spokes; ++i)
        _AddFront(mesh.triangles, centre, mesh.outline[i], mesh.outline[(i + 1) % spokes]);
    return mesh;
}

Mesh _Strip(Point centre, float cell, int columns, int rows, float turn)
{
    const float ux = std::cos(turn) * cell, uy = std::sin(turn) * cell;
    // at(i, j) is the grid corner i cells along and j cells across, measured from the strip's
    // centre, rotated by the turn and scaled by cell.
    auto at = [&](int i, int j) {
        const float fi = static_cast<float>(i) - 0.5f * static_cast<float>(columns);
        const float fj = static_cast<float>(j) - 0.5f * static_cast<float>(rows);
        return Point{centre.x + ux * fi - uy * fj, centre.y + uy * fi + ux * fj};
    };
    Mesh mesh;
    mesh.outline = {at(0, 0), at(0, rows), at(columns, rows), at(columns, 0)};
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The diagonal alternates, as in a strip.
            if ((i + j) % 2) {
                _AddFront(mesh.triangles, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                _AddFront(mesh.triangles, at(i, j), at(i + 1, j + 1), at(i, j + 1));
            } else {
                _AddFront(mesh.triangles, at(i, j), at(i + 1, j), at(i, j + 1));
                _AddFront(mesh.triangles, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
    return mesh;
}

// True when the point lies inside the convex outline by at least margin pixels.
bool _Inside(const std::vector<Point>& outline, float x, float y, float margin)
{
    float sign = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[(i + 1) % outline.size()];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The value is the signed distance from edge a->b. The sign taken from the first edge
        // fixes which side counts as inside, so either winding of the outline works. If the first
        // distance is exactly 0, the sign becomes 1, and the margin check then rejects the point.
        const float side = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length;
        if (sign == 0)
            sign = side < 0 ? -1.0f : 1.0f;
        if (side * sign < margin)
            return false;
    }
    return true;
}

// Draws the mesh one triangle per draw and counts the pixels written twice, and the pixels
// whose whole square lies inside the union but were never written.
void _CountGapsAndOverlaps(const Mesh& mesh, int pipelines, int& gaps, int& overlaps, int& inside)
{
    const int width = 97, height = 71;
    PGLRender gl(width, height, nullptr, pipelines);
    gl.Clear(true, true);
    PixelVertices v(width, height);
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
        v.Add(mesh.triangles[i].x, mesh.triangles[i].y, 0.5f, 0, 0, 0xFF000000u | static_cast<uint32_t>(i / 3 + 1));
    v.Bind(gl);
    std::vector<uint32_t> before(gl.GetColourBuffer(), gl.GetColourBuffer() + width * height);
    gaps = overlaps = inside = 0;
    for (int t = 0; t < static_cast<int>(mesh.triangles.size() / 3); ++t) {
        // Triangles are drawn one per call so that each call can be compared with the buffer as it
        // was before.
        gl.Draw(PGL_TRIANGLES, 3 * t, 1);
        const uint32_t* after = gl.GetColourBuffer();
        for (int i = 0; i < width * height; ++i) {
            // A pixel counts as an overlap when it was already written before this draw and is
            // changed by it.
            overlaps += before[i] != 0 && after[i] != before[i];
            before[i] = after[i];
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            bool square = true;
            // A pixel counts as inside only if all four of its corners lie at least 0.01 pixels
            // within the outline. Pixels crossed by the outline are never counted as gaps.
            for (const Point& corner : {Point{fx, fy}, Point{fx + 1, fy}, Point{fx, fy + 1}, Point{fx + 1, fy + 1}})
                square = square && _Inside(mesh.outline, corner.x, corner.y, 0.01f);
            inside += square;
            gaps += square && before[static_cast<size_t>(y) * width + x] == 0;
        }
}

TEST(PGLRasterizer, AdjacentTrianglesLeaveNoGapAndFillNoPixelTwice)
{
    // The offsets and turns move the shared edges across pixel centres and corners in many ways;
    // 0.7853982 is a 45 degree turn.
    const Point offsets[] = {{0, 0}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.37f, 0.13f}, {0.999f, 0.001f}};
    const float turns[] = {0.0f, 0.1f, 0.7853982f, 1.3f, 2.9f};
    for (const Point& o : offsets)
        for (float turn : turns) {
            const Mesh meshes[] = {
                _Fan({48 + o.x, 35 + o.y}, 30, 11, turn),
                _Fan({48 + o.x, 35 + o.y}, 4000, 7, turn), // edges far past the buffer, as a sky's
                _Strip({48 + o.x, 35 + o.y}, 7.3f, 6, 5, turn),
            };
            for (const Mesh& mesh : meshes)
                for (int pipelines : {1, 4}) {
                    int gaps = 0, overlaps = 0, inside = 0;
                    _CountGapsAndOverlaps(mesh, pipelines, gaps, overlaps, inside);
                    // This keeps the zero counts from passing trivially because too few pixels
                    // were examined.
                    EXPECT_GT(inside, 400);
                    EXPECT_EQ(gaps, 0) << "offset " << o.x << ", " << o.y << " turn " << turn;
                    EXPECT_EQ(overlaps, 0) << "offset " << o.x << ", " << o.y << " turn " << turn;
                }
        }
}

} // namespace

namespace {

// The strip's texture coordinates run from 0 at two of its sides to 0.49 at the other two, over
// a texture whose quarter u, v < 0.5 is dark and the rest light: a pixel that read its texture
// past the strip's edge (below 0, which wraps to the far side) shows light.
TEST(PGLRasterizer, TexturesAreReadOnlyInsideTheTriangles)
{
    const int width = 97, height = 71, columns = 6, rows = 5;
    const uint32_t dark = 0xFF202020u, light = 0xFFE0E0E0u;
    const Point offsets[] = {{0, 0}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.37f, 0.13f}};
    const float turns[] = {0.0f, 0.1f, 0.7853982f, 1.3f, 2.9f, 4.4f};
    for (int mode : {PGL_ORTHOGRAPHIC, PGL_PERSPECTIVE})
        for (const Point& o : offsets)
            for (float turn : turns) {
                PGLRender gl(width, height, nullptr, 2);
                gl.Clear(true, true);
                // Texel 0, at u and v below 0.5, is dark, and the other three texels are light.
                const uint32_t texels[4] = {dark, light, light, light};
                std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(2, 2, texels, 32));
                const Mesh mesh = _Strip({48 + o.x, 35 + o.y}, 7.3f, columns, rows, turn);
                // Corner (i, j) of the strip is at centre + turned (i - columns / 2, j - rows / 2) cells.
                const float cell = 7.3f, c = std::cos(turn), s = std::sin(turn);
                PixelVertices v(width, height);
                for (const Point& p : mesh.triangles) {
                    const float dx = p.x - 48 - o.x, dy = p.y - 35 - o.y;
                    // These lines invert at(): rotating the offset back by the turn and adding
                    // half the grid recovers the corner indices i and j. fmax clamps tiny negative
                    // rounding to 0, so u and v stay in 0 to 0.49 and sample only the dark texel.
                    const float i = (c * dx + s * dy) / cell + 0.5f * columns;
                    const float j = (-s * dx + c * dy) / cell + 0.5f * rows;
                    v.Add(p.x, p.y, 0.5f, 0.49f * std::fmax(0.0f, i) / columns, 0.49f * std::fmax(0.0f, j) / rows);
                }
                v.Bind(gl);
                gl.SetTexture(0, texture.get());
                gl.SetState(PGL_PROJECTION_MODE, mode);
                gl.Draw(PGL_TRIANGLES, 0, static_cast<int>(mesh.triangles.size() / 3));
                int darkPixels = 0, lightPixels = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Dark means a written pixel with a blue byte below 0x80. The cleared
                        // background is 0 and is excluded. It is not light either, because its
                        // blue byte is 0.
                        darkPixels += (PixelAt(gl, x, y) & 0xFF) < 0x80 && PixelAt(gl, x, y) != 0;
                        lightPixels += (PixelAt(gl, x, y) & 0xFF) >= 0x80;
                    }
                // The strip covers 6 * 5 * 7.3 * 7.3, about 1599 pixels, so more than 1000 should
                // be dark.
                EXPECT_GT(darkPixels, 1000);
                EXPECT_EQ(lightPixels, 0) << "offset " << o.x << ", " << o.y << " turn " << turn << " mode " << mode;
            }
}

} // namespace

// Bands of BandRows rows are dealt to the slots in turn; a range that reaches every slot's band,
// up to the 32 slots of eight pipelines, belongs to all of them.
TEST(PGLRasterizer, RowOwnersAreTheSlotsOfTheBandsARangeReaches)
{
    // Band b, made of rows b * band to b * band + band - 1, belongs to slot b % slots. The end row
    // is exclusive. For example, rows 3 * band to 6 * band cover bands 3, 4 and 5, which fall to
    // slots 3, 0 and 1: 0xB, which is 0xF ^ 0x4. An empty range, first equal to end, has no
    // owners.
    const int band = PGLRasterizer::BandRows;
    struct Case {
        int first, end, slots;
        uint32_t owners;
    };
    const Case cases[] = {
        {0, 0, 4, 0u},
        {0, 1, 1, 1u},
        {0, band, 4, 0x1u},
        {band - 1, band + 1, 4, 0x3u},
        {band, 5 * band, 4, 0xFu},
        {3 * band, 6 * band, 4, 0xFu ^ 0x4u},
        {band, 16 * band, 32, 0xFFFEu},
        {31 * band, 33 * band, 32, 0x80000001u},
        {0, 32 * band, 32, 0xFFFFFFFFu},
        {5, 720, 32, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PGLRasterizer::RowOwners(c.first, c.end, c.slots), c.owners)
            << "rows " << c.first << " to " << c.end << ", " << c.slots << " slots";
}
