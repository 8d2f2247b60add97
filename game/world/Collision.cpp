/*
 * Detects and resolves collisions between box-shaped bodies and a static triangle level.
 * AddTriangle stages triangles with their planes and edge planes, and Build moves them into one
 * array under a quadtree over x and z; Clear and ClearTriangles empty the tree's leaves. Each
 * Update integrates every movable body on the calling thread, pushes it out of other solid bodies
 * and records the leaves near it. It then resolves contact with the level in slices on a thread
 * pool, treating each body as a sphere a quarter of its height in radius. TraceWorld, TestSegment
 * and Trace cast segments against the level, and Trace also casts against body boxes.
 */
#include "game/world/Collision.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace braxGame {

namespace {

// A zero vector gives not-a-number components, which AddTriangle relies on to spot degenerate
// triangles.
braxVector UnitOrNaN(const braxVector& v) { return Scale(v, 1.0f / Length(v)); }
// Moves a position without touching its w.
void Offset(braxVector& position, const braxVector& by)
{
    position.x += by.x;
    position.y += by.y;
    position.z += by.z;
}
bool Opposite(float push, float velocity) { return (push < 0 && velocity > 0) || (push > 0 && velocity < 0); }
bool Finite(const braxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
braxVector Min(const braxVector& a, const braxVector& b)
{
    return braxVector(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), 1);
}
braxVector Max(const braxVector& a, const braxVector& b)
{
    return braxVector(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), 1);
}
float Axis(const braxVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// A triangle near a leaf's border stands in that leaf too, and a body looks up the leaves of its
// box grown on every side, so slides near borders still meet every triangle they touch.
const float TRIANGLE_MARGIN = 0.5f;
const float BODY_BOX_GROWTH = 0.5f;
const int BODY_LEAF_COUNT = 9;
const int TRACE_LEAF_COUNT = 32;
const int SEGMENT_LEAF_COUNT = 1024;

} // namespace

// Sizes every per-edge list for three corners, so AddTriangle can index 0 to 2 directly.
void CollisionTriangle::Allocate(int32_t id_)
{
    id = id_;
    vertexCount = 3;
    vertices.assign(3, braxVector());
    edgePlanes.assign(3, braxVector());
    edgeDirections.assign(3, braxVector());
    edgeLengths.assign(3, 0.0f);
}

braxVector ComputeTriangleNormal(braxVector a, braxVector b, braxVector c)
{
    // The unit normal of (a - b) x (b - c), so its direction follows the corner order.
    return UnitOrNaN(Cross(Subtract(a, b), Subtract(b, c)));
}

// There is at least one slice, so Update always runs slice 0 on the calling thread.
Collision::Collision(unsigned sliceCount) : slices(std::max(sliceCount, 1u)) {}

void Collision::Clear()
{
    // Bodies are destroyed as well, so pointers from GetEntity become invalid and ids restart at 0
    // with the next AddEntity.
    entities.clear();
    triangles.reset();
    triangleCount = 0;
    // The tree outlives the triangles until the next Build: its leaves must not point at them.
    if (root)
        root->AssignTriangles(nullptr, 0, TRIANGLE_MARGIN);
}

int32_t Collision::AddEntity(braxVector centre, braxVector halfSize, const std::string& name)
{
    std::unique_ptr<CollisionEntity> entity(new CollisionEntity());
    entity->name = name;
    entity->previousPosition = centre;
    entity->position = centre;
    entity->halfSize = halfSize;
    // The id is the body's index in entities, which GetEntity bounds-checks. previousPosition
    // starts at the centre, so the first contact pass sees no motion.
    entity->id = static_cast<int32_t>(entities.size());
    entities.push_back(std::move(entity));
    return entities.back()->id;
}

CollisionEntity* Collision::GetEntity(int32_t id) const
{
    if (id < 0 || id >= EntityCount())
        return nullptr;
    return entities[id].get();
}

void Collision::ClearTriangles()
{
    // Unlike Clear, this keeps the bodies and empties the staging list.
    staging.clear();
    triangles.reset();
    triangleCount = 0;
    if (root)
        root->AssignTriangles(nullptr, 0, TRIANGLE_MARGIN);
}

void Collision::AddTriangle(braxVector a, braxVector b, braxVector c)
{
    CollisionTriangle t;
    t.Allocate(static_cast<int32_t>(staging.size()));
    const braxVector corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        t.vertices[i] = Point(corners[i].x, corners[i].y, corners[i].z);
    t.boundsMin = t.vertices[0];
    t.boundsMax = t.vertices[0];
    for (int i = 0; i < 3; ++i) {
        const braxVector edge = Subtract(t.vertices[(i + 1) % 3], t.vertices[i]);
        t.edgeLengths[i] = Length(edge);
        // A zero-length edge gives a broken direction here. Such a triangle also has a zero cross
        // product, so it fails the finite-normal check below and is never staged.
        t.edgeDirections[i] = Scale(edge, 1.0f / t.edgeLengths[i]);
        t.boundsMin = Min(t.boundsMin, t.vertices[i]);
        t.boundsMax = Max(t.boundsMax, t.vertices[i]);
    }
    const braxVector n = ComputeTriangleNormal(a, b, c);
    // Corners on a line give 0 / 0; corners so close that the normal's length underflows give an
    // infinite normal. Neither can be collided with.
    if (!Finite(n))
        return;
    // The face plane and each edge plane pass through a corner. The edge normals n x edge point
    // into the triangle, which is why a negative edge distance means outside.
    t.plane = PlaneThrough(n, t.vertices[0]);
    for (int i = 0; i < 3; ++i) {
        const braxVector edgeNormal = UnitOrNaN(Cross(n, t.edgeDirections[i]));
        t.edgePlanes[i] = PlaneThrough(edgeNormal, t.vertices[i]);
    }
    t.normal = n;
    // A floor faces up within about 69.5 degrees of level (n.y above 0.35); a ceiling is the same
    // facing down.
    t.floor = n.y > 0.35f;
    t.ceiling = n.y < -0.35f;
    // The id is the staging index, which Build keeps as the array index.
    staging.push_back(std::move(t));
}

void Collision::Build()
{
    triangleCount = static_cast<int32_t>(staging.size());
    triangles.reset(new CollisionTriangle[triangleCount]);
    float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
    for (int32_t i = 0; i < triangleCount; ++i) {
        // The triangles move into one array whose addresses stay fixed until the next Build, Clear
        // or ClearTriangles, which lets leaves hold pointers to them.
        triangles[i] = std::move(staging[i]);
        minX = std::min(minX, triangles[i].boundsMin.x);
        minZ = std::min(minZ, triangles[i].boundsMin.z);
        maxX = std::max(maxX, triangles[i].boundsMax.x);
        maxZ = std::max(maxZ, triangles[i].boundsMax.z);
    }
    staging.clear();

    root.reset();
    // 1 to 6 levels, growing with the square root of the smaller horizontal extent. A level
    // without triangles has no extent (its bounds stay inverted) and gets one level.
    const float extent = std::min(maxX - minX, maxZ - minZ);
    int depth = 1;
    if (extent > 0)
        depth = static_cast<int>(std::floor(std::max(std::min(0.5f * std::sqrt(extent), 6.0f), 1.0f)));
    // The tree spans x and z only, so its corners carry the x and z bounds in their first two
    // components.
    root.reset(new QuadTreeNode(nullptr, depth, braxVector(minX, minZ, 0, 1), braxVector(maxX, maxZ, 0, 1)));
    root->AssignTriangles(triangles.get(), triangleCount, TRIANGLE_MARGIN);
}

int Collision::_QueryLeaves(QuadTreeNode** out, int maxCount, const braxVector& boxMin, const braxVector& boxMax)
{
    int count = 0;
    // Without a built level there are no triangles to find.
    if (root)
        root->QueryLeaves(out, count, maxCount, boxMin, boxMax);
    return count;
}

void Collision::Update(float dt)
{
    // The frames in a quarter second. A frame without time (or a broken one) says nothing about
    // the frame rate, so the last count stays.
    if (dt > 0)
        groundGrace = static_cast<int32_t>(std::min(0.25 / dt, static_cast<double>(INT_MAX)));

    for (std::unique_ptr<CollisionEntity>& pointer : entities) {
        CollisionEntity& e = *pointer;
        // Inactive and immovable bodies skip both stages. An immovable body that is active and
        // solid still blocks others.
        if (!e.active || !e.movable)
            continue;
        e.previousPosition = e.position;
        // A body stays on the ground for groundTimer more frames after its last floor contact, and
        // _MoveEntity resets that timer to groundGrace.
        if (e.groundTimer < 1)
            e.onGround = false;
        else
            --e.groundTimer;
        // Position moves with the old velocity before acceleration changes the velocity.
        Offset(e.position, Scale(e.velocity, dt));
        Offset(e.velocity, Scale(e.acceleration, dt));
        e.hitWall = false;

        braxVector boxMin = Subtract(e.position, e.halfSize);
        braxVector boxMax = Add(e.position, e.halfSize);
        for (std::unique_ptr<CollisionEntity>& other : entities) {
            if (other.get() == &e || !other->active || !other->solid)
                continue;
            // Every pair is tested, so the common miss is told first and cheaply: apart on x is
            // no hit, with the very sums IntersectBoxes would compare.
            if (!(boxMax.x > other->position.x - other->halfSize.x && other->position.x + other->halfSize.x > boxMin.x))
                continue;
            const CollisionHit hit = IntersectBoxes(boxMin, boxMax, Subtract(other->position, other->halfSize),
                                                    Add(other->position, other->halfSize));
            if (!hit.hit)
                continue;
            // Each overlap moves the body by its smallest-axis push at once and rebuilds its box,
            // so later bodies are tested against the moved box. Velocity into the push is zeroed,
            // and a push stopping x or z motion counts as a wall hit.
            Offset(e.position, hit.push);
            boxMin = Subtract(e.position, e.halfSize);
            boxMax = Add(e.position, e.halfSize);
            if (Opposite(hit.push.x, e.velocity.x)) {
                e.velocity.x = 0;
                e.hitWall = true;
            }
            if (Opposite(hit.push.y, e.velocity.y))
                e.velocity.y = 0;
            if (Opposite(hit.push.z, e.velocity.z)) {
                e.velocity.z = 0;
                e.hitWall = true;
            }
        }

        // The leaves near the body's final box are stored for the sliced stage. Unused slots stay
        // null, and at most BODY_LEAF_COUNT are kept.
        std::fill(e.leaves, e.leaves + BODY_LEAF_COUNT, nullptr);
        const braxVector grow(BODY_BOX_GROWTH, BODY_BOX_GROWTH, BODY_BOX_GROWTH, 0);
        _QueryLeaves(e.leaves, BODY_LEAF_COUNT, Subtract(boxMin, grow), Add(boxMax, grow));
    }

    // Each slice writes only its own bodies and reads the level, which nobody changes meanwhile.
    for (unsigned i = 1; i < slices; ++i)
        pool.Enqueue([this, i] { _UpdateRange(i, slices); });
    // The calling thread runs slice 0 and then waits for the rest, so every body has moved when
    // Update returns.
    _UpdateRange(0, slices);
    pool.Wait();
}

void Collision::_UpdateRange(unsigned start, unsigned stride)
{
    // Slice start takes bodies start, start + stride and so on; with 3 slices, for example, slice
    // 1 moves bodies 1, 4 and 7.
    for (size_t i = start; i < entities.size(); i += stride) {
        CollisionEntity* e = entities[i].get();
        if (e->active && e->movable)
            _MoveEntity(e);
    }
}

void Collision::_MoveEntity(CollisionEntity* e)
{
    e->contactCount = 0;
    // A multi-pass body resolves up to five times, each pass starting where the last push left it,
    // and a pass with no contact ends early.
    const int passes = e->multiPass ? 5 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // The sphere's radius is half the half-height, a quarter of the body's full height, around
        // the body's centre.
        const CollisionHit result =
            _CollideWithLeaves(e->leaves, BODY_LEAF_COUNT, e->position, e->previousPosition, 0.5f * e->halfSize.y);
        if (!result.hit)
            return;
        const braxVector& push = result.push;
        Offset(e->position, push);
        // A push with less vertical than either horizontal part counts as a wall hit even when it
        // stops no velocity.
        if (std::fabs(push.y) < std::fabs(push.x) && std::fabs(push.y) < std::fabs(push.z))
            e->hitWall = true;
        if (Opposite(push.x, e->velocity.x)) {
            e->velocity.x = 0;
            if (!result.floor)
                e->hitWall = true;
        }
        if (Opposite(push.z, e->velocity.z)) {
            e->velocity.z = 0;
            if (!result.floor)
                e->hitWall = true;
        }
        // A floor contact restarts the ground grace count and stops falling; a ceiling contact
        // stops rising.
        if (result.floor) {
            e->onGround = true;
            e->groundTimer = groundGrace;
            if (e->velocity.y < 0)
                e->velocity.y = 0;
        }
        if (result.ceiling && e->velocity.y > 0)
            e->velocity.y = 0;
        e->contactCount += result.contactCount;
    }
}

CollisionHit Collision::_CollideWithLeaves(QuadTreeNode** leaves, int count, braxVector centre,
                                           braxVector previousCentre, float radius)
{
    // The search box grows by the distance moved this frame, so triangles the centre passed
    // through still pass the bounds test.
    const float reach = Length(Subtract(centre, previousCentre)) + radius;
    const braxVector reachBox(reach, reach, reach, 0);
    braxVector boxMin = Subtract(centre, reachBox);
    braxVector boxMax = Add(centre, reachBox);
    CollisionHit result;
    for (int i = 0; i < count; ++i) {
        if (!leaves[i])
            continue;
        for (CollisionTriangle* triangle : leaves[i]->triangles) {
            const CollisionHit c = CollideSphereTriangle(*triangle, centre, previousCentre, radius, boxMin, boxMax);
            if (!c.hit)
                continue;
            // Contacts accumulate: each push moves the centre and box used for the next triangle,
            // and push holds their sum. point, normal and distance come from the last contact.
            ++result.contactCount;
            result.hit = true;
            result.point = c.point;
            result.normal = c.normal;
            result.distance = c.distance;
            Offset(result.push, c.push);
            result.floor = result.floor || c.floor;
            result.ceiling = result.ceiling || c.ceiling;
            Offset(centre, c.push);
            boxMin = Subtract(centre, reachBox);
            boxMax = Add(centre, reachBox);
        }
    }
    return result;
}

CollisionHit CollideSphereTriangle(const CollisionTriangle& t, braxVector centre, braxVector previousCentre,
                                   float radius, braxVector boxMin, braxVector boxMax)
{
    CollisionHit hit;
    // The bounds test is strict on all three axes, so a box that only touches a triangle's bounds
    // is skipped.
    if (!(t.boundsMin.x < boxMax.x && boxMin.x < t.boundsMax.x && t.boundsMin.y < boxMax.y &&
          boxMin.y < t.boundsMax.y && t.boundsMin.z < boxMax.z && boxMin.z < t.boundsMax.z))
        return hit;
    const float dQ = PlaneDistance(t.plane, previousCentre);
    const float dP = PlaneDistance(t.plane, centre);
    // Not moving away, and the previous centre in front: a centre that went through the plane
    // during the frame is still caught and pushed back to the front.
    if (!(dP <= dQ && dQ >= 0 && dP <= radius))
        return hit;
    // A centre outside an edge plane is tested against that edge's nearest point instead of the
    // face. The first such edge decides, and lying more than a radius outside it means no hit.
    for (int i = 0; i < 3; ++i) {
        const float e = PlaneDistance(t.edgePlanes[i], centre);
        if (e >= 0)
            continue;
        if (e < -radius)
            return hit;
        const braxVector& v = t.vertices[i];
        const float along = Dot(t.edgeDirections[i], Subtract(centre, v));
        braxVector closest = v;
        // along is clamped to the edge: past its end takes the next corner, and before its start
        // keeps this corner.
        if (along > t.edgeLengths[i])
            closest = t.vertices[(i + 1) % 3];
        else if (along >= 0)
            closest = Add(v, Scale(t.edgeDirections[i], along));
        const float dist = Length(Subtract(centre, closest));
        // A dist of 0 gives no normal direction, so it is treated as no hit.
        if (dist >= radius || dist <= 0)
            return hit;
        hit.normal = Scale(Subtract(centre, closest), 1.0f / dist);
        hit.point = Subtract(centre, Scale(hit.normal, dist));
        // The push moves the centre out to exactly radius from the closest point; radius 0.5 and
        // dist 0.3, for example, push 0.2 along the normal.
        hit.push = Scale(hit.normal, radius - dist);
        hit.distance = dist;
        hit.hit = true;
        hit.floor = t.floor;
        hit.ceiling = t.ceiling;
        return hit;
    }
    // Inside all edge planes, the face itself is hit. A centre behind the plane (dP below 0) gets
    // a push longer than the radius, which brings it back in front.
    hit.normal = t.normal;
    hit.point = Subtract(centre, Scale(t.normal, dP));
    hit.push = Scale(t.normal, radius - dP);
    hit.distance = dP;
    hit.hit = true;
    hit.floor = t.floor;
    hit.ceiling = t.ceiling;
    return hit;
}

CollisionHit IntersectBoxes(braxVector aMin, braxVector aMax, braxVector bMin, braxVector bMax)
{
    CollisionHit hit;
    if (!(aMax.x > bMin.x && bMax.x > aMin.x && aMax.y > bMin.y && bMax.y > aMin.y && aMax.z > bMin.z &&
          bMax.z > aMin.z))
        return hit;
    // On each axis the shorter way out is chosen: back moves a to b's low side and is negative,
    // out moves it to b's high side and is positive.
    float push[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float out = Axis(bMax, axis) - Axis(aMin, axis);
        const float back = Axis(bMin, axis) - Axis(aMax, axis);
        push[axis] = std::fabs(back) <= std::fabs(out) ? back : out;
    }
    const float ax = std::fabs(push[0]), ay = std::fabs(push[1]), az = std::fabs(push[2]);
    // Only the axis with the smallest push is kept; pushes of 0.2, 1.0 and -0.5, for example, give
    // 0.2 on x. A tie falls to the later axis.
    hit.hit = true;
    if (ax < ay && ax < az)
        hit.push = braxVector(push[0], 0, 0, 1);
    else if (ay < az)
        hit.push = braxVector(0, push[1], 0, 1);
    else
        hit.push = braxVector(0, 0, push[2], 1);
    return hit;
}

CollisionHit IntersectSegmentTriangle(braxVector start, braxVector end, braxVector delta, const CollisionTriangle& t)
{
    CollisionHit hit;
    const float dS = PlaneDistance(t.plane, start);
    const float dE = PlaneDistance(t.plane, end);
    // Only a segment going from in front of the plane to on or behind it counts, so triangles are
    // hit from their front side only.
    if (!(dS >= 0 && dE <= 0))
        return hit;
    // A segment lying in the plane touches it at its start.
    const float crossing = dS - dE > 0 ? dS / (dS - dE) : 0.0f;
    // crossing is the fraction of delta at which the plane is met; dS 3 and dE -1, for example,
    // give 0.75.
    const braxVector x = Add(start, Scale(delta, crossing));
    // The crossing point must lie inside all three edge planes, with points on an edge counted as
    // inside.
    for (int i = 0; i < 3; ++i)
        if (PlaneDistance(t.edgePlanes[i], x) < 0)
            return hit;
    hit.hit = true;
    hit.point = x;
    hit.normal = t.normal;
    hit.distance = Length(Subtract(x, start));
    hit.floor = t.floor;
    hit.ceiling = t.ceiling;
    return hit;
}

CollisionHit IntersectSegmentBox(braxVector boxMin, braxVector boxMax, braxVector start, braxVector delta)
{
    CollisionHit hit;
    const float length = Length(delta);
    // A segment without length (or with a broken one) crosses nothing.
    if (!(length > 0) || !std::isfinite(length))
        return hit;
    const braxVector direction = Scale(delta, 1.0f / length);
    // tNear and tFar narrow to the stretch along direction that lies inside every axis slab.
    float tNear = -INFINITY;
    float tFar = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = Axis(direction, axis);
        const float s = Axis(start, axis);
        const float lo = Axis(boxMin, axis);
        const float hi = Axis(boxMax, axis);
        // Parallel to this slab: inside it everywhere or nowhere.
        if (d == 0) {
            if (s < lo || s > hi)
                return hit;
            continue;
        }
        const float t1 = (lo - s) / d;
        const float t2 = (hi - s) / d;
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
    }
    // A hit needs the box to lie ahead of start or around it, entered within length. A start
    // inside the box gives a negative tNear, so the point and distance then lie behind start.
    if (!(tFar >= 0 && tNear <= tFar && tNear <= length))
        return hit;
    hit.hit = true;
    hit.point = Add(start, Scale(direction, tNear));
    const braxVector centre = Scale(Add(boxMin, boxMax), 0.5f);
    const braxVector outward = Subtract(hit.point, centre);
    // A box without size has its entry point at its centre: face the segment instead.
    hit.normal = Length(outward) > 0 ? UnitOrNaN(outward) : Scale(direction, -1.0f);
    hit.distance = tNear;
    return hit;
}

CollisionHit Collision::TraceWorld(braxVector start, braxVector delta)
{
    CollisionHit result;
    const braxVector end = Add(start, delta);
    QuadTreeNode* leaves[TRACE_LEAF_COUNT];
    // Takes the leaves overlapping the segment's bounds, at most TRACE_LEAF_COUNT. A triangle
    // listed in several leaves repeats an equal distance, which the nearer-only test ignores.
    const int count = _QueryLeaves(leaves, TRACE_LEAF_COUNT, Min(start, end), Max(start, end));
    for (int i = 0; i < count; ++i)
        for (CollisionTriangle* triangle : leaves[i]->triangles) {
            const CollisionHit h = IntersectSegmentTriangle(start, end, delta, *triangle);
            // floor and ceiling are or-ed over every nearer hit accepted along the way, not only
            // the final one.
            if (!h.hit || !(h.distance < result.distance))
                continue;
            result.hit = true;
            result.point = h.point;
            result.normal = h.normal;
            result.distance = h.distance;
            result.entityId = -1;
            result.floor = result.floor || h.floor;
            result.ceiling = result.ceiling || h.ceiling;
        }
    return result;
}

bool Collision::TestSegment(braxVector start, braxVector delta)
{
    const braxVector end = Add(start, delta);
    QuadTreeNode* leaves[SEGMENT_LEAF_COUNT];
    // Any hit ends the search: true means no level triangle crosses the segment.
    const int count = _QueryLeaves(leaves, SEGMENT_LEAF_COUNT, Min(start, end), Max(start, end));
    for (int i = 0; i < count; ++i)
        for (CollisionTriangle* triangle : leaves[i]->triangles)
            if (IntersectSegmentTriangle(start, end, delta, *triangle).hit)
                return false;
    return true;
}

CollisionHit Collision::Trace(int32_t ignoredId, braxVector start, braxVector delta)
{
    CollisionHit result = TraceWorld(start, delta);
    const braxVector end = Add(start, delta);
    const braxVector segmentMin = Min(start, end);
    const braxVector segmentMax = Max(start, end);
    // Body boxes are tested after the level. A body nearer than the best hit so far replaces the
    // whole result and clears floor and ceiling, and ignoredId skips one body.
    for (const std::unique_ptr<CollisionEntity>& e : entities) {
        if (!e->active || e->id == ignoredId)
            continue;
        const braxVector boxMin = Subtract(e->position, e->halfSize);
        const braxVector boxMax = Add(e->position, e->halfSize);
        // A cheap overlap test of the body's box against the segment's bounds comes first.
        if (!(boxMin.x <= segmentMax.x && segmentMin.x <= boxMax.x && boxMin.y <= segmentMax.y &&
              segmentMin.y <= boxMax.y && boxMin.z <= segmentMax.z && segmentMin.z <= boxMax.z))
            continue;
        const CollisionHit h = IntersectSegmentBox(boxMin, boxMax, start, delta);
        if (!h.hit || !(h.distance < result.distance))
            continue;
        result = h;
        result.entityId = e->id;
        result.floor = false;
        result.ceiling = false;
    }
    return result;
}

} // namespace braxGame
