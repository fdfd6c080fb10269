#include "poisson/solver/PoissonSystem.h"

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/system/NormalField.h"
#include "poisson/system/NormalFieldConstraints.h"
#include "poisson/system/SystemTree.h"

#include <algorithm>

namespace poisson {

PoissonSystem BuildPoissonSystem(const std::vector<OrientedPoint3D> &points, const Variant &variant,
                                 const PoissonSystemSettings &settings,
                                 const PoissonDiagnostics::Callback &diagnostics)
{
    PoissonSystem system;
    system.tree = std::make_unique<Octree>(settings.threadCount, settings.nodeBudget);
    Octree &tree = *system.tree;
    if (diagnostics)
        tree.diagnostics.SetCallback(diagnostics);
    system.samples = InsertOrientedPoints(tree, points, settings.cubeScale, settings.depth,
                                          settings.weightByNormalLength);
    std::unique_ptr<DensityEstimate> density =
        EstimateDensity(tree, system.samples.samples, std::min(settings.densityDepth, settings.depth),
                        settings.samplesPerNode);
    std::unique_ptr<NormalField> field = SetNormalField(tree, system.samples.samples, *density, system.weightRatio);
    if (!settings.keepDensity)
        density.reset();
    std::vector<int> oldIndex;
    PrepareSystemTree(tree, variant, settings.fullDepth, *field, oldIndex);
    field->ReorderIndexTable(oldIndex);
    if (density)
        density->values.ReorderIndexTable(oldIndex);
    system.density = std::move(density);
    system.constraints.assign(tree.sortedTable.nodes.size(), 0.0f);
    SetNormalFieldConstraints(tree, variant, ConstraintWeights{1.0, 0.0}, *field, system.constraints,
                              settings.solveDepth);
    field.reset();
    if (settings.pointWeight > 0.0f) {
        system.pointData = BuildPointInterpolationData(tree, system.samples.samples, 0.5f, settings.adaptiveExponent,
                                                       settings.pointWeight * system.weightRatio, 0.0f);
        const BSplineBasisTable basis = BSplineBasisTable::Build(variant.Family(), tree.finestDepth);
        AddPointConstraints(tree, variant, basis, *system.pointData, system.constraints, settings.solveDepth);
    }
    return system;
}

} // namespace poisson
