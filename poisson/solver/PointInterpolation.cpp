#include "poisson/solver/PointInterpolation.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/BSplineElements.h"

#include <cmath>
#include <string>

namespace poisson {

float DepthWeightFactor(int localDepth, int exponent, int finestDepth)
{
    const int64_t e = static_cast<int64_t>(localDepth) * exponent - static_cast<int64_t>(finestDepth) * (exponent - 1);
    const int clamped = static_cast<int>(std::max<int64_t>(std::min<int64_t>(e, 400), -400));
    return static_cast<float>(std::ldexp(1.0, clamped));
}

namespace {

// Sums of the children's entries into every active node with active children, bottom up;
// answers whether the subtree holds an entry.
bool GatherChildSamples(NodeDataMap<PointDataEntry> &entries, const OctNode *node)
{
    if (node->HasActiveChildren()) {
        float sum[5] = {0, 0, 0, 0, 0};
        bool found = false;
        for (int c = 0; c < 8; ++c) {
            const OctNode *child = node->children + c;
            if (!GatherChildSamples(entries, child))
                continue;
            const PointDataEntry *entry = entries.Find(child);
            if (!entry) // an inactive child with active children keeps nothing
                continue;
            const PointDataEntry &e = *entry;
            sum[0] += e.position[0], sum[1] += e.position[1], sum[2] += e.position[2];
            sum[3] += e.weight, sum[4] += e.value;
            found = true;
        }
        if (found && node->IsActive()) {
            PointDataEntry &e = entries.GetOrCreate(node);
            e.position[0] += sum[0], e.position[1] += sum[1], e.position[2] += sum[2];
            e.weight += sum[3], e.value += sum[4];
        }
        return found;
    }
    return entries.Find(node) != nullptr;
}

} // namespace

PointInterpolationData BuildPointInterpolationData(Octree &tree, const std::vector<NodeSample> &samples,
                                                   float targetValue, int exponent, float valueWeight,
                                                   float gradientWeight)
{
    PointInterpolationData data;
    data.valueWeight = valueWeight;
    data.gradientWeight = gradientWeight;
    for (const NodeSample &s : samples) {
        const float w = s.sample.weight;
        if (w == 0.0f)
            continue;
        const OctNode *node = s.node;
        while (node && !node->IsActive())
            node = node->parent;
        if (!node)
            continue;
        PointDataEntry &e = data.entries.GetOrCreate(node);
        for (int a = 0; a < 3; ++a)
            e.position[a] += s.sample.point[a];
        e.weight += w;
        e.value += w * targetValue;
    }
    GatherChildSamples(data.entries, tree.UnitCube());
    std::vector<PointDataEntry> &records = data.entries.records;
    ParallelFor(
        tree.threadCount, 0, static_cast<int64_t>(records.size()),
        [&](int64_t i, int) {
            PointDataEntry &e = records[i];
            const float r = static_cast<float>(1.0 / static_cast<double>(e.weight));
            for (int a = 0; a < 3; ++a)
                e.position[a] *= r;
            e.value = e.value / e.weight;
        },
        1 << 14);
    for (const OctNode *node : tree.sortedTable.nodes)
        if (PointDataEntry *e = data.entries.Find(node))
            e->weight *= DepthWeightFactor(tree.LocalDepth(node), exponent, tree.finestDepth);
    return data;
}

template <int D>
float CoarserValueAtPoint(const Octree &tree, const BSplineBasisTable &basis, NeighbourCache<D, D> &cache,
                          const OctNode *node, const float p[3], const float *coefficients)
{
    const int d = tree.LocalDepth(node);
    if (d <= 0)
        return 0.0f;
    OctNode *parent = node->parent;
    int pd, po[3];
    tree.LocalCell(parent, pd, po);
    const NeighbourWindow<D, D> &window = cache.Neighbours(parent);
    constexpr int h = D / 2;
    const BSplineFamily &family = basis.Family();
    double v[3][D + 1];
    for (int a = 0; a < 3; ++a)
        for (int t = 0; t <= D; ++t) {
            const int o = po[a] + t - h;
            v[a][t] = family.Valid(pd, o) ? basis.ValueAt(family.FlatIndex(pd, o), pd, o, po[a], p[a]) : 0.0;
        }
    double total = 0.0;
    for (int tx = 0; tx <= D; ++tx)
        for (int ty = 0; ty <= D; ++ty) {
            double sum = 0.0;
            for (int tz = 0; tz <= D; ++tz) {
                const OctNode *m = window(tx - h + D, ty - h + D, tz - h + D);
                if (m && m->IsFunctionNode())
                    sum += static_cast<double>(coefficients[m->nodeData.nodeIndex]) * v[2][tz];
            }
            total += sum * v[0][tx] * v[1][ty];
        }
    return static_cast<float>(total);
}

template float CoarserValueAtPoint<1>(const Octree &, const BSplineBasisTable &, NeighbourCache<1, 1> &,
                                      const OctNode *, const float[3], const float *);
template float CoarserValueAtPoint<2>(const Octree &, const BSplineBasisTable &, NeighbourCache<2, 2> &,
                                      const OctNode *, const float[3], const float *);
template float CoarserValueAtPoint<3>(const Octree &, const BSplineBasisTable &, NeighbourCache<3, 3> &,
                                      const OctNode *, const float[3], const float *);
template float CoarserValueAtPoint<4>(const Octree &, const BSplineBasisTable &, NeighbourCache<4, 4> &,
                                      const OctNode *, const float[3], const float *);

namespace {

template <int D>
void AddPointConstraintsDegree(Octree &tree, const BSplineBasisTable &basis, const PointInterpolationData &data,
                               std::vector<float> &constraints, int last)
{
    const BSplineFamily &family = basis.Family();
    for (int d = 0; d <= last; ++d) {
        const int begin = tree.DepthBegin(d), end = tree.DepthEnd(d);
        ParallelBlocks(tree.threadCount, end - begin, [&](int, int64_t b, int64_t e) {
            NeighbourCache<D, D> cache;
            cache.SetDepth(d + tree.cubeDepth);
            for (int64_t i = begin + b; i < begin + e; ++i) {
                OctNode *node = tree.sortedTable.nodes[i];
                if (!node->IsFunctionNode())
                    continue;
                int nd, o[3];
                tree.LocalCell(node, nd, o);
                const int64_t index[3] = {family.FlatIndex(d, o[0]), family.FlatIndex(d, o[1]),
                                          family.FlatIndex(d, o[2])};
                const NeighbourWindow<D, D> &window = cache.Neighbours(node);
                double sum = 0.0;
                ForEachSupportEntry<D>(window, data, [&](int x, int y, int z, const PointDataEntry &s) {
                    const int cell[3] = {o[0] + x, o[1] + y, o[2] + z};
                    double value = 1.0;
                    for (int a = 0; a < 3; ++a)
                        value *= basis.ValueAt(index[a], d, o[a], cell[a], s.position[a]);
                    const float term = static_cast<float>(value * s.weight * s.value);
                    sum += term * data.valueWeight;
                });
                constraints[i] += static_cast<float>(sum);
            }
        });
    }
}

template <int D>
void SetCoarserSampleValuesDegree(Octree &tree, const BSplineBasisTable &basis, PointInterpolationData &data, int d,
                                  const float *cumulative)
{
    const int begin = tree.DepthBegin(d), end = tree.DepthEnd(d);
    ParallelBlocks(tree.threadCount, end - begin, [&](int, int64_t b, int64_t e) {
        NeighbourCache<D, D> cache;
        cache.SetDepth(d - 1 + tree.cubeDepth);
        for (int64_t i = begin + b; i < begin + e; ++i) {
            // Every cube cell with an entry, also one that carries no function of its own
            // (odd degrees, Dirichlet, at the border): its entry still couples with the
            // functions around it, and the constraint correction reads its value.
            const OctNode *node = tree.sortedTable.nodes[i];
            if (!node->IsCubeCell())
                continue;
            PointDataEntry *s = data.entries.FindIndex(node->nodeData.nodeIndex);
            if (!s)
                continue;
            const float v = CoarserValueAtPoint<D>(tree, basis, cache, node, s->position, cumulative);
            s->solutionTerm = (v * data.valueWeight) * s->weight;
        }
    });
}

} // namespace

void AddPointConstraints(Octree &tree, const Variant &variant, const BSplineBasisTable &basis,
                         const PointInterpolationData &data, std::vector<float> &constraints, int solveDepth)
{
    const int last = std::min(tree.finestDepth, solveDepth);
    if (basis.MaxDepth() < last)
        throw xPoissonError("basis table shallower than the point constraints");
    switch (variant.degree) {
    case 1: AddPointConstraintsDegree<1>(tree, basis, data, constraints, last); break;
    case 2: AddPointConstraintsDegree<2>(tree, basis, data, constraints, last); break;
    case 3: AddPointConstraintsDegree<3>(tree, basis, data, constraints, last); break;
    case 4: AddPointConstraintsDegree<4>(tree, basis, data, constraints, last); break;
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

void SetCoarserSampleValues(Octree &tree, const Variant &variant, const BSplineBasisTable &basis,
                            PointInterpolationData &data, int d, const float *cumulative)
{
    if (d < 1)
        return;
    switch (variant.degree) {
    case 1: SetCoarserSampleValuesDegree<1>(tree, basis, data, d, cumulative); break;
    case 2: SetCoarserSampleValuesDegree<2>(tree, basis, data, d, cumulative); break;
    case 3: SetCoarserSampleValuesDegree<3>(tree, basis, data, d, cumulative); break;
    case 4: SetCoarserSampleValuesDegree<4>(tree, basis, data, d, cumulative); break;
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

} // namespace poisson
