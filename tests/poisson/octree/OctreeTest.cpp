#include "poisson/base/PoissonError.h"
#include "poisson/octree/Octree.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace poisson;

TEST(NodeStorage, BlocksBroodsAndTheBudget)
{
    NodeStorage storage;
    storage.Reset();
    EXPECT_EQ(storage.Allocate(0), nullptr);
    EXPECT_EQ(storage.BlockIndex(), -1);
    EXPECT_EQ(storage.Remaining(), 0);
    OctNode *first = storage.Allocate(8);
    ASSERT_EQ(storage.BlockCount(), 1u);
    EXPECT_EQ(first, storage.Block(0));
    for (int brood = 1; brood < 512; ++brood)
        storage.Allocate(8);
    EXPECT_EQ(storage.Remaining(), 0);
    EXPECT_EQ(storage.BlockCount(), 1u);
    OctNode *second = storage.Allocate(8);
    EXPECT_EQ(second, storage.Block(1));
    storage.Allocate(4096 - 8 - 3); // leaves 3 nodes in block 1
    EXPECT_EQ(storage.Remaining(), 3);
    OctNode *third = storage.Allocate(8);
    EXPECT_EQ(third, storage.Block(2));
    EXPECT_EQ(storage.BlockIndex(), 2);
    EXPECT_EQ(storage.Remaining(), 4096 - 8);
    EXPECT_THROW(storage.Allocate(4097), xPoissonError);

    NodeStorage small(2 * NodeStorage::kBlockSize);
    small.Allocate(4096);
    small.Allocate(4096);
    try {
        small.Allocate(1);
        FAIL() << "a block past the budget must throw";
    } catch (const xPoissonError &e) {
        EXPECT_EQ(std::string(e.what()), "tree too large: lower the depth");
    }
}

TEST(NodeStorage, BroodsChildrenAndIndices)
{
    NodeStorage storage;
    OctNode *brood = storage.AllocateBrood();
    EXPECT_EQ(brood[5].Depth(), 0);
    EXPECT_EQ(brood[5].Offset(0), 1);
    EXPECT_EQ(brood[5].Offset(1), 0);
    EXPECT_EQ(brood[5].Offset(2), 1);
    const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(brood[order[k]].nodeData.nodeIndex, k);

    OctNode node;
    node.SetDepthAndOffset(3, 2, 5, 7);
    storage.nodeCounter = 10;
    storage.InitChildren(&node);
    EXPECT_EQ(node.children[6].Depth(), 4);
    EXPECT_EQ(node.children[6].Offset(0), 4);
    EXPECT_EQ(node.children[6].Offset(1), 11);
    EXPECT_EQ(node.children[6].Offset(2), 15);
    EXPECT_EQ(node.children[6].parent, &node);
    EXPECT_EQ(node.children[6].children, nullptr);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(node.children[order[k]].nodeData.nodeIndex, 10 + k);

    OctNode deep;
    deep.SetDepthAndOffset(19, 0, 0, 0);
    EXPECT_THROW(storage.InitChildren(&deep), xPoissonError);
    deep.SetDepthAndOffset(18, 0, 0, 0);
    EXPECT_NO_THROW(storage.InitChildren(&deep));
}

TEST(Octree, TreeOrderHeightAndLeaves)
{
    Octree tree;
    OctNode *root = tree.root;
    tree.storage.InitChildren(root->children + 0);
    tree.storage.InitChildren(root->children + 7);
    std::vector<OctNode *> walk;
    for (OctNode *n = root; n; n = OctNode::NextInPreorder(root, n))
        walk.push_back(n);
    std::vector<OctNode *> expected = {root, root->children};
    for (int c = 0; c < 8; ++c)
        expected.push_back(root->children[0].children + c);
    for (int c = 1; c < 8; ++c)
        expected.push_back(root->children + c);
    for (int c = 0; c < 8; ++c)
        expected.push_back(root->children[7].children + c);
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(OctNode::NextInPreorder(root, root->children[7].children + 7), nullptr);
    EXPECT_EQ(OctNode::NextAfterSubtree(root, root), nullptr);
    EXPECT_EQ(OctNode::SubtreeHeight(root->children[0].children), 0);
    EXPECT_EQ(OctNode::SubtreeHeight(root), 2);
    // A walk from an inner node stays inside its subtree.
    int visited = 0;
    for (OctNode *n = root->children; n; n = OctNode::NextInPreorder(root->children, n))
        ++visited;
    EXPECT_EQ(visited, 9);

    Octree one;
    OctNode *cube = one.UnitCube();
    one.storage.InitChildren(cube);
    const float centre[3] = {0.5f, 0.5f, 0.5f};
    const float corner[3] = {1, 1, 1};
    const float outside[3] = {-0.001f, 0.2f, 0.2f};
    const float nan[3] = {0.2f, std::nanf(""), 0.2f};
    EXPECT_EQ(one.LeafContaining(centre), cube->children + 0);
    EXPECT_EQ(one.LeafContaining(corner), cube->children + 7);
    EXPECT_EQ(one.LeafContaining(outside), nullptr);
    EXPECT_EQ(one.LeafContaining(nan), nullptr);
}

TEST(Octree, LocalCoordinates)
{
    Octree tree;
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(tree.CubeStart(d), 0);
    tree.cubeDepth = 2;
    EXPECT_EQ(tree.CubeStart(0), 2);
    EXPECT_EQ(tree.CubeStart(3), 16);
    EXPECT_THROW(tree.CubeStart(-2), xPoissonError);
    OctNode node;
    node.SetDepthAndOffset(5, 17, 16, 31);
    int d, o[3];
    tree.LocalCell(&node, d, o);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[1], 0);
    EXPECT_EQ(o[2], 15);
    tree.cubeDepth = 3;
    node.SetDepthAndOffset(1, 1, 0, 1);
    tree.LocalCell(&node, d, o);
    EXPECT_EQ(d, -2);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], -1);
    EXPECT_EQ(o[2], 0);

    Octree unit;
    const float p[3] = {0.5f, 0.25f, 0.75f};
    EXPECT_EQ(unit.ChildIndexForPoint(unit.UnitCube(), p), 5);
    const float c[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(unit.ChildIndexForPoint(unit.UnitCube(), c), 7);
}

TEST(Octree, NumberingAndTheSortedTable)
{
    Octree tree;
    tree.NumberNodesInTreeOrder();
    EXPECT_EQ(tree.storage.nodeCounter, 9);
    EXPECT_EQ(tree.root->nodeData.nodeIndex, 0);
    EXPECT_EQ(tree.root->children[7].nodeData.nodeIndex, 8);
    std::vector<int> oldIndex;
    tree.sortedTable.BuildAndNumber(tree.root, &oldIndex);
    EXPECT_EQ(tree.sortedTable.levels, 2);
    EXPECT_EQ(tree.sortedTable.sliceStart[0], (std::vector<int>{0, 0}));
    EXPECT_EQ(tree.sortedTable.sliceStart[1], (std::vector<int>{0, 4, 8}));
    const int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tree.sortedTable.nodes[i], tree.root->children + order[i]);
        EXPECT_EQ(oldIndex[i], 1 + order[i]);
        EXPECT_EQ(tree.sortedTable.nodes[i]->nodeData.nodeIndex, i);
    }
    // Children of a node with the InactiveChildrenFlag are left out; depths may be empty.
    tree.storage.InitChildren(tree.root->children + 3);
    tree.root->children[3].nodeData.flags |= OctNode::InactiveChildrenFlag;
    tree.sortedTable.Build(tree.root);
    EXPECT_EQ(tree.sortedTable.levels, 3);
    EXPECT_EQ(tree.sortedTable.Begin(2), tree.sortedTable.End(2));
    EXPECT_EQ(tree.sortedTable.Size(), 8);

    tree.cubeDepth = 2;
    EXPECT_EQ(tree.DepthBegin(0), tree.sortedTable.Begin(2));
    EXPECT_THROW(tree.SliceEnd(0, 2), xPoissonError);
    EXPECT_THROW(tree.SliceEnd(5, 0), xPoissonError);
    EXPECT_THROW(tree.DepthEnd(-3), xPoissonError);
}

TEST(Octree, TwoTreesOnTwoThreadsShareNothing)
{
    // A run's nodes, counter and budget are its own: building two trees at once on two
    // threads numbers them exactly as building them one after the other.
    auto build = [](std::vector<int> &indices) {
        Octree tree(1);
        for (int level = 0; level < 3; ++level)
            for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n))
                if (!n->children && n->Depth() == level + 1 && (n->Offset(0) + n->Offset(2)) % 2 == 0)
                    tree.storage.InitChildren(n);
        tree.NumberNodesInTreeOrder();
        tree.sortedTable.BuildAndNumber(tree.root, &indices);
    };
    std::vector<int> alone1, alone2, together1, together2;
    build(alone1);
    build(alone2);
    std::thread a([&] { build(together1); });
    std::thread b([&] { build(together2); });
    a.join();
    b.join();
    EXPECT_EQ(alone1, together1);
    EXPECT_EQ(alone2, together2);
    EXPECT_GT(alone1.size(), 64u);
}
