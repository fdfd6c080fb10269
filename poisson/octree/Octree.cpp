#include "poisson/octree/Octree.h"

#include "poisson/base/PoissonError.h"

#include <cmath>
#include <string>

namespace poisson {

Octree::Octree(int threadCount_, int64_t nodeBudget) : storage(nodeBudget), threadCount(threadCount_ < 1 ? 1 : threadCount_)
{
    storage.Reset();
    root = storage.AllocateBrood();
    storage.InitChildren(root);
    cubeBrood = root->children;
    cubeDepth = 1;
}

int Octree::CubeStart(int localDepth) const
{
    if (cubeDepth <= 1)
        return 0;
    const int g = localDepth + cubeDepth;
    if (g < 1 || g > 31)
        throw xPoissonError("cube start at global depth " + std::to_string(g));
    return 1 << (g - 1);
}

int Octree::ChildIndexForPoint(const OctNode *node, const float p[3]) const
{
    int d, o[3];
    LocalCell(node, d, o);
    if (d < 0)
        throw xPoissonError("child index for a point above the unit cube");
    const float width = static_cast<float>(1.0 / std::ldexp(1.0, d));
    int c = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float centre = static_cast<float>(static_cast<double>(o[axis]) + 0.5) * width;
        if (!(p[axis] < centre))
            c |= 1 << axis;
    }
    return c;
}

OctNode *Octree::LeafContaining(const float p[3]) const
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(p[axis] >= 0.0f && p[axis] <= 1.0f))
            return nullptr;
    OctNode *node = UnitCube();
    float centre[3] = {0.5f, 0.5f, 0.5f};
    float w = 0.5f;
    while (node->children) {
        int c = 0;
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] > centre[axis])
                c |= 1 << axis;
        node = node->children + c;
        w *= 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] += (c >> axis) & 1 ? w : -w;
    }
    return node;
}

void Octree::NumberNodesInTreeOrder()
{
    int counter = 0;
    for (OctNode *node = root; node; node = OctNode::NextInPreorder(root, node)) {
        node->nodeData.nodeIndex = counter++;
        node->nodeData.flags = 0;
    }
    storage.nodeCounter = counter;
}

bool Octree::HasDepth(int localDepth) const
{
    const int g = localDepth + cubeDepth;
    return g >= 0 && g < sortedTable.levels;
}

int Octree::DepthBegin(int localDepth) const
{
    if (!HasDepth(localDepth))
        throw xPoissonError("no depth " + std::to_string(localDepth) + " in the node table");
    return sortedTable.Begin(localDepth + cubeDepth);
}

int Octree::DepthEnd(int localDepth) const
{
    if (!HasDepth(localDepth))
        throw xPoissonError("no depth " + std::to_string(localDepth) + " in the node table");
    return sortedTable.End(localDepth + cubeDepth);
}

int Octree::GlobalSlice(int localDepth, int slice, bool end) const
{
    const int g = localDepth + cubeDepth;
    if (!HasDepth(localDepth))
        throw xPoissonError("no depth " + std::to_string(localDepth) + " in the node table");
    const int s = slice + CubeStart(localDepth);
    if (s < 0 || s >= (1 << g))
        throw xPoissonError("slice " + std::to_string(slice) + " outside depth " + std::to_string(localDepth));
    return sortedTable.sliceStart[g][s + (end ? 1 : 0)];
}

int Octree::SliceBegin(int localDepth, int slice) const
{
    return GlobalSlice(localDepth, slice, false);
}

int Octree::SliceEnd(int localDepth, int slice) const
{
    return GlobalSlice(localDepth, slice, true);
}

} // namespace poisson
