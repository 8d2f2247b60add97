#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "game/world/VisNode.h"
#include "tests/support/LevelFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace braxGame;

namespace {

// A 10 x 10 root (id 0) split into quadrants 1 (low x, low z), 2 (high x, low z), 3 (low x,
// high z) and 4 (high x, high z) that share their edges. Leaf 1 sees 1 and 2 (word 0 = 0b0110);
// leaf 4 sees 4 only through its own id.
VisNodeRecord QuadTree()
{
    return Node(0, 0, 10, 0, 10, {0xF}, {
        Node(1, 0, 5, 0, 5, {0x6}),
        Node(2, 5, 10, 0, 5, {0x6}),
        Node(3, 0, 5, 5, 10, {0x0, 0x1}),
        Node(4, 5, 10, 5, 10, {}),
    });
}

std::vector<uint8_t> Bytes(const VisNodeRecord& root)
{
    BinaryWriter w;
    WriteVisNode(w, root);
    return w.Data();
}

bool ReadTree(const std::vector<uint8_t>& bytes, VisNode& node)
{
    BinaryReader in(bytes);
    return node.Read(in);
}

braxVector Point(float x, float z)
{
    return braxVector(x, 123, z, 1);
}

// A chain of non-leaf nodes, depth levels below the root, each non-leaf's first child the next
// non-leaf and its other children leaves.
VisNodeRecord Chain(int depth)
{
    if (depth == 0)
        return Node(depth, 0, 1, 0, 1, {});
    return Node(depth, 0, 1, 0, 1, {}, {Chain(depth - 1), Node(100, 0, 1, 0, 1, {}), Node(101, 0, 1, 0, 1, {}),
                                        Node(102, 0, 1, 0, 1, {})});
}

bool IsDefaultLeaf(const VisNode& node)
{
    return node.leaf && node.id == 0 && node.visibleWords.empty() && !node.children[0] && node.min.x == 0 &&
           node.max.x == 0 && node.min.w == 1 && node.centre.w == 1;
}

} // namespace

TEST(VisNode, ReadsTheTreeDepthFirstAndConsumesExactlyItsBytes)
{
    std::vector<uint8_t> bytes = Bytes(QuadTree());
    bytes.push_back(0x77); // the next section of the scene file
    BinaryReader in(bytes);
    VisNode root;
    ASSERT_TRUE(root.Read(in));
    EXPECT_EQ(in.Remaining(), 1u);

    EXPECT_FALSE(root.leaf);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.visibleWords, std::vector<uint32_t>{0xF});
    const VisNode& second = *root.children[1];
    EXPECT_TRUE(second.leaf);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(second.min.x, 5);
    EXPECT_EQ(second.max.x, 10);
    EXPECT_EQ(second.min.z, 0);
    EXPECT_EQ(second.max.z, 5);
    EXPECT_EQ(second.min.y, 0);
    EXPECT_EQ(second.min.w, 1);
    EXPECT_EQ(second.centre.x, 7.5f);
    EXPECT_EQ(second.centre.y, 0);
    EXPECT_EQ(second.centre.z, 2.5f);
    EXPECT_EQ(second.centre.w, 1);
    EXPECT_EQ(root.children[2]->visibleWords, (std::vector<uint32_t>{0x0, 0x1}));
    EXPECT_TRUE(root.children[3]->visibleWords.empty());
    EXPECT_FALSE(second.children[0]);
}

TEST(VisNode, LeafFlagCountsAsSetOnlyWhenPositiveAsASignedByte)
{
    const struct {
        uint8_t flag;
        bool leaf;
    } cases[] = {{1, true}, {2, true}, {127, true}, {0, false}, {0x80, false}, {0xFF, false}};
    for (const auto& c : cases) {
        BinaryWriter w;
        w.I32(7);
        for (int i = 0; i < 4; ++i)
            w.F32(0);
        w.I32(0);
        w.U8(0);
        w.U8(c.flag);
        if (!c.leaf)
            for (int i = 0; i < 4; ++i)
                WriteVisNode(w, Node(i, 0, 1, 0, 1, {}));
        VisNode node;
        EXPECT_TRUE(ReadTree(w.Data(), node)) << int(c.flag);
        EXPECT_EQ(node.leaf, c.leaf) << int(c.flag);
    }
}

TEST(VisNode, SingleLeafRootSeesEverything)
{
    VisNode root;
    EXPECT_TRUE(IsDefaultLeaf(root));
    // A leaf answers itself wherever the point is, and sees itself.
    EXPECT_EQ(root.FindLeaf(Point(500, -500)), &root);
    EXPECT_TRUE(root.IsBoxVisibleFrom(&root, braxVector(-1e6f, 0, -1e6f, 1), braxVector(1e6f, 0, 1e6f, 1)));
    EXPECT_TRUE(root.IsPointVisibleFrom(&root, Point(3, 4)));
}

TEST(VisNode, VisibleSetHoldsFourIdsPerWord)
{
    const struct {
        int32_t id;
        std::vector<uint32_t> words;
        bool visible;
    } cases[] = {
        {6, {0, 4}, true},          // word 1, bit 2
        {6, {0}, false},            // the set ends before word 1
        {6, {}, false},
        {5, {0, 2}, true},          // word 1, bit 1
        {5, {0, 4}, false},
        {4, {0x10}, false},         // bit 4 of word 0 is not id 4
        {3, {0x8}, true},
        {-5, {0xF, 0xF}, false},    // a negative id is in no set
        {42, {}, true},             // the leaf's own id, with no words at all
    };
    for (const auto& c : cases) {
        VisNode leaf;
        leaf.id = 42;
        leaf.visibleWords = c.words;
        VisNode node;
        node.id = c.id;
        EXPECT_EQ(node.IsVisibleFrom(&leaf), c.visible) << "id " << c.id;
    }
    VisNode negative;
    negative.id = -5;
    EXPECT_TRUE(negative.IsVisibleFrom(&negative));
    EXPECT_FALSE(negative.IsVisibleFrom(nullptr));
}

TEST(VisNode, FindLeafTakesTheFirstChildThatHoldsThePoint)
{
    VisNode root;
    ASSERT_TRUE(ReadTree(Bytes(QuadTree()), root));
    const struct {
        float x, z;
        int leafId; // -1: none
    } cases[] = {
        {1, 1, 1}, {9, 1, 2}, {1, 9, 3}, {9, 9, 4},
        {5, 2, 1},   // edge shared by 1 and 2
        {5, 5, 1},   // corner shared by all four
        {7, 5, 2},   // edge shared by 2 and 4
        {0, 0, 1}, {10, 10, 4},
        {-0.1f, 3, -1}, {3, 10.5f, -1},
    };
    for (const auto& c : cases) {
        VisNode* leaf = root.FindLeaf(Point(c.x, c.z));
        EXPECT_EQ(leaf ? leaf->id : -1, c.leafId) << c.x << ", " << c.z;
    }
}

TEST(VisNode, BoxAndPointVisibilityDescendToTheLeavesTheyTouch)
{
    VisNode root;
    ASSERT_TRUE(ReadTree(Bytes(QuadTree()), root));
    const VisNode* leaf1 = root.FindLeaf(Point(1, 1)); // sees 1 and 2
    const VisNode* leaf3 = root.FindLeaf(Point(1, 9)); // sees 4 (word 1, bit 0) and itself
    ASSERT_NE(leaf1, nullptr);
    ASSERT_NE(leaf3, nullptr);

    const struct {
        const VisNode* from;
        float minX, minZ, maxX, maxZ;
        bool visible;
    } boxes[] = {
        {leaf1, 6, 1, 8, 3, true},    // inside 2
        {leaf1, 6, 6, 8, 8, false},   // inside 4
        {leaf1, 1, 6, 8, 8, false},   // 3 and 4
        {leaf1, 6, 5, 8, 8, true},    // touches 2 along z = 5 (inclusive)
        {leaf1, 20, 20, 30, 30, false},
        {leaf3, 6, 6, 8, 8, true},
        {leaf3, 1, 1, 2, 2, false},
        {leaf3, 1, 6, 2, 8, true},    // itself
    };
    for (const auto& b : boxes)
        EXPECT_EQ(root.IsBoxVisibleFrom(b.from, braxVector(b.minX, -100, b.minZ, 1),
                                        braxVector(b.maxX, 100, b.maxZ, 1)),
                  b.visible)
            << b.minX << ", " << b.minZ << " - " << b.maxX << ", " << b.maxZ;

    EXPECT_TRUE(root.IsPointVisibleFrom(leaf1, Point(9, 1)));
    EXPECT_FALSE(root.IsPointVisibleFrom(leaf1, Point(9, 9)));
    // On the edge of 2 and 4 only node 2, the first, is asked.
    EXPECT_TRUE(root.IsPointVisibleFrom(leaf1, Point(7, 5)));
    EXPECT_FALSE(root.IsPointVisibleFrom(leaf3, Point(7, 5)));
    EXPECT_FALSE(root.IsPointVisibleFrom(leaf1, Point(11, 1)));
}

TEST(VisNode, DeleteChildrenLeavesANodeWithoutSubtreesOrWords)
{
    VisNode root;
    ASSERT_TRUE(ReadTree(Bytes(QuadTree()), root));
    root.DeleteChildren();
    for (const auto& child : root.children)
        EXPECT_FALSE(child);
    EXPECT_TRUE(root.visibleWords.empty());
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.max.x, 10);
}

TEST(VisNode, ReadingAgainReplacesTheOldTree)
{
    VisNode root;
    ASSERT_TRUE(ReadTree(Bytes(QuadTree()), root));
    ASSERT_TRUE(ReadTree(Bytes(Node(9, 1, 2, 3, 4, {0x2})), root));
    EXPECT_TRUE(root.leaf);
    EXPECT_EQ(root.id, 9);
    EXPECT_FALSE(root.children[0]);
    EXPECT_EQ(root.visibleWords, std::vector<uint32_t>{0x2});
}

TEST(VisNode, DamagedRecordsFailTheReaderAndLeaveASingleLeaf)
{
    const std::vector<uint8_t> good = Bytes(QuadTree());
    // Every cut of a good tree, from an empty stream to one byte short.
    for (size_t length = 0; length < good.size(); ++length) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        BinaryReader in(cut);
        VisNode root;
        EXPECT_FALSE(root.Read(in)) << length;
        EXPECT_FALSE(in.Ok()) << length;
        EXPECT_TRUE(IsDefaultLeaf(root)) << length;
    }

    const int32_t wordCounts[] = {-1, INT32_MIN, 1000000, INT32_MAX};
    for (int32_t count : wordCounts) {
        BinaryWriter w;
        w.I32(1);
        for (int i = 0; i < 4; ++i)
            w.F32(1);
        w.I32(count);
        for (int i = 0; i < 8; ++i)
            w.U32(0xF);
        w.U8(0);
        w.U8(1);
        BinaryReader in(w.Data());
        VisNode node;
        EXPECT_FALSE(node.Read(in)) << count;
        EXPECT_FALSE(in.Ok()) << count;
        EXPECT_TRUE(IsDefaultLeaf(node)) << count;
    }
}

TEST(VisNode, TreesDeeperThanTheLimitAreRefused)
{
    VisNode deepest;
    ASSERT_TRUE(ReadTree(Bytes(Chain(VisNode::MAX_DEPTH)), deepest));
    const VisNode* node = &deepest;
    int depth = 0;
    while (!node->leaf) {
        node = node->children[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, VisNode::MAX_DEPTH);

    const std::vector<uint8_t> tooDeepBytes = Bytes(Chain(VisNode::MAX_DEPTH + 1));
    BinaryReader in(tooDeepBytes);
    VisNode tooDeep;
    EXPECT_FALSE(tooDeep.Read(in));
    EXPECT_FALSE(in.Ok());
    EXPECT_TRUE(IsDefaultLeaf(tooDeep));

    // A file of nothing but non-leaf headers stops at the limit, not at the end of the stack.
    BinaryWriter w;
    for (int i = 0; i < 100000; ++i) {
        w.I32(i);
        for (int k = 0; k < 4; ++k)
            w.F32(0);
        w.I32(0);
        w.U8(0);
        w.U8(0);
    }
    BinaryReader endless(w.Data());
    VisNode chain;
    EXPECT_FALSE(chain.Read(endless));
    EXPECT_LT(endless.Position(), 26u * (VisNode::MAX_DEPTH + 2));
}
