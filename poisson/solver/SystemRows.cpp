#include "poisson/solver/SystemRows.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/octree/NeighbourCache.h"

#include <algorithm>
#include <cmath>

namespace poisson {

namespace {

constexpr int FloorDiv2(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }
constexpr int CeilDiv2(int x) { return x >= 0 ? (x + 1) / 2 : -((-x) / 2); }

// The one-dimensional integrals of one axis a coefficient needs: V (0,0), S (1,1), and for
// the Laplacian term P (2,0), Q (0,2), T (2,2) (orders on the first, second function).
struct AxisTerms {
    double V = 0, S = 0, P = 0, Q = 0, T = 0;
};

AxisTerms Terms(const IntegralTable &table, int first, int second, bool laplacian)
{
    AxisTerms t;
    t.V = IntegralTableValue(table, first, second, 0, 0);
    t.S = IntegralTableValue(table, first, second, 1, 1);
    if (laplacian) {
        t.P = IntegralTableValue(table, first, second, 2, 0);
        t.Q = IntegralTableValue(table, first, second, 0, 2);
        t.T = IntegralTableValue(table, first, second, 2, 2);
    }
    return t;
}

double Coefficient(const SystemWeights &w, const AxisTerms &x, const AxisTerms &y, const AxisTerms &z)
{
    const double M = x.V * y.V * z.V;
    const double G = x.S * y.V * z.V + y.S * z.V * x.V + z.S * x.V * y.V;
    double result = w.w[1] * G + w.w[0] * M;
    if (w.w[2] != 0.0) {
        const double L = x.T * y.V * z.V + y.T * z.V * x.V + z.T * x.V * y.V + x.V * (y.P * z.Q + z.P * y.Q) +
                         y.V * (x.P * z.Q + z.P * x.Q) + z.V * (x.P * y.Q + y.P * x.Q);
        result = w.w[2] * L + result;
    }
    return result;
}

template <int D> class AssemblerDegree : public SystemAssembler
{
    static constexpr int S = (D + 1) / 2;
    static constexpr int W = 2 * D + 1;
    static constexpr int K = W * W * W;
    using Window = NeighbourWindow<D, D>;
    // Parent-depth functions overlapping a child's function, by the child's bit.
    static constexpr int ParentFirst(int c) { return FloorDiv2(c + S - 2 * D - 2) + 1; }
    static constexpr int ParentLast(int c) { return CeilDiv2(c + S + D + 1) - 1; }

public:
    AssemblerDegree(const Octree &tree, const Variant &variant, const SystemWeights &weights,
                    const BSplineBasisTable &basis, const PointInterpolationData *data)
        : m_tree(tree), m_variant(variant), m_weights(weights), m_basis(basis), m_data(data),
          m_family(variant.Family()),
          m_same(IntegralTableKind{D, D, variant.boundary, IntegralShape::SameDepth}),
          m_parentChild(IntegralTableKind{D, D, variant.boundary, IntegralShape::ParentChild}),
          m_stencil(K, 0.0), m_childStencils(8 * K, 0.0)
    {
    }

    void SetUpDepth(int d) override
    {
        m_depth = d;
        SetUpIntegralTable(m_same, d);
        if (d > 0)
            SetUpIntegralTable(m_parentChild, d - 1);
        const int res = 1 << d;
        const int c = res / 2;
        const int centre[3] = {c, c, c};
        m_stencilValid = Interior(d, centre);
        if (m_stencilValid)
            for (int i = 0; i < K; ++i) {
                const int first[3] = {c + i / (W * W) - D, c + (i / W) % W - D, c + i % W - D};
                m_stencil[i] = SameDepthCoefficient(first, centre);
            }
        m_childStencilValid = false;
        if (d > 0) {
            const int o = (res / 2) & ~1;
            const int t = o / 2;
            const int parent[3] = {t, t, t};
            m_childStencilValid = Interior(d - 1, parent);
            if (m_childStencilValid)
                for (int ch = 0; ch < 8; ++ch)
                    for (int i = 0; i < K; ++i) {
                        const int first[3] = {t + i / (W * W) - D, t + (i / W) % W - D, t + i % W - D};
                        const int child[3] = {o + (ch & 1), o + ((ch >> 1) & 1), o + ((ch >> 2) & 1)};
                        m_childStencils[ch * K + i] = ParentChildCoefficient(first, child);
                    }
        }
    }

    double SameDepthCoefficient(const int a[3], const int b[3]) const override
    {
        const bool lap = m_weights.w[2] != 0.0;
        return Coefficient(m_weights, Terms(m_same, a[0], b[0], lap), Terms(m_same, a[1], b[1], lap),
                           Terms(m_same, a[2], b[2], lap));
    }

    double ParentChildCoefficient(const int parent[3], const int child[3]) const override
    {
        const bool lap = m_weights.w[2] != 0.0;
        return Coefficient(m_weights, Terms(m_parentChild, parent[0], child[0], lap),
                           Terms(m_parentChild, parent[1], child[1], lap),
                           Terms(m_parentChild, parent[2], child[2], lap));
    }

    void Assemble(int first, int end, SparseRowMatrix &matrix, float *constraints, const float *coarser) override
    {
        const int d = m_depth;
        matrix.Resize(end - first, m_tree.threadCount);
        ParallelBlocks(m_tree.threadCount, end - first, [&](int thread, int64_t b, int64_t e) {
            NeighbourCache<D, D> cache;
            cache.SetDepth(d + m_tree.cubeDepth);
            for (int64_t r = b; r < e; ++r) {
                OctNode *node = m_tree.sortedTable.nodes[first + r];
                if (!node->IsFunctionNode())
                    continue;
                const Window &window = cache.Neighbours(node);
                SetRow(node, window, matrix, static_cast<int>(r), first, thread);
                if (d > 0)
                    Correct(node, window, cache.Neighbours(node->parent), constraints[first + r], coarser,
                            constraints + first + r);
            }
        });
    }

private:
    // Every function within D cells of offsets o lies inside [0, 1].
    bool Interior(int d, const int o[3]) const
    {
        const int res = 1 << d;
        for (int a = 0; a < 3; ++a)
            if (!SupportInside(D, o[a] - D, res) || !SupportInside(D, o[a] + D, res))
                return false;
        return d >= 0;
    }

    // Values at p[axis] of the D + 1 functions of depth d covering element `cell` on one
    // axis: out[k] belongs to offset cell + S - D + k.
    void CellValues(int d, int cell, float p, double out[D + 1]) const
    {
        for (int k = 0; k <= D; ++k) {
            const int o = cell + S - D + k;
            out[k] = m_family.Valid(d, o) ? m_basis.ValueAt(m_family.FlatIndex(d, o), d, o, cell, p) : 0.0;
        }
    }

    void SetRow(OctNode *node, const Window &window, SparseRowMatrix &matrix, int row, int first, int thread)
    {
        const int d = m_depth;
        int nd, o[3];
        m_tree.LocalCell(node, nd, o);

        // Screening: the point cube and the diagonal's share.
        float pointCube[K];
        float diagonal = 0.0f;
        const bool points = m_data && m_data->valueWeight != 0.0f;
        if (points) {
            std::fill(pointCube, pointCube + K, 0.0f);
            ForEachSupportEntry<D>(window, *m_data, [&](int j, int k, int l, const PointDataEntry &s) {
                double X[D + 1], Y[D + 1], Z[D + 1];
                CellValues(d, o[0] + j, s.position[0], X);
                CellValues(d, o[1] + k, s.position[1], Y);
                CellValues(d, o[2] + l, s.position[2], Z);
                float x[D + 1], y[D + 1], z[D + 1];
                for (int t = 0; t <= D; ++t)
                    x[t] = static_cast<float>(X[t]), y[t] = static_cast<float>(Y[t]), z[t] = static_cast<float>(Z[t]);
                const float own = x[D - S - j] * y[D - S - k] * z[D - S - l];
                const float f = own * m_data->valueWeight * s.weight;
                diagonal += f * own;
                float wx[D + 1];
                for (int t = 0; t <= D; ++t)
                    wx[t] = x[t] * f;
                for (int a = 0; a <= D; ++a)
                    for (int b = 0; b <= D; ++b)
                        for (int c = 0; c <= D; ++c) {
                            // Entries of nodes without a function are never read.
                            const int rx = j + S - D + a, ry = k + S - D + b, rz = l + S - D + c;
                            pointCube[(rx + D) * W * W + (ry + D) * W + (rz + D)] += wx[a] * y[b] * z[c];
                        }
            });
            pointCube[(D * W + D) * W + D] = diagonal;
        }

        const bool interior = m_stencilValid && Interior(d, o);
        AxisTerms axes[3][W];
        if (!interior) {
            const bool lap = m_weights.w[2] != 0.0;
            for (int a = 0; a < 3; ++a)
                for (int t = 0; t < W; ++t)
                    axes[a][t] = Terms(m_same, o[a] + t - D, o[a], lap);
        }
        auto value = [&](int i) -> float {
            if (interior)
                return points ? static_cast<float>(m_stencil[i] + pointCube[i]) : static_cast<float>(m_stencil[i]);
            const float c = static_cast<float>(Coefficient(m_weights, axes[0][i / (W * W)], axes[1][(i / W) % W],
                                                           axes[2][i % W]));
            return points ? c + pointCube[i] : c;
        };
        // The row is gathered on the stack first: one walk over the window, one block taken.
        constexpr int centre = (D * W + D) * W + D;
        RowEntry entries[K];
        int written = 0;
        entries[written++] = RowEntry{node->nodeData.nodeIndex - first, value(centre)};
        for (int i = 0; i < K; ++i) {
            if (i == centre)
                continue;
            const OctNode *m = window.n[i];
            if (m && m->IsFunctionNode())
                entries[written++] = RowEntry{m->nodeData.nodeIndex - first, value(i)};
        }
        matrix.SetRowSize(row, written, thread);
        std::copy(entries, entries + written, matrix.Row(row));
    }

    void Correct(const OctNode *node, const Window &window, const Window &parentWindow, float constraint,
                 const float *coarser, float *target)
    {
        const int d = m_depth;
        int nd, o[3], pd, po[3];
        m_tree.LocalCell(node, nd, o);
        m_tree.LocalCell(node->parent, pd, po);
        const bool interior = m_childStencilValid && Interior(d - 1, po);
        const int child = node->ChildIndex();
        int firstQ[3], lastQ[3];
        for (int a = 0; a < 3; ++a) {
            firstQ[a] = ParentFirst((child >> a) & 1);
            lastQ[a] = ParentLast((child >> a) & 1);
        }
        AxisTerms axes[3][W];
        if (!interior) {
            const bool lap = m_weights.w[2] != 0.0;
            for (int a = 0; a < 3; ++a)
                for (int q = firstQ[a]; q <= lastQ[a]; ++q)
                    axes[a][q + D] = Terms(m_parentChild, po[a] + q, o[a], lap);
        }
        for (int x = firstQ[0]; x <= lastQ[0]; ++x)
            for (int y = firstQ[1]; y <= lastQ[1]; ++y)
                for (int z = firstQ[2]; z <= lastQ[2]; ++z) {
                    const int i = ((x + D) * W + (y + D)) * W + (z + D);
                    const OctNode *P = parentWindow.n[i];
                    if (!P || !P->IsFunctionNode())
                        continue;
                    const float s = coarser[P->nodeData.nodeIndex];
                    if (interior)
                        constraint -= static_cast<float>(static_cast<double>(s) * m_childStencils[child * K + i]);
                    else
                        constraint -= static_cast<float>(
                                          Coefficient(m_weights, axes[0][x + D], axes[1][y + D], axes[2][z + D])) *
                                      s;
                }
        if (m_data) {
            double sum = 0.0;
            const int64_t index[3] = {m_family.FlatIndex(d, o[0]), m_family.FlatIndex(d, o[1]),
                                      m_family.FlatIndex(d, o[2])};
            ForEachSupportEntry<D>(window, *m_data, [&](int j, int k, int l, const PointDataEntry &s) {
                const int cell[3] = {o[0] + j, o[1] + k, o[2] + l};
                double v = 1.0;
                for (int a = 0; a < 3; ++a)
                    v *= m_basis.ValueAt(index[a], d, o[a], cell[a], s.position[a]);
                sum += static_cast<float>(v * s.solutionTerm);
            });
            constraint -= static_cast<float>(sum);
        }
        *target = constraint;
    }

    const Octree &m_tree;
    Variant m_variant;
    SystemWeights m_weights;
    const BSplineBasisTable &m_basis;
    const PointInterpolationData *m_data;
    BSplineFamily m_family;
    IntegralTable m_same;
    IntegralTable m_parentChild;
    std::vector<double> m_stencil;
    std::vector<double> m_childStencils;
    bool m_stencilValid = false;
    bool m_childStencilValid = false;
    int m_depth = 0;
};

} // namespace

std::unique_ptr<SystemAssembler> MakeSystemAssembler(const Octree &tree, const Variant &variant,
                                                     const SystemWeights &weights, const BSplineBasisTable &basis,
                                                     const PointInterpolationData *data)
{
    switch (variant.degree) {
    case 1: return std::make_unique<AssemblerDegree<1>>(tree, variant, weights, basis, data);
    case 2: return std::make_unique<AssemblerDegree<2>>(tree, variant, weights, basis, data);
    case 3: return std::make_unique<AssemblerDegree<3>>(tree, variant, weights, basis, data);
    case 4: return std::make_unique<AssemblerDegree<4>>(tree, variant, weights, basis, data);
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

void BuildColourLists(const Octree &tree, int degree, int first, int end, RowColourClasses &lists)
{
    const int W = degree + 1;
    lists.resize(static_cast<size_t>(W * W * W));
    for (std::vector<int> &list : lists)
        list.clear();
    for (int i = first; i < end; ++i) {
        const OctNode *node = tree.sortedTable.nodes[i];
        if (!node->IsFunctionNode())
            continue;
        const int colour = node->Offset(0) % W + W * (node->Offset(1) % W) + W * W * (node->Offset(2) % W);
        lists[colour].push_back(i - first);
    }
}

} // namespace poisson
