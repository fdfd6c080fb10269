#include "poisson/system/SampleInsertion.h"

#include "poisson/base/PoissonParallel.h"

#include <cmath>

namespace poisson {

InsertionCounts InsertSamples(Octree &tree, OrientedPointStream &stream, int depth, bool weightByNormalLength,
                              std::vector<NodeSample> &samples)
{
    InsertionCounts counts;
    std::vector<int> recordOf;
    OrientedPoint3D record;
    while (stream.Read(record)) {
        const float x = record.p[0], y = record.p[1], z = record.p[2];
        if (!(x >= 0.0f && x <= 1.0f) || !(y >= 0.0f && y <= 1.0f) || !(z >= 0.0f && z <= 1.0f)) {
            ++counts.outOfBounds;
            continue;
        }
        const float nx = record.n[0], ny = record.n[1], nz = record.n[2];
        const float squares = (ny * ny + nx * nx) + nz * nz;
        const float L = static_cast<float>(std::sqrt(static_cast<double>(squares)));
        if (L == 0.0f) {
            ++counts.zeroLength;
            continue;
        }
        if (!std::isfinite(L) || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz)) {
            ++counts.undefined;
            continue;
        }
        const float r = static_cast<float>(1.0 / static_cast<double>(L));
        const float u[3] = {nx * r, ny * r, nz * r};
        const float w = weightByNormalLength ? L : 1.0f;

        OctNode *node = tree.UnitCube();
        const int t = tree.LocalDepth(node);
        float c[3] = {0.5f, 0.5f, 0.5f};
        float h = 0.5f;
        for (int step = t; step < depth; ++step) {
            if (!node->children)
                tree.storage.InitChildren(node);
            int k = 0;
            for (int a = 0; a < 3; ++a)
                if (record.p[a] > c[a])
                    k |= 1 << a;
            node = node->children + k;
            h *= 0.5f;
            for (int a = 0; a < 3; ++a)
                c[a] += (k >> a) & 1 ? h : -h;
        }
        const int key = node->nodeData.nodeIndex;
        if (key >= static_cast<int>(recordOf.size()))
            recordOf.resize(static_cast<size_t>(key) + 1, -1);
        if (recordOf[key] < 0) {
            recordOf[key] = static_cast<int>(samples.size());
            samples.push_back(NodeSample{node, ProjectiveSample{}});
        }
        ProjectiveSample &s = samples[recordOf[key]].sample;
        for (int a = 0; a < 3; ++a) {
            s.point[a] += w * record.p[a];
            s.normal[a] += w * u[a];
        }
        s.weight += w;
        ++counts.accepted;
    }
    stream.Rewind();
    tree.diagnostics.Warn("Found out-of-bound points", counts.outOfBounds);
    tree.diagnostics.Warn("Found zero-length normals", counts.zeroLength);
    tree.diagnostics.Warn("Found undefined normals", counts.undefined);
    return counts;
}

void NegateSampleNormals(std::vector<NodeSample> &samples, int threadCount)
{
    ParallelFor(
        threadCount, 0, static_cast<int64_t>(samples.size()),
        [&](int64_t i, int) {
            for (float &v : samples[i].sample.normal)
                v *= -1.0f;
        },
        1 << 14);
}

} // namespace poisson
