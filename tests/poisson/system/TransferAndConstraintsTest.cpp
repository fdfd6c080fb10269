#include "poisson/PoissonTestSupport.h"
#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/system/DepthTransfer.h"
#include "poisson/system/NormalFieldConstraints.h"
#include "poisson/system/SystemTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unordered_map>

using namespace poisson;
using namespace poisson_test;

namespace {

// Whether the supports of (dA, oA) of degree a and (dB, oB) of degree b overlap.
bool Overlap(int a, int dA, int oA, int b, int dB, int oB)
{
    const int t = std::max(dA, dB);
    const int sA = 1 << (t - dA), sB = 1 << (t - dB);
    const int loA = (oA - Shift(a)) * sA, hiA = (oA - Shift(a) + a + 1) * sA;
    const int loB = (oB - Shift(b)) * sB, hiB = (oB - Shift(b) + b + 1) * sB;
    return loA < hiB && loB < hiA;
}

// Brute force: the constraint of every function node from every (normal node, function
// node) pair, one-dimensional integrals by quadrature.
std::vector<double> BruteForceConstraints(const Octree &tree, const Variant &v, const NormalField &field,
                                          const ConstraintWeights &w, int maxDepth)
{
    const BSplineFamily phiF = v.Family();
    const BSplineFamily psiF = v.NormalFamily();
    std::unordered_map<uint64_t, double> cache;
    auto integral = [&](int dPsi, int oPsi, int i, int dPhi, int oPhi, int j) {
        if (j > std::min(v.degree, 2))
            return 0.0;
        const uint64_t key = (uint64_t(dPsi) << 56) | (uint64_t(oPsi + 64) << 44) | (uint64_t(i) << 40) |
                             (uint64_t(dPhi) << 32) | (uint64_t(oPhi + 64) << 20) | (uint64_t(j) << 16);
        auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
        const double value = QuadratureIntegral(psiF, dPsi, oPsi, i, phiF, dPhi, oPhi, j);
        cache.emplace(key, value);
        return value;
    };
    std::vector<const OctNode *> normals;
    for (const OctNode *n : tree.sortedTable.nodes)
        if (tree.LocalDepth(n) <= maxDepth && InNormalFieldRange(tree, n, v.boundary) && field.Find(n))
            normals.push_back(n);
    std::vector<double> result(tree.sortedTable.nodes.size(), 0.0);
    for (const OctNode *phi : tree.sortedTable.nodes) {
        if (!phi->IsFunctionNode() || tree.LocalDepth(phi) > maxDepth)
            continue;
        int dPhi, oPhi[3];
        tree.LocalCell(phi, dPhi, oPhi);
        double sum = 0;
        for (const OctNode *psi : normals) {
            int dPsi, oPsi[3];
            tree.LocalCell(psi, dPsi, oPsi);
            bool overlap = true;
            for (int a = 0; a < 3; ++a)
                overlap = overlap && Overlap(2, dPsi, oPsi[a], v.degree, dPhi, oPhi[a]);
            if (!overlap)
                continue;
            double V[3], G[3], A[3], B[3], C[3];
            for (int a = 0; a < 3; ++a) {
                V[a] = integral(dPsi, oPsi[a], 0, dPhi, oPhi[a], 0);
                G[a] = integral(dPsi, oPsi[a], 0, dPhi, oPhi[a], 1);
                A[a] = integral(dPsi, oPsi[a], 1, dPhi, oPhi[a], 0);
                B[a] = integral(dPsi, oPsi[a], 0, dPhi, oPhi[a], 2);
                C[a] = integral(dPsi, oPsi[a], 1, dPhi, oPhi[a], 2);
            }
            const std::array<float, 3> &n = *field.Find(psi);
            for (int a = 0; a < 3; ++a) {
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                const double va = w.gradientWeight * G[a] * V[b] * V[c] +
                                  w.laplacianWeight * (A[a] * (B[b] * V[c] + V[b] * B[c]) + C[a] * V[b] * V[c]);
                sum += va * n[a];
            }
        }
        result[phi->nodeData.nodeIndex] = sum;
    }
    return result;
}

NormalField RandomField(const Octree &tree, const Variant &v, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1, 1);
    NormalField field;
    for (const OctNode *n : tree.sortedTable.nodes)
        if (InNormalFieldRange(tree, n, v.boundary) && random() % 4 != 0)
            field.GetOrCreate(n) = {value(random), value(random), value(random)};
    return field;
}

} // namespace

TEST(DepthTransfer, RestrictionIsTheAdjointOfProlongation)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    for (const Variant &v : AllVariants()) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(v, 4, 3);
        const BSplineFamily family = v.Family();
        for (int d = 1; d <= 4; ++d) {
            const size_t size = tree->sortedTable.nodes.size();
            std::vector<float> x(size, 0.0f), y(size, 0.0f);
            for (int i = tree->DepthBegin(d); i < tree->DepthEnd(d); ++i)
                x[i] = value(random);
            for (int i = tree->DepthBegin(d - 1); i < tree->DepthEnd(d - 1); ++i)
                y[i] = value(random);
            std::vector<float> Rx = x, Py = y;
            Restrict(*tree, family, d, Rx.data(), 1);
            Prolong(*tree, family, d, Py.data(), 1);
            double left = 0, right = 0, scale = 0;
            for (int i = tree->DepthBegin(d - 1); i < tree->DepthEnd(d - 1); ++i) {
                left += static_cast<double>(Rx[i]) * y[i];
                scale += std::abs(static_cast<double>(Rx[i]) * y[i]);
            }
            for (int i = tree->DepthBegin(d); i < tree->DepthEnd(d); ++i)
                right += static_cast<double>(x[i]) * Py[i];
            EXPECT_NEAR(left, right, 1e-5 * std::max(scale, 1.0))
                << v.degree << " " << BoundaryName(v.boundary) << " depth " << d;

            // The prolonged coefficients describe the same function.
            std::vector<float> coarseOnly(size, 0.0f);
            for (int i = tree->DepthBegin(d - 1); i < tree->DepthEnd(d - 1); ++i)
                coarseOnly[i] = y[i];
            std::vector<float> fine = coarseOnly;
            Prolong(*tree, family, d, fine.data(), 1);
            for (int trial = 0; trial < 4; ++trial) {
                const double p[3] = {std::uniform_real_distribution<double>(0, 1)(random),
                                     std::uniform_real_distribution<double>(0, 1)(random),
                                     std::uniform_real_distribution<double>(0, 1)(random)};
                auto evaluate = [&](int depth, const std::vector<float> &c) {
                    double sum = 0;
                    for (int i = tree->DepthBegin(depth); i < tree->DepthEnd(depth); ++i) {
                        const OctNode *n = tree->sortedTable.nodes[i];
                        if (!n->IsFunctionNode() || c[i] == 0.0f)
                            continue;
                        int dd, o[3];
                        tree->LocalCell(n, dd, o);
                        sum += c[i] * FunctionValue(family, dd, o[0], p[0]) * FunctionValue(family, dd, o[1], p[1]) *
                               FunctionValue(family, dd, o[2], p[2]);
                    }
                    return sum;
                };
                EXPECT_NEAR(evaluate(d, fine), evaluate(d - 1, coarseOnly), 1e-5)
                    << v.degree << " " << BoundaryName(v.boundary) << " depth " << d;
            }
        }
    }
}

TEST(NormalFieldConstraints, EqualABruteForceSumOnACompleteTree)
{
    for (const Variant &v : AllVariants())
        for (double laplacian : {0.0, 0.5}) {
            if (v.degree == 1 && laplacian != 0.0)
                continue;
            std::unique_ptr<Octree> tree = CompleteSystemTree(v, 3, 2);
            const NormalField field = RandomField(*tree, v, 11);
            const ConstraintWeights weights{1.0, laplacian};
            std::vector<float> constraints(tree->sortedTable.nodes.size(), 0.0f);
            SetNormalFieldConstraints(*tree, v, weights, field, constraints, 3);
            const std::vector<double> expected = BruteForceConstraints(*tree, v, field, weights, 3);
            double scale = 0;
            for (double e : expected)
                scale = std::max(scale, std::abs(e));
            ASSERT_GT(scale, 0.0);
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR(constraints[i], expected[i], 2e-5 * scale)
                    << v.degree << " " << BoundaryName(v.boundary) << " laplacian " << laplacian << " node " << i
                    << " depth " << tree->LocalDepth(tree->sortedTable.nodes[i]);
        }
}

TEST(NormalFieldConstraints, StencilsAgreeWithTablesAndThreadCountsAgree)
{
    // Depth 4 has interior nodes for the same-depth stencils of every degree; the
    // cross-depth stencils of degree 4 need depth 5.
    std::vector<std::pair<Variant, int>> runs;
    for (const Variant &v : AllVariants())
        runs.push_back({v, 4});
    runs.push_back({Variant::Of(4, 1), 5});
    for (const auto &[v, depth] : runs) {
        std::unique_ptr<Octree> tree = CompleteSystemTree(v, depth, 1);
        const NormalField field = RandomField(*tree, v, 5);
        const ConstraintWeights weights{1.0, v.degree > 1 ? 0.25 : 0.0};
        std::vector<float> stencil(tree->sortedTable.nodes.size(), 0.0f), tables = stencil, threaded = stencil;
        SetNormalFieldConstraints(*tree, v, weights, field, stencil, depth, true);
        SetNormalFieldConstraints(*tree, v, weights, field, tables, depth, false);
        tree->threadCount = 4;
        SetNormalFieldConstraints(*tree, v, weights, field, threaded, depth, true);
        double scale = 0;
        for (float c : stencil)
            scale = std::max(scale, std::abs(static_cast<double>(c)));
        for (size_t i = 0; i < stencil.size(); ++i) {
            ASSERT_EQ(stencil[i], tables[i]) << v.degree << " " << BoundaryName(v.boundary) << " node " << i;
            ASSERT_NEAR(stencil[i], threaded[i], 1e-5 * scale);
        }
    }
    std::unique_ptr<Octree> tree = CompleteSystemTree(Variant::Of(2, 3), 2);
    std::vector<float> constraints(tree->sortedTable.nodes.size());
    EXPECT_THROW(SetNormalFieldConstraints(*tree, Variant::Of(2, 3), {}, NormalField(), constraints, -1),
                 xPoissonError);
}
