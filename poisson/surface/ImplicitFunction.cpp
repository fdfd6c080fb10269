#include "poisson/surface/ImplicitFunction.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/solver/MultigridSolver.h"
#include <cmath>

namespace poisson {

ImplicitFunction::ImplicitFunction(const Octree &tree, const Variant &variant, const std::vector<float> &solution)
    : m_tree(tree), m_variant(variant), m_basis(BSplineBasisTable::Build(variant.Family(), std::max(tree.finestDepth, 0))),
      m_solution(solution)
{
    if (solution.size() != tree.sortedTable.nodes.size())
        throw xPoissonError("solution does not match the tree");
    if (tree.finestDepth >= 1)
        m_accumulated = BuildAccumulatedSolution(tree, variant, solution);
}

namespace {

template <int D> class LeafEvaluatorOf : public LeafEvaluator
{
public:
    explicit LeafEvaluatorOf(const ImplicitFunction &f) : m_f(f)
    {
        m_cache.SetDepth(f.Tree().finestDepth + f.Tree().cubeDepth);
    }

    float Value(OctNode *node, const double p[3], float *gradient) override
    {
        const Octree &tree = m_f.Tree();
        double sum[4] = {0, 0, 0, 0};
        AddDepth(node, p, m_f.Solution().data(), m_f.Solution().size(), gradient != nullptr, sum);
        if (tree.LocalDepth(node) > 0)
            AddDepth(node->parent, p, m_f.Accumulated().data(), m_f.Accumulated().size(), gradient != nullptr, sum);
        if (gradient)
            for (int a = 0; a < 3; ++a)
                gradient[a] = static_cast<float>(sum[1 + a]);
        return static_cast<float>(sum[0]);
    }

    void CornerValues(OctNode *node, float values[8]) override
    {
        double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        int d, o[3];
        m_f.Tree().LocalCell(node, d, o);
        const double w = std::ldexp(1.0, -d);
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
            lo[a] = o[a] * w, hi[a] = (o[a] + 1) * w;
        AddCorners(node, lo, hi, m_f.Solution().data(), m_f.Solution().size(), sum);
        if (d > 0)
            AddCorners(node->parent, lo, hi, m_f.Accumulated().data(), m_f.Accumulated().size(), sum);
        for (int c = 0; c < 8; ++c)
            values[c] = static_cast<float>(sum[c]);
    }

private:
    // The functions of cell's depth whose support covers it, at the corners of the box
    // lo .. hi inside the cell.
    void AddCorners(OctNode *cell, const double lo[3], const double hi[3], const float *coefficients, size_t count,
                    double sum[8])
    {
        const Octree &tree = m_f.Tree();
        const BSplineBasisTable &basis = m_f.Basis();
        const BSplineFamily &family = basis.Family();
        int d, o[3];
        tree.LocalCell(cell, d, o);
        if (d < 0 || d > basis.MaxDepth())
            return;
        const NeighbourWindow<D, D> &window = m_cache.NeighboursByCentre(cell);
        constexpr int h = D / 2;
        double v[3][D + 1][2];
        for (int a = 0; a < 3; ++a)
            for (int t = 0; t <= D; ++t) {
                const int off = o[a] + t - h;
                const bool valid = family.Valid(d, off);
                const int64_t index = valid ? family.FlatIndex(d, off) : 0;
                v[a][t][0] = valid ? basis.ValueAt(index, d, off, o[a], lo[a]) : 0.0;
                v[a][t][1] = valid ? basis.ValueAt(index, d, off, o[a], hi[a]) : 0.0;
            }
        for (int tx = 0; tx <= D; ++tx)
            for (int ty = 0; ty <= D; ++ty)
                for (int tz = 0; tz <= D; ++tz) {
                    const OctNode *m = window(tx - h + D, ty - h + D, tz - h + D);
                    if (!m || !m->IsFunctionNode())
                        continue;
                    const size_t i = static_cast<size_t>(m->nodeData.nodeIndex);
                    if (i >= count)
                        continue;
                    const double c = coefficients[i];
                    for (int k = 0; k < 8; ++k)
                        sum[k] += c * v[0][tx][k & 1] * v[1][ty][(k >> 1) & 1] * v[2][tz][(k >> 2) & 1];
                }
    }

    // The functions of the node's depth whose support covers the node's cell, at p.
    void AddDepth(OctNode *node, const double p[3], const float *coefficients, size_t count, bool withGradient,
                  double sum[4])
    {
        const Octree &tree = m_f.Tree();
        const BSplineBasisTable &basis = m_f.Basis();
        const BSplineFamily &family = basis.Family();
        int d, o[3];
        tree.LocalCell(node, d, o);
        if (d < 0 || d > basis.MaxDepth())
            return;
        const NeighbourWindow<D, D> &window = m_cache.NeighboursByCentre(node);
        constexpr int h = D / 2;
        double v[3][D + 1], g[3][D + 1];
        for (int a = 0; a < 3; ++a)
            for (int t = 0; t <= D; ++t) {
                const int off = o[a] + t - h;
                const bool valid = family.Valid(d, off);
                const int64_t index = valid ? family.FlatIndex(d, off) : 0;
                v[a][t] = valid ? basis.ValueAt(index, d, off, o[a], p[a]) : 0.0;
                g[a][t] = valid && withGradient ? basis.ValueAt(index, d, off, o[a], p[a], true) : 0.0;
            }
        for (int tx = 0; tx <= D; ++tx)
            for (int ty = 0; ty <= D; ++ty)
                for (int tz = 0; tz <= D; ++tz) {
                    const OctNode *m = window(tx - h + D, ty - h + D, tz - h + D);
                    if (!m || !m->IsFunctionNode())
                        continue;
                    const size_t i = static_cast<size_t>(m->nodeData.nodeIndex);
                    if (i >= count)
                        continue;
                    const double c = coefficients[i];
                    sum[0] += c * v[0][tx] * v[1][ty] * v[2][tz];
                    if (withGradient) {
                        sum[1] += c * g[0][tx] * v[1][ty] * v[2][tz];
                        sum[2] += c * v[0][tx] * g[1][ty] * v[2][tz];
                        sum[3] += c * v[0][tx] * v[1][ty] * g[2][tz];
                    }
                }
    }

    const ImplicitFunction &m_f;
    NeighbourCache<D, D> m_cache;
};

} // namespace

std::unique_ptr<LeafEvaluator> MakeLeafEvaluator(const ImplicitFunction &function)
{
    switch (function.VariantOf().degree) {
    case 1: return std::make_unique<LeafEvaluatorOf<1>>(function);
    case 2: return std::make_unique<LeafEvaluatorOf<2>>(function);
    case 3: return std::make_unique<LeafEvaluatorOf<3>>(function);
    case 4: return std::make_unique<LeafEvaluatorOf<4>>(function);
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

float IsoValueAtSamples(const ImplicitFunction &function, const std::vector<NodeSample> &samples, int threadCount,
                        PoissonDiagnostics &diagnostics)
{
    const int team = TeamSize(threadCount);
    std::vector<double> weights(team, 0.0), values(team, 0.0);
    std::vector<long long> notLeaf(team, 0);
    ParallelBlocks(threadCount, static_cast<int64_t>(samples.size()), [&](int thread, int64_t b, int64_t e) {
        std::unique_ptr<LeafEvaluator> evaluator = MakeLeafEvaluator(function);
        for (int64_t i = b; i < e; ++i) {
            const NodeSample &s = samples[i];
            const float w = s.sample.weight;
            if (!(w > 0.0f))
                continue;
            OctNode *node = s.node;
            while (node && !node->IsActive())
                node = node->parent;
            if (!node || function.Tree().LocalDepth(node) < 0)
                continue;
            if (node->HasActiveChildren())
                ++notLeaf[thread];
            double p[3];
            for (int a = 0; a < 3; ++a) {
                float x = s.sample.point[a] / w;
                if (x == 0.0f)
                    x = 1e-6f;
                else if (x == 1.0f)
                    x = 0.999999f;
                p[a] = x;
            }
            values[thread] += static_cast<double>(w) * evaluator->Value(node, p);
            weights[thread] += w;
        }
    });
    double weight = 0, value = 0;
    long long leafWarnings = 0;
    for (int t = 0; t < team; ++t)
        weight += weights[t], value += values[t], leafWarnings += notLeaf[t];
    if (leafWarnings)
        diagnostics.Warn("getValue assumes leaf node", leafWarnings);
    if (!(weight > 0.0))
        throw xPoissonError("no sample of positive weight for the iso-value");
    return static_cast<float>(value / weight);
}

} // namespace poisson
