/*
 * Reads the level's visibility quadtree from the scene bytes and answers which cells can see
 * which. Read walks the record depth first. Each node is an id, an x-z rectangle and a packed
 * visible set, and unless it is a leaf it has four children read the same way. Queries start from
 * the leaf FindLeaf returns for the viewer. They then walk the target's tree down to the leaves
 * under a box or point and test each against that leaf's visible set.
 */
#include "game/world/VisNode.h"
#include "engine/BinaryReader.h"
#include "game/world/SceneFormat.h"

namespace braxGame {

VisNode::VisNode() : min(0, 0, 0, 1), max(0, 0, 0, 1), centre(0, 0, 0, 1) {}

bool VisNode::Read(BinaryReader& in)
{
    return _Read(in, 0);
}

// The rectangle is read as min x, max x, min z, max z. Both y values stay 0 and the centre is the
// midpoint. Any failure resets this node, which drops every child already read, so no half-read
// subtree is left.
bool VisNode::_Read(BinaryReader& in, int depth)
{
    _Reset();
    id = in.I32();
    min.x = in.F32();
    max.x = in.F32();
    min.z = in.F32();
    max.z = in.F32();
    centre = braxVector((min.x + max.x) / 2, 0, (min.z + max.z) / 2, 1);

    const int32_t wordCount = in.I32();
    // Fits checks that wordCount words of VIS_WORD_BYTES each are still left before the vector is
    // sized, so a huge count cannot allocate.
    if (!in.Ok() || wordCount < 0 || !in.Fits(static_cast<uint64_t>(wordCount), VIS_WORD_BYTES)) {
        in.Fail();
        _Reset();
        return false;
    }
    visibleWords.resize(static_cast<size_t>(wordCount));
    for (uint32_t& word : visibleWords)
        word = in.U32();

    in.U8(); // a byte the game has no use for
    leaf = in.I8() > 0;
    // A non-leaf at MAX_DEPTH is refused before any child is made. The root is depth 0, so at most
    // MAX_DEPTH + 1 levels are read.
    if (!in.Ok() || (!leaf && depth >= MAX_DEPTH)) {
        in.Fail();
        _Reset();
        return false;
    }
    if (!leaf) {
        for (auto& child : children) {
            child.reset(new VisNode());
            if (!child->_Read(in, depth + 1)) {
                _Reset();
                return false;
            }
        }
    }
    return true;
}

void VisNode::_Reset()
{
    DeleteChildren();
    min = max = centre = braxVector(0, 0, 0, 1);
    leaf = true;
    id = 0;
}

// Each child's subtree is emptied before the child is released. The words are cleared and
// shrink_to_fit releases their memory.
void VisNode::DeleteChildren()
{
    for (auto& child : children) {
        if (child)
            child->DeleteChildren();
        child.reset();
    }
    visibleWords.clear();
    visibleWords.shrink_to_fit();
}

bool VisNode::Contains(const braxVector& point) const
{
    return min.x <= point.x && point.x <= max.x && min.z <= point.z && point.z <= max.z;
}

// Descends into the first child whose rectangle holds the point. Edges are inclusive, so a point
// on a shared edge goes to the earlier child in file order.
VisNode* VisNode::FindLeaf(const braxVector& point)
{
    if (leaf)
        return this;
    for (auto& child : children) {
        if (child && child->Contains(point))
            return child->FindLeaf(point);
    }
    return nullptr;
}

bool VisNode::IsVisibleFrom(const VisNode* from) const
{
    if (!from)
        return false;
    if (id == from->id)
        return true;
    // A negative id has no bit in any set: only the node itself sees it.
    if (id < 0)
        return false;
    // Example: id 9 is bit 1 of word 2. An id past the end of the word list counts as not visible.
    const size_t word = static_cast<size_t>(id / 4);
    return word < from->visibleWords.size() && ((from->visibleWords[word] >> (id % 4)) & 1u) != 0;
}

// Only children whose rectangle overlaps the box are entered, and the search stops at the first
// visible leaf.
bool VisNode::IsBoxVisibleFrom(const VisNode* from, const braxVector& boxMin, const braxVector& boxMax) const
{
    if (leaf)
        return IsVisibleFrom(from);
    for (const auto& child : children) {
        if (child && boxMax.x >= child->min.x && child->max.x >= boxMin.x && boxMax.z >= child->min.z &&
            child->max.z >= boxMin.z && child->IsBoxVisibleFrom(from, boxMin, boxMax))
            return true;
    }
    return false;
}

// Follows only the first child that holds the point, as FindLeaf does, so no second branch is
// searched.
bool VisNode::IsPointVisibleFrom(const VisNode* from, const braxVector& point) const
{
    if (leaf)
        return IsVisibleFrom(from);
    for (const auto& child : children) {
        if (child && child->Contains(point))
            return child->IsPointVisibleFrom(from, point);
    }
    return false;
}

} // namespace braxGame
