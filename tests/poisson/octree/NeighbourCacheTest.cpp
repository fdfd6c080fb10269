#include "poisson/base/PoissonError.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/octree/NodeDataMap.h"
#include "poisson/octree/Octree.h"

#include <gtest/gtest.h>

#include <random>

using namespace poisson;

namespace {

// The node of a depth at offsets, by descending from the root; null when absent.
OctNode *Find(OctNode *root, int depth, int x, int y, int z)
{
    if (x < 0 || y < 0 || z < 0 || x >= (1 << depth) || y >= (1 << depth) || z >= (1 << depth))
        return nullptr;
    OctNode *node = root;
    for (int d = depth - 1; d >= 0; --d) {
        if (!node->children)
            return nullptr;
        node = node->children + (((x >> d) & 1) + 2 * ((y >> d) & 1) + 4 * ((z >> d) & 1));
    }
    return node;
}

template <int L, int R> void ExpectWindowOf(OctNode *root, OctNode *node, const NeighbourWindow<L, R> &w)
{
    int o[3];
    node->Offsets(o);
    for (int i = 0; i < w.kWidth; ++i)
        for (int j = 0; j < w.kWidth; ++j)
            for (int k = 0; k < w.kWidth; ++k)
                ASSERT_EQ(w(i, j, k), Find(root, node->Depth(), o[0] + i - L, o[1] + j - L, o[2] + k - L))
                    << "entry " << i << j << k;
}

// A tree refined at random nodes down to depth 5.
void RandomTree(Octree &tree, unsigned seed)
{
    std::mt19937 random(seed);
    for (int level = 1; level < 5; ++level)
        for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n))
            if (!n->children && n->Depth() == level && random() % 3 != 0)
                tree.storage.InitChildren(n);
}

} // namespace

TEST(NeighbourCache, WindowsOfTheRootAndItsChildren)
{
    Octree tree;
    NeighbourCache<1, 1> cache;
    cache.SetDepth(4);
    auto &rootWindow = cache.Neighbours(tree.root);
    EXPECT_EQ(rootWindow(1, 1, 1), tree.root);
    int nulls = 0;
    for (OctNode *p : rootWindow.n)
        nulls += p == nullptr;
    EXPECT_EQ(nulls, 26);
    EXPECT_EQ(&cache.Neighbours(tree.root), &rootWindow);

    auto &w0 = cache.Neighbours(tree.root->children + 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                if (i == 0 || j == 0 || k == 0)
                    EXPECT_EQ(w0(i, j, k), nullptr);
                else
                    EXPECT_EQ(w0(i, j, k), tree.root->children + ((i - 1) + 2 * (j - 1) + 4 * (k - 1)));
            }
    auto &w7 = cache.Neighbours(tree.root->children + 7);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(w7(c & 1, (c >> 1) & 1, (c >> 2) & 1), tree.root->children + c);

    NeighbourCache<0, 1> small;
    small.SetDepth(2);
    auto &s = small.Neighbours(tree.root->children + 0);
    EXPECT_EQ(s(0, 0, 0), tree.root->children + 0);
    EXPECT_EQ(s(1, 1, 1), tree.root->children + 7);
    NeighbourCache<2, 3> wide;
    wide.SetDepth(2);
    EXPECT_EQ(wide.Neighbours(tree.root->children + 3)(2, 2, 2), tree.root->children + 3);

    tree.storage.InitChildren(tree.root->children + 0);
    small.SetDepth(1);
    EXPECT_THROW(small.Neighbours(tree.root->children[0].children + 3), xPoissonError);
    small.SetDepth(-1);
    EXPECT_EQ(small.Depth(), -1);
    EXPECT_THROW(small.Neighbours(tree.root), xPoissonError);
    NeighbourCacheArray<1, 1> array;
    array.Resize(3);
    EXPECT_EQ(array[2].Depth(), -1);
}

TEST(NeighbourCache, CreatingAndCentreOnlyLookups)
{
    Octree tree;
    OctNode *node = tree.root->children + 0;
    tree.storage.InitChildren(node);
    OctNode *grandchild = node->children + 7;
    NeighbourCache<1, 1> cache;
    cache.SetDepth(3);
    auto &w = cache.NeighboursCreating(grandchild, tree.storage);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_NE(w(i, j, k), nullptr); // offsets 0 .. 2 all lie inside the root cell
    OctNode *corner = node->children + 0;
    auto &c = cache.NeighboursCreating(corner, tree.storage);
    EXPECT_EQ(c(0, 1, 1), nullptr); // offset -1 lies outside the root cell

    // A stale window: the strict lookup sees new nodes, the centre-only one does not.
    Octree fresh;
    OctNode *a = fresh.root->children + 0;
    fresh.storage.InitChildren(a);
    NeighbourCache<1, 1> strict;
    strict.SetDepth(3);
    NeighbourCache<1, 1> byCentre;
    byCentre.SetDepth(3);
    OctNode *target = a->children + 7;
    EXPECT_EQ(strict.Neighbours(target)(2, 1, 1), nullptr);
    EXPECT_EQ(byCentre.NeighboursByCentre(target)(2, 1, 1), nullptr);
    fresh.storage.InitChildren(fresh.root->children + 1);
    EXPECT_NE(strict.Neighbours(target)(2, 1, 1), nullptr);
    EXPECT_EQ(byCentre.NeighboursByCentre(target)(2, 1, 1), nullptr);
}

TEST(NeighbourCache, EveryRadiusAndPathAgreesWithTheTree)
{
    Octree tree;
    RandomTree(tree, 7);
    NeighbourCache<1, 1> c11;
    NeighbourCache<2, 2> c22;
    NeighbourCache<2, 1> c21;
    c11.SetDepth(6);
    c22.SetDepth(6);
    c21.SetDepth(6);
    int checked = 0;
    for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n)) {
        if (n->Depth() < 2)
            continue;
        ExpectWindowOf<1, 1>(tree.root, n, c11.Neighbours(n));
        ExpectWindowOf<2, 2>(tree.root, n, c22.Neighbours(n));
        NeighbourWindow<4, 4> w44;
        c11.NeighboursInto(n, w44);
        ExpectWindowOf<4, 4>(tree.root, n, w44);
        NeighbourWindow<3, 3> w33;
        c22.NeighboursInto(n, w33);
        ExpectWindowOf<3, 3>(tree.root, n, w33);
        NeighbourWindow<2, 3> w23;
        c21.NeighboursInto(n, w23);
        ExpectWindowOf<2, 3>(tree.root, n, w23);
        NeighbourWindow<1, 2> w12;
        ComputeNeighbours(n, w12);
        ExpectWindowOf<1, 2>(tree.root, n, w12);
        NeighbourWindow<0, 1> w01;
        ComputeNeighbours(n, w01);
        ExpectWindowOf<0, 1>(tree.root, n, w01);
        // The window around a child, from the node's cached window and the corner bits.
        if (n->children) {
            NeighbourWindow<1, 2> childWindow;
            FillChildWindow(c11.Neighbours(n), 5, childWindow);
            ExpectWindowOf<1, 2>(tree.root, n->children + 5, childWindow);
        }
        ++checked;
    }
    EXPECT_GT(checked, 100);
    NeighbourWindow<2, 2> none;
    ComputeNeighbours<2, 2>(nullptr, none);
    EXPECT_FALSE(none.Centre());
}

TEST(NodeDataMap, RecordsThroughTheIndexTable)
{
    NodeDataMap<float> map;
    OctNode node;
    node.nodeData.nodeIndex = 5;
    map.GetOrCreate(&node) = 1.5f;
    EXPECT_EQ(map.indexTable, (std::vector<int>{-1, -1, -1, -1, -1, 0}));
    EXPECT_EQ(map.records.size(), 1u);
    EXPECT_EQ(map.GetOrCreate(&node), 1.5f);
    EXPECT_EQ(map.records.size(), 1u);
    node.nodeData.nodeIndex = 2;
    EXPECT_EQ(map.GetOrCreate(&node), 0.0f);
    EXPECT_EQ(map.indexTable.size(), 6u);
    EXPECT_EQ(map.FindIndex(9), nullptr);
    EXPECT_EQ(map.FindIndex(-1), nullptr);
    node.nodeData.nodeIndex = -1;
    EXPECT_THROW(map.GetOrCreate(&node), xPoissonError);

    NodeDataMap<float> rekey;
    rekey.indexTable = {-1, -1, 0, -1, -1, 1};
    rekey.ReorderIndexTable({5, 2, 9});
    EXPECT_EQ(rekey.indexTable, (std::vector<int>{1, 0, -1}));
}
