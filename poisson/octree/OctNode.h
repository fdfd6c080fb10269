// OctNode: one cell of the reconstruction's octree. A node at global depth d with offsets
// (x, y, z) is the cell [x, x + 1] x [y, y + 1] x [z, z + 1] scaled by 2^-d of the root
// cell. Depth and offsets share one 64-bit word: depth in bits 0-4, x in 5-23, y in 24-42,
// z in 43-61 (19 bits each, so depths up to 19 are addressable).
//
// Children come as a brood of eight stored one after another; child c = x + 2y + 4z has
// offsets 2 * parent + (x, y, z). A node knows its child index as node - parent->children.
//
// Flags: bit 0 CubeCellFlag (inside the unit cube at a local depth >= 0), bit 1
// FunctionFlag (active and carries a basis function), bit 7 InactiveChildrenFlag (the
// node's children are not part of the system). A node is active when it has a parent
// whose InactiveChildrenFlag is clear.
#pragma once

#include <cstdint>

namespace poisson {

struct TreeNodeData {
    int nodeIndex = 0;
    uint8_t flags = 0;
};

struct OctNode {
    static constexpr uint8_t CubeCellFlag = 0x01;
    static constexpr uint8_t FunctionFlag = 0x02;
    static constexpr uint8_t InactiveChildrenFlag = 0x80;

    uint64_t depthAndOffset = 0;
    OctNode *parent = nullptr;
    OctNode *children = nullptr;
    TreeNodeData nodeData;

    int Depth() const { return static_cast<int>(depthAndOffset & 0x1F); }
    int Offset(int axis) const { return static_cast<int>((depthAndOffset >> (5 + 19 * axis)) & 0x7FFFF); }
    void Offsets(int offsets[3]) const
    {
        for (int axis = 0; axis < 3; ++axis)
            offsets[axis] = Offset(axis);
    }
    void SetDepthAndOffset(int depth, int x, int y, int z)
    {
        depthAndOffset = static_cast<uint64_t>(depth & 0x1F) | (static_cast<uint64_t>(x & 0x7FFFF) << 5) |
                         (static_cast<uint64_t>(y & 0x7FFFF) << 24) | (static_cast<uint64_t>(z & 0x7FFFF) << 43);
    }
    int ChildIndex() const { return static_cast<int>(this - parent->children); }
    bool IsActive() const { return parent && !(parent->nodeData.flags & InactiveChildrenFlag); }
    bool HasActiveChildren() const { return children && !(nodeData.flags & InactiveChildrenFlag); }
    bool IsFunctionNode() const { return IsActive() && (nodeData.flags & FunctionFlag); }
    bool IsCubeCell() const { return IsActive() && (nodeData.flags & CubeCellFlag); }

    // Tree order: a node before its subtree, children in index order. Walks never leave
    // the subtree of root.
    static OctNode *NextAfterSubtree(const OctNode *root, OctNode *node);
    static OctNode *NextInPreorder(const OctNode *root, OctNode *node);
    // 0 for a leaf, else 1 + the largest height of the children.
    static int SubtreeHeight(const OctNode *node);
};

} // namespace poisson
