#include "poisson/PoissonTestSupport.h"
#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/system/SystemTree.h"

#include <gtest/gtest.h>

using namespace poisson;
using namespace poisson_test;

namespace {

// A tree with one path of nodes down to `depth` through the point (0.3, 0.6, 0.45), and a
// normal field with one non-zero vector at the deepest node.
struct PathTree {
    std::unique_ptr<Octree> tree;
    NormalField field;
    OctNode *leaf = nullptr;

    PathTree(int depth, int64_t budget = NodeStorage::DefaultNodeBudget())
    {
        tree = std::make_unique<Octree>(1, budget);
        const float p[3] = {0.3f, 0.6f, 0.45f};
        OctNode *node = tree->UnitCube();
        for (int level = 0; level < depth; ++level) {
            tree->storage.InitChildren(node);
            node = node->children + tree->ChildIndexForPoint(node, p);
        }
        leaf = node;
        tree->NumberNodesInTreeOrder();
        field.GetOrCreate(leaf) = {0, 0, 1};
    }
};

} // namespace

TEST(SystemTree, MarginLevelsBandAndDilationOfEveryVariant)
{
    for (const Variant &v : AllVariants()) {
        PathTree path(5);
        Octree &tree = *path.tree;
        OctNode *oldCube = tree.UnitCube();
        std::vector<int> oldIndex;
        PrepareSystemTree(tree, v, 2, path.field, oldIndex);
        path.field.ReorderIndexTable(oldIndex);
        EXPECT_EQ(tree.cubeDepth, v.degree <= 2 ? 2 : 3);
        EXPECT_EQ(tree.UnitCube(), oldCube);
        EXPECT_EQ(tree.root->children[7].children, v.degree <= 2 ? oldCube : tree.root->children[7].children);
        if (v.degree > 2) {
            EXPECT_EQ(tree.root->children[7].children[0].children, oldCube);
        }
        EXPECT_EQ(tree.finestDepth, 5);
        EXPECT_EQ(tree.uniformDepth, 2);
        EXPECT_EQ(tree.root->nodeData.nodeIndex, -1);
        EXPECT_EQ(path.field.Find(path.leaf) != nullptr, true);

        const BSplineFamily family = v.Family();
        for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n)) {
            int d, o[3];
            tree.LocalCell(n, d, o);
            // The band is complete down to the uniform depth.
            if (d >= 0 && d < tree.uniformDepth) {
                bool inBand = true;
                for (int a = 0; a < 3; ++a)
                    inBand = inBand && o[a] >= v.RefineLo() && o[a] <= (1 << d) + v.RefineHiDelta();
                if (inBand) {
                    EXPECT_NE(n->children, nullptr);
                }
            }
            if (!n->IsActive()) {
                EXPECT_EQ(n->nodeData.nodeIndex, -1);
                continue;
            }
            // Flags mark exactly the cube cells and the function nodes.
            bool cube = d >= 0, function = d >= 0;
            for (int a = 0; a < 3; ++a) {
                cube = cube && o[a] >= 0 && o[a] < (1 << d);
                function = function && family.Valid(d, o[a]);
            }
            EXPECT_EQ((n->nodeData.flags & OctNode::CubeCellFlag) != 0, cube);
            EXPECT_EQ((n->nodeData.flags & OctNode::FunctionFlag) != 0, function);
            EXPECT_EQ(tree.sortedTable.nodes[n->nodeData.nodeIndex], n);
            // Dilation: around a node with active children, every node within the radius
            // (inside the root cell) exists and is active.
            if (d >= 0 && d < tree.finestDepth && n->HasActiveChildren()) {
                NeighbourWindow<4, 4> w;
                ComputeNeighbours(n, w);
                const int R = v.DilationRadius();
                for (int i = 4 - R; i <= 4 + R; ++i)
                    for (int j = 4 - R; j <= 4 + R; ++j)
                        for (int k = 4 - R; k <= 4 + R; ++k) {
                            int g[3];
                            n->Offsets(g);
                            const int x = g[0] + i - 4, y = g[1] + j - 4, z = g[2] + k - 4;
                            const int size = 1 << n->Depth();
                            if (x < 0 || y < 0 || z < 0 || x >= size || y >= size || z >= size)
                                continue;
                            ASSERT_NE(w(i, j, k), nullptr);
                            EXPECT_TRUE(w(i, j, k)->IsActive());
                        }
            }
        }
        // Deeper than the uniform depth only the neighbourhood of the normal is active.
        int deepActive = 0;
        for (OctNode *n : tree.sortedTable.nodes)
            deepActive += tree.LocalDepth(n) == 5;
        EXPECT_GT(deepActive, 0);
        EXPECT_LT(deepActive, 8 * 64);
    }
}

TEST(SystemTree, FunctionSlotsAreTheBasisTableIndex)
{
    for (const Variant &v : AllVariants()) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(v, 3);
        const BSplineFamily family = v.Family();
        const BSplineBasisTable table = BSplineBasisTable::Build(family, tree->finestDepth);
        for (OctNode *n : tree->sortedTable.nodes) {
            if (!n->IsFunctionNode())
                continue;
            int d, o[3];
            int64_t slots[3];
            tree->LocalCell(n, d, o);
            FunctionSlots(*tree, family, n, slots);
            for (int a = 0; a < 3; ++a) {
                int dd, oo;
                family.Decode(slots[a], dd, oo);
                EXPECT_EQ(dd, d);
                EXPECT_EQ(oo, o[a]);
                const BasisPieces f = MakeLocalBasisPieces(family, d, o[a]);
                for (int k = 0; k <= v.degree; ++k)
                    for (int m = 0; m <= v.degree; ++m)
                        EXPECT_EQ(table.Piece(slots[a], k)[m], f.pieces[k][m]);
            }
        }
    }
}

TEST(SystemTree, DepthsRangeTestsAndTheBudget)
{
    PathTree shallow(3);
    std::vector<int> oldIndex;
    PrepareSystemTree(*shallow.tree, Variant::Of(2, 3), 5, shallow.field, oldIndex);
    EXPECT_EQ(shallow.tree->uniformDepth, 3);
    PathTree negative(3);
    PrepareSystemTree(*negative.tree, Variant::Of(2, 3), -2, negative.field, oldIndex);
    EXPECT_EQ(negative.tree->uniformDepth, 0);
    // Nodes created by refinement or dilation have no normal after re-keying.
    negative.field.ReorderIndexTable(oldIndex);
    int withNormal = 0;
    for (OctNode *n : negative.tree->sortedTable.nodes)
        withNormal += negative.field.Find(n) != nullptr;
    EXPECT_EQ(withNormal, 1);

    // Range tests of the three out-of-line members.
    Octree &tree = *shallow.tree;
    OctNode *cube = tree.UnitCube();
    EXPECT_FALSE(IsFunctionNode(tree, tree.root, FunctionRange::Widened));
    EXPECT_FALSE(IsFunctionNode(tree, cube->parent, FunctionRange::Widened)); // local depth -1
    OctNode *inside = cube->children[7].children + 2;                      // local depth 2, offsets (2, 3, 2)
    EXPECT_TRUE(IsFunctionNode(tree, inside, FunctionRange::CubeCells));
    EXPECT_TRUE(IsFunctionNode(tree, inside, FunctionRange::Closed));
    EXPECT_TRUE(IsFunctionNode(tree, inside, FunctionRange::Widened));
    // A node at offset 4 on x (the cell right of the cube) and one at -1.
    NeighbourWindow<1, 1> w;
    ComputeNeighbours(cube->children[1].children + 1, w); // offsets (3, 0, 0) at depth 2
    ASSERT_NE(w(2, 1, 1), nullptr);
    EXPECT_FALSE(IsFunctionNode(tree, w(2, 1, 1), FunctionRange::CubeCells));
    EXPECT_TRUE(IsFunctionNode(tree, w(2, 1, 1), FunctionRange::Closed));
    ComputeNeighbours(cube->children[0].children + 0, w);
    ASSERT_NE(w(0, 1, 1), nullptr);
    EXPECT_FALSE(IsFunctionNode(tree, w(0, 1, 1), FunctionRange::Closed));
    EXPECT_TRUE(IsFunctionNode(tree, w(0, 1, 1), FunctionRange::Widened));
    cube->children[7].nodeData.flags |= OctNode::InactiveChildrenFlag;
    EXPECT_FALSE(IsFunctionNode(tree, inside, FunctionRange::Widened));

    // A full depth of 10 on a depth-10 tree fails on a small node budget.
    PathTree deep(10, 64 * NodeStorage::kBlockSize);
    EXPECT_THROW(PrepareSystemTree(*deep.tree, Variant::Of(2, 3), 10, deep.field, oldIndex), xPoissonError);
}
