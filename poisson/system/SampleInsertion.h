// Sample insertion: the oriented samples (already in unit-cube coordinates) refine the
// octree down to the sample depth along their paths, and the samples of one leaf are summed
// into one NodeSample (weight-weighted position and unit normal sums, and the weight).
// Unusable samples are counted: out of bounds (a coordinate outside [0, 1] or not a
// number), zero-length normals, and undefined normals (a component or the length not
// finite); each count is reported once through the tree's diagnostics.
//
// Creates nodes: runs on the run's thread alone.
#pragma once

#include "poisson/octree/Octree.h"
#include "poisson/system/OrientedPoints.h"

#include <vector>

namespace poisson {

struct ProjectiveSample {
    float point[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float weight = 0;
};

struct NodeSample {
    OctNode *node = nullptr;
    ProjectiveSample sample;
};

struct InsertionCounts {
    int accepted = 0;
    int outOfBounds = 0;
    int zeroLength = 0;
    int undefined = 0;
};

// Appends to samples (one record per leaf reached, in first-reached order); answers the
// counts. The stream is rewound afterwards.
InsertionCounts InsertSamples(Octree &tree, OrientedPointStream &stream, int depth, bool weightByNormalLength,
                              std::vector<NodeSample> &samples);
// Multiplies every normal sum by -1 (parallel over the records).
void NegateSampleNormals(std::vector<NodeSample> &samples, int threadCount);

} // namespace poisson
