#include "poisson/system/NormalFieldConstraints.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/bspline/IntegralTables.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/system/DepthTransfer.h"
#include "poisson/system/SystemTree.h"

#include <algorithm>
#include <array>

namespace poisson {

namespace {

constexpr int FloorDiv2(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }
constexpr int CeilDiv2(int x) { return x >= 0 ? (x + 1) / 2 : -((-x) / 2); }

// Integrals I(i on psi, j on phi) along one axis from a table, whichever function it
// holds first.
struct AxisIntegrals {
    const IntegralTable *table = nullptr;
    bool normalFirst = true;
    double operator()(int psi, int phi, int i, int j) const
    {
        return normalFirst ? IntegralTableValue(*table, psi, phi, i, j) : IntegralTableValue(*table, phi, psi, j, i);
    }
};

// The one-dimensional integrals of one axis that a divergence vector needs: V = (0,0),
// G = (0,1), and for the Laplacian term A = (1,0), B = (0,2), C = (1,2) (orders on psi, phi).
struct AxisValues {
    double V = 0, G = 0, A = 0, B = 0, C = 0;
};

AxisValues Axis(const ConstraintWeights &w, const AxisIntegrals &I, int psi, int phi)
{
    AxisValues x;
    x.V = I(psi, phi, 0, 0);
    x.G = I(psi, phi, 0, 1);
    if (w.laplacianWeight != 0.0) {
        x.A = I(psi, phi, 1, 0);
        x.B = I(psi, phi, 0, 2);
        x.C = I(psi, phi, 1, 2);
    }
    return x;
}

void DivergenceFromAxes(const ConstraintWeights &w, const AxisValues *const axes[3], double v[3])
{
    for (int a = 0; a < 3; ++a) {
        const AxisValues &p = *axes[a], &q = *axes[(a + 1) % 3], &r = *axes[(a + 2) % 3];
        v[a] = w.gradientWeight * p.G * q.V * r.V;
        if (w.laplacianWeight != 0.0)
            v[a] += w.laplacianWeight * (p.A * (q.B * r.V + q.V * r.B) + p.C * q.V * r.V);
    }
}

void DivergenceVector(const ConstraintWeights &w, const AxisIntegrals &I, const int psi[3], const int phi[3],
                      double v[3])
{
    const AxisValues x = Axis(w, I, psi[0], phi[0]), y = Axis(w, I, psi[1], phi[1]), z = Axis(w, I, psi[2], phi[2]);
    const AxisValues *const axes[3] = {&x, &y, &z};
    DivergenceFromAxes(w, axes, v);
}

inline float Dot(const double v[3], const std::array<float, 3> &n)
{
    return (static_cast<float>(v[1]) * n[1] + static_cast<float>(v[0]) * n[0]) + static_cast<float>(v[2]) * n[2];
}

const std::array<float, 3> *Coefficient(const NormalField &field, const OctNode *node)
{
    return field.Find(node);
}

// Divergence vectors between the functions of a window around a parent at (pmid, pmid,
// pmid) and each of its eight children: the stencils of one depth pair, child position c
// at [c * Window::kSize + window index].
template <class Window>
std::vector<std::array<double, 3>> ChildStencils(const ConstraintWeights &w, const AxisIntegrals &I, int pmid,
                                                 bool windowHoldsNormals)
{
    std::vector<std::array<double, 3>> result(8 * Window::kSize);
    constexpr int K = Window::kWidth;
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < Window::kSize; ++i) {
            const int around[3] = {pmid + i / (K * K) - Window::kLeft, pmid + (i / K) % K - Window::kLeft,
                                   pmid + i % K - Window::kLeft};
            const int child[3] = {2 * pmid + (c & 1), 2 * pmid + ((c >> 1) & 1), 2 * pmid + ((c >> 2) & 1)};
            if (windowHoldsNormals)
                DivergenceVector(w, I, around, child, result[c * Window::kSize + i].data());
            else
                DivergenceVector(w, I, child, around, result[c * Window::kSize + i].data());
        }
    return result;
}

// The window offsets (relative to a parent) whose functions meet the function of one of its
// children, per axis by the child's bit on that axis.
struct ChildRange {
    int first[3];
    int last[3];

    template <class First, class Last> ChildRange(int child, First firstOf, Last lastOf)
    {
        for (int a = 0; a < 3; ++a) {
            first[a] = firstOf((child >> a) & 1);
            last[a] = lastOf((child >> a) & 1);
        }
    }
    // The per-axis integrals of every offset of the range, at axes[a][t + left].
    template <int K, class AxisFn> void FillAxes(AxisValues (&axes)[3][K], int left, const AxisFn &axis) const
    {
        for (int a = 0; a < 3; ++a)
            for (int t = first[a]; t <= last[a]; ++t)
                axes[a][t + left] = axis(a, t);
    }
    template <class Body> void ForEach(const Body &body) const
    {
        for (int x = first[0]; x <= last[0]; ++x)
            for (int y = first[1]; y <= last[1]; ++y)
                for (int z = first[2]; z <= last[2]; ++z)
                    body(x, y, z);
    }
};

template <int D> struct Geometry {
    static constexpr int S = (D + 1) / 2;
    static constexpr int PhiLo = -S;        // phi's support relative to its offset
    static constexpr int PhiHi = D + 1 - S;
    // Same-depth gather: psi offsets relative to phi.
    static constexpr int GL = S + 1;
    static constexpr int GR = D + 1 - S;
    // Scatter (psi at depth d, child bit c of its parent P): phi' at P + First .. Last.
    static constexpr int ScatterFirst(int c) { return FloorDiv2(c - 1 - 2 * PhiHi) + 1; }
    static constexpr int ScatterLast(int c) { return CeilDiv2(c + 2 - 2 * PhiLo) - 1; }
    static constexpr int SL = -(ScatterFirst(0) < ScatterFirst(1) ? ScatterFirst(0) : ScatterFirst(1));
    static constexpr int SR = ScatterLast(0) > ScatterLast(1) ? ScatterLast(0) : ScatterLast(1);
    // Coarse to fine (phi at depth d, child bit c of its parent P): psi at P + First .. Last.
    static constexpr int CoarseFirst(int c) { return FloorDiv2(c + PhiLo - 4) + 1; }
    static constexpr int CoarseLast(int c) { return CeilDiv2(c + PhiHi + 2) - 1; }
    static constexpr int CL = -(CoarseFirst(0) < CoarseFirst(1) ? CoarseFirst(0) : CoarseFirst(1));
    static constexpr int CR = CoarseLast(0) > CoarseLast(1) ? CoarseLast(0) : CoarseLast(1);
};

template <int D> class ConstraintPasses
{
    using G = Geometry<D>;
    using GatherWindow = NeighbourWindow<G::GL, G::GR>;
    using ScatterWindow = NeighbourWindow<G::SL, G::SR>;
    using CoarseWindow = NeighbourWindow<G::CL, G::CR>;

public:
    ConstraintPasses(Octree &tree, const Variant &variant, const ConstraintWeights &weights, const NormalField &field,
                     std::vector<float> &constraints, bool useStencils)
        : m_tree(tree), m_variant(variant), m_weights(weights), m_field(field), m_constraints(constraints),
          m_useStencils(useStencils), m_family(variant.Family()), m_normals(variant.NormalFamily())
    {
    }

    void Run(int maxDepth)
    {
        const int coarseEnd = m_tree.DepthEnd(maxDepth - 1);
        std::vector<float> accumulator(static_cast<size_t>(coarseEnd), 0.0f);
        for (int d = maxDepth; d >= 0; --d)
            SameDepthAndScatter(d, accumulator);
        for (int d = maxDepth - 1; d >= 1; --d)
            Restrict(m_tree, m_family, d, accumulator.data(), 1);
        ParallelFor(m_tree.threadCount, 0, coarseEnd, [&](int64_t i, int) { m_constraints[i] += accumulator[i]; },
                    1 << 14);
        accumulator = std::vector<float>();

        std::vector<float> coarse(3 * static_cast<size_t>(coarseEnd), 0.0f);
        for (int d = maxDepth - 1; d >= 0; --d)
            ParallelFor(m_tree.threadCount, m_tree.DepthBegin(d), m_tree.DepthEnd(d), [&](int64_t i, int) {
                const OctNode *node = m_tree.sortedTable.nodes[i];
                if (!InNormalFieldRange(m_tree, node, m_variant.boundary))
                    return;
                if (const std::array<float, 3> *n = Coefficient(m_field, node))
                    for (int c = 0; c < 3; ++c)
                        coarse[3 * i + c] += (*n)[c];
            });
        for (int d = 1; d <= maxDepth - 1; ++d)
            Prolong(m_tree, m_normals, d, coarse.data(), 3);
        for (int d = 1; d <= maxDepth; ++d)
            CoarseToFine(d, coarse);
    }

private:
    bool ValidNormal(int d, const int o[3]) const
    {
        return m_normals.Valid(d, o[0]) && m_normals.Valid(d, o[1]) && m_normals.Valid(d, o[2]);
    }

    bool GatherInterior(int d, const int o[3]) const
    {
        const int res = 1 << d;
        for (int a = 0; a < 3; ++a)
            if (!SupportInside(D, o[a], res) || !SupportInside(2, o[a] - G::GL, res) ||
                !SupportInside(2, o[a] + G::GR, res))
                return false;
        return true;
    }
    bool ScatterInterior(int parentDepth, const int po[3]) const
    {
        const int res = 1 << parentDepth;
        for (int a = 0; a < 3; ++a)
            if (!SupportInside(D, po[a] - G::SL, res) || !SupportInside(D, po[a] + G::SR, res) ||
                !SupportInside(2, 2 * po[a], 2 * res) || !SupportInside(2, 2 * po[a] + 1, 2 * res))
                return false;
        return true;
    }
    bool CoarseInterior(int parentDepth, const int po[3]) const
    {
        const int res = 1 << parentDepth;
        for (int a = 0; a < 3; ++a)
            if (!SupportInside(2, po[a] - G::CL, res) || !SupportInside(2, po[a] + G::CR, res) ||
                !SupportInside(D, 2 * po[a], 2 * res) || !SupportInside(D, 2 * po[a] + 1, 2 * res))
                return false;
        return true;
    }

    void SameDepthAndScatter(int d, std::vector<float> &accumulator)
    {
        IntegralTable same(IntegralTableKind{2, D, m_variant.boundary, IntegralShape::SameDepth});
        SetUpIntegralTable(same, d);
        IntegralTable fine(IntegralTableKind{D, 2, m_variant.boundary, IntegralShape::ParentChild});
        if (d > 0)
            SetUpIntegralTable(fine, d - 1);
        const AxisIntegrals sameI{&same, true};
        const AxisIntegrals fineI{&fine, false};

        // Stencils at a node in the middle of the depth (used only where it is interior).
        std::vector<std::array<double, 3>> gatherStencil(GatherWindow::kSize);
        const int res = 1 << d;
        const int mid[3] = {res / 2, res / 2, res / 2};
        const bool gatherStencilValid = GatherInterior(d, mid);
        if (gatherStencilValid)
            for (int i = 0; i < GatherWindow::kSize; ++i) {
                const int psi[3] = {mid[0] + i / (GatherWindow::kWidth * GatherWindow::kWidth) - G::GL,
                                    mid[1] + (i / GatherWindow::kWidth) % GatherWindow::kWidth - G::GL,
                                    mid[2] + i % GatherWindow::kWidth - G::GL};
                DivergenceVector(m_weights, sameI, psi, mid, gatherStencil[i].data());
            }
        const int pmid[3] = {res / 4, res / 4, res / 4};
        const bool scatterStencilValid = d > 0 && ScatterInterior(d - 1, pmid);
        const std::vector<std::array<double, 3>> scatterStencil =
            scatterStencilValid ? ChildStencils<ScatterWindow>(m_weights, fineI, pmid[0], false)
                                : std::vector<std::array<double, 3>>();

        const int begin = m_tree.DepthBegin(d);
        const int end = m_tree.DepthEnd(d);
        ParallelBlocks(m_tree.threadCount, end - begin, [&](int, int64_t b, int64_t e) {
            NeighbourCache<G::GL, G::GR> gatherCache;
            gatherCache.SetDepth(d + m_tree.cubeDepth);
            NeighbourCache<G::SL, G::SR> scatterCache;
            scatterCache.SetDepth(d + m_tree.cubeDepth);
            for (int64_t i = begin + b; i < begin + e; ++i) {
                OctNode *node = m_tree.sortedTable.nodes[i];
                int nd, o[3];
                m_tree.LocalCell(node, nd, o);
                if (node->IsFunctionNode()) {
                    const GatherWindow &window = gatherCache.Neighbours(node);
                    const bool interior = m_useStencils && gatherStencilValid && GatherInterior(d, o);
                    AxisValues axes[3][GatherWindow::kWidth];
                    if (!interior)
                        for (int a = 0; a < 3; ++a)
                            for (int t = 0; t < GatherWindow::kWidth; ++t)
                                axes[a][t] = Axis(m_weights, sameI, o[a] + t - G::GL, o[a]);
                    for (int w = 0; w < GatherWindow::kSize; ++w) {
                        const OctNode *m = window.n[w];
                        if (!m || !m->IsActive())
                            continue;
                        // Inside the interior every neighbour carries a normal-field function.
                        if (!interior) {
                            int md, mo[3];
                            m_tree.LocalCell(m, md, mo);
                            if (md < 0 || !ValidNormal(md, mo))
                                continue;
                        }
                        const std::array<float, 3> *n = Coefficient(m_field, m);
                        if (!n)
                            continue;
                        double v[3];
                        if (interior) {
                            std::copy(gatherStencil[w].begin(), gatherStencil[w].end(), v);
                        } else {
                            const int k = GatherWindow::kWidth;
                            const AxisValues *const at[3] = {&axes[0][w / (k * k)], &axes[1][(w / k) % k],
                                                             &axes[2][w % k]};
                            DivergenceFromAxes(m_weights, at, v);
                        }
                        m_constraints[i] += Dot(v, *n);
                    }
                }
                if (d < 1 || !InNormalFieldRange(m_tree, node, m_variant.boundary))
                    continue;
                const std::array<float, 3> *n = Coefficient(m_field, node);
                if (!n || ((*n)[0] == 0.0f && (*n)[1] == 0.0f && (*n)[2] == 0.0f))
                    continue;
                OctNode *parent = node->parent;
                int pd, po[3];
                m_tree.LocalCell(parent, pd, po);
                const ScatterWindow &parentWindow = scatterCache.Neighbours(parent);
                const bool interior = m_useStencils && scatterStencilValid && ScatterInterior(d - 1, po);
                const int child = node->ChildIndex();
                const ChildRange range(child, G::ScatterFirst, G::ScatterLast);
                AxisValues axes[3][ScatterWindow::kWidth];
                if (!interior)
                    range.FillAxes(axes, G::SL, [&](int a, int t) { return Axis(m_weights, fineI, o[a], po[a] + t); });
                range.ForEach([&](int x, int y, int z) {
                    const int w = ScatterWindow::Index(x + G::SL, y + G::SL, z + G::SL);
                    const OctNode *target = parentWindow.n[w];
                    if (!target || !target->IsFunctionNode())
                        return;
                    double v[3];
                    if (interior) {
                        const std::array<double, 3> &s = scatterStencil[child * ScatterWindow::kSize + w];
                        v[0] = s[0], v[1] = s[1], v[2] = s[2];
                    } else {
                        const AxisValues *const at[3] = {&axes[0][x + G::SL], &axes[1][y + G::SL], &axes[2][z + G::SL]};
                        DivergenceFromAxes(m_weights, at, v);
                    }
                    AtomicAddFloat(&accumulator[target->nodeData.nodeIndex], Dot(v, *n));
                });
            }
        });
    }

    void CoarseToFine(int d, const std::vector<float> &coarse)
    {
        IntegralTable table(IntegralTableKind{2, D, m_variant.boundary, IntegralShape::ParentChild});
        SetUpIntegralTable(table, d - 1);
        const AxisIntegrals I{&table, true};
        const int resP = 1 << (d - 1);
        const int pmid[3] = {resP / 2, resP / 2, resP / 2};
        const bool stencilValid = CoarseInterior(d - 1, pmid);
        const std::vector<std::array<double, 3>> stencil =
            stencilValid ? ChildStencils<CoarseWindow>(m_weights, I, pmid[0], true) : std::vector<std::array<double, 3>>();
        const int begin = m_tree.DepthBegin(d);
        const int end = m_tree.DepthEnd(d);
        ParallelBlocks(m_tree.threadCount, end - begin, [&](int, int64_t b, int64_t e) {
            NeighbourCache<G::CL, G::CR> cache;
            cache.SetDepth(d - 1 + m_tree.cubeDepth);
            for (int64_t i = begin + b; i < begin + e; ++i) {
                OctNode *node = m_tree.sortedTable.nodes[i];
                if (!node->IsFunctionNode())
                    continue;
                int nd, o[3];
                m_tree.LocalCell(node, nd, o);
                OctNode *parent = node->parent;
                int pd, po[3];
                m_tree.LocalCell(parent, pd, po);
                const CoarseWindow &window = cache.Neighbours(parent);
                const bool interior = m_useStencils && stencilValid && CoarseInterior(d - 1, po);
                const int child = node->ChildIndex();
                const ChildRange range(child, G::CoarseFirst, G::CoarseLast);
                AxisValues axes[3][CoarseWindow::kWidth];
                if (!interior)
                    range.FillAxes(axes, G::CL, [&](int a, int t) { return Axis(m_weights, I, po[a] + t, o[a]); });
                float sum = 0.0f;
                range.ForEach([&](int x, int y, int z) {
                    const int w = CoarseWindow::Index(x + G::CL, y + G::CL, z + G::CL);
                    const OctNode *m = window.n[w];
                    if (!m || !m->IsActive())
                        return;
                    if (!interior) {
                        int md, mo[3];
                        m_tree.LocalCell(m, md, mo);
                        if (md < 0 || !ValidNormal(md, mo))
                            return;
                    }
                    const float *cc = &coarse[3 * static_cast<size_t>(m->nodeData.nodeIndex)];
                    const std::array<float, 3> n = {cc[0], cc[1], cc[2]};
                    double v[3];
                    if (interior) {
                        const std::array<double, 3> &s = stencil[child * CoarseWindow::kSize + w];
                        v[0] = s[0], v[1] = s[1], v[2] = s[2];
                    } else {
                        const AxisValues *const at[3] = {&axes[0][x + G::CL], &axes[1][y + G::CL], &axes[2][z + G::CL]};
                        DivergenceFromAxes(m_weights, at, v);
                    }
                    sum += Dot(v, n);
                });
                m_constraints[i] = sum + m_constraints[i];
            }
        });
    }

    Octree &m_tree;
    const Variant &m_variant;
    const ConstraintWeights &m_weights;
    const NormalField &m_field;
    std::vector<float> &m_constraints;
    bool m_useStencils;
    BSplineFamily m_family;
    BSplineFamily m_normals;
};

} // namespace

void SetNormalFieldConstraints(Octree &tree, const Variant &variant, const ConstraintWeights &weights,
                               const NormalField &field, std::vector<float> &constraints, int maxDepth,
                               bool useStencils)
{
    if (maxDepth < 0)
        throw xPoissonError("constraints up to a negative depth");
    maxDepth = std::min(maxDepth, tree.finestDepth);
    if (constraints.size() < static_cast<size_t>(tree.sortedTable.Size()))
        throw xPoissonError("constraint vector shorter than the node table");
    switch (variant.degree) {
    case 1: ConstraintPasses<1>(tree, variant, weights, field, constraints, useStencils).Run(maxDepth); break;
    case 2: ConstraintPasses<2>(tree, variant, weights, field, constraints, useStencils).Run(maxDepth); break;
    case 3: ConstraintPasses<3>(tree, variant, weights, field, constraints, useStencils).Run(maxDepth); break;
    case 4: ConstraintPasses<4>(tree, variant, weights, field, constraints, useStencils).Run(maxDepth); break;
    default: throw xPoissonError("unsupported B-spline degree");
    }
}

} // namespace poisson
