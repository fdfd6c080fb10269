// The normal field: a vector per node whose degree-2 B-spline sum approximates the
// samples' normals. Each sample's normal sum is splatted at a depth chosen from the
// density at its position (coarser where samples are sparse), split between the two
// depths around that choice, with quadratic B-spline weights over 3 x 3 x 3 nodes
// (SplatNormalAdaptive). The step also reports the weight ratio: the sum of the splat
// weights 4^-t over the sum of the sample weights.
//
// Creates nodes: runs on the run's thread alone.
#pragma once

#include "poisson/octree/NeighbourCache.h"
#include "poisson/octree/NodeDataMap.h"
#include "poisson/octree/Octree.h"
#include "poisson/system/DensityEstimate.h"
#include "poisson/system/SampleInsertion.h"

#include <array>
#include <memory>
#include <vector>

namespace poisson {

using NormalField = NodeDataMap<std::array<float, 3>>;

std::unique_ptr<NormalField> SetNormalField(Octree &tree, const std::vector<NodeSample> &samples,
                                            const DensityEstimate &density, float &weightRatio);
// Splats vector n at position p at the depth the density chooses (within minDepth ..
// maxDepth, with the depth scaling 2^(exponent x depth)); answers the depth weight 4^-t
// (4^-depth of the depth chosen when t is not finite).
float SplatNormalAdaptive(Octree &tree, const DensityEstimate &density, const float p[3], const float n[3],
                          NormalField &field, NeighbourCache<1, 1> &densityCache, NeighbourCache<1, 1> &splatCache,
                          int minDepth, int maxDepth, int exponent);
// The density at p around node (no node created).
float SampleDensityAt(const Octree &tree, const DensityEstimate &density, OctNode *node, const float p[3],
                      NeighbourCache<1, 1> &cache);
// Adds vector v over the 3 x 3 x 3 neighbours of node around p (creating missing nodes).
void SplatIntoNeighbourhood(Octree &tree, OctNode *node, const float p[3], const float v[3], NormalField &field,
                            NeighbourCache<1, 1> &cache);
// True when the node or a node below it has a non-zero vector (NaN counts as non-zero).
bool NodeHasNormalInSubtree(const NormalField &field, const OctNode *node);

} // namespace poisson
