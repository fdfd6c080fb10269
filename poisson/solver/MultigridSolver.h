// The coarse-to-fine solve of the system: local depths 0 .. D in one pass (a cascade, no
// V-cycle). Before depth d is solved, the solution of all coarser depths, accumulated in
// the basis of depth d - 1, is taken out of its constraints (and its value at the sample
// positions given to the screening term), so each depth solves for the correction the
// coarser ones left. Depth 0 and depths up to conjugateGradientDepth: conjugate gradients
// on the whole depth; deeper: Gauss-Seidel slice by slice in a pipelined walk that holds a
// ring of slice matrices only.
//
// Parallel inside each step with the tree's thread count; one thread is bit-exact, other
// thread counts agree within float noise.
#pragma once

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/IntegralTables.h"
#include "poisson/octree/Octree.h"
#include "poisson/solver/PointInterpolation.h"
#include "poisson/solver/SystemRows.h"
#include "poisson/system/Variant.h"

#include <string>
#include <vector>

namespace poisson {

struct SolverSettings {
    int conjugateGradientDepth = 0;
    int iterations = 8;
    double conjugateGradientAccuracy = 0.001;
    double coarseIterationFactor = 1.0;
    bool printDepthTimes = false;
    bool printResiduals = false;
};

struct DepthSolveStatistics {
    double evaluationSeconds = 0;
    double systemSeconds = 0;
    double solveSeconds = 0;
    double rhsSquaredNorm = 0;
    double initialResidualSquaredNorm = 0;
    double finalResidualSquaredNorm = 0;
};

// The wall-clock time in seconds with millisecond resolution.
double WallClockSeconds();
// The resident size of the process in megabytes (0 where it cannot be read).
double ResidentMegabytes();

// n(d) = ceil(factor^(D - d) x iterations), clamped to 0 .. 2^31 - 1 (NaN counts as 0).
int DepthIterations(double factor, int finestSolved, int d, int iterations);
// The walk of the Gauss-Seidel kind: w colour-list sets, k slice matrices and its steps,
// for n slices, overlap radius R, iteration cap and residual printing.
struct GaussSeidelWalkShape {
    int window = 0;
    int matrices = 0;
    int64_t steps = 0;
};
GaussSeidelWalkShape GaussSeidelWalk(int slices, int radius, int cap, bool printResiduals);

// Whether the conjugate-gradient solve of depth d adds the mean term (the system of a
// boundary without Dirichlet values is singular in its constant mode): every function of
// the depth's full grid has a row, no screening, no value weight.
bool AddsMeanTerm(const Octree &tree, const Variant &variant, const SystemWeights &weights,
                  const PointInterpolationData *data, int d, int nonEmptyRows);
// The optional per-depth lines: times, memory and node count; residual norms.
std::string DepthTimesLine(int d, int finestSolved, const DepthSolveStatistics &stats, double megabytes, int nodes);
std::string ResidualLine(int d, bool conjugateGradient, const DepthSolveStatistics &stats, int iterations);

class DepthSolver
{
public:
    DepthSolver(Octree &tree, const Variant &variant, const SystemWeights &weights, const BSplineBasisTable &basis,
                PointInterpolationData *data);

    // Shared preparation of depth d: tables, and for d >= 1 the cumulative coarser solution
    // brought to depth d - 1 and its values at the samples.
    void Prepare(int d, const std::vector<float> &solution, std::vector<float> &coarser,
                 DepthSolveStatistics &stats);
    // Conjugate-gradient kind; answers the iterations run.
    int SolveConjugateGradient(int d, std::vector<float> &solution, std::vector<float> &constraints,
                               std::vector<float> &coarser, int limit, DepthSolveStatistics &stats,
                               bool printResiduals, double accuracy);
    // Gauss-Seidel kind; answers the limit. With pipelined false every slice is assembled
    // first and the limit's sweeps run over the whole depth, top slice down (the walk's
    // reference).
    int SolveGaussSeidel(int d, std::vector<float> &solution, std::vector<float> &constraints,
                         std::vector<float> &coarser, int limit, DepthSolveStatistics &stats, bool printResiduals,
                         bool pipelined = true);
    SystemAssembler &Assembler() { return *m_assembler; }

private:
    void CheckFinite(int d, const std::vector<float> &solution) const;

    Octree &m_tree;
    Variant m_variant;
    SystemWeights m_weights;
    const BSplineBasisTable &m_basis;
    PointInterpolationData *m_data;
    std::unique_ptr<SystemAssembler> m_assembler;
};

// Solves depths 0 .. min(solveDepth, finestDepth); answers one coefficient per sorted
// node. The constraints are consumed (coarser shares taken out). A negative solve depth
// gives all zeros. Per-depth lines go to the tree's diagnostics; a coefficient that is not
// finite after a depth throws xPoissonError.
std::vector<float> SolveCoarseToFine(Octree &tree, const Variant &variant, const SystemWeights &weights,
                                     PointInterpolationData *data, std::vector<float> &constraints, int solveDepth,
                                     const SolverSettings &settings);

// The solution of every node of local depths 0 .. finestDepth - 1 plus the prolonged
// solutions of all coarser depths, in the basis of its own depth.
std::vector<float> BuildAccumulatedSolution(const Octree &tree, const Variant &variant,
                                            const std::vector<float> &solution);

} // namespace poisson
