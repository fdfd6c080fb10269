// The depth-8 system of a 200k-point sphere: conjugate gradients of the reconstruction
// against Eigen's ConjugateGradient (identity preconditioner, the same matrix, the same
// iteration count) on one thread and on every processor; beside it Gauss-Seidel sweeps
// and row assembly (degree 2 against degree 4). This file alone includes Eigen.
#include "PoissonBenchmarkInputs.h"

#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/solver/MultigridSolver.h"
#include "poisson/solver/PoissonSystem.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace poisson;

namespace {

constexpr int kDepth = 8;
constexpr int kIterations = 50;

struct DepthSystem {
    PoissonSystem system;
    std::unique_ptr<BSplineBasisTable> basis;
    std::unique_ptr<DepthSolver> solver;
    SparseRowMatrix matrix;
    std::vector<float> rhs;
    int first = 0, end = 0;
};

DepthSystem &System(int degree)
{
    static std::map<int, std::unique_ptr<DepthSystem>> systems;
    std::unique_ptr<DepthSystem> &s = systems[degree];
    if (!s) {
        s = std::make_unique<DepthSystem>();
        PoissonSystemSettings settings;
        settings.depth = kDepth;
        settings.densityDepth = kDepth - 2;
        settings.solveDepth = kDepth;
        settings.threadCount = ProcessorCount();
        const Variant variant = Variant::Of(degree, 3);
        s->system = BuildPoissonSystem(poisson_bench::SpherePoints(200000), variant, settings);
        s->basis = std::make_unique<BSplineBasisTable>(BSplineBasisTable::Build(variant.Family(), kDepth));
        s->solver = std::make_unique<DepthSolver>(*s->system.tree, variant, SystemWeights(), *s->basis,
                                                  &*s->system.pointData);
        s->solver->Assembler().SetUpDepth(kDepth);
        s->first = s->system.tree->DepthBegin(kDepth);
        s->end = s->system.tree->DepthEnd(kDepth);
        std::vector<float> coarser(s->system.constraints.size(), 0.0f);
        s->solver->Assembler().Assemble(s->first, s->end, s->matrix, s->system.constraints.data(), coarser.data());
        s->rhs.assign(s->system.constraints.begin() + s->first, s->system.constraints.begin() + s->end);
    }
    return *s;
}

void ConjugateGradients(benchmark::State &state)
{
    DepthSystem &s = System(2);
    const int threads = state.range(0) ? ProcessorCount() : 1;
    std::vector<float> x(s.rhs.size());
    for (auto _ : state) {
        std::fill(x.begin(), x.end(), 0.0f);
        s.matrix.SolveConjugateGradient(s.rhs.data(), kIterations, x.data(), 0.0f, false, threads);
    }
    state.counters["rows"] = static_cast<double>(s.rhs.size());
    state.counters["threads"] = threads;
}

void EigenConjugateGradients(benchmark::State &state)
{
    DepthSystem &s = System(2);
    const int threads = state.range(0) ? ProcessorCount() : 1;
    using Matrix = Eigen::SparseMatrix<float, Eigen::RowMajor>;
    std::vector<Eigen::Triplet<float>> triplets;
    for (int r = 0; r < s.matrix.RowCount(); ++r)
        for (int e = 0; e < s.matrix.RowSize(r); ++e)
            triplets.emplace_back(r, s.matrix.Row(r)[e].column, s.matrix.Row(r)[e].value);
    Matrix A(s.matrix.RowCount(), s.matrix.RowCount());
    A.setFromTriplets(triplets.begin(), triplets.end());
    const Eigen::Map<const Eigen::VectorXf> b(s.rhs.data(), static_cast<Eigen::Index>(s.rhs.size()));
    Eigen::setNbThreads(threads);
    Eigen::ConjugateGradient<Matrix, Eigen::Lower | Eigen::Upper, Eigen::IdentityPreconditioner> cg;
    cg.setMaxIterations(kIterations);
    cg.setTolerance(0.0f);
    cg.compute(A);
    for (auto _ : state) {
        Eigen::VectorXf x = cg.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["threads"] = threads;
}

void GaussSeidelSweeps(benchmark::State &state)
{
    DepthSystem &s = System(2);
    const int threads = state.range(0) ? ProcessorCount() : 1;
    RowColourClasses colours;
    BuildColourLists(*s.system.tree, 2, s.first, s.end, colours);
    std::vector<float> x(s.rhs.size(), 0.0f);
    for (auto _ : state)
        ColouredGaussSeidelSweep(colours, s.matrix, s.rhs.data(), x.data(), false, threads);
    state.counters["sweeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
}

void RowAssembly(benchmark::State &state)
{
    DepthSystem &s = System(static_cast<int>(state.range(0)));
    s.system.tree->threadCount = state.range(1) ? ProcessorCount() : 1;
    SparseRowMatrix M;
    std::vector<float> constraints = s.system.constraints, coarser(constraints.size(), 0.0f);
    for (auto _ : state)
        s.solver->Assembler().Assemble(s.first, s.end, M, constraints.data(), coarser.data());
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (s.end - s.first), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(ConjugateGradients)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EigenConjugateGradients)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GaussSeidelSweeps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RowAssembly)->Args({2, 0})->Args({2, 1})->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
