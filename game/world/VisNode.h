#pragma once
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace braxGame {

class BinaryReader;

// One cell of the level's visibility quadtree over the x-z plane. Every node has a number and
// the set of node numbers that can be seen from it; the tree is read with the scene and never
// changes afterwards.
class VisNode {
public:
    VisNode();

    // Reads this node and its whole subtree, depth first, replacing what the node held. A
    // truncated or damaged record (a negative word count, more words than bytes left, a tree
    // deeper than MAX_DEPTH) fails the reader and leaves this node a single leaf as constructed,
    // which sees everything.
    bool Read(BinaryReader& in);
    // Deletes the subtrees and empties the word list.
    void DeleteChildren();

    // The leaf holding the point's x and z (a leaf answers itself), or null.
    VisNode* FindLeaf(const braxVector& point);
    // Whether this node is in the leaf's visible set; a node always sees itself.
    bool IsVisibleFrom(const VisNode* leaf) const;
    // Whether any leaf under this node that overlaps the box (x and z, inclusive) is visible.
    bool IsBoxVisibleFrom(const VisNode* leaf, const braxVector& boxMin, const braxVector& boxMax) const;
    // Whether the leaf under this node that holds the point is visible.
    bool IsPointVisibleFrom(const VisNode* leaf, const braxVector& point) const;

    // The point's x and z lie in the rectangle, edges included; y is not looked at.
    bool Contains(const braxVector& point) const;

    // Real levels are a dozen levels deep at most; the limit keeps a hostile file from
    // exhausting the stack with a chain of non-leaf nodes.
    static constexpr int MAX_DEPTH = 32;

    braxVector min;
    braxVector max;
    braxVector centre;
    bool leaf = true;
    int32_t id = 0;
    std::unique_ptr<VisNode> children[4]; // null for a leaf; file order
    // Four node ids per word, in the lowest four bits: id n is bit (n mod 4) of word n / 4.
    std::vector<uint32_t> visibleWords;

private:
    bool _Read(BinaryReader& in, int depth);
    void _Reset();
};

} // namespace braxGame
