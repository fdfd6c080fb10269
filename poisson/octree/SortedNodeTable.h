// SortedNodeTable: the active nodes ordered by global depth, then by global z offset (the
// slice), then in tree order. sliceStart[g][k] is the position of the first node of depth
// g and slice k; sliceStart[g][2^g] is one past the last node of depth g. Depths and
// slices are contiguous index ranges, which the solver, the constraints and the iso-surface
// walk as blocks.
//
// Built on the run's thread, then read-only.
#pragma once

#include "poisson/octree/OctNode.h"

#include <vector>

namespace poisson {

class SortedNodeTable
{
public:
    // Builds the table from the tree below root (root included when active).
    void Build(OctNode *root);
    // Build, then (with a map) map[i] = nodes[i]'s old index, and nodes[i].nodeIndex = i.
    void BuildAndNumber(OctNode *root, std::vector<int> *oldIndexMap);

    int Size() const { return static_cast<int>(nodes.size()); }
    int Begin(int g) const { return sliceStart[g][0]; }
    int End(int g) const { return sliceStart[g][static_cast<size_t>(1) << g]; }

    int levels = 0;
    std::vector<std::vector<int>> sliceStart;
    std::vector<OctNode *> nodes;
};

} // namespace poisson
