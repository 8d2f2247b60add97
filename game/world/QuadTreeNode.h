#pragma once
#include "engine/Math.h"

#include <memory>
#include <vector>

namespace braxGame {

struct CollisionTriangle;

// One square of the collision world's fixed-depth quadtree over the x-z plane. Built once per
// level and only read afterwards, so any number of threads may query it at once.
class QuadTreeNode {
public:
    // Corners hold world x in x and world z in y. Splits into four children until maxDepth.
    QuadTreeNode(QuadTreeNode* parent, int maxDepth, braxVector min, braxVector max);

    // Fills every leaf's list with the triangles whose bounds, grown by the margin, touch the
    // leaf's square. The triangles stay owned by the caller.
    void AssignTriangles(CollisionTriangle* triangles, int count, float margin);
    // Appends to out the leaves whose square touches the box's x-z extent, in child order, while
    // count is below maxCount; leaves beyond that are left out.
    void QueryLeaves(QuadTreeNode** out, int& count, int maxCount, const braxVector& boxMin,
                     const braxVector& boxMax);

    braxVector min;
    braxVector max;
    braxVector centre;
    bool leaf;
    int depth;
    std::unique_ptr<QuadTreeNode> children[4];
    QuadTreeNode* parent;
    std::vector<CollisionTriangle*> triangles;
};

} // namespace braxGame
