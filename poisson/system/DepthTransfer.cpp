#include "poisson/system/DepthTransfer.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/bspline/TwoScaleTable.h"
#include "poisson/octree/NeighbourCache.h"

#include <algorithm>

namespace poisson {

namespace {

// Coarse functions overlapping the child of parent offset P with bit b: P + First .. P + Last.
template <int D> constexpr int FirstCoarse(int b)
{
    // ceil((b + s - D - 1) / 2) for s = Shift(D)
    const int x = b + (D + 1) / 2 - D - 1;
    return x >= 0 ? (x + 1) / 2 : -((-x) / 2);
}
template <int D> constexpr int LastCoarse(int b)
{
    const int x = b + (D + 1) / 2;
    return x >= 0 ? x / 2 : -((1 - x) / 2);
}

template <int D> void ProlongDegree(const Octree &tree, const BSplineFamily &family, int d, float *values, int comps)
{
    if (d < 1 || !tree.HasDepth(d))
        return;
    TwoScaleTable table(family);
    BuildTwoScaleTable(table, d - 1);
    const int resCoarse = 1 << (d - 1);
    // Interior stencils per child position: products of the interior weights.
    constexpr int W = 3;
    double stencil[8][W][W][W] = {};
    bool stencilValid[8];
    const int middle = std::max(resCoarse / 2, 0);
    for (int c = 0; c < 8; ++c) {
        stencilValid[c] = true;
        for (int a = 0; a < 3; ++a)
            for (int q = FirstCoarse<D>((c >> a) & 1); q <= LastCoarse<D>((c >> a) & 1); ++q)
                stencilValid[c] = stencilValid[c] && SupportInside(D, middle + q, resCoarse);
    }
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < W; ++i)
            for (int j = 0; j < W; ++j)
                for (int k = 0; k < W; ++k) {
                    const int bits[3] = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
                    const int idx[3] = {i, j, k};
                    double w = 1;
                    for (int a = 0; a < 3; ++a) {
                        const int m = middle + idx[a] - 1;
                        w *= (idx[a] - 1 >= FirstCoarse<D>(bits[a]) && idx[a] - 1 <= LastCoarse<D>(bits[a]))
                                 ? TwoScaleCoefficient(table, m, 2 * middle + bits[a])
                                 : 0.0;
                    }
                    stencil[c][i][j][k] = w;
                }
    const int begin = tree.DepthBegin(d);
    const int end = tree.DepthEnd(d);
    ParallelBlocks(tree.threadCount, end - begin, [&](int, int64_t blockBegin, int64_t blockEnd) {
        NeighbourCache<1, 1> cache;
        cache.SetDepth(d - 1 + tree.cubeDepth);
        for (int64_t i = begin + blockBegin; i < begin + blockEnd; ++i) {
            OctNode *node = tree.sortedTable.nodes[i];
            int depth, o[3];
            tree.LocalCell(node, depth, o);
            if (!node->IsActive() || !family.Valid(d, o[0]) || !family.Valid(d, o[1]) || !family.Valid(d, o[2]))
                continue;
            OctNode *parent = node->parent;
            int pd, po[3];
            tree.LocalCell(parent, pd, po);
            const int child = node->ChildIndex();
            const int bits[3] = {child & 1, (child >> 1) & 1, (child >> 2) & 1};
            bool interior = pd >= 0 && stencilValid[child];
            for (int a = 0; a < 3 && interior; ++a)
                for (int q = FirstCoarse<D>(bits[a]); q <= LastCoarse<D>(bits[a]); ++q)
                    interior = interior && SupportInside(D, po[a] + q, resCoarse);
            const NeighbourWindow<1, 1> &window = cache.Neighbours(parent);
            double w[3][W];
            if (!interior)
                for (int a = 0; a < 3; ++a)
                    for (int q = 0; q < W; ++q)
                        w[a][q] = q - 1 >= FirstCoarse<D>(bits[a]) && q - 1 <= LastCoarse<D>(bits[a])
                                      ? TwoScaleCoefficient(table, po[a] + q - 1, o[a])
                                      : 0.0;
            float *target = values + static_cast<size_t>(node->nodeData.nodeIndex) * comps;
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < W; ++y)
                    for (int z = 0; z < W; ++z) {
                        const OctNode *m = window(x, y, z);
                        if (!m || !m->IsActive())
                            continue;
                        const double weight = interior ? stencil[child][x][y][z] : w[0][x] * w[1][y] * w[2][z];
                        if (weight == 0.0)
                            continue;
                        const float *source = values + static_cast<size_t>(m->nodeData.nodeIndex) * comps;
                        if (comps == 1) {
                            target[0] += static_cast<float>(static_cast<double>(source[0]) * weight);
                        } else {
                            const float fw = static_cast<float>(weight);
                            for (int c = 0; c < comps; ++c)
                                target[c] += fw * source[c];
                        }
                    }
        }
    });
}

template <int D> void RestrictDegree(const Octree &tree, const BSplineFamily &family, int d, float *values, int comps)
{
    if (d < 1 || !tree.HasDepth(d) || !tree.HasDepth(d - 1))
        return;
    constexpr int S = (D + 1) / 2;
    constexpr int W = D + 2; // children 2p - S .. 2p - S + D + 1
    TwoScaleTable table(family);
    BuildTwoScaleTable(table, d - 1);
    const int resCoarse = 1 << (d - 1);
    const int middle = resCoarse / 2;
    double interiorWeights[W];
    for (int k = 0; k < W; ++k)
        interiorWeights[k] = TwoScaleCoefficient(table, middle, 2 * middle - S + k);
    const int begin = tree.DepthBegin(d - 1);
    const int end = tree.DepthEnd(d - 1);
    ParallelBlocks(tree.threadCount, end - begin, [&](int, int64_t blockBegin, int64_t blockEnd) {
        NeighbourCache<1, 1> cache;
        cache.SetDepth(d - 1 + tree.cubeDepth);
        NeighbourWindow<S, W - 1 - S> children;
        for (int64_t i = begin + blockBegin; i < begin + blockEnd; ++i) {
            OctNode *node = tree.sortedTable.nodes[i];
            int depth, o[3];
            tree.LocalCell(node, depth, o);
            if (!node->IsActive() || !family.Valid(d - 1, o[0]) || !family.Valid(d - 1, o[1]) ||
                !family.Valid(d - 1, o[2]) || !node->children)
                continue;
            FillChildWindow(cache.Neighbours(node), 0, children);
            // A coarse function away from both ends refines into children with the
            // interior (binomial) weights.
            bool interior = true;
            for (int a = 0; a < 3; ++a)
                interior = interior && SupportInside(D, o[a], resCoarse);
            double w[3][W];
            for (int a = 0; a < 3; ++a)
                for (int k = 0; k < W; ++k)
                    w[a][k] = interior ? interiorWeights[k] : TwoScaleCoefficient(table, o[a], 2 * o[a] - S + k);
            float *target = values + static_cast<size_t>(node->nodeData.nodeIndex) * comps;
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < W; ++y)
                    for (int z = 0; z < W; ++z) {
                        const OctNode *c = children(x, y, z);
                        if (!c || !c->IsActive())
                            continue;
                        const double weight = w[0][x] * w[1][y] * w[2][z];
                        if (weight == 0.0)
                            continue;
                        const float *source = values + static_cast<size_t>(c->nodeData.nodeIndex) * comps;
                        if (comps == 1) {
                            target[0] += static_cast<float>(static_cast<double>(source[0]) * weight);
                        } else {
                            const float fw = static_cast<float>(weight);
                            for (int k = 0; k < comps; ++k)
                                target[k] += fw * source[k];
                        }
                    }
        }
    });
}

} // namespace

void Prolong(const Octree &tree, const BSplineFamily &family, int d, float *values, int components)
{
    switch (family.degree) {
    case 1: ProlongDegree<1>(tree, family, d, values, components); break;
    case 2: ProlongDegree<2>(tree, family, d, values, components); break;
    case 3: ProlongDegree<3>(tree, family, d, values, components); break;
    case 4: ProlongDegree<4>(tree, family, d, values, components); break;
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

void Restrict(const Octree &tree, const BSplineFamily &family, int d, float *values, int components)
{
    switch (family.degree) {
    case 1: RestrictDegree<1>(tree, family, d, values, components); break;
    case 2: RestrictDegree<2>(tree, family, d, values, components); break;
    case 3: RestrictDegree<3>(tree, family, d, values, components); break;
    case 4: RestrictDegree<4>(tree, family, d, values, components); break;
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

} // namespace poisson
