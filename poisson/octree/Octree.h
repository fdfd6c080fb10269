// Octree: the tree of one reconstruction. It owns its node storage (with the node
// counter and the node budget), the root and the cube brood (whose first node is the unit
// cube at local depth 0), the sorted node table, the thread count of its parallel loops
// and the run's diagnostics. Destroying it frees every node.
//
// Local coordinates: the unit cube sits cubeDepth levels below the root; local depth =
// global depth - cubeDepth, local offset = global offset - CubeStart(local depth), so
// that at local depth d >= 0 the unit cube is covered by the offsets 0 .. 2^d - 1.
//
// Nodes are created on the run's thread only; parallel loops read the tree.
#pragma once

#include "poisson/base/PoissonDiagnostics.h"
#include "poisson/octree/NodeStorage.h"
#include "poisson/octree/SortedNodeTable.h"

#include <cstdint>

namespace poisson {

class Octree
{
public:
    explicit Octree(int threadCount = 1, int64_t nodeBudget = NodeStorage::DefaultNodeBudget());
    Octree(const Octree &) = delete;
    Octree &operator=(const Octree &) = delete;

    OctNode *UnitCube() const { return cubeBrood; }

    // 2^(d + cubeDepth - 1) when cubeDepth > 1, else 0; a global depth below 1 with
    // cubeDepth > 1 throws xPoissonError.
    int CubeStart(int localDepth) const;
    int LocalDepth(const OctNode *node) const { return node->Depth() - cubeDepth; }
    void LocalCell(const OctNode *node, int &localDepth, int offsets[3]) const
    {
        const int g = node->Depth();
        localDepth = g - cubeDepth;
        node->Offsets(offsets);
        if (cubeDepth > 1 && g >= 1) {
            const int start = 1 << (g - 1);
            offsets[0] -= start, offsets[1] -= start, offsets[2] -= start;
        }
    }
    // Child of node on whose side of the node's centre p lies (x + 2y + 4z; a coordinate
    // on the centre goes to the upper child). The node's local depth must be >= 0.
    int ChildIndexForPoint(const OctNode *node, const float p[3]) const;
    // The leaf below the unit cube holding p (a point on a dividing plane goes to the lower
    // child); null outside [0, 1]^3 or for a coordinate that is not a number.
    OctNode *LeafContaining(const float p[3]) const;

    // Walks the tree from the root in tree order giving every node the next index from 0
    // and clearing its flags; the counter ends as the number of nodes.
    void NumberNodesInTreeOrder();

    // Index ranges of the sorted table for local depths and slices; out-of-range depths or
    // slices throw xPoissonError.
    int DepthBegin(int localDepth) const;
    int DepthEnd(int localDepth) const;
    int SliceBegin(int localDepth, int slice) const;
    int SliceEnd(int localDepth, int slice) const;
    bool HasDepth(int localDepth) const;

    NodeStorage storage;
    OctNode *root = nullptr;
    OctNode *cubeBrood = nullptr;
    int cubeDepth = 1;
    int uniformDepth = 0;
    int finestDepth = 0;
    int threadCount = 1;
    double memoryMegabytes = 0.0;
    SortedNodeTable sortedTable;
    PoissonDiagnostics diagnostics;

private:
    int GlobalSlice(int localDepth, int slice, bool end) const;
};

} // namespace poisson
