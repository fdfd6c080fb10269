#include "poisson/PoissonTestSupport.h"
#include "poisson/system/DensityEstimate.h"
#include "poisson/system/NormalField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace poisson;
using namespace poisson_test;

namespace {

// The unit cube refined everywhere to a local depth; numbered in tree order.
void RefineEverywhere(Octree &tree, int depth)
{
    std::function<void(OctNode *, int)> refine = [&](OctNode *node, int level) {
        if (level >= depth)
            return;
        tree.storage.InitChildren(node);
        for (int c = 0; c < 8; ++c)
            refine(node->children + c, level + 1);
    };
    refine(tree.UnitCube(), 0);
    tree.NumberNodesInTreeOrder();
}

// Sum of the field's vectors over the nodes of each local depth.
std::map<int, std::array<double, 3>> FieldByDepth(const Octree &tree, const NormalField &field)
{
    std::map<int, std::array<double, 3>> sums;
    for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n))
        if (const std::array<float, 3> *v = field.Find(n))
            for (int c = 0; c < 3; ++c)
                sums[tree.LocalDepth(n)][c] += (*v)[c];
    return sums;
}

} // namespace

TEST(DensityEstimate, SplatsSumToTheirWeight)
{
    Octree tree;
    RefineEverywhere(tree, 3);
    DensityEstimate density;
    NeighbourCache<1, 1> cache;
    cache.SetDepth(4);
    OctNode *node = tree.UnitCube()->children[3].children + 4; // depth 2, away from the border
    const float p[3] = {0.6f, 0.55f, 0.3f};
    SplatDensity(tree, density, node, p, cache, 0.75f);
    double sum = 0;
    for (float v : density.values.records)
        sum += v;
    EXPECT_EQ(density.values.records.size(), 27u);
    EXPECT_NEAR(sum, 0.75 * 32.0 / 19.0, 1e-6);
    // A splat at the centre of a cell: (3/4)^3 of it stays at the node.
    DensityEstimate centred;
    const float c[3] = {0.625f, 0.625f, 0.375f}; // centre of node's cell
    SplatDensity(tree, centred, node, c, cache, 1.0f);
    EXPECT_NEAR(*centred.values.Find(node), 0.421875 * 32.0 / 19.0, 1e-6);
}

TEST(DensityEstimate, SplatDepthAndTheSamplesPerNode)
{
    Octree tree;
    RefineEverywhere(tree, 4);
    std::vector<NodeSample> samples(1);
    samples[0].node = tree.UnitCube()->children[0].children[7].children[0].children + 0;
    samples[0].sample.point[0] = samples[0].sample.point[1] = samples[0].sample.point[2] = 0.5f;
    samples[0].sample.weight = 1;
    // Depth argument -1: only the unit cube (local depth 0) splats, once.
    std::unique_ptr<DensityEstimate> shallow = EstimateDensity(tree, samples, -1, 1.5f);
    EXPECT_EQ(shallow->kernelDepth, 0);
    for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n))
        if (shallow->values.Find(n)) {
            EXPECT_EQ(tree.LocalDepth(n), 0);
        }
    const float w = 1.0f / 1.5f * static_cast<float>(32.0 / 19.0);
    EXPECT_NEAR(*shallow->values.Find(tree.UnitCube()), 0.421875 * w, 1e-6);
    EXPECT_EQ(EstimateDensity(tree, samples, 6, 1.5f)->kernelDepth, 4);
    samples[0].sample.weight = 0;
    EXPECT_TRUE(EstimateDensity(tree, samples, 3, 1.5f)->values.records.empty());
}

TEST(NormalField, TheDensityPicksTheDepth)
{
    struct Case {
        std::map<int, float> density; // value at every node of a local depth
        int kernelDepth;
        std::map<int, double> shares; // depth -> share of the splat
        double weight;
    };
    const std::vector<Case> cases = {
        {{{3, 1.0f}}, 3, {{3, 1.0}}, std::pow(4.0, -3)},
        {{{3, 4.0f}}, 3, {{4, 1.0}}, std::pow(4.0, -4)},
        {{{3, 2.0f}}, 3, {{4, 0.5}, {3, 0.5}}, std::pow(4.0, -3.5)},
        {{{3, 0.25f}, {2, 1.0f}}, 3, {{2, 1.0}}, std::pow(4.0, -2)},
        {{{3, 4096.0f}}, 3, {{5, 1.0}}, std::pow(4.0, -9)},          // t above the finest depth
        {{}, 3, {{0, -1.0}}, 1.0}, // no density: t is not finite; all at depth 0 (part of it outside the root)
    };
    for (const Case &c : cases) {
        Octree tree;
        RefineEverywhere(tree, 5);
        DensityEstimate density;
        density.kernelDepth = c.kernelDepth;
        for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n)) {
            auto found = c.density.find(tree.LocalDepth(n));
            if (found != c.density.end())
                density.values.GetOrCreate(n) = found->second;
        }
        NormalField field;
        NeighbourCache<1, 1> a, b;
        a.SetDepth(6);
        b.SetDepth(6);
        const float p[3] = {0.5625f, 0.4375f, 0.5625f}; // cell centres: the weights are exact
        const float n[3] = {0, 0, 1};
        const float weight = SplatNormalAdaptive(tree, density, p, n, field, a, b, 0, 5, 3);
        EXPECT_NEAR(weight, c.weight, 1e-6 * c.weight);
        const auto sums = FieldByDepth(tree, field);
        EXPECT_EQ(sums.size(), c.shares.size());
        for (const auto &[depth, share] : c.shares) {
            ASSERT_TRUE(sums.count(depth)) << "depth " << depth;
            if (share < 0)
                continue;
            // The 27 quadratic weights sum to 1: the depth holds W x 8^depth x share.
            EXPECT_NEAR(sums.at(depth)[2], c.weight * std::pow(8.0, depth) * share, 1e-4 * std::pow(8.0, depth));
        }
    }
}

TEST(NormalField, SubtreeNormalsAndOutOfBoundsRecords)
{
    Octree tree;
    RefineEverywhere(tree, 2);
    NormalField field;
    OctNode *node = tree.UnitCube()->children + 2;
    node->nodeData.nodeIndex = -1;
    field.GetOrCreate(node->children + 5) = {0, 0, -0.0f};
    EXPECT_FALSE(NodeHasNormalInSubtree(field, node));
    field.GetOrCreate(node->children + 5) = {0, std::nanf(""), 0};
    EXPECT_TRUE(NodeHasNormalInSubtree(field, node));
    OctNode *far = tree.UnitCube()->children + 6;
    far->nodeData.nodeIndex = 100000; // beyond the index table: no vector, children searched
    field.GetOrCreate(far->children + 1) = {1, 0, 0};
    EXPECT_TRUE(NodeHasNormalInSubtree(field, far));

    std::vector<NodeSample> samples(2);
    samples[0].node = samples[1].node = tree.UnitCube();
    samples[0].sample.point[0] = 1.0000001f, samples[0].sample.point[1] = samples[0].sample.point[2] = 0.5f;
    samples[0].sample.weight = 1;
    samples[1].sample.point[0] = samples[1].sample.point[1] = samples[1].sample.point[2] = 1.5f;
    samples[1].sample.weight = 3;
    samples[1].sample.normal[2] = 3;
    DensityEstimate density;
    density.kernelDepth = 2;
    for (OctNode *n = tree.root; n; n = OctNode::NextInPreorder(tree.root, n))
        if (tree.LocalDepth(n) == 2)
            density.values.GetOrCreate(n) = 1.0f;
    std::vector<std::string> lines;
    tree.diagnostics.SetCallback([&](const std::string &line) { lines.push_back(line); });
    float ratio = -1;
    SetNormalField(tree, samples, density, ratio);
    tree.diagnostics.Flush();
    EXPECT_EQ(lines, std::vector<std::string>{"[WARNING] Octree:setNormalField: Point sample is out of bounds: 1"});
    EXPECT_NEAR(ratio, std::pow(4.0, -2) / 4.0, 1e-7); // one splat of 4^-2 over the weights 1 + 3
}
