// The driver's first steps on the oriented points: the unit-cube transform of the points'
// box scaled by cubeScale, sample insertion through that transform at the sample depth,
// the inverse transform for the output, the negated normal sums and the numbering of all
// nodes in tree order.
#pragma once

#include "poisson/octree/Octree.h"
#include "poisson/system/OrientedPoints.h"
#include "poisson/system/SampleInsertion.h"

#include <vector>

namespace poisson {

struct SampleSet {
    std::vector<NodeSample> samples;
    InsertionCounts counts;
    float transform[16];        // input coordinates to the unit cube
    float inverseTransform[16]; // back to the input coordinates
};

// Throws xPoissonError when the transform is not finite or fewer than 4 samples are
// accepted (nothing to reconstruct from).
SampleSet InsertOrientedPoints(Octree &tree, const std::vector<OrientedPoint3D> &points, float cubeScale, int depth,
                               bool weightByNormalLength);

} // namespace poisson
