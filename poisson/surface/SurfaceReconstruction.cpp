#include "poisson/surface/SurfaceReconstruction.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/solver/MultigridSolver.h"
#include "poisson/solver/PoissonSystem.h"
#include "poisson/surface/ImplicitFunction.h"
#include "poisson/surface/IsoSurfaceExtraction.h"

#include <algorithm>
#include <cmath>

xPoissonParameters::xPoissonParameters() : threadCount(poisson::ProcessorCount()) {}

namespace poisson {

xPoissonParameters AutoDepthParameters(int pointCount)
{
    xPoissonParameters p;
    p.hasKernelDepth = true;
    // The largest a with a^4 <= n, in integers (a floating fourth root can land just
    // below an exact 2, 4 or 6).
    int a = 0;
    while (a < 7 && static_cast<int64_t>(a + 1) * (a + 1) * (a + 1) * (a + 1) <= pointCount)
        ++a;
    if (a < 1) {
        p.depth = 1;
        p.kernelDepth = 0;
    } else if (a > 6) {
        p.depth = 6;
        p.kernelDepth = 3;
    } else {
        p.depth = a;
        p.kernelDepth = a <= 3 ? 0 : a - 3;
    }
    return p;
}

void ReconstructSurface(const std::vector<OrientedPoint3D> &points, xPoissonParameters &parameters,
                        CoredMeshData &mesh, float inverseTransform[16],
                        const PoissonDiagnostics::Callback &diagnostics, int64_t nodeBudget,
                        SurfaceReconstructionStages *stages)
{
    const xPoissonParameters &p = parameters;
    const Variant variant = Variant::Of(p.degree, p.boundaryType);
    if (p.depth < 0 || p.depth > 16)
        throw xPoissonError("depth outside 0..16");
    if (!(p.samplesPerNode > 0.0f) || !std::isfinite(p.samplesPerNode))
        throw xPoissonError("samples per node must be positive");
    if (p.hasSolveDepth && p.solveDepth < 0)
        throw xPoissonError("negative solve depth");
    if (!std::isfinite(p.cubeScale) || !(p.cubeScale > 0.0f))
        throw xPoissonError("cube scale must be positive");
    if (!p.hasSolveDepth)
        parameters.solveDepth = p.depth;
    const int solveDepth = std::min(p.solveDepth, p.depth);
    const int kernel = p.hasKernelDepth ? std::min(p.kernelDepth, p.depth) : p.depth - 2;

    PoissonSystemSettings settings;
    settings.depth = p.depth;
    settings.densityDepth = kernel;
    settings.fullDepth = p.fullDepth;
    settings.solveDepth = solveDepth;
    settings.adaptiveExponent = p.adaptiveExponent;
    settings.samplesPerNode = p.samplesPerNode;
    settings.cubeScale = p.cubeScale;
    settings.pointWeight = p.pointWeight;
    settings.weightByNormalLength = p.weightByNormalLength;
    settings.keepDensity = p.keepDensity;
    settings.threadCount = std::max(p.threadCount, 1);
    settings.nodeBudget = nodeBudget;

    double t0 = WallClockSeconds();
    PoissonSystem system = BuildPoissonSystem(points, variant, settings, diagnostics);
    Octree &tree = *system.tree;
    double t1 = WallClockSeconds();
    SolverSettings solver;
    solver.conjugateGradientDepth = p.conjugateGradientDepth;
    solver.iterations = p.iterations;
    solver.conjugateGradientAccuracy = p.conjugateGradientAccuracy;
    solver.coarseIterationFactor = std::max(static_cast<double>(p.coarseIterationFactor), 1.0);
    solver.printDepthTimes = p.printDepthTimes;
    solver.printResiduals = p.printResiduals;
    const std::vector<float> solution =
        SolveCoarseToFine(tree, variant, SystemWeights(), system.pointData ? &*system.pointData : nullptr,
                          system.constraints, solveDepth, solver);
    std::vector<float>().swap(system.constraints);
    system.pointData.reset();
    double t2 = WallClockSeconds();

    const ImplicitFunction function(tree, variant, solution);
    const float isoValue = IsoValueAtSamples(function, system.samples.samples, tree.threadCount, tree.diagnostics);
    if (!std::isfinite(isoValue))
        throw xPoissonError("iso-value is not finite");
    std::vector<NodeSample>().swap(system.samples.samples);
    double t3 = WallClockSeconds();

    IsoSurfaceOptions options;
    options.nonLinearFit = !p.linearInterpolation;
    options.barycentre = !p.noBarycentre;
    options.polygonOutput = p.polygonOutput;
    ExtractIsoSurface(function, isoValue, options, mesh);
    tree.diagnostics.Flush();
    for (int i = 0; i < 16; ++i)
        inverseTransform[i] = system.samples.inverseTransform[i];
    if (stages) {
        stages->systemSeconds = t1 - t0;
        stages->solveSeconds = t2 - t1;
        stages->isoValueSeconds = t3 - t2;
        stages->extractionSeconds = WallClockSeconds() - t3;
    }
}

} // namespace poisson
