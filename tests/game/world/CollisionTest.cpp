/*
 * Tests the Collision world. Level triangles are added, then Build sorts them into a quad tree.
 * Bodies added with AddEntity are moved by Update, which pushes them out of triangles and out of
 * each other and sets onGround, hitWall, groundTimer and contactCount. The free functions for
 * boxes, segments and spheres are checked against small hand-worked shapes, and the queries
 * TraceWorld, Trace and TestSegment against floors and boxes. The helpers build floors and walls
 * with a known winding, read the first leaf of the tree, and rebuild the search box that a moving
 * sphere uses.
 */
#include "game/world/Collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace braxGame;

namespace {

// An upward-facing square floor at height y over 0..size on x and z, as two triangles meeting on
// the diagonal x + z = size.
void AddFloor(Collision& world, float y, float size)
{
    // The winding makes both normals point up, so each triangle counts as floor; the diagonal edge
    // is shared by the two.
    world.AddTriangle(Point(0, y, 0), Point(0, y, size), Point(size, y, 0));
    world.AddTriangle(Point(size, y, size), Point(size, y, 0), Point(0, y, size));
}

// A wall in the plane x = 5 facing -x, over y 0..10 and z 0..10.
void AddWall(Collision& world)
{
    // Wound so that the normal points to -x, towards bodies placed at smaller x.
    world.AddTriangle(Point(5, 0, 0), Point(5, 0, 10), Point(5, 10, 0));
    world.AddTriangle(Point(5, 10, 10), Point(5, 10, 0), Point(5, 0, 10));
}

const QuadTreeNode* FirstLeaf(const Collision& world)
{
    // Needs a built world. It follows the first child down to a leaf, which in a one-triangle
    // world holds that triangle.
    const QuadTreeNode* node = world.GetQuadTree();
    while (!node->leaf)
        node = node->children[0].get();
    return node;
}

// The record AddTriangle builds, taken from the built world (its first leaf holds it).
CollisionTriangle MakeTriangle(braxVector a, braxVector b, braxVector c)
{
    Collision world(1);
    world.AddTriangle(a, b, c);
    // The triangle reaches the tree only once Build has run.
    world.Build();
    EXPECT_EQ(world.TriangleCount(), 1);
    const QuadTreeNode* leaf = FirstLeaf(world);
    // A dropped triangle yields a default record, so callers fail on its values instead of reading
    // past an empty list.
    return leaf->triangles.empty() ? CollisionTriangle() : *leaf->triangles[0];
}

// The floor triangle (0,0,0), (0,0,10), (10,0,0): normal +y, hypotenuse on x + z = 10.
CollisionTriangle FloorTriangle() { return MakeTriangle(Point(0, 0, 0), Point(0, 0, 10), Point(10, 0, 0)); }

// The search box _CollideWithLeaves gives a sphere moving from previous to centre.
void SearchBox(braxVector centre, braxVector previous, float radius, braxVector& min, braxVector& max)
{
    const float dx = centre.x - previous.x, dy = centre.y - previous.y, dz = centre.z - previous.z;
    // The reach covers the whole move plus the radius. For example, centre y 0.3, previous y 0.6
    // and radius 0.5 give a reach of 0.8, so the box spans y -0.5 to 1.1.
    const float reach = std::sqrt(dx * dx + dy * dy + dz * dz) + radius;
    min = Point(centre.x - reach, centre.y - reach, centre.z - reach);
    max = Point(centre.x + reach, centre.y + reach, centre.z + reach);
}

} // namespace

// ---- Triangles -------------------------------------------------------------------------------

TEST(CollisionTriangle, RecordHoldsPlaneEdgesBoundsAndKind)
{
    // Edge 0 runs from the first corner to the second: length 4 along z. Edge 1 runs from the
    // second to the third: (3, 0, -4), with length 5 and direction (0.6, 0, -0.8). The plane y = 2
    // is stored with w -2.
    const CollisionTriangle t = MakeTriangle(Point(1, 2, 3), Point(1, 2, 7), Point(4, 2, 3));
    EXPECT_EQ(t.vertexCount, 3);
    EXPECT_FLOAT_EQ(t.normal.y, 1);
    EXPECT_FLOAT_EQ(t.plane.y, 1);
    EXPECT_FLOAT_EQ(t.plane.w, -2);
    EXPECT_FLOAT_EQ(t.edgeLengths[0], 4);
    EXPECT_FLOAT_EQ(t.edgeLengths[1], 5);
    EXPECT_FLOAT_EQ(t.edgeDirections[1].x, 0.6f);
    EXPECT_FLOAT_EQ(t.edgeDirections[1].z, -0.8f);
    EXPECT_FLOAT_EQ(t.boundsMin.x, 1);
    EXPECT_FLOAT_EQ(t.boundsMax.z, 7);
    // Edge planes face inward: the centroid is inside all three, a point past edge 0 is not.
    const braxVector centroid = Point(2, 2, 13.0f / 3);
    for (int i = 0; i < 3; ++i) {
        const braxVector& e = t.edgePlanes[i];
        EXPECT_GT(e.x * centroid.x + e.y * centroid.y + e.z * centroid.z + e.w, 0) << i;
    }
    const braxVector& e0 = t.edgePlanes[0];
    // The point (0.5, 2, 5) has x below edge 0's line x = 1, so it lies outside that edge plane.
    EXPECT_LT(e0.x * 0.5f + e0.y * 2 + e0.z * 5 + e0.w, 0);
    EXPECT_TRUE(t.floor);
    EXPECT_FALSE(t.ceiling);

    // A downward triangle is a ceiling.
    const CollisionTriangle ceiling = MakeTriangle(Point(0, 3, 0), Point(1, 3, 0), Point(0, 3, 1));
    EXPECT_TRUE(ceiling.ceiling);
    EXPECT_FALSE(ceiling.floor);
    // ComputeTriangleNormal gives the upward normal for this winding, with w set to 1.
    const braxVector n = ComputeTriangleNormal(Point(0, 0, 0), Point(0, 0, 1), Point(1, 0, 0));
    EXPECT_FLOAT_EQ(n.y, 1);
    EXPECT_FLOAT_EQ(n.w, 1);
}

TEST(Collision, DegenerateTrianglesAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Collision world(1);
    world.AddTriangle(Point(0, 0, 0), Point(1, 1, 1), Point(2, 2, 2));             // on a line
    world.AddTriangle(Point(3, 0, 0), Point(3, 0, 0), Point(4, 0, 1));             // two corners equal
    world.AddTriangle(Point(0, 0, 0), Point(0, nan, 1), Point(1, 0, 0));           // not a number
    world.AddTriangle(Point(0, 0, 0), Point(1e-20f, 1e-20f, 0), Point(0, 1e-20f, 1e-20f)); // normal's length underflows
    world.AddTriangle(Point(0, 0, 0), Point(0, 0, 1), Point(1, 0, 0));
    world.Build();
    // Of the five triangles only the last one is kept.
    ASSERT_EQ(world.TriangleCount(), 1);
    // Ids count the triangles kept so far.
    EXPECT_EQ(FirstLeaf(world)->triangles.at(0)->id, 0);
}

TEST(Collision, TreeDepthGrowsWithTheLevelsSmallerExtent)
{
    struct Case {
        float width, depth;
        int levels;
    } cases[] = {
        {100, 100, 5}, {144, 144, 6}, {1000, 500, 6}, {3.9f, 3.9f, 1}, {16, 16, 2}, {100, 4, 1}, {0, 50, 1},
    };
    // The depth follows the smaller of width and depth. So 100 x 4 gets 1 like 3.9 x 3.9, and 1000
    // x 500 gets the same 6 as 144 x 144.
    for (const Case& test : cases) {
        Collision world(1);
        // Upright, so that a level without width still has a triangle.
        world.AddTriangle(Point(0, 0, 0), Point(0, 5, 0), Point(test.width, 0, test.depth));
        world.Build();
        ASSERT_EQ(world.TriangleCount(), 1);
        EXPECT_EQ(FirstLeaf(world)->depth, test.levels) << test.width << " x " << test.depth;
    }
    // A level without triangles still gets a tree, which finds nothing.
    Collision empty(1);
    empty.Build();
    EXPECT_EQ(FirstLeaf(empty)->depth, 1);
    // TestSegment returns true when the segment is clear, so an empty tree lets every segment
    // through.
    EXPECT_TRUE(empty.TestSegment(Point(0, 5, 0), Point(0, -10, 0)));
}

// ---- Box, segment and sphere tests -----------------------------------------------------------

TEST(Collision, IntersectBoxesPushesAlongTheLeastPenetration)
{
    struct Case {
        const char* what;
        braxVector bMin, bMax;
        bool hit;
        braxVector push;
    } cases[] = {
        // A is the box -1..1 on every axis.
        {"faces only touch", Point(1, -1, -1), Point(3, 1, 1), false, Point(0, 0, 0)},
        {"x least, out on the negative side", Point(0.5f, -1, -1), Point(3, 1, 1), true, Point(-0.5f, 0, 0)},
        {"x least, out on the positive side", Point(-3, -1, -1), Point(-0.75f, 1, 1), true, Point(0.25f, 0, 0)},
        {"y and z equal: z", Point(-3, 0.5f, 0.5f), Point(3, 3, 3), true, Point(0, 0, -0.5f)},
        {"x and y equal, z larger: y", Point(0.5f, 0.5f, -3), Point(3, 3, 3), true, Point(0, -0.5f, 0)},
        {"both sides equal: negative", Point(-0.5f, -0.5f, -0.5f), Point(0.5f, 0.5f, 0.5f), true, Point(0, 0, -1.5f)},
    };
    for (const Case& test : cases) {
        // A is the box -1..1, and the push moves A out along the axis of least overlap. In the
        // second case B starts at 0.5 on x, so A overlaps by 0.5 on x against 2 on y and z and
        // moves -0.5 on x. Ties go to the later axis, and equal overlap on both sides pushes to
        // the negative side; in the last case every axis overlaps 1.5 either way, giving -1.5 on
        // z.
        const CollisionHit hit = IntersectBoxes(Point(-1, -1, -1), Point(1, 1, 1), test.bMin, test.bMax);
        EXPECT_EQ(hit.hit, test.hit) << test.what;
        if (!test.hit)
            continue;
        EXPECT_FLOAT_EQ(hit.push.x, test.push.x) << test.what;
        EXPECT_FLOAT_EQ(hit.push.y, test.push.y) << test.what;
        EXPECT_FLOAT_EQ(hit.push.z, test.push.z) << test.what;
    }
}

TEST(Collision, IntersectSegmentTriangle)
{
    const CollisionTriangle t = FloorTriangle();
    struct Case {
        const char* what;
        braxVector start, delta;
        bool hit;
        float distance;
    } cases[] = {
        {"down through the face", Point(2, 4, 3), Point(0, -8, 0), true, 4},
        {"slanted through the face", Point(0, 3, 0), Point(4, -6, 4), true, 4.1231056f},
        {"ends on the plane", Point(2, 4, 3), Point(0, -4, 0), true, 4},
        {"stops above", Point(2, 4, 3), Point(0, -3, 0), false, 0},
        {"up from behind the plane", Point(2, -4, 3), Point(0, 8, 0), false, 0},
        {"past the hypotenuse", Point(6, 4, 6), Point(0, -8, 0), false, 0},
        {"in the plane, starting inside", Point(1, 0, 1), Point(50, 0, 0), true, 0},
        {"in the plane, starting outside", Point(-5, 0, 1), Point(50, 0, 0), false, 0},
    };
    for (const Case& test : cases) {
        const braxVector end =
            Point(test.start.x + test.delta.x, test.start.y + test.delta.y, test.start.z + test.delta.z);
        // The slanted case meets the plane halfway, at (2, 0, 2), sqrt(17) or about 4.123 from the
        // start. A segment ending on the plane still hits, one rising from behind does not, and
        // one lying in the plane hits at distance 0 only if it starts inside the triangle.
        const CollisionHit hit = IntersectSegmentTriangle(test.start, end, test.delta, t);
        EXPECT_EQ(hit.hit, test.hit) << test.what;
        if (!test.hit)
            continue;
        EXPECT_NEAR(hit.distance, test.distance, 1e-4f) << test.what;
        EXPECT_NEAR(hit.point.y, 0, 1e-5f) << test.what;
        EXPECT_FLOAT_EQ(hit.normal.y, 1) << test.what;
        // Every hit reports the triangle's upward normal and the floor flag.
        EXPECT_TRUE(hit.floor) << test.what;
    }
}

TEST(Collision, IntersectSegmentBox)
{
    const braxVector boxMin = Point(-1, -1, -1), boxMax = Point(1, 1, 1);
    struct Case {
        const char* what;
        braxVector start, delta;
        bool hit;
        float distance;
        braxVector normal;
    } cases[] = {
        {"along x onto the face", Point(-5, 0, 0), Point(10, 0, 0), true, 4, Point(-1, 0, 0)},
        {"along x, reaching the face exactly", Point(-5, 0, 0), Point(4, 0, 0), true, 4, Point(-1, 0, 0)},
        {"along x, stopping short", Point(-5, 0, 0), Point(3.9f, 0, 0), false, 0, Point(0, 0, 0)},
        {"along x, passing beside", Point(-5, 2, 0), Point(10, 0, 0), false, 0, Point(0, 0, 0)},
        {"along x, grazing the edge", Point(-5, 1, 0), Point(10, 0, 0), true, 4, Point(-0.7071068f, 0.7071068f, 0)},
        {"along x, pointing away", Point(5, 0, 0), Point(10, 0, 0), false, 0, Point(0, 0, 0)},
        {"diagonal", Point(-3, -3, 0), Point(4, 4, 0), true, 2.828427f, Point(-0.7071068f, -0.7071068f, 0)},
        {"starting inside: behind the start", Point(0.5f, 0, 0), Point(0, 0, 3), true, -1,
         Point(0.4472136f, 0, -0.8944272f)},
        {"no length", Point(0, 0, 0), Point(0, 0, 0), false, 0, Point(0, 0, 0)},
    };
    for (const Case& test : cases) {
        // The grazing case meets the edge at x -1, y 1 after 4 units, and the diagonal case meets
        // the corner (-1, -1) after sqrt(8); each gets a normal halfway between the two faces. A
        // start inside the box reports the exit behind it as distance -1, and a zero-length
        // segment misses.
        const CollisionHit hit = IntersectSegmentBox(boxMin, boxMax, test.start, test.delta);
        EXPECT_EQ(hit.hit, test.hit) << test.what;
        if (!test.hit)
            continue;
        EXPECT_NEAR(hit.distance, test.distance, 1e-5f) << test.what;
        EXPECT_NEAR(hit.normal.x, test.normal.x, 1e-5f) << test.what;
        EXPECT_NEAR(hit.normal.y, test.normal.y, 1e-5f) << test.what;
        EXPECT_NEAR(hit.normal.z, test.normal.z, 1e-5f) << test.what;
    }
    // A box without size gives a usable normal: it faces the segment.
    const CollisionHit point = IntersectSegmentBox(Point(0, 0, 0), Point(0, 0, 0), Point(0, 5, 0), Point(0, -10, 0));
    ASSERT_TRUE(point.hit);
    EXPECT_FLOAT_EQ(point.distance, 5);
    EXPECT_FLOAT_EQ(point.normal.y, 1);
}

TEST(Collision, CollideSphereTriangle)
{
    const CollisionTriangle t = FloorTriangle();
    const float r = 0.5f;
    struct Case {
        const char* what;
        braxVector centre, previous;
        bool hit;
        braxVector push;
    } cases[] = {
        {"touching the face: the search box must cross it", Point(2, 0.5f, 2), Point(2, 0.5f, 2), false,
         Point(0, 0, 0)},
        {"settled into the face", Point(2, 0.45f, 2), Point(2, 0.5f, 2), true, Point(0, 0.05f, 0)},
        {"sinking into the face", Point(2, 0.3f, 2), Point(2, 0.6f, 2), true, Point(0, 0.2f, 0)},
        {"fell through during the frame", Point(2, -1, 2), Point(2, 3, 2), true, Point(0, 1.5f, 0)},
        {"rising away", Point(2, 0.3f, 2), Point(2, 0.2f, 2), false, Point(0, 0, 0)},
        {"was behind the plane", Point(2, -0.3f, 2), Point(2, -0.1f, 2), false, Point(0, 0, 0)},
        {"beside edge 0, within reach", Point(-0.3f, 0, 2), Point(-0.3f, 0, 2), true, Point(-0.2f, 0, 0)},
        {"beside corner 0, within reach", Point(-0.24f, 0, -0.32f), Point(-0.24f, 0, -0.32f), true,
         Point(-0.06f, 0, -0.08f)},
        {"beside edge 0, out of reach", Point(-0.6f, 0, 2), Point(-0.6f, 0, 2), false, Point(0, 0, 0)},
        {"beside corner 1, past edge 0's end", Point(-0.24f, 0, 10.32f), Point(-0.24f, 0, 10.32f), true,
         Point(-0.06f, 0, 0.08f)},
        {"on the edge line", Point(0, 0, 2), Point(0, 0, 2), true, Point(0, 0.5f, 0)},
    };
    for (const Case& test : cases) {
        braxVector boxMin, boxMax;
        // The search box is built as the world builds it, so the touching case checks that a box
        // merely reaching the plane finds nothing.
        SearchBox(test.centre, test.previous, r, boxMin, boxMax);
        // Worked cases with radius 0.5. Sinking from y 0.6 to 0.3 pushes up 0.2 to rest at 0.5,
        // and falling from 3 to -1 pushes up 1.5. At x -0.3 the edge x = 0 is 0.3 away, so the
        // push is 0.2 outward. Corner (0, 0, 0) is 0.4 from (-0.24, 0, -0.32), giving 0.1 along
        // (-0.6, 0, -0.8). A centre on the edge line is pushed along the normal by the full
        // radius.
        const CollisionHit hit = CollideSphereTriangle(t, test.centre, test.previous, r, boxMin, boxMax);
        EXPECT_EQ(hit.hit, test.hit) << test.what;
        if (!test.hit)
            continue;
        EXPECT_NEAR(hit.push.x, test.push.x, 1e-5f) << test.what;
        EXPECT_NEAR(hit.push.y, test.push.y, 1e-5f) << test.what;
        EXPECT_NEAR(hit.push.z, test.push.z, 1e-5f) << test.what;
        // Even the sideways pushes from edges and corners report floor.
        EXPECT_TRUE(hit.floor) << test.what;
    }
    // A search box that misses the triangle's bounds finds nothing.
    EXPECT_FALSE(
        CollideSphereTriangle(t, Point(2, 0.3f, 2), Point(2, 0.3f, 2), r, Point(20, -1, 20), Point(21, 1, 21)).hit);
}

// ---- Update ----------------------------------------------------------------------------------

TEST(Collision, FallingThroughTheFloorInOneFrameIsPushedBack)
{
    Collision world(1);
    AddFloor(world, 0, 10);
    world.Build();
    const int id = world.AddEntity(Point(7, 1, 2), Point(0.5f, 1, 0.5f), "entity");
    CollisionEntity* body = world.GetEntity(id);
    // A fall of 100 per second over 1/32 s is 3.125, far past the floor in a single step.
    body->velocity = Point(0, -100, 0);

    world.Update(1.0f / 32); // to y -2.125, through the floor
    EXPECT_FLOAT_EQ(body->previousPosition.y, 1);
    EXPECT_NEAR(body->position.y, 0.5f, 1e-5f); // the sphere's radius is half the half height
    EXPECT_FLOAT_EQ(body->position.x, 7);
    // Landing zeroes the vertical speed and leaves x unchanged.
    EXPECT_EQ(body->velocity.y, 0);
    EXPECT_TRUE(body->onGround);
    EXPECT_FALSE(body->hitWall);
    EXPECT_EQ(body->contactCount, 1);
    // The ground grace is a quarter second counted in frames: 0.25 / (1/32) = 8.
    EXPECT_EQ(body->groundTimer, 8);
}

TEST(Collision, OnGroundSurvivesAQuarterSecondWithoutFloorContact)
{
    struct Case {
        float dt;
        int frames;
    } cases[] = {{1.0f / 64, 16}, {1.0f / 32, 8}, {0.3f, 0}};
    for (const Case& test : cases) {
        Collision world(1);
        AddFloor(world, 0, 10);
        world.Build();
        // Sunk a little into the floor: this update is a floor contact.
        CollisionEntity* body = world.GetEntity(world.AddEntity(Point(7, 0.4f, 2), Point(0.5f, 1, 0.5f), "entity"));
        world.Update(test.dt);
        ASSERT_TRUE(body->onGround) << test.dt;
        EXPECT_EQ(body->velocity.y, 0) << test.dt;

        // Lifted clear of the floor and floating there.
        body->position.y = 50;
        // Acceleration is zeroed so the body cannot fall back to the floor while the frames are
        // counted.
        body->acceleration = Point(0, 0, 0);
        int frames = 0;
        // Counts the updates after the lift that still report onGround; the bound of 1000 stops
        // the loop if the flag never clears.
        for (world.Update(test.dt); body->onGround && frames < 1000; world.Update(test.dt))
            ++frames;
        EXPECT_EQ(frames, test.frames) << test.dt;
    }
}

TEST(Collision, AFrameWithoutTimeKeepsTheLastGroundGrace)
{
    for (float dt : {0.0f, -0.01f}) {
        Collision world(1);
        AddFloor(world, 0, 10);
        world.Build();
        CollisionEntity* body = world.GetEntity(world.AddEntity(Point(7, 0.5f, 2), Point(0.5f, 1, 0.5f), "entity"));
        world.Update(1.0f / 64);
        body->position.y = 0.4f;
        body->velocity = Point(0, 0, 0);
        // A frame of zero or negative time reuses the last known frame time, so the grace stays
        // 0.25 / (1/64) = 16.
        world.Update(dt);
        ASSERT_TRUE(body->onGround) << dt;
        EXPECT_EQ(body->groundTimer, 16) << dt;
    }
    // Before any frame time is known the grace is one update.
    Collision world(1);
    AddFloor(world, 0, 10);
    world.Build();
    CollisionEntity* body = world.GetEntity(world.AddEntity(Point(7, 0.4f, 2), Point(0.5f, 1, 0.5f), "entity"));
    // With no earlier frame time known, the grace falls back to 1.
    world.Update(0);
    ASSERT_TRUE(body->onGround);
    EXPECT_EQ(body->groundTimer, 1);
}

TEST(Collision, BodiesArePushedOutOfSolidBodies)
{
    struct Case {
        const char* what;
        bool bSolid, aMovable, bActive;
        float aX, bX;
    } cases[] = {
        // A at x 0 and B at x 1.5, both half size 1: they overlap by 0.5 on x.
        {"A moves out first; then they only touch", true, true, true, -0.5f, 1.5f},
        {"B not solid: only B is pushed", false, true, true, 0, 2},
        {"A not movable: B is pushed", true, false, true, 0, 2},
        {"B inactive: nothing happens", true, true, false, 0, 1.5f},
    };
    for (const Case& test : cases) {
        Collision world(1);
        world.Build();
        CollisionEntity* a = world.GetEntity(world.AddEntity(Point(0, 0, 0), Point(1, 1, 1), "entity"));
        CollisionEntity* b = world.GetEntity(world.AddEntity(Point(1.5f, 0, 0), Point(1, 1, 1), "prop"));
        a->acceleration = b->acceleration = Point(0, 0, 0);
        b->solid = test.bSolid;
        a->movable = test.aMovable;
        b->active = test.bActive;
        // A is handled first. When both can move, A alone leaves the overlap, ending at -0.5 with
        // the faces touching, so B stays at 1.5. If B is not solid or A cannot move, B moves out
        // by 0.5 instead.
        world.Update(1.0f / 60);
        EXPECT_FLOAT_EQ(a->position.x, test.aX) << test.what;
        EXPECT_FLOAT_EQ(b->position.x, test.bX) << test.what;
    }
}

TEST(Collision, ASliverOfOverlapPushesAndTouchingFacesDoNot)
{
    // A at the origin, B beside it on x, both half size 1; a 1/1024 sliver is exact in floats.
    const float sliver = 1.0f / 1024;
    const struct { float bX, aX; } cases[] = {
        {2 - sliver, -sliver}, {-2 + sliver, sliver}, // overlapping on either side: pushed out
        {2, 0}, {-2, 0},                              // faces touch: nothing
    };
    for (const auto& c : cases) {
        Collision world(1);
        world.Build();
        CollisionEntity* a = world.GetEntity(world.AddEntity(Point(0, 0, 0), Point(1, 1, 1), "entity"));
        CollisionEntity* b = world.GetEntity(world.AddEntity(Point(c.bX, 0, 0), Point(1, 1, 1), "prop"));
        a->acceleration = b->acceleration = Point(0, 0, 0);
        b->movable = false;
        world.Update(1.0f / 60);
        // The comparison is exact: A moves by precisely the 1/1024 overlap, and touching faces,
        // with no overlap, push nothing.
        EXPECT_EQ(a->position.x, c.aX) << c.bX;
    }
}

TEST(Collision, BoxPushStopsMotionIntoTheOtherBody)
{
    Collision world(1);
    world.Build();
    CollisionEntity* a = world.GetEntity(world.AddEntity(Point(0, 0, 0), Point(1, 1, 1), "entity"));
    CollisionEntity* b = world.GetEntity(world.AddEntity(Point(1.5f, 0, 0), Point(1, 1, 1), "prop"));
    a->acceleration = b->acceleration = Point(0, 0, 0);
    a->velocity = Point(6, 0, 3);
    // The step (0.06, 0, 0.03) deepens the 0.5 overlap. The push puts A back at -0.5 on x, zeroes
    // only the velocity into B, keeps the z motion, and marks only A as hitting a wall.
    world.Update(0.01f);
    EXPECT_NEAR(a->position.x, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a->position.z, 0.03f);
    EXPECT_EQ(a->velocity.x, 0);
    EXPECT_FLOAT_EQ(a->velocity.z, 3);
    EXPECT_TRUE(a->hitWall);
    EXPECT_FALSE(b->hitWall);
}

TEST(Collision, WallStopsHorizontalMotion)
{
    Collision world(1);
    AddWall(world);
    world.Build();
    CollisionEntity* body = world.GetEntity(world.AddEntity(Point(4.4f, 2, 3), Point(0.5f, 1, 0.5f), "entity"));
    body->acceleration = Point(0, 0, 0);
    body->velocity = Point(10, 0, 1);
    world.Update(1.0f / 60); // to x 4.567: the sphere reaches 0.067 into the wall
    // With radius 0.5 the body ends 0.5 from the wall, at x 4.5, and only the velocity into the
    // wall is removed.
    EXPECT_NEAR(body->position.x, 4.5f, 1e-5f);
    EXPECT_EQ(body->velocity.x, 0);
    EXPECT_FLOAT_EQ(body->velocity.z, 1);
    EXPECT_TRUE(body->hitWall);
    EXPECT_FALSE(body->onGround);

    // Moving along the wall clears the flag again.
    body->velocity = Point(0, 0, 1);
    world.Update(1.0f / 60);
    EXPECT_FALSE(body->hitWall);
}

// A second wall meeting the wall at x = 5 in the corner (5, *, 5) at 53 degrees: it faces
// (0.6, 0, -0.8) and runs 10 units along (-0.8, 0, -0.6), over y 0..10.
void AddSlantedWall(Collision& world)
{
    const braxVector corner = Point(5, 0, 5), far = Point(-3, 0, -1);
    world.AddTriangle(corner, far, Point(far.x, 10, far.z));
    world.AddTriangle(Point(corner.x, 10, corner.z), corner, Point(far.x, 10, far.z));
}

// How far a point lies in front of the slanted wall.
float SlantedWallDistance(braxVector p) { return 0.6f * (p.x - 5) - 0.8f * (p.z - 5); }

TEST(Collision, MultiPassBodiesSlideOutOfCorners)
{
    // A body driven into the corner: each push out of one wall moves it back into the other, so
    // one pass leaves it deeper inside a wall than five passes do.
    float depth[2] = {0, 0};
    int contacts[2] = {0, 0};
    for (bool multiPass : {false, true}) {
        Collision world(1);
        AddWall(world);
        AddSlantedWall(world);
        world.Build();
        CollisionEntity* body = world.GetEntity(world.AddEntity(Point(4, 2, 3.8f), Point(0.5f, 1, 0.5f), "entity"));
        body->acceleration = Point(0, 0, 0);
        body->velocity = Point(42, 0, 48); // to (4.7, 2, 4.6) in the frame
        body->multiPass = multiPass;
        world.Update(1.0f / 60);
        // The depth is how far the radius-0.5 sphere still reaches into the nearer of the two
        // walls.
        depth[multiPass] = 0.5f - std::min(5 - body->position.x, SlantedWallDistance(body->position));
        contacts[multiPass] = body->contactCount;
        EXPECT_EQ(0, body->velocity.x);
        EXPECT_TRUE(body->hitWall);
    }
    EXPECT_GT(depth[0], 0.09f);
    EXPECT_LT(depth[1], 0.07f);
    // The extra passes record more contacts.
    EXPECT_GT(contacts[1], contacts[0]);
}

TEST(Collision, APushMostlySidewaysMarksAWallEvenForAStillBody)
{
    Collision world(1);
    AddSlantedWall(world);
    world.Build();
    // 0.3 in front of the slanted wall, not moving.
    CollisionEntity* body = world.GetEntity(world.AddEntity(Point(1.18f, 2, 1.76f), Point(0.5f, 1, 0.5f), "entity"));
    body->acceleration = Point(0, 0, 0);
    world.Update(1.0f / 60);
    // Starting 0.3 in front with radius 0.5, the body is pushed 0.2 out, to 0.5. That push is
    // horizontal, so hitWall is set although the body never moved.
    EXPECT_NEAR(0.5f, SlantedWallDistance(body->position), 1e-4f);
    EXPECT_TRUE(body->hitWall);
    EXPECT_EQ(1, body->contactCount);
}

TEST(Collision, CeilingsStopTheRiseButNotTheFall)
{
    for (float vy : {10.0f, -1.0f}) {
        Collision world(1);
        // A ceiling at y = 3 facing down.
        world.AddTriangle(Point(0, 3, 0), Point(10, 3, 0), Point(0, 3, 10));
        world.AddTriangle(Point(10, 3, 10), Point(0, 3, 10), Point(10, 3, 0));
        world.Build();
        CollisionEntity* body = world.GetEntity(world.AddEntity(Point(4, 2.4f, 4), Point(0.5f, 1, 0.5f), "entity"));
        body->acceleration = Point(0, 0, 0);
        body->velocity = Point(0, vy, 0);
        // Rising at 10 for 1/60 s takes y to about 2.567 and the sphere's top to 3.067, past the
        // ceiling at 3, so the body is pushed back. Falling at 1 stays clear of the ceiling and
        // keeps its speed.
        world.Update(1.0f / 60);
        if (vy > 0) {
            EXPECT_NEAR(2.5f, body->position.y, 1e-5f); // pushed back below by the sphere's radius
            EXPECT_EQ(0, body->velocity.y);
        } else {
            EXPECT_FLOAT_EQ(-1, body->velocity.y);
        }
        EXPECT_FALSE(body->onGround);
        EXPECT_FALSE(body->hitWall); // pushed along y only
    }
}

TEST(Collision, UpdateGivesTheSameResultWithAnyNumberOfSlices)
{
    auto run = [](unsigned slices) {
        Collision world(slices);
        AddFloor(world, 0, 40);
        world.AddTriangle(Point(20, 0, 0), Point(20, 0, 40), Point(20, 10, 0)); // a wall across the middle
        world.Build();
        for (int i = 0; i < 150; ++i) {
            // Spreads 150 bodies over the floor on both sides of the wall with mixed speeds: every
            // fourth is a prop, every second multi-pass and every sixth not solid.
            const float x = 2 + (i * 7 % 36) + 0.1f * (i % 3);
            const float z = 2 + (i * 13 % 36);
            const int id = world.AddEntity(Point(x, 1 + (i % 5), z), Point(0.4f, 1, 0.4f), i % 4 ? "entity" : "prop");
            CollisionEntity* e = world.GetEntity(id);
            e->velocity = Point(static_cast<float>(i % 9) - 4, 0, static_cast<float>(i % 7) - 3);
            e->multiPass = i % 2 == 0;
            e->solid = i % 6 != 0;
        }
        for (int frame = 0; frame < 40; ++frame)
            world.Update(1.0f / 60);
        std::vector<float> state;
        int grounded = 0;
        for (int i = 0; i < world.EntityCount(); ++i) {
            const CollisionEntity* e = world.GetEntity(i);
            grounded += e->onGround;
            // Position, velocity and the four contact fields are compared exactly, so the slice
            // count must not change any result.
            state.insert(state.end(), {e->position.x, e->position.y, e->position.z, e->velocity.x, e->velocity.y,
                                       e->velocity.z, static_cast<float>(e->onGround), static_cast<float>(e->hitWall),
                                       static_cast<float>(e->groundTimer), static_cast<float>(e->contactCount)});
        }
        EXPECT_GT(grounded, 100) << "the bodies should have landed";
        return state;
    };
    // One slice is the reference that the other slice counts must match bit for bit.
    const std::vector<float> single = run(1);
    for (unsigned slices : {2u, 3u, 8u})
        EXPECT_EQ(run(slices), single) << slices << " slices";
}

// ---- Queries ---------------------------------------------------------------------------------

TEST(Collision, SegmentQueriesFindTheNearestLevelTriangle)
{
    Collision world(1);
    AddFloor(world, 0, 10);
    AddFloor(world, 2, 10);
    world.Build();

    // Tracing down from y 5 meets the upper floor at y 2 first, 3 along. A level hit carries
    // entityId -1 and no push.
    const CollisionHit hit = world.TraceWorld(Point(3, 5, 6), Point(0, -10, 0));
    ASSERT_TRUE(hit.hit);
    EXPECT_FLOAT_EQ(hit.distance, 3);
    EXPECT_FLOAT_EQ(hit.point.y, 2);
    EXPECT_EQ(hit.entityId, -1);
    EXPECT_TRUE(hit.floor);
    EXPECT_EQ(hit.push.y, 0);

    EXPECT_FALSE(world.TestSegment(Point(3, 5, 6), Point(0, -10, 0)));
    EXPECT_TRUE(world.TestSegment(Point(3, 5, 6), Point(1, 0, 1)));   // above both
    // Triangles are one-sided: a segment rising from below passes both floors, so TestSegment
    // reports it clear and TraceWorld misses.
    EXPECT_TRUE(world.TestSegment(Point(3, -1, 6), Point(0, 10, 0))); // from behind: both pass
    EXPECT_FALSE(world.TraceWorld(Point(3, -1, 6), Point(0, 10, 0)).hit);
    EXPECT_TRUE(world.TestSegment(Point(30, 5, 30), Point(0, -10, 0))); // outside the level
}

TEST(Collision, TraceReportsTheNearestBodyOrTriangle)
{
    Collision world(1);
    AddFloor(world, 0, 10);
    world.Build();
    const int box = world.AddEntity(Point(5, 2, 5), Point(1, 1, 1), "prop");
    const int other = world.AddEntity(Point(8, 2, 8), Point(1, 1, 1), "entity");

    // The first argument is the body to ignore. Here it is the other body, so the box at (5, 2,
    // 5), whose top is at y 3, is found 3 below the start; hits on bodies are not marked floor.
    const CollisionHit top = world.Trace(other, Point(5, 6, 5), Point(0, -10, 0));
    ASSERT_TRUE(top.hit);
    EXPECT_EQ(top.entityId, box);
    EXPECT_FLOAT_EQ(top.distance, 3);
    EXPECT_FLOAT_EQ(top.normal.y, 1);
    EXPECT_FALSE(top.floor);

    // Started inside the box: it lies behind the start.
    const CollisionHit inside = world.Trace(other, Point(5, 2.5f, 5), Point(0, -10, 0));
    ASSERT_TRUE(inside.hit);
    EXPECT_EQ(inside.entityId, box);
    // From y 2.5 the box's top at y 3 lies 0.5 behind the start, hence -0.5.
    EXPECT_FLOAT_EQ(inside.distance, -0.5f);

    // The ignored body and inactive bodies are looked through, down to the floor.
    const CollisionHit ignored = world.Trace(box, Point(5, 6, 5), Point(0, -10, 0));
    ASSERT_TRUE(ignored.hit);
    EXPECT_EQ(ignored.entityId, -1);
    EXPECT_FLOAT_EQ(ignored.distance, 6);
    EXPECT_TRUE(ignored.floor);
    world.GetEntity(box)->active = false;
    EXPECT_EQ(world.Trace(other, Point(5, 6, 5), Point(0, -10, 0)).entityId, -1);

    // A body beyond the segment's end is not reached.
    world.GetEntity(box)->active = true;
    EXPECT_FALSE(world.Trace(other, Point(5, 6, 5), Point(0, 2, 0)).hit);
}

TEST(Collision, ClearDropsBodiesAndTrianglesAndAnUnbuiltWorldFindsNothing)
{
    Collision unbuilt(1);
    CollisionEntity* body = unbuilt.GetEntity(unbuilt.AddEntity(Point(0, 5, 0), Point(1, 1, 1), "entity"));
    // Without Build, Update still moves bodies, and the queries see no triangles.
    unbuilt.Update(1.0f / 60);
    EXPECT_LT(body->velocity.y, 0); // it falls, with nothing to land on
    EXPECT_TRUE(unbuilt.TestSegment(Point(0, 5, 0), Point(0, -10, 0)));
    EXPECT_FALSE(unbuilt.TraceWorld(Point(0, 5, 0), Point(0, -10, 0)).hit);

    Collision world(1);
    AddFloor(world, 0, 10);
    world.Build();
    world.AddEntity(Point(5, 5, 5), Point(1, 1, 1), "entity");
    EXPECT_FALSE(world.TestSegment(Point(3, 5, 6), Point(0, -10, 0)));
    world.Clear();
    EXPECT_EQ(world.EntityCount(), 0);
    EXPECT_EQ(world.GetEntity(0), nullptr);
    EXPECT_EQ(world.TriangleCount(), 0);
    // The tree is kept until the next build but no longer leads to the freed triangles.
    EXPECT_TRUE(world.TestSegment(Point(3, 5, 6), Point(0, -10, 0)));
    // A Trace that ignores no body (id -1) still finds nothing.
    EXPECT_FALSE(world.Trace(-1, Point(3, 5, 6), Point(0, -10, 0)).hit);

    // The next level's ids start again at 0.
    EXPECT_EQ(world.AddEntity(Point(1, 1, 1), Point(1, 1, 1), "prop"), 0);
}
