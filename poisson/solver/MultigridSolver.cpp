#include "poisson/solver/MultigridSolver.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/system/DepthTransfer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace poisson {

double WallClockSeconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000.0;
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0.0;
    return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

int DepthIterations(double factor, int finestSolved, int d, int iterations)
{
    const double n = std::ceil(std::pow(factor, finestSolved - d) * std::max(iterations, 0));
    if (!(n > 0))
        return 0;
    if (n >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

GaussSeidelWalkShape GaussSeidelWalk(int slices, int radius, int cap, bool printResiduals)
{
    GaussSeidelWalkShape shape;
    const int64_t ro = printResiduals ? radius : 0;
    const int64_t wanted = static_cast<int64_t>(radius) * cap - (radius - 1);
    shape.window = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(slices, wanted)));
    shape.matrices = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(slices, shape.window + 2 * ro)));
    shape.steps = cap > 0 ? slices + 2 * ro + static_cast<int64_t>(radius) * (cap - 1) : 0;
    return shape;
}

bool AddsMeanTerm(const Octree &tree, const Variant &variant, const SystemWeights &weights,
                  const PointInterpolationData *data, int d, int nonEmptyRows)
{
    const int64_t perAxis = variant.Family().CountAt(d);
    return variant.boundary != PoissonBoundary::Dirichlet && nonEmptyRows == perAxis * perAxis * perAxis &&
           (!data || data->valueWeight == 0.0f) && weights.w[0] == 0.0;
}

std::string DepthTimesLine(int d, int finestSolved, const DepthSolveStatistics &stats, double megabytes, int nodes)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  finestSolved < 10 ? "Depth[%d/%d]:\tEvaluated / Got / Solved in: %6.3f / %6.3f / %6.3f\t(%.3f MB)\tNodes: %d"
                                    : "Depth[%2d/%d]:\tEvaluated / Got / Solved in: %6.3f / %6.3f / %6.3f\t(%.3f MB)\tNodes: %d",
                  d, finestSolved, stats.evaluationSeconds, stats.systemSeconds, stats.solveSeconds, megabytes, nodes);
    return line;
}

std::string ResidualLine(int d, bool conjugateGradient, const DepthSolveStatistics &stats, int iterations)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s%s: %.4e -> %.4e -> %.4e (%.2e) [%d]", std::string(2 * d, ' ').c_str(),
                  conjugateGradient ? "CG" : "GS", std::sqrt(stats.rhsSquaredNorm),
                  std::sqrt(stats.initialResidualSquaredNorm), std::sqrt(stats.finalResidualSquaredNorm),
                  std::sqrt(stats.finalResidualSquaredNorm / stats.rhsSquaredNorm), iterations);
    return line;
}

namespace {

int Mod(int64_t s, int k)
{
    const int64_t r = s % k;
    return static_cast<int>(r < 0 ? r + k : r);
}

} // namespace

DepthSolver::DepthSolver(Octree &tree, const Variant &variant, const SystemWeights &weights,
                         const BSplineBasisTable &basis, PointInterpolationData *data)
    : m_tree(tree), m_variant(variant), m_weights(weights), m_basis(basis), m_data(data),
      m_assembler(MakeSystemAssembler(tree, variant, weights, basis, data))
{
}

void DepthSolver::Prepare(int d, const std::vector<float> &solution, std::vector<float> &coarser,
                          DepthSolveStatistics &stats)
{
    m_assembler->SetUpDepth(d);
    stats.evaluationSeconds = stats.systemSeconds = stats.solveSeconds = 0.0;
    if (d < 1)
        return;
    if (d >= 2)
        Prolong(m_tree, m_variant.Family(), d - 1, coarser.data(), 1);
    ParallelFor(m_tree.threadCount, m_tree.DepthBegin(d - 1), m_tree.DepthEnd(d - 1),
                [&](int64_t i, int) { coarser[i] += solution[i]; }, 1 << 14);
    if (m_data) {
        const double t0 = WallClockSeconds();
        SetCoarserSampleValues(m_tree, m_variant, m_basis, *m_data, d, coarser.data());
        stats.evaluationSeconds = WallClockSeconds() - t0;
    }
}

void DepthSolver::CheckFinite(int d, const std::vector<float> &solution) const
{
    bool finite = true;
    for (int i = m_tree.DepthBegin(d); i < m_tree.DepthEnd(d) && finite; ++i)
        finite = std::isfinite(solution[i]);
    if (!finite)
        throw xPoissonError("the solution of depth " + std::to_string(d) + " is not finite");
}

int DepthSolver::SolveConjugateGradient(int d, std::vector<float> &solution, std::vector<float> &constraints,
                                        std::vector<float> &coarser, int limit, DepthSolveStatistics &stats,
                                        bool printResiduals, double accuracy)
{
    const int first = m_tree.DepthBegin(d);
    const int end = m_tree.DepthEnd(d);
    // A whole depth's matrix: refuse one the node budget cannot hold.
    const int W = 2 * m_variant.degree + 1;
    const double bytes = static_cast<double>(end - first) * W * W * W * sizeof(RowEntry);
    if (bytes > static_cast<double>(m_tree.storage.NodeBudget()) * 128.0)
        throw xPoissonError("system of depth " + std::to_string(d) + " too large: lower the depth");
    Prepare(d, solution, coarser, stats);
    float *X = solution.data() + first;
    float *B = constraints.data() + first;
    SparseRowMatrix M;
    const double t0 = WallClockSeconds();
    m_assembler->Assemble(first, end, M, constraints.data(), coarser.data());
    stats.systemSeconds = WallClockSeconds() - t0;
    const double t1 = WallClockSeconds();
    int nonEmpty = 0;
    for (int r = 0; r < M.RowCount(); ++r)
        nonEmpty += M.RowSize(r) != 0;
    const float tolerance = static_cast<float>(accuracy / 100000.0) * static_cast<float>(M.RowCount());
    const bool addMean = AddsMeanTerm(m_tree, m_variant, m_weights, m_data, d, nonEmpty);
    double rhs = 0, start = 0, finish = 0;
    if (printResiduals)
        ResidualNorms(M, B, X, m_tree.threadCount, &rhs, &start);
    const int cap = std::min(limit, nonEmpty);
    int iterations = 0;
    if (cap > 0)
        iterations = M.SolveConjugateGradient(B, cap, X, tolerance, addMean, m_tree.threadCount);
    stats.solveSeconds = WallClockSeconds() - t1;
    if (printResiduals) {
        ResidualNorms(M, B, X, m_tree.threadCount, nullptr, &finish);
        stats.rhsSquaredNorm = rhs;
        stats.initialResidualSquaredNorm = start;
        stats.finalResidualSquaredNorm = finish;
    }
    CheckFinite(d, solution);
    return iterations;
}

int DepthSolver::SolveGaussSeidel(int d, std::vector<float> &solution, std::vector<float> &constraints,
                                  std::vector<float> &coarser, int limit, DepthSolveStatistics &stats,
                                  bool printResiduals, bool pipelined)
{
    Prepare(d, solution, coarser, stats);
    const BSplineFamily family = m_variant.Family();
    const int lo = family.omin;
    const int hi = family.Last(d) + 1;
    const int n = hi - lo;
    const int R = m_variant.degree;
    const int cap = std::max(limit, 0);
    const int threads = m_tree.threadCount;
    double rhs = 0, start = 0, finish = 0;
    auto sliceFirst = [&](int s) { return m_tree.SliceBegin(d, s); };
    auto assemble = [&](int s, SparseRowMatrix &M) {
        const double t0 = WallClockSeconds();
        m_assembler->Assemble(sliceFirst(s), m_tree.SliceEnd(d, s), M, constraints.data(), coarser.data());
        stats.systemSeconds += WallClockSeconds() - t0;
        if (printResiduals) {
            double a = 0, b = 0;
            ResidualNorms(M, constraints.data() + sliceFirst(s), solution.data() + sliceFirst(s), threads, &a, &b);
            rhs += a, start += b;
        }
    };
    auto endResidual = [&](int s, const SparseRowMatrix &M) {
        double b = 0;
        ResidualNorms(M, constraints.data() + sliceFirst(s), solution.data() + sliceFirst(s), threads, nullptr, &b);
        finish += b;
    };
    auto sweep = [&](int s, const RowColourClasses &colours, const SparseRowMatrix &M) {
        const double t0 = WallClockSeconds();
        ColouredGaussSeidelSweep(colours, M, constraints.data() + sliceFirst(s), solution.data() + sliceFirst(s),
                                 false, threads);
        stats.solveSeconds += WallClockSeconds() - t0;
    };

    if (cap == 0 || !pipelined) {
        // Every slice assembled (its constraints corrected), then cap sweeps over the
        // depth, top slice down.
        std::vector<SparseRowMatrix> matrices(static_cast<size_t>(std::max(n, 0)));
        std::vector<RowColourClasses> colours(static_cast<size_t>(std::max(n, 0)));
        for (int s = hi - 1; s >= lo; --s) {
            assemble(s, matrices[s - lo]);
            BuildColourLists(m_tree, R, sliceFirst(s), m_tree.SliceEnd(d, s), colours[s - lo]);
        }
        for (int iteration = 0; iteration < cap; ++iteration)
            for (int s = hi - 1; s >= lo; --s)
                sweep(s, colours[s - lo], matrices[s - lo]);
        if (printResiduals)
            for (int s = hi - 1; s >= lo; --s)
                endResidual(s, matrices[s - lo]);
    } else {
        const GaussSeidelWalkShape shape = GaussSeidelWalk(n, R, cap, printResiduals);
        const int ro = printResiduals ? R : 0;
        std::vector<SparseRowMatrix> matrices(static_cast<size_t>(shape.matrices));
        std::vector<RowColourClasses> colours(static_cast<size_t>(shape.window));
        int64_t f = hi - 1 + ro;
        int64_t b = f + static_cast<int64_t>(R) * (cap - 1);
        for (int64_t step = 0; step < shape.steps; ++step, --f, --b) {
            const int64_t t = f - ro;
            if (t >= lo && t < hi)
                assemble(static_cast<int>(t), matrices[Mod(t, shape.matrices)]);
            if (f >= lo && f < hi)
                BuildColourLists(m_tree, R, sliceFirst(static_cast<int>(f)), m_tree.SliceEnd(d, static_cast<int>(f)),
                                 colours[Mod(f, shape.window)]);
            for (int64_t s = f; s <= b; s += R)
                if (s >= lo && s < hi)
                    sweep(static_cast<int>(s), colours[Mod(s, shape.window)], matrices[Mod(s, shape.matrices)]);
            const int64_t u = b + ro;
            if (printResiduals && u >= lo && u < hi)
                endResidual(static_cast<int>(u), matrices[Mod(u, shape.matrices)]);
        }
    }
    if (printResiduals) {
        stats.rhsSquaredNorm = rhs;
        stats.initialResidualSquaredNorm = start;
        stats.finalResidualSquaredNorm = cap == 0 ? start : finish;
    }
    CheckFinite(d, solution);
    return limit;
}

std::vector<float> SolveCoarseToFine(Octree &tree, const Variant &variant, const SystemWeights &weights,
                                     PointInterpolationData *data, std::vector<float> &constraints, int solveDepth,
                                     const SolverSettings &settings)
{
    std::vector<float> solution(tree.sortedTable.nodes.size(), 0.0f);
    const int D = std::min(solveDepth, tree.finestDepth);
    if (D < 0)
        return solution;
    const BSplineBasisTable basis = BSplineBasisTable::Build(variant.Family(), std::max(std::min(solveDepth, tree.finestDepth), 0));
    std::vector<float> coarser(static_cast<size_t>(tree.DepthEnd(tree.finestDepth - 1)), 0.0f);
    DepthSolver solver(tree, variant, weights, basis, data);
    DepthSolveStatistics stats;
    const double factor = settings.coarseIterationFactor > 1.0 ? settings.coarseIterationFactor : 1.0;
    for (int d = 0; d <= D; ++d) {
        const int n = DepthIterations(factor, D, d, settings.iterations);
        if (d == 0)
            solver.SolveConjugateGradient(0, solution, constraints, coarser, tree.DepthEnd(0) - tree.DepthBegin(0),
                                          stats, settings.printResiduals, 0.0);
        else if (d <= settings.conjugateGradientDepth)
            solver.SolveConjugateGradient(d, solution, constraints, coarser, n, stats, settings.printResiduals,
                                          settings.conjugateGradientAccuracy);
        else
            solver.SolveGaussSeidel(d, solution, constraints, coarser, n, stats, settings.printResiduals);
        if (settings.printDepthTimes) {
            int nodes = 0;
            for (int i = tree.DepthBegin(d); i < tree.DepthEnd(d); ++i)
                nodes += tree.sortedTable.nodes[i]->IsFunctionNode();
            tree.memoryMegabytes = ResidentMegabytes();
            tree.diagnostics.Line(DepthTimesLine(d, D, stats, tree.memoryMegabytes, nodes));
        }
        if (settings.printResiduals && n != 0)
            tree.diagnostics.Line(ResidualLine(d, d <= settings.conjugateGradientDepth, stats, n));
    }
    return solution;
}

std::vector<float> BuildAccumulatedSolution(const Octree &tree, const Variant &variant,
                                            const std::vector<float> &solution)
{
    const int M = tree.finestDepth;
    const int n = tree.DepthEnd(M - 1);
    std::vector<float> result(static_cast<size_t>(n), 0.0f);
    ParallelFor(tree.threadCount, tree.DepthBegin(0), n, [&](int64_t i, int) { result[i] = solution[i]; }, 1 << 14);
    for (int d = 1; d <= M - 1; ++d)
        Prolong(tree, variant.Family(), d, result.data(), 1);
    return result;
}

} // namespace poisson
