#pragma once
#include "engine/Math.h"
#include "engine/ThreadPool.h"
#include "game/world/QuadTreeNode.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace braxGame {

// One moving body: an axis-aligned box. Its owners read and write the record between updates.
struct CollisionEntity {
    std::string name;
    braxVector previousPosition;
    braxVector position;       // centre of the box
    braxVector halfSize;
    braxVector velocity = braxVector(0, 0, 0, 1);
    braxVector acceleration = braxVector(0, -19, 0, 1); // gravity, units per second squared
    bool onGround = false;
    bool active = true;    // takes part at all
    bool movable = true;   // moved and collided by Update
    bool multiPass = false; // up to five collide-and-slide passes per update
    bool solid = true;     // other bodies are pushed out of this one
    bool hitWall = false;
    int32_t id = 0;        // position in the world's list
    int32_t groundTimer = 0; // updates the on-ground flag survives without a floor contact
    int32_t contactCount = 0;
    QuadTreeNode* leaves[9] = {};
};

// One level triangle with the planes its tests need.
struct CollisionTriangle {
    // Fresh arrays for three corners.
    void Allocate(int32_t id);

    int32_t id = 0;
    std::vector<braxVector> vertices;
    int32_t vertexCount = 0;
    braxVector plane;                  // unit normal, w = -(normal . vertex 0)
    std::vector<braxVector> edgePlanes; // inward edge normals, w = -(edge normal . vertex i)
    std::vector<braxVector> edgeDirections;
    std::vector<float> edgeLengths;
    braxVector normal;
    braxVector boundsMin;
    braxVector boundsMax;
    bool floor = false;
    bool ceiling = false;
};

// The result of a contact or segment test.
struct CollisionHit {
    bool hit = false;
    braxVector push;   // moves a body out of a contact; zero for traces
    braxVector point;
    braxVector normal;
    float distance = FLT_MAX; // traces: from the segment start; contacts: of the centre
    int32_t entityId = -1;    // -1 for level triangles
    bool floor = false;
    bool ceiling = false;
    int32_t contactCount = 0;
};

// The collision world of one scene: the level's triangles in a quadtree and the moving bodies.
class Collision {
public:
    // Update slides the bodies in sliceCount interleaved slices, one on the caller and the
    // others on the world's pool.
    explicit Collision(unsigned sliceCount = ThreadPool::HardwareThreads());

    // Drops every body and the level triangles; the tree keeps its shape until the next Build.
    void Clear();
    // Returns the new body's index, which is also its id and stays valid until Clear.
    int32_t AddEntity(braxVector centre, braxVector halfSize, const std::string& name);
    CollisionEntity* GetEntity(int32_t id) const;
    int32_t EntityCount() const { return static_cast<int32_t>(entities.size()); }

    void ClearTriangles();
    // Degenerate triangles (no usable normal) are dropped.
    void AddTriangle(braxVector a, braxVector b, braxVector c);
    // Makes the added triangles the level and sorts them into a new quadtree.
    void Build();
    int32_t TriangleCount() const { return triangleCount; }
    const QuadTreeNode* GetQuadTree() const { return root.get(); }

    // Moves every active, movable body by dt seconds, pushes it out of the solid bodies and
    // slides it along the level.
    void Update(float dt);
    // The nearest level triangle on start..start + delta.
    CollisionHit TraceWorld(braxVector start, braxVector delta);
    // True when no level triangle lies on the segment.
    bool TestSegment(braxVector start, braxVector delta);
    // The nearest level triangle or active body on the segment, skipping the body ignoredId.
    CollisionHit Trace(int32_t ignoredId, braxVector start, braxVector delta);

private:
    void _UpdateRange(unsigned start, unsigned stride);
    void _MoveEntity(CollisionEntity* entity);
    CollisionHit _CollideWithLeaves(QuadTreeNode** leaves, int count, braxVector centre,
                                    braxVector previousCentre, float radius);
    int _QueryLeaves(QuadTreeNode** out, int maxCount, const braxVector& boxMin, const braxVector& boxMax);

    std::unique_ptr<QuadTreeNode> root;
    ThreadPool pool;
    const unsigned slices;
    int32_t groundGrace = 1; // updates in a quarter second
    std::vector<std::unique_ptr<CollisionEntity>> entities;
    std::vector<CollisionTriangle> staging;
    int32_t triangleCount = 0;
    std::unique_ptr<CollisionTriangle[]> triangles;
};

braxVector ComputeTriangleNormal(braxVector a, braxVector b, braxVector c);
CollisionHit IntersectSegmentTriangle(braxVector start, braxVector end, braxVector delta,
                                      const CollisionTriangle& triangle);
CollisionHit IntersectSegmentBox(braxVector boxMin, braxVector boxMax, braxVector start, braxVector delta);
CollisionHit CollideSphereTriangle(const CollisionTriangle& triangle, braxVector centre,
                                   braxVector previousCentre, float radius, braxVector boxMin,
                                   braxVector boxMax);
// The push moves box A out of box B along the axis of least penetration.
CollisionHit IntersectBoxes(braxVector aMin, braxVector aMax, braxVector bMin, braxVector bMax);

} // namespace braxGame
