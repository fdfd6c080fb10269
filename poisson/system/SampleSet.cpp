#include "poisson/system/SampleSet.h"

#include "poisson/base/PoissonError.h"

#include <string>

namespace poisson {

SampleSet InsertOrientedPoints(Octree &tree, const std::vector<OrientedPoint3D> &points, float cubeScale, int depth,
                               bool weightByNormalLength)
{
    SampleSet set;
    MemoryOrientedPointStream memory(points.data(), static_cast<int64_t>(points.size()));
    float identity[16];
    IdentityMatrix4x4(identity);
    TransformedOrientedPointStream unchanged(identity, memory);
    ComputeUnitCubeTransform(unchanged, cubeScale, set.transform);
    TransformedOrientedPointStream stream(set.transform, memory);
    set.counts = InsertSamples(tree, stream, depth, weightByNormalLength, set.samples);
    if (set.counts.accepted < 4)
        throw xPoissonError("only " + std::to_string(set.counts.accepted) +
                            " usable oriented points: at least 4 are needed");
    InvertMatrix4x4(set.transform, set.inverseTransform);
    NegateSampleNormals(set.samples, tree.threadCount);
    tree.NumberNodesInTreeOrder();
    return set;
}

} // namespace poisson
