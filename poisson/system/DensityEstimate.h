// Density estimate: how densely the samples cover each region, as one float per node at
// the local depths 0 .. kernelDepth. Every sample contributes at its leaf (when not deeper
// than the kernel depth) and, summed with its siblings, at every ancestor down from the
// unit cube, spread over the 3 x 3 x 3 nodes around that node with quadratic B-spline
// weights times 32/19 (SplatDensity, which creates missing neighbours inside the root).
//
// Creates nodes: runs on the run's thread (only the sample table is filled in parallel).
#pragma once

#include "poisson/octree/NeighbourCache.h"
#include "poisson/octree/NodeDataMap.h"
#include "poisson/octree/Octree.h"
#include "poisson/system/SampleInsertion.h"

#include <memory>
#include <vector>

namespace poisson {

struct DensityEstimate {
    NodeDataMap<float> values;
    int kernelDepth = 0;
};

// The splat depth is the depth argument lowered to the tree's finest local depth, then
// raised to 0.
std::unique_ptr<DensityEstimate> EstimateDensity(Octree &tree, const std::vector<NodeSample> &samples,
                                                 int depthArgument, float samplesPerNode);
// Spreads weight x 32/19 over the 3 x 3 x 3 neighbours of node around position p (unit-cube
// coordinates), creating missing neighbours and entries.
void SplatDensity(Octree &tree, DensityEstimate &density, OctNode *node, const float p[3],
                  NeighbourCache<1, 1> &cache, float weight);
// The three quadratic B-spline weights of p's coordinate t in a cell (t in [0, 1]).
void QuadraticWeights(double t, double w[3]);

} // namespace poisson
