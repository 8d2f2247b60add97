/*
 * Builds the collision quadtree over the x-z plane when constructed, gives each leaf the triangles
 * near its square, and finds the leaves a box overlaps.
 */
#include "game/world/QuadTreeNode.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "game/world/Collision.h"

namespace braxGame {

QuadTreeNode::QuadTreeNode(QuadTreeNode* parent_, int maxDepth, braxVector min_, braxVector max_)
    : min(min_), max(max_),
      centre((min_.x + max_.x) / 2, (min_.y + max_.y) / 2, (min_.z + max_.z) / 2, 1.0f),
      leaf(true), depth(parent_ ? parent_->depth + 1 : 0), parent(parent_)
{
    // Depth counts from 0 at the root, so maxDepth 2 gives 16 leaves.
    if (depth >= maxDepth)
        return;
    leaf = false;
    // Corners carry world z in y, so the centre's y is the z midpoint; children 0 to 3 are low x
    // low z, low x high z, high x low z and high x high z.
    const float cx = centre.x;
    const float cz = centre.y;
    children[0].reset(new QuadTreeNode(this, maxDepth, braxVector(min.x, min.y, 0, 1), braxVector(cx, cz, 0, 1)));
    children[1].reset(new QuadTreeNode(this, maxDepth, braxVector(min.x, cz, 0, 1), braxVector(cx, max.y, 0, 1)));
    children[2].reset(new QuadTreeNode(this, maxDepth, braxVector(cx, min.y, 0, 1), braxVector(max.x, cz, 0, 1)));
    children[3].reset(new QuadTreeNode(this, maxDepth, braxVector(cx, cz, 0, 1), braxVector(max.x, max.y, 0, 1)));
}

void QuadTreeNode::AssignTriangles(CollisionTriangle* triangleArray, int count, float margin)
{
    if (!leaf) {
        for (std::unique_ptr<QuadTreeNode>& child : children)
            child->AssignTriangles(triangleArray, count, margin);
        return;
    }
    triangles.clear();
    for (int i = 0; i < count; ++i) {
        const CollisionTriangle& t = triangleArray[i];
        // A triangle near several squares is listed in each of them; the margin widens the test,
        // not the square.
        if (min.x <= t.boundsMax.x + margin && t.boundsMin.x - margin <= max.x &&
            min.y <= t.boundsMax.z + margin && t.boundsMin.z - margin <= max.y)
            triangles.push_back(&triangleArray[i]);
    }
}

void QuadTreeNode::QueryLeaves(QuadTreeNode** out, int& count, int maxCount, const braxVector& boxMin,
                               const braxVector& boxMax)
{
    // Touching edges count as overlap, and the box gets no margin here.
    if (!(min.x <= boxMax.x && boxMin.x <= max.x && min.y <= boxMax.z && boxMin.z <= max.y))
        return;
    if (!leaf) {
        for (std::unique_ptr<QuadTreeNode>& child : children)
            child->QueryLeaves(out, count, maxCount, boxMin, boxMax);
        return;
    }
    if (count < maxCount)
        out[count++] = this;
    else
        LogSilent("Collision Quadtree warning: Too many nodes per entity! maxNodes: " + IntToString(maxCount));
}

} // namespace braxGame
