#include "poisson/SurfaceChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace poisson_test {

TriangleSurface ReadTriangles(poisson::CoredMeshData &mesh)
{
    TriangleSurface s;
    mesh.StartReading();
    s.points = mesh.inCoreVertices;
    poisson::CoredMeshData::Vertex v;
    while (mesh.NextVertex(v))
        s.points.push_back(v);
    std::vector<poisson::TaggedVertexIndex> entries;
    const int inCore = static_cast<int>(mesh.inCoreVertices.size());
    while (mesh.NextPolygon(entries)) {
        EXPECT_EQ(entries.size(), 3u);
        if (entries.size() != 3)
            continue;
        std::array<int, 3> t;
        for (int k = 0; k < 3; ++k)
            t[k] = entries[k].inCore ? entries[k].index : inCore + entries[k].index;
        s.triangles.push_back(t);
    }
    return s;
}

SurfaceTopology Topology(const TriangleSurface &s)
{
    SurfaceTopology result;
    std::map<std::pair<int, int>, int> directed;
    for (const auto &t : s.triangles)
        for (int k = 0; k < 3; ++k)
            ++directed[{t[k], t[(k + 1) % 3]}];
    result.closed = !s.triangles.empty();
    for (const auto &[edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1)
            result.closed = false;
    }
    std::set<std::pair<int, int>> undirected;
    std::set<int> used;
    for (const auto &[edge, count] : directed) {
        undirected.insert({std::min(edge.first, edge.second), std::max(edge.first, edge.second)});
        used.insert(edge.first);
    }
    result.euler = static_cast<int>(used.size()) - static_cast<int>(undirected.size()) +
                   static_cast<int>(s.triangles.size());
    std::vector<int> parent(s.points.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const auto &t : s.triangles) {
        parent[find(t[1])] = find(t[0]);
        parent[find(t[2])] = find(t[0]);
    }
    std::set<int> roots;
    for (int v : used)
        roots.insert(find(v));
    result.components = static_cast<int>(roots.size());
    for (const auto &t : s.triangles) {
        const auto &a = s.points[t[0]], &b = s.points[t[1]], &c = s.points[t[2]];
        result.signedVolume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                                a[2] * (b[0] * c[1] - b[1] * c[0])) /
                               6.0;
    }
    return result;
}

} // namespace poisson_test
