// The reconstruction's system, from oriented points to constraints: unit-cube transform and
// sample insertion, density, normal field, system tree, constraints from the normal field
// and, with a positive point weight, the screening data and its constraints. The steps
// run in the order of the driver; the tree, the samples and what later steps need are
// handed back.
#pragma once

#include "poisson/octree/Octree.h"
#include "poisson/solver/PointInterpolation.h"
#include "poisson/system/DensityEstimate.h"
#include "poisson/system/SampleSet.h"
#include "poisson/system/Variant.h"

#include <memory>
#include <optional>
#include <vector>

namespace poisson {

struct PoissonSystemSettings {
    int depth = 8;
    int densityDepth = 6; // the kernel depth argument, already resolved by the caller
    int fullDepth = 5;
    int solveDepth = 8;
    int adaptiveExponent = 1;
    float samplesPerNode = 1.5f;
    float cubeScale = 1.1f;
    float pointWeight = 16.0f;
    bool weightByNormalLength = false;
    bool keepDensity = false;
    int threadCount = 1;
    int64_t nodeBudget = NodeStorage::DefaultNodeBudget();
};

struct PoissonSystem {
    std::unique_ptr<Octree> tree;
    SampleSet samples;
    std::unique_ptr<DensityEstimate> density; // kept only with keepDensity
    std::vector<float> constraints;
    std::optional<PointInterpolationData> pointData;
    float weightRatio = 0;
};

// diagnostics, when given, becomes the tree's callback before the first step.
PoissonSystem BuildPoissonSystem(const std::vector<OrientedPoint3D> &points, const Variant &variant,
                                 const PoissonSystemSettings &settings,
                                 const PoissonDiagnostics::Callback &diagnostics = nullptr);

} // namespace poisson
