#include "poisson/system/SystemTree.h"

#include "poisson/octree/NeighbourCache.h"

#include <algorithm>

namespace poisson {

namespace {

void AddMarginLevels(Octree &tree, const Variant &variant)
{
    for (;;) {
        const int s = tree.CubeStart(0);
        if (s >= variant.MarginA() && s + variant.MarginB() <= (1 << tree.cubeDepth))
            return;
        OctNode *brood = tree.storage.AllocateBrood();
        OctNode *P = tree.cubeBrood->parent;
        OctNode *N = tree.cubeDepth <= 1 ? brood + 7 : brood + 0;
        N->children = tree.cubeBrood;
        P->children = brood;
        for (int c = 0; c < 8; ++c) {
            tree.cubeBrood[c].parent = N;
            brood[c].parent = P;
        }
        ++tree.cubeDepth;
    }
}

void RecomputeCoordinates(OctNode *root)
{
    root->SetDepthAndOffset(0, 0, 0, 0);
    for (OctNode *node = root; node; node = OctNode::NextInPreorder(root, node)) {
        if (!node->children)
            continue;
        int o[3];
        node->Offsets(o);
        for (int c = 0; c < 8; ++c)
            node->children[c].SetDepthAndOffset(node->Depth() + 1, 2 * o[0] + (c & 1), 2 * o[1] + ((c >> 1) & 1),
                                                2 * o[2] + ((c >> 2) & 1));
    }
}

// Post-order: whether a node or its subtree holds a non-zero normal; sets the flag of the
// nodes at or below the uniform depth on the way.
bool MarkEmptyBranches(Octree &tree, const NormalField &field, OctNode *node)
{
    bool below = false;
    if (node->children) {
        bool childHas = false;
        for (int c = 0; c < 8; ++c)
            childHas = MarkEmptyBranches(tree, field, node->children + c) || childHas;
        if (tree.LocalDepth(node) >= tree.uniformDepth) {
            if (childHas)
                node->nodeData.flags &= ~OctNode::InactiveChildrenFlag;
            else
                node->nodeData.flags |= OctNode::InactiveChildrenFlag;
        }
        below = childHas;
    }
    if (const std::array<float, 3> *v = field.Find(node))
        if ((*v)[0] != 0.0f || (*v)[1] != 0.0f || (*v)[2] != 0.0f || std::isnan((*v)[0]) || std::isnan((*v)[1]) ||
            std::isnan((*v)[2]))
            return true;
    return below;
}

template <int R> void Dilate(Octree &tree)
{
    NeighbourCache<R, R> cache;
    cache.SetDepth(tree.cubeDepth + tree.finestDepth - 1);
    for (int d = tree.finestDepth - 1; d >= 0; --d) {
        const int g = d + tree.cubeDepth;
        // Walk the tree down to global depth g only.
        OctNode *node = tree.root;
        while (node) {
            if (node->Depth() == g) {
                if (node->HasActiveChildren()) {
                    NeighbourWindow<R, R> &w = cache.NeighboursCreating(node, tree.storage);
                    for (OctNode *m : w.n)
                        if (m && m->parent)
                            m->parent->nodeData.flags &= ~OctNode::InactiveChildrenFlag;
                }
                node = OctNode::NextAfterSubtree(tree.root, node);
            } else {
                node = OctNode::NextInPreorder(tree.root, node);
            }
        }
    }
}

} // namespace

void RefineToFullDepth(Octree &tree, const Variant &variant, OctNode *node, int uniformDepth)
{
    int d, o[3];
    tree.LocalCell(node, d, o);
    if (d >= uniformDepth)
        return;
    if (d >= 0) {
        const int lo = variant.RefineLo();
        const int hi = (1 << d) + variant.RefineHiDelta();
        for (int a = 0; a < 3; ++a)
            if (o[a] < lo || o[a] > hi)
                return;
    }
    if (!node->children)
        tree.storage.InitChildren(node);
    for (int c = 0; c < 8; ++c)
        RefineToFullDepth(tree, variant, node->children + c, uniformDepth);
}

void DeactivateEmptyBranches(Octree &tree, const NormalField &field)
{
    MarkEmptyBranches(tree, field, tree.root);
}

bool IsNodeInRange(const Octree &tree, const OctNode *node, int lo, int hiDelta)
{
    if (!node || !node->IsActive())
        return false;
    int d, o[3];
    tree.LocalCell(node, d, o);
    if (d < 0)
        return false;
    const int hi = (1 << d) + hiDelta;
    return o[0] >= lo && o[0] <= hi && o[1] >= lo && o[1] <= hi && o[2] >= lo && o[2] <= hi;
}

bool IsFunctionNode(const Octree &tree, const OctNode *node, FunctionRange range)
{
    switch (range) {
    case FunctionRange::CubeCells: return IsNodeInRange(tree, node, 0, -1);
    case FunctionRange::Closed: return IsNodeInRange(tree, node, 0, 0);
    default: return IsNodeInRange(tree, node, -1, 0);
    }
}

bool InNormalFieldRange(const Octree &tree, const OctNode *node, PoissonBoundary boundary)
{
    return IsFunctionNode(tree, node,
                          boundary == PoissonBoundary::Free ? FunctionRange::Widened : FunctionRange::CubeCells);
}

void MarkValidNodes(Octree &tree, const Variant &variant)
{
    const BSplineFamily family = variant.Family();
    for (OctNode *node : tree.sortedTable.nodes) {
        node->nodeData.flags &= ~(OctNode::CubeCellFlag | OctNode::FunctionFlag);
        if (IsNodeInRange(tree, node, 0, -1))
            node->nodeData.flags |= OctNode::CubeCellFlag;
        if (IsNodeInRange(tree, node, family.omin, family.e))
            node->nodeData.flags |= OctNode::FunctionFlag;
    }
}

void FunctionSlots(const Octree &tree, const BSplineFamily &family, const OctNode *node, int64_t slots[3])
{
    int d, o[3];
    tree.LocalCell(node, d, o);
    for (int a = 0; a < 3; ++a)
        slots[a] = family.FlatIndex(std::max(d, 0), o[a]);
}

void PrepareSystemTree(Octree &tree, const Variant &variant, int fullDepth, const NormalField &field,
                       std::vector<int> &oldIndexMap)
{
    AddMarginLevels(tree, variant);
    RecomputeCoordinates(tree.root);
    tree.finestDepth = OctNode::SubtreeHeight(tree.root) - tree.cubeDepth;
    tree.uniformDepth = std::max(std::min(fullDepth, tree.finestDepth), 0);
    if (!tree.root->children)
        tree.storage.InitChildren(tree.root);
    for (int c = 0; c < 8; ++c)
        RefineToFullDepth(tree, variant, tree.root->children + c, tree.uniformDepth);
    for (OctNode *node = tree.root; node; node = OctNode::NextInPreorder(tree.root, node)) {
        node->nodeData.flags = 0;
        if (node->parent) {
            if (tree.LocalDepth(node) > tree.uniformDepth)
                node->parent->nodeData.flags |= OctNode::InactiveChildrenFlag;
            else
                node->parent->nodeData.flags &= ~OctNode::InactiveChildrenFlag;
        }
    }
    DeactivateEmptyBranches(tree, field);
    switch (variant.DilationRadius()) {
    case 2: Dilate<2>(tree); break;
    case 3: Dilate<3>(tree); break;
    default: Dilate<4>(tree); break;
    }
    tree.sortedTable.BuildAndNumber(tree.root, &oldIndexMap);
    MarkValidNodes(tree, variant);
    for (OctNode *node = tree.root; node; node = OctNode::NextInPreorder(tree.root, node))
        if (!node->IsActive())
            node->nodeData.nodeIndex = -1;
}

} // namespace poisson
