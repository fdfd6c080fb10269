// The screening term: the implicit function is drawn towards a target value at the sample
// positions. Every active node with samples at or below it gets one entry: the weighted mean
// position and target value of those samples, their total weight times the depth factor
// 2^(depth * exponent - finestDepth * (exponent - 1)), and, while solving, the coarser
// solution's weighted value at the position (solutionTerm).
//
// Built on the run's thread (the means in parallel); the passes that use it read it, and
// the solver writes each entry's solutionTerm from the one thread that owns its node.
#pragma once

#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/octree/NodeDataMap.h"
#include "poisson/octree/Octree.h"
#include "poisson/system/SampleInsertion.h"
#include "poisson/system/Variant.h"

#include <vector>

namespace poisson {

struct PointDataEntry {
    float position[3] = {0, 0, 0};
    float weight = 0;
    float value = 0;
    float solutionTerm = 0;
};

struct PointInterpolationData {
    NodeDataMap<PointDataEntry> entries;
    float valueWeight = 0;
    float gradientWeight = 0;
};

// The weight factor 2^e of an entry at a local depth, by std::ldexp (e may be far below
// -31 with large exponents at deep depths).
float DepthWeightFactor(int localDepth, int exponent, int finestDepth);

// Calls body(j, k, l, entry) for every cube cell with an entry among the support cells of
// the function of a window's centre node: cell offsets j, k, l from -S to D - S on each
// axis (S = (D + 1) / 2), x slowest.
template <int D, class Body>
void ForEachSupportEntry(const NeighbourWindow<D, D> &window, const PointInterpolationData &data, const Body &body)
{
    constexpr int S = (D + 1) / 2;
    for (int j = -S; j <= D - S; ++j)
        for (int k = -S; k <= D - S; ++k)
            for (int l = -S; l <= D - S; ++l) {
                const OctNode *cell = window(j + D, k + D, l + D);
                if (!cell || !cell->IsCubeCell())
                    continue;
                if (const PointDataEntry *entry = data.entries.Find(cell))
                    body(j, k, l, *entry);
            }
}

// Built after the system tree; samples of weight 0 are skipped.
PointInterpolationData BuildPointInterpolationData(Octree &tree, const std::vector<NodeSample> &samples,
                                                   float targetValue, int exponent, float valueWeight,
                                                   float gradientWeight = 0.0f);

// Adds, for local depths 0 .. min(finestDepth, solveDepth), to every function node the
// sum over the entries of the cube cells in its support of valueWeight x weight x value x
// its function at the entry's position.
void AddPointConstraints(Octree &tree, const Variant &variant, const BSplineBasisTable &basis,
                         const PointInterpolationData &data, std::vector<float> &constraints, int solveDepth);

// Value at point p (inside node's cell) of the coefficients of the functions of the node's
// parent's depth whose support covers the parent's cell; 0 at local depth 0. The cache is
// one of radii (D, D) sized for the parent's depth.
template <int D>
float CoarserValueAtPoint(const Octree &tree, const BSplineBasisTable &basis, NeighbourCache<D, D> &cache,
                          const OctNode *node, const float p[3], const float *coefficients);

// For every cube cell of local depth d >= 1 with an entry: solutionTerm = (the
// coarser value at the entry's position x valueWeight) x weight.
void SetCoarserSampleValues(Octree &tree, const Variant &variant, const BSplineBasisTable &basis,
                            PointInterpolationData &data, int d, const float *cumulative);

} // namespace poisson
