#include "poisson/system/NormalField.h"

#include <algorithm>
#include <cmath>

namespace poisson {

namespace {

void CellWeights(const Octree &tree, const OctNode *node, const float p[3], double w[3][3])
{
    int d, o[3];
    tree.LocalCell(node, d, o);
    const float width = d >= 0 ? static_cast<float>(1.0 / std::ldexp(1.0, d)) : std::ldexp(1.0f, -d);
    for (int a = 0; a < 3; ++a) {
        const float start = static_cast<float>(o[a]) * width;
        QuadraticWeights(static_cast<double>((p[a] - start) / width), w[a]);
    }
}

bool NonZero(const std::array<float, 3> &v)
{
    return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f || std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]);
}

} // namespace

float SampleDensityAt(const Octree &tree, const DensityEstimate &density, OctNode *node, const float p[3],
                      NeighbourCache<1, 1> &cache)
{
    const NeighbourWindow<1, 1> &window = cache.Neighbours(node);
    double w[3][3];
    CellWeights(tree, node, p, w);
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                if (const OctNode *m = window(i, j, k))
                    if (const float *v = density.values.Find(m))
                        sum += static_cast<float>(w[2][k] * (w[0][i] * w[1][j]) * *v);
    return sum;
}

void SplatIntoNeighbourhood(Octree &tree, OctNode *node, const float p[3], const float v[3], NormalField &field,
                            NeighbourCache<1, 1> &cache)
{
    NeighbourWindow<1, 1> &window = cache.NeighboursCreating(node, tree.storage);
    double w[3][3];
    CellWeights(tree, node, p, w);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                OctNode *m = window(i, j, k);
                if (!m || !m->IsActive())
                    continue;
                const float a = static_cast<float>(w[0][i] * w[1][j] * w[2][k]);
                std::array<float, 3> &record = field.GetOrCreate(m);
                for (int c = 0; c < 3; ++c)
                    record[c] += a * v[c];
            }
}

float SplatNormalAdaptive(Octree &tree, const DensityEstimate &density, const float p[3], const float n[3],
                          NormalField &field, NeighbourCache<1, 1> &densityCache, NeighbourCache<1, 1> &splatCache,
                          int minDepth, int maxDepth, int exponent)
{
    // 1. The density node on p's path, with its centre and width.
    OctNode *S = tree.UnitCube();
    float centre[3] = {0.5f, 0.5f, 0.5f};
    float width = 1.0f;
    while (tree.LocalDepth(S) < density.kernelDepth && S->HasActiveChildren()) {
        int c = 0;
        for (int a = 0; a < 3; ++a)
            if (p[a] > centre[a])
                c |= 1 << a;
        S = S->children + c;
        width *= 0.5f;
        for (int a = 0; a < 3; ++a)
            centre[a] += (c >> a) & 1 ? width * 0.5f : -width * 0.5f;
    }
    // 2.-3. The fractional depth from the density there (or extrapolated from coarser ones).
    OctNode *D = S;
    while (tree.LocalDepth(D) > density.kernelDepth)
        D = D->parent;
    float g = SampleDensityAt(tree, density, D, p, densityCache);
    float t;
    if (g >= 1.0f) {
        t = static_cast<float>(std::log(g) / std::log(4.0) + tree.LocalDepth(D));
    } else {
        float previous = g;
        while (g < 1.0f && D->parent) {
            D = D->parent;
            previous = g;
            g = SampleDensityAt(tree, density, D, p, densityCache);
        }
        t = std::log(g) / std::log(g / previous) + static_cast<float>(tree.LocalDepth(D));
    }
    // 4.-5. The two depths around t; a t that is not finite ends at minDepth (NaN, minus
    // infinity) or maxDepth (plus infinity) with its whole weight, and the depth weight is
    // then 4^-depth of that depth.
    const float T = std::min(static_cast<float>(maxDepth), std::max(static_cast<float>(minDepth), t));
    int top = static_cast<int>(std::ceil(T));
    float blend = 1.0f - (static_cast<float>(top) - T);
    if (top <= minDepth) {
        top = minDepth;
        blend = 1.0f;
    } else if (top > maxDepth) {
        top = maxDepth;
        blend = 1.0f;
    }
    const double exponentOfFour = std::isfinite(t) ? -static_cast<double>(t) : -static_cast<double>(top);
    const float weight = static_cast<float>(std::pow(4.0, exponentOfFour));
    // 6. The target node: up from S while deeper than top, then down creating children.
    OctNode *E = S;
    while (tree.LocalDepth(E) > top)
        E = E->parent;
    while (tree.LocalDepth(E) < top) {
        if (!E->children)
            tree.storage.InitChildren(E);
        int c = 0;
        for (int a = 0; a < 3; ++a)
            if (p[a] > centre[a])
                c |= 1 << a;
        E = E->children + c;
        width *= 0.5f;
        for (int a = 0; a < 3; ++a)
            centre[a] += (c >> a) & 1 ? width * 0.5f : -width * 0.5f;
    }
    // 7.-8. Splat at E and, for a blend, at its parent.
    auto splat = [&](OctNode *node, float share) {
        const int L = tree.LocalDepth(node);
        const float scale = 1.0f / static_cast<float>(std::pow(std::ldexp(1.0, -L), exponent));
        const float v[3] = {weight * n[0] * scale * share, weight * n[1] * scale * share, weight * n[2] * scale * share};
        SplatIntoNeighbourhood(tree, node, p, v, field, splatCache);
    };
    splat(E, blend);
    if (std::abs(1.0f - blend) > 1e-6f)
        splat(E->parent, 1.0f - blend);
    return weight;
}

std::unique_ptr<NormalField> SetNormalField(Octree &tree, const std::vector<NodeSample> &samples,
                                            const DensityEstimate &density, float &weightRatio)
{
    const int finest = OctNode::SubtreeHeight(tree.root) - tree.cubeDepth;
    NeighbourCache<1, 1> densityCache, splatCache;
    densityCache.SetDepth(finest + tree.cubeDepth);
    splatCache.SetDepth(finest + tree.cubeDepth);
    auto field = std::make_unique<NormalField>();
    float weightSum = 0.0f;
    float total = 0.0f;
    for (const NodeSample &record : samples) {
        const float w = record.sample.weight;
        if (!(w > 0.0f))
            continue;
        total += w;
        const float r = 1.0f / w;
        const float p[3] = {record.sample.point[0] * r, record.sample.point[1] * r, record.sample.point[2] * r};
        if (p[0] >= 0 && p[0] <= 1 && p[1] >= 0 && p[1] <= 1 && p[2] >= 0 && p[2] <= 1)
            weightSum += SplatNormalAdaptive(tree, density, p, record.sample.normal, *field, densityCache, splatCache,
                                             0, finest, 3);
        else
            tree.diagnostics.Warn("Octree:setNormalField: Point sample is out of bounds");
    }
    weightRatio = total > 0.0f ? weightSum / total : 0.0f;
    return field;
}

bool NodeHasNormalInSubtree(const NormalField &field, const OctNode *node)
{
    if (const std::array<float, 3> *v = field.Find(node))
        if (NonZero(*v))
            return true;
    if (node->children)
        for (int c = 0; c < 8; ++c)
            if (NodeHasNormalInSubtree(field, node->children + c))
                return true;
    return false;
}

} // namespace poisson
