/*
 * Checks how QuadTreeNode splits an x-z rectangle into levels of four equal children. It also
 * checks the leaf query over a bounding box and how collision triangles are spread into leaves
 * with a margin. Corners are passed with z in the y component, and nodes report their bounds the
 * same way. Query boxes and triangle bounds use the usual x, y, z, and their height is ignored.
 */
#include "game/world/Collision.h"
#include "game/world/QuadTreeNode.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace braxGame;

namespace {

// Corners are (x, z) in the first two components.
braxVector Corner(float x, float z) { return braxVector(x, z, 0, 1); }

// A box over x and z; the height never matters to the tree.
void Box(float x0, float z0, float x1, float z1, braxVector& min, braxVector& max)
{
    // A huge height range, so only x and z decide what the box touches.
    min = braxVector(x0, -1000, z0, 1);
    max = braxVector(x1, 1000, z1, 1);
}

// Depth-first in child order, the same order the query is expected to report.
void CollectLeaves(QuadTreeNode* node, std::vector<QuadTreeNode*>& out)
{
    if (node->leaf) {
        out.push_back(node);
        return;
    }
    for (auto& child : node->children)
        CollectLeaves(child.get(), out);
}

std::vector<QuadTreeNode*> Query(QuadTreeNode& root, int maxCount, float x0, float z0, float x1, float z1)
{
    // QueryLeaves writes into a caller array of maxCount slots and counts how many it filled; the
    // vector is then trimmed to that count.
    std::vector<QuadTreeNode*> out(maxCount, nullptr);
    int count = 0;
    braxVector min, max;
    Box(x0, z0, x1, z1, min, max);
    root.QueryLeaves(out.data(), count, maxCount, min, max);
    out.resize(count);
    return out;
}

} // namespace

TEST(QuadTreeNode, SplitsIntoEqualLeavesInChildOrder)
{
    // Two levels over an 8 by 4 area give a centre at (4, 2) and 16 leaves of 2 by 1.
    QuadTreeNode root(nullptr, 2, Corner(0, 0), Corner(8, 4));
    EXPECT_FALSE(root.leaf);
    EXPECT_EQ(root.depth, 0);
    EXPECT_FLOAT_EQ(root.centre.x, 4);
    EXPECT_FLOAT_EQ(root.centre.y, 2);

    // Child order is low x low z, low x high z, high x low z, high x high z.
    struct { float x0, z0, x1, z1; } expected[4] = {{0, 0, 4, 2}, {0, 2, 4, 4}, {4, 0, 8, 2}, {4, 2, 8, 4}};
    for (int i = 0; i < 4; ++i) {
        const QuadTreeNode* child = root.children[i].get();
        EXPECT_EQ(child->parent, &root);
        EXPECT_EQ(child->depth, 1);
        EXPECT_FLOAT_EQ(child->min.x, expected[i].x0) << i;
        EXPECT_FLOAT_EQ(child->min.y, expected[i].z0) << i;
        EXPECT_FLOAT_EQ(child->max.x, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(child->max.y, expected[i].z1) << i;
    }

    std::vector<QuadTreeNode*> leaves;
    CollectLeaves(&root, leaves);
    ASSERT_EQ(leaves.size(), 16u);
    for (QuadTreeNode* leaf : leaves) {
        EXPECT_EQ(leaf->depth, 2);
        EXPECT_EQ(leaf->children[0], nullptr);
        EXPECT_FLOAT_EQ(leaf->max.x - leaf->min.x, 2);
        EXPECT_FLOAT_EQ(leaf->max.y - leaf->min.y, 1);
    }
}

TEST(QuadTreeNode, QueryFindsTouchingLeavesOnly)
{
    // One level over 2 by 2 gives four 1 by 1 leaves that meet at (1, 1).
    QuadTreeNode root(nullptr, 1, Corner(0, 0), Corner(2, 2));
    struct Case {
        const char* what;
        float x0, z0, x1, z1;
        std::vector<int> children;
    } cases[] = {
        {"inside one leaf", 0.2f, 0.2f, 0.4f, 0.4f, {0}},
        {"on the border between 0 and 2", 1, 0.2f, 1, 0.4f, {0, 2}},
        {"on the border between 0 and 1", 0.2f, 1, 0.4f, 1, {0, 1}},
        {"on the centre", 1, 1, 1, 1, {0, 1, 2, 3}},
        {"touching the root's edge", 2, 0.5f, 3, 0.6f, {2}},
        {"outside the root", 2.1f, 0, 3, 2, {}},
    };
    // Edges count as touching. A box on a shared border returns both leaves, a point at the centre
    // returns all four, and a box touching the root's edge at x = 2 still returns leaf 2.
    for (const Case& test : cases) {
        std::vector<QuadTreeNode*> expected;
        for (int child : test.children)
            expected.push_back(root.children[child].get());
        EXPECT_EQ(Query(root, 9, test.x0, test.z0, test.x1, test.z1), expected) << test.what;
    }
}

TEST(QuadTreeNode, FullQueryKeepsTheFirstLeavesInDepthFirstOrderAndLogsNothing)
{
    ScratchDir dir;
    QuadTreeNode root(nullptr, 2, Corner(0, 0), Corner(4, 4));
    std::vector<QuadTreeNode*> all;
    CollectLeaves(&root, all);

    // Nine slots for sixteen leaves keep the first nine in depth-first order.
    const std::vector<QuadTreeNode*> found = Query(root, 9, -1, -1, 5, 5);
    EXPECT_EQ(found, std::vector<QuadTreeNode*>(all.begin(), all.begin() + 9));
    EXPECT_EQ(Query(root, 16, -1, -1, 5, 5), all);
    // Running out of room must not write a log file in the scratch directory.
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));
}

TEST(QuadTreeNode, TrianglesStandInEveryLeafTheyComeWithinHalfAUnitOf)
{
    QuadTreeNode root(nullptr, 1, Corner(0, 0), Corner(2, 2));
    struct Case {
        const char* what;
        float x0, z0, x1, z1;
        std::vector<int> children;
    } cases[] = {
        {"well inside leaf 0", 0.1f, 0.1f, 0.2f, 0.2f, {0}},
        {"exactly 0.5 from the x border", 0.1f, 0.1f, 0.5f, 0.2f, {0, 2}},
        {"just beyond 0.5 from the x border", 0.1f, 0.1f, 0.49f, 0.2f, {0}},
        {"exactly 0.5 from the z border", 0.1f, 0.1f, 0.2f, 0.5f, {0, 1}},
        {"0.5 beyond the root's edge", 2.5f, 0.1f, 3, 0.2f, {2}},
        {"across the centre", 0.9f, 0.9f, 1.1f, 1.1f, {0, 1, 2, 3}},
    };
    // A triangle joins each leaf its bounds come within 0.5 of. With x1 = 0.5 it is exactly 0.5
    // from the border at 1 and joins leaf 2; with 0.49 it is 0.51 away and does not. A triangle
    // 0.5 past the root's edge still joins leaf 2.
    for (const Case& test : cases) {
        CollisionTriangle triangle;
        // The height plays no part.
        triangle.boundsMin = braxVector(test.x0, 500, test.z0, 1);
        triangle.boundsMax = braxVector(test.x1, 900, test.z1, 1);
        // Each call replaces the previous assignment, so every case sees only its own triangle.
        root.AssignTriangles(&triangle, 1, 0.5f);
        for (int child = 0; child < 4; ++child) {
            const bool listed = !root.children[child]->triangles.empty();
            const bool wanted =
                std::find(test.children.begin(), test.children.end(), child) != test.children.end();
            EXPECT_EQ(listed, wanted) << test.what << ", leaf " << child;
        }
    }
    // Assigning again starts each list afresh.
    root.AssignTriangles(nullptr, 0, 0.5f);
    for (auto& child : root.children)
        EXPECT_TRUE(child->triangles.empty());
}
