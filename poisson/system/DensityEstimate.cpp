#include "poisson/system/DensityEstimate.h"

#include "poisson/base/PoissonParallel.h"

#include <algorithm>
#include <cmath>

namespace poisson {

namespace {

float SplatFactor()
{
    static const float factor = static_cast<float>(32.0 / 19.0);
    return factor;
}

struct DensityAccumulator {
    Octree &tree;
    DensityEstimate &density;
    NeighbourCache<1, 1> &cache;
    const std::vector<int> &sampleOf;
    const std::vector<NodeSample> &samples;
    int splatDepth;
    float samplesPerNode;

    void Splat(OctNode *node, const ProjectiveSample &s)
    {
        const float r = 1.0f / s.weight;
        const float p[3] = {s.point[0] * r, s.point[1] * r, s.point[2] * r};
        SplatDensity(tree, density, node, p, cache, s.weight / samplesPerNode);
    }

    ProjectiveSample Run(OctNode *node)
    {
        ProjectiveSample sum;
        const int d = tree.LocalDepth(node);
        if (node->children) {
            for (int c = 0; c < 8; ++c) {
                const ProjectiveSample child = Run(node->children + c);
                if (d <= splatDepth && child.weight > 0)
                    Splat(node, child);
                for (int a = 0; a < 3; ++a) {
                    sum.point[a] += child.point[a];
                    sum.normal[a] += child.normal[a];
                }
                sum.weight += child.weight;
            }
            return sum;
        }
        const int index = node->nodeData.nodeIndex;
        if (index >= 0 && index < static_cast<int>(sampleOf.size()) && sampleOf[index] >= 0) {
            sum = samples[sampleOf[index]].sample;
            if (d <= splatDepth && sum.weight > 0)
                Splat(node, sum);
        }
        return sum;
    }
};

} // namespace

void QuadraticWeights(double t, double w[3])
{
    w[0] = (1 - t) * (1 - t) / 2;
    w[1] = ((t + 1) * (1 - t) + (2 - t) * t) / 2;
    w[2] = t * t / 2;
}

void SplatDensity(Octree &tree, DensityEstimate &density, OctNode *node, const float p[3],
                  NeighbourCache<1, 1> &cache, float weight)
{
    NeighbourWindow<1, 1> &window = cache.NeighboursCreating(node, tree.storage);
    int d, o[3];
    tree.LocalCell(node, d, o);
    const double width = std::ldexp(1.0, -d);
    double w[3][3];
    for (int a = 0; a < 3; ++a)
        QuadraticWeights((p[a] - o[a] * width) / width, w[a]);
    const float amount = weight * SplatFactor();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                if (OctNode *m = window(i, j, k))
                    density.values.GetOrCreate(m) += static_cast<float>(w[0][i] * w[1][j] * w[2][k] * amount);
}

std::unique_ptr<DensityEstimate> EstimateDensity(Octree &tree, const std::vector<NodeSample> &samples,
                                                 int depthArgument, float samplesPerNode)
{
    const int finest = OctNode::SubtreeHeight(tree.root) - tree.cubeDepth;
    const int splatDepth = std::max(std::min(depthArgument, finest), 0);
    auto density = std::make_unique<DensityEstimate>();
    density->kernelDepth = splatDepth;
    NeighbourCache<1, 1> cache;
    cache.SetDepth(splatDepth + tree.cubeDepth);
    std::vector<int> sampleOf(static_cast<size_t>(std::max(tree.storage.nodeCounter, 0)), -1);
    ParallelFor(
        tree.threadCount, 0, static_cast<int64_t>(samples.size()),
        [&](int64_t i, int) {
            const int index = samples[i].node->nodeData.nodeIndex;
            if (samples[i].sample.weight > 0 && index >= 0 && index < static_cast<int>(sampleOf.size()))
                sampleOf[index] = static_cast<int>(i);
        },
        1 << 14);
    DensityAccumulator accumulator{tree, *density, cache, sampleOf, samples, splatDepth, samplesPerNode};
    accumulator.Run(tree.UnitCube());
    return density;
}

} // namespace poisson
