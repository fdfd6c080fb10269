// The reconstruction from oriented points to a mesh, without the caller's mesh types:
// checks the settings, builds and solves the system, takes the iso-value as the weighted
// mean of the function at the samples and extracts the iso-surface. The mesh comes back
// in unit-cube coordinates with the transform back to the points' coordinates.
//
// Every run owns its tree and tables: runs on different threads share nothing.
#pragma once

#include "poisson/base/PoissonDiagnostics.h"
#include "poisson/octree/NodeStorage.h"
#include "poisson/surface/CoredMeshData.h"
#include "poisson/surface/xPoissonParameters.h"
#include "poisson/system/OrientedPoints.h"

#include <string>
#include <vector>

namespace poisson {

struct SurfaceReconstructionStages {
    double systemSeconds = 0;
    double solveSeconds = 0;
    double isoValueSeconds = 0;
    double extractionSeconds = 0;
};

// Throws xPoissonError for settings outside their ranges (degree 1..4, boundary 1..3,
// depth 0..16, samplesPerNode positive and finite, a given solveDepth below 0) and for
// every failure of the stages; std::bad_alloc when memory runs out. Changes the record
// only in solveDepth (set to depth when not given). The mesh must be empty.
void ReconstructSurface(const std::vector<OrientedPoint3D> &points, xPoissonParameters &parameters,
                        CoredMeshData &mesh, float inverseTransform[16],
                        const PoissonDiagnostics::Callback &diagnostics = nullptr,
                        int64_t nodeBudget = NodeStorage::DefaultNodeBudget(),
                        SurfaceReconstructionStages *stages = nullptr);

// The record of the automatic depth for a number of points: depth 1..6 from the integer
// fourth root, kernel depth given.
xPoissonParameters AutoDepthParameters(int pointCount);

} // namespace poisson
