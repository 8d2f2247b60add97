/*
 * Exercises DecalManager and the free function ClipPolygonToPlane against a RecordingGraphics
 * device. The tests check capacities, clipping, vertex contents and the graphics calls made. A
 * decal is a polygon cut to six box planes and fanned into triangles. Each triangle is written,
 * with u and v from two texture planes, into the ring that AddTexture made for a texture. A ring
 * must exist before AddDecal can use its index, Draw walks the rings in order, and Clear drops
 * them all. The helpers build points with w = 1, boxes and polygons, and print vertices to three
 * decimals so expectations compare as text.
 */
#include "game/world/DecalManager.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// Points carry w = 1, and the clip test checks that new points made on a plane keep it.
braxVector P(float x, float y, float z = 0)
{
    return braxVector(x, y, z, 1);
}

// The six planes of the box low <= p <= high, each keeping the inside in front.
struct Box {
    // Each plane is (a, b, c, d) with the inside where a x + b y + c z + d >= 0, so the low faces
    // hold -low and the high faces a flipped normal with +high.
    braxVector planes[6];
    Box(braxVector low, braxVector high)
        : planes{{1, 0, 0, -low.x}, {0, 1, 0, -low.y}, {0, 0, 1, -low.z},
                 {-1, 0, 0, high.x}, {0, -1, 0, high.y}, {0, 0, -1, high.z}}
    {
    }
};

// The unit box around z = 0, with u = x and v = y.
const Box unitBox(P(0, 0, -1), P(1, 1, 1));
// Texture planes through the origin: with scales of 1, u equals x and v equals y, which several
// tests compare vertices against.
const braxVector rightPlane(1, 0, 0, 0);
const braxVector upPlane(0, 1, 0, 0);

// Corners run counter-clockwise seen from +z, starting at (low, low); AddDecal fans them into (0,
// 1, 2) and (0, 2, 3).
std::vector<braxVector> Square(float low, float high)
{
    return {P(low, low), P(high, low), P(high, high), P(low, high)};
}

// A convex polygon of n points on a circle around the box centre.
std::vector<braxVector> Circle(int n, float radius)
{
    std::vector<braxVector> points;
    for (int i = 0; i < n; ++i) {
        // 6.2831853 is 2 pi, so the n points are spread evenly and the polygon stays convex for
        // any n of 3 or more.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back(P(0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)));
    }
    return points;
}

struct Fixture {
    RecordingGraphics graphics;
    // Creating these two textures is the device's first two calls, so buffer creation shows up
    // from call index 2 on.
    std::unique_ptr<Texture> first{graphics.CreateTexture(TEXTURE_2D, 4, 4, nullptr, false)};
    std::unique_ptr<Texture> second{graphics.CreateTexture(TEXTURE_2D, 4, 4, nullptr, false)};
    DecalManager decals;

    // Capacity goes straight to the DecalManager constructor, which clamps it as the capacity test
    // shows.
    explicit Fixture(int32_t capacity = 64) : decals(capacity) {}

    void Add(const std::vector<braxVector>& polygon, int32_t index = 0)
    {
        // Every polygon goes through the unit box with scales 1 and the plain texture planes, so
        // inside the box a vertex's u and v equal its x and y.
        decals.AddDecal(index, polygon.data(), static_cast<int32_t>(polygon.size()), unitBox.planes, 1, 1, rightPlane,
                        upPlane);
    }
    const FakeBuffer& Buffer(int32_t index) const
    {
        // The rings' buffers come from RecordingGraphics, so casting to FakeBuffer reaches the
        // layout and vertices the manager wrote.
        return *dynamic_cast<const FakeBuffer*>(decals.Rings()[static_cast<size_t>(index)].vertexBuffer.get());
    }
};

std::string Text(const braxVector& p)
{
    auto num = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v + 0.0f); // + 0 turns -0 into 0
        return std::string(text);
    };
    // w is left out; tests that care about it read it from the buffer directly.
    return "(" + num(p.x) + " " + num(p.y) + " " + num(p.z) + ")";
}

std::string Text(const braxVector* points, int32_t count)
{
    std::string text;
    // A count of zero or less prints nothing, so an empty clip result reads as an empty string.
    for (int32_t i = 0; i < count; ++i)
        text += Text(points[i]);
    return text;
}

// x, y, z of vertex i of a buffer, then its u and v.
std::string VertexText(const FakeBuffer& buffer, int i)
{
    // Six floats per vertex are read: x, y, z and w of the position, then u and v, matching the
    // layout checked in the AddTexture test.
    const float* v = buffer.Vertex(i);
    return Text(braxVector(v[0], v[1], v[2], v[3])) + Text(braxVector(v[4], v[5], 0, 1));
}

} // namespace

// Detail d gives 1024 shifted left by d, held between 1024 and 16384: 2 gives 4096, 4 and above
// stop at 16384, and the negative values tried fall back to 1024.
TEST(DecalManager, CapacityFollowsTheDetailLevelWithinSaneBounds)
{
    const int32_t detail[][2] = {{0, 1024}, {1, 2048}, {2, 4096}, {4, 16384}, {5, 16384}, {31, 16384},
                                 {-1, 1024}, {INT32_MIN, 1024}};
    for (const auto& d : detail)
        EXPECT_EQ(DecalManager::CapacityForDetail(d[0]), d[1]) << d[0];

    // A requested capacity below 1 becomes 1 and one above MAX_CAPACITY is cut to it; 4 passes
    // unchanged.
    const int32_t capacity[][2] = {{4, 4}, {0, 1}, {-7, 1}, {INT32_MAX, DecalManager::MAX_CAPACITY}};
    for (const auto& c : capacity)
        EXPECT_EQ(DecalManager(c[0]).Capacity(), c[1]) << c[0];
}

TEST(DecalManager, AddTextureMakesOneRingWithAStaticBufferOfFourVerticesPerTriangle)
{
    Fixture f(8);
    // AddTexture returns the new ring's index, counting from 0 in the order textures are added.
    EXPECT_EQ(f.decals.AddTexture(&f.graphics, f.first.get()), 0);
    EXPECT_EQ(f.decals.AddTexture(&f.graphics, f.second.get()), 1);
    // With capacity 8, the first argument 32 is four vertices per triangle for eight triangles,
    // and each ring gets its own buffer.
    EXPECT_EQ(f.graphics.Calls()[2], "CreateBuffer(32, 32, 0) -> B1");
    EXPECT_EQ(f.graphics.Calls()[3], "CreateBuffer(32, 32, 0) -> B2");

    // The position takes four components at offset 0 and the texture coordinate two at offset 4,
    // which is why VertexText reads u and v at floats 4 and 5.
    const auto& layout = f.Buffer(0).layout;
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].type, POSITION);
    EXPECT_EQ(layout[0].offset, 0);
    EXPECT_EQ(layout[0].components, 4);
    EXPECT_EQ(layout[1].type, TEXCOORD0);
    EXPECT_EQ(layout[1].offset, 4);
    EXPECT_EQ(layout[1].components, 2);
    EXPECT_EQ(layout[2].type, END);
    EXPECT_EQ(layout[2].offset, 8);

    // A new ring holds its texture pointer, has nothing drawn and writes from slot 0.
    const DecalRing& ring = f.decals.Rings()[1];
    EXPECT_EQ(ring.texture, f.second.get());
    EXPECT_EQ(ring.drawn, 0);
    EXPECT_EQ(ring.writePosition, 0);
}

// The walk starts at the first point strictly in front, keeps each point in front of or on the
// plane, and adds a crossing point where an edge passes through. In the uneven cut, edge (3,4) to
// (-1,0) meets x = 0 at (0,1), and edge (-1,0) to (3,0) meets it at (0,0). A polygon with no point
// strictly in front gives false.
TEST(DecalManager, ClipKeepsThePartInFrontStartingFromTheFirstPointInFront)
{
    const braxVector xPositive(1, 0, 0, 0); // keeps x >= 0
    const struct {
        const char* name;
        std::vector<braxVector> in;
        bool result;
        std::string out;
    } cases[] = {
        {"wholly in front", {P(1, 0), P(2, 0), P(2, 1)}, true, "(1.000 0.000 0.000)(2.000 0.000 0.000)(2.000 1.000 0.000)"},
        {"wholly behind", {P(-1, 0), P(-2, 0), P(-2, 1)}, false, ""},
        {"lying in the plane", {P(0, 0), P(0, 1, 1), P(0, 1)}, false, ""},
        {"cut in two, starting behind", {P(-1, 0), P(1, 0), P(1, 2), P(-1, 2)}, true,
         "(1.000 0.000 0.000)(1.000 2.000 0.000)(0.000 2.000 0.000)(0.000 0.000 0.000)"},
        {"uneven cut", {P(-1, 0), P(3, 0), P(3, 4)}, true,
         "(3.000 0.000 0.000)(3.000 4.000 0.000)(0.000 1.000 0.000)(0.000 0.000 0.000)"},
        // A corner on the plane belongs to the box; the point after it stays too.
        {"corner on the plane, next in front", {P(0, 0), P(1, 0), P(1, 1), P(-1, 1)}, true,
         "(1.000 0.000 0.000)(1.000 1.000 0.000)(0.000 1.000 0.000)(0.000 0.000 0.000)"},
        {"point on the plane between two in front", {P(1, 0), P(0, 1), P(1, 2), P(2, 1)}, true,
         "(1.000 0.000 0.000)(0.000 1.000 0.000)(1.000 2.000 0.000)(2.000 1.000 0.000)"},
        {"edge on the plane", {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, true,
         "(1.000 0.000 0.000)(1.000 1.000 0.000)(0.000 1.000 0.000)(0.000 0.000 0.000)"},
        {"no points", {}, false, ""},
    };
    for (const auto& c : cases) {
        braxVector out[8];
        int32_t count = -1;
        EXPECT_EQ(ClipPolygonToPlane(c.in.data(), static_cast<int32_t>(c.in.size()), out, count, 8, xPositive),
                  c.result)
            << c.name;
        EXPECT_EQ(Text(out, count), c.out) << c.name;
        // Crossing points get w = 1 as well, not only the input points that are kept.
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(out[i].w, 1) << c.name;
    }
}

TEST(DecalManager, ClipRefusesAResultLargerThanTheOutputBuffer)
{
    // Cutting one corner off a square needs five points.
    const std::vector<braxVector> square = {P(0, 0), P(4, 0), P(4, 4), P(0, 4)};
    // Corner (4,4) has x + y = 8 and is cut off, replaced by (4,3) and (3,4), so the result has
    // five points.
    const braxVector cutCorner(-1, -1, 0, 7); // keeps x + y <= 7
    braxVector out[5] = {};
    int32_t count = -1;
    // With room for only four points the call fails and reports a count of 0; room for five
    // succeeds.
    EXPECT_FALSE(ClipPolygonToPlane(square.data(), 4, out, count, 4, cutCorner));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ClipPolygonToPlane(square.data(), 4, out, count, 5, cutCorner));
    EXPECT_EQ(count, 5);
}

TEST(DecalManager, ASquareInsideTheBoxBecomesTwoTexturedTriangles)
{
    Fixture f;
    f.decals.AddTexture(&f.graphics, f.first.get());
    // The texture planes carry offsets and the scales differ, so u and v show both.
    const std::vector<braxVector> square = Square(0.25f, 0.75f);
    // u = (x + 1) / 2 and v = (y - 0.25) / 0.5: x = 0.25 gives 0.625, x = 0.75 gives 0.875, and y
    // from 0.25 to 0.75 gives v from 0 to 1.
    f.decals.AddDecal(0, square.data(), 4, unitBox.planes, 2, 0.5f, braxVector(1, 0, 0, 1), braxVector(0, 1, 0, -0.25f));

    const DecalRing& ring = f.decals.Rings()[0];
    // A four-point polygon gives two triangles, and the write position moves past both.
    EXPECT_EQ(ring.drawn, 2);
    EXPECT_EQ(ring.writePosition, 2);
    // Triangles fan from the first point, (0, 1, 2) then (0, 2, 3), with three vertices each and
    // none shared.
    const char* expected[6] = {
        "(0.250 0.250 0.000)(0.625 0.000 0.000)", "(0.750 0.250 0.000)(0.875 0.000 0.000)",
        "(0.750 0.750 0.000)(0.875 1.000 0.000)", "(0.250 0.250 0.000)(0.625 0.000 0.000)",
        "(0.750 0.750 0.000)(0.875 1.000 0.000)", "(0.250 0.750 0.000)(0.625 1.000 0.000)",
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(VertexText(f.Buffer(0), i), expected[i]) << i;
    EXPECT_EQ(f.Buffer(0).Vertex(0)[3], 1); // the point's own w
}

TEST(DecalManager, APolygonLargerThanTheBoxIsCutToTheBox)
{
    Fixture f;
    f.decals.AddTexture(&f.graphics, f.first.get());
    // The x and y faces clip the square from -1 to 2 down to the unit square's four corners, so
    // the fan again gives two triangles, and u and v equal x and y.
    f.Add(Square(-1, 2));
    const DecalRing& ring = f.decals.Rings()[0];
    ASSERT_EQ(ring.drawn, 2);
    for (int i = 0; i < 6; ++i) {
        const float* v = f.Buffer(0).Vertex(i);
        EXPECT_TRUE((v[0] == 0 || v[0] == 1) && (v[1] == 0 || v[1] == 1)) << VertexText(f.Buffer(0), i);
        EXPECT_EQ(v[4], v[0]);
        EXPECT_EQ(v[5], v[1]);
    }
}

TEST(DecalManager, PolygonsThatLeaveNothingAddNothing)
{
    Fixture f;
    f.decals.AddTexture(&f.graphics, f.first.get());
    // Any buffer lock or other device call made for a rejected polygon would show in the cleared
    // record.
    f.graphics.ClearCalls();
    const struct {
        const char* name;
        int32_t index;
        std::vector<braxVector> polygon;
    } cases[] = {
        {"wholly behind one plane", 0, {P(2, 0), P(3, 0), P(3, 1)}},
        {"behind the back plane", 0, {P(0.2f, 0.2f, 2), P(0.8f, 0.2f, 2), P(0.8f, 0.8f, 2)}},
        {"two points", 0, {P(0.2f, 0.2f), P(0.8f, 0.8f)}},
        {"negative index", -1, Square(0.25f, 0.75f)},
        {"index past the last texture", 1, Square(0.25f, 0.75f)},
        // A convex polygon inside the box with more points than the clip buffers hold.
        {"33 points", 0, Circle(33, 0.4f)},
    };
    // No case may add a triangle or make a device call.
    for (const auto& c : cases)
        f.Add(c.polygon, c.index);
    EXPECT_EQ(f.decals.Rings()[0].drawn, 0);
    EXPECT_EQ(f.decals.Rings()[0].writePosition, 0);
    EXPECT_TRUE(f.graphics.Calls().empty());

    // Thirty-two points still fit and fan into 32 - 2 = 30 triangles, so 33 is the first size
    // refused.
    f.Add(Circle(32, 0.4f));
    EXPECT_EQ(f.decals.Rings()[0].drawn, 30);
}

TEST(DecalManager, TheRingOverwritesItsOldestTrianglesOnceFull)
{
    const struct {
        int32_t capacity;
        int before;  // single triangles added first
        int points;  // then one polygon of this many points
        // The write position expected is the total triangle count modulo capacity, and drawn is
        // that total capped at capacity. For example, capacity 3 with one triangle and then a
        // 32-point fan of 30 gives 31 in total, so writing is at 1 with 3 drawn.
        int32_t writePosition, drawn;
    } cases[] = {
        {4, 0, 4, 2, 2},
        {4, 2, 4, 0, 4}, // exactly full
        {4, 3, 4, 1, 4},
        {1, 0, 6, 0, 1}, // a polygon with more triangles than the ring wraps within itself
        {3, 1, 32, 1, 3},
    };
    for (const auto& c : cases) {
        Fixture f(c.capacity);
        f.decals.AddTexture(&f.graphics, f.first.get());
        for (int i = 0; i < c.before; ++i)
            f.Add({P(0.1f, 0.1f), P(0.2f, 0.1f), P(0.2f, 0.2f)});
        f.Add(c.points == 4 ? Square(0.25f, 0.75f) : Circle(c.points, 0.4f));
        const DecalRing& ring = f.decals.Rings()[0];
        EXPECT_EQ(ring.writePosition, c.writePosition) << c.capacity << " " << c.before << " " << c.points;
        EXPECT_EQ(ring.drawn, c.drawn) << c.capacity << " " << c.before << " " << c.points;
    }

    // Capacity 4 at write position 3: the square's first triangle takes slots 9 to 11, its
    // second slots 0 to 2; the last capacity vertices are never written.
    Fixture f(4);
    f.decals.AddTexture(&f.graphics, f.first.get());
    for (int i = 0; i < 3; ++i)
        f.Add({P(0.1f, 0.1f), P(0.2f, 0.1f), P(0.2f, 0.2f)});
    f.Add(Square(0.25f, 0.75f));
    const FakeBuffer& buffer = f.Buffer(0);
    // Triangle slot t uses vertices 3t to 3t + 2, so slot 3 is vertices 9 to 11 and slot 0
    // vertices 0 to 2.
    EXPECT_EQ(VertexText(buffer, 9), "(0.250 0.250 0.000)(0.250 0.250 0.000)");
    EXPECT_EQ(VertexText(buffer, 10), "(0.750 0.250 0.000)(0.750 0.250 0.000)");
    EXPECT_EQ(VertexText(buffer, 11), "(0.750 0.750 0.000)(0.750 0.750 0.000)");
    EXPECT_EQ(VertexText(buffer, 0), "(0.250 0.250 0.000)(0.250 0.250 0.000)");
    EXPECT_EQ(VertexText(buffer, 1), "(0.750 0.750 0.000)(0.750 0.750 0.000)");
    EXPECT_EQ(VertexText(buffer, 2), "(0.250 0.750 0.000)(0.250 0.750 0.000)");
    EXPECT_EQ(VertexText(buffer, 4), "(0.200 0.100 0.000)(0.200 0.100 0.000)"); // slot 1 untouched
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(VertexText(buffer, i), "(0.000 0.000 0.000)(0.000 0.000 0.000)");
}

TEST(DecalManager, ABufferThatCannotBeLockedOrMadeTakesNothing)
{
    Fixture f;
    // With locking set to fail, the first ring has a buffer it cannot write, and the second has no
    // buffer at all.
    f.graphics.failBufferLock = true;
    f.decals.AddTexture(&f.graphics, f.first.get());
    f.decals.AddTexture(nullptr, f.second.get()); // no device: a ring without a buffer
    f.Add(Square(0.25f, 0.75f), 0);
    f.Add(Square(0.25f, 0.75f), 1);
    // Neither ring counts a triangle when its buffer is missing or cannot be locked.
    for (const DecalRing& ring : f.decals.Rings()) {
        EXPECT_EQ(ring.drawn, 0);
        EXPECT_EQ(ring.writePosition, 0);
    }
}

TEST(DecalManager, DrawBindsEachRingWithItsTextureBetweenCleanStates)
{
    Fixture f;
    f.decals.AddTexture(&f.graphics, f.first.get());
    f.decals.AddTexture(&f.graphics, f.second.get());
    f.Add(Square(0.25f, 0.75f), 1);
    f.Add(Square(0.25f, 0.75f), 1);
    f.graphics.ClearCalls();
    // Draw resets the model matrix, both buffers and two texture bindings before and after the
    // rings. In between it binds each ring's buffer and texture and draws. An empty ring still
    // gets its Draw call, and the last argument is the ring's drawn triangle count, 4 for the two
    // squares.
    f.decals.Draw(&f.graphics);
    const std::vector<std::string> expected = {
        "SetModelMatrix(identity)", "SetBuffer(null)", "SetIndexBuffer(null)", "SetTexture(0, 0, null)",
        "SetTexture(0, 1, null)",
        "SetBuffer(B1)", "SetTexture(0, 0, T1)", "Draw(0, 0, 0)",
        "SetBuffer(B2)", "SetTexture(0, 0, T2)", "Draw(0, 0, 4)",
        "SetModelMatrix(identity)", "SetBuffer(null)", "SetIndexBuffer(null)", "SetTexture(0, 0, null)",
        "SetTexture(0, 1, null)",
    };
    EXPECT_EQ(f.graphics.Calls(), expected);
}

TEST(DecalManager, ClearDeletesTheBuffersButNotTheTextures)
{
    Fixture f;
    f.decals.AddTexture(&f.graphics, f.first.get());
    f.decals.AddTexture(&f.graphics, f.second.get());
    ASSERT_EQ(f.graphics.Counts().liveBuffers, 2);
    // Clear frees each ring's buffer but leaves the textures, which the fixture owns.
    f.decals.Clear();
    EXPECT_EQ(f.graphics.Counts().liveBuffers, 0);
    EXPECT_EQ(f.graphics.Counts().liveTextures, 2);
    EXPECT_TRUE(f.decals.Rings().empty());
    // Index 0 no longer names a ring, so this add does nothing, and the next AddTexture starts
    // again at 0.
    f.Add(Square(0.25f, 0.75f), 0); // the old index is gone
    EXPECT_EQ(f.decals.AddTexture(&f.graphics, f.first.get()), 0);

    {
        DecalManager scoped(4);
        scoped.AddTexture(&f.graphics, f.first.get());
        // The ring re-added to f and the scoped manager's ring make two live buffers; leaving the
        // scope frees the scoped one.
        EXPECT_EQ(f.graphics.Counts().liveBuffers, 2);
    }
    EXPECT_EQ(f.graphics.Counts().liveBuffers, 1);
}
