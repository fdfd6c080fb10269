// Boundary loops: the open borders of a triangle mesh, found by sorting edge keys.
//
// Every triangle contributes its three directed edges as keys (smaller id, larger id,
// tag); after sorting by the two ids, a key that stands alone is a boundary edge, turned
// back into its triangle's direction. Boundary edges are chained from the lowest free
// edge, always taking the lowest free edge out of the current end that does not run
// straight back; loops that meet at a vertex are then spliced into one walk.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>

namespace {
namespace boundary_loops_detail {

struct SortKey {
    int32_t Low, High, Tag;
};

struct BoundaryEdge {
    int32_t Origin, Destination, Triangle;
};

struct BoundaryLoopSet {
    std::vector<BoundaryEdge> Edges;
    std::vector<std::vector<int32_t>> Loops; // edge indices in walking order
};

std::vector<SortKey> BuildSortedEdgeKeys(const xTriangleCells &triangles)
{
    const vtkIdType n = triangles.GetNumberOfTriangles();
    std::vector<SortKey> keys(static_cast<size_t>(3 * n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t)
            for (int k = 0; k < 3; ++k) {
                const int32_t a = static_cast<int32_t>(triangles[t][k]);
                const int32_t c = static_cast<int32_t>(triangles[t][(k + 1) % 3]);
                const int32_t forward = static_cast<int32_t>(t + 1), backward = ~static_cast<int32_t>(t);
                keys[static_cast<size_t>(3 * t + k)] = a <= c ? SortKey{a, c, forward} : SortKey{c, a, backward};
            }
    });
    auto less = [](const SortKey &x, const SortKey &y) { return x.Low < y.Low || (x.Low == y.Low && x.High < y.High); };
    if (keys.size() < 5000)
        std::sort(keys.begin(), keys.end(), less);
    else
        tbb::parallel_sort(keys.begin(), keys.end(), less);
    return keys;
}

std::vector<BoundaryEdge> FindBoundaryEdges(const std::vector<SortKey> &keys)
{
    std::vector<BoundaryEdge> edges;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].Low == keys[i].Low && keys[j].High == keys[i].High)
            ++j;
        if (j == i + 1) {
            const SortKey &k = keys[i];
            if (k.Tag < 0)
                edges.push_back({k.High, k.Low, ~k.Tag});
            else
                edges.push_back({k.Low, k.High, k.Tag - 1});
        }
        i = j;
    }
    return edges;
}

BoundaryLoopSet FindBoundaryLoops(const xTriangleCells &triangles)
{
    BoundaryLoopSet set;
    set.Edges = FindBoundaryEdges(BuildSortedEdgeKeys(triangles));
    const std::vector<BoundaryEdge> &edges = set.Edges;
    const int32_t count = static_cast<int32_t>(edges.size());
    if (count == 0)
        return set;
    // edges leaving each vertex, in ascending index order; vertices in ascending id order
    std::map<int32_t, std::vector<int32_t>> leaving;
    for (int32_t i = 0; i < count; ++i)
        leaving[edges[static_cast<size_t>(i)].Origin].push_back(i);

    std::vector<char> visited(static_cast<size_t>(count), 0);
    std::vector<int32_t> loopOf(static_cast<size_t>(count), -1);
    int32_t visitedCount = 0, start = 0;
    while (visitedCount < count) {
        while (visited[static_cast<size_t>(start)])
            ++start;
        std::vector<int32_t> loop;
        loop.reserve(static_cast<size_t>(count / 4 + 1));
        const int32_t loopIndex = static_cast<int32_t>(set.Loops.size());
        for (int32_t current = start; current >= 0;) {
            loop.push_back(current);
            visited[static_cast<size_t>(current)] = 1;
            loopOf[static_cast<size_t>(current)] = loopIndex;
            ++visitedCount;
            const BoundaryEdge &e = edges[static_cast<size_t>(current)];
            int32_t next = -1;
            auto it = leaving.find(e.Destination);
            if (it != leaving.end())
                for (int32_t candidate : it->second)
                    if (!visited[static_cast<size_t>(candidate)] &&
                        edges[static_cast<size_t>(candidate)].Destination != e.Origin) {
                        next = candidate;
                        break;
                    }
            current = next;
        }
        set.Loops.push_back(std::move(loop));
    }

    // splice loops that meet at a vertex into one walk
    std::vector<int32_t> holder(set.Loops.size());
    for (size_t l = 0; l < holder.size(); ++l)
        holder[l] = static_cast<int32_t>(l);
    for (const auto &[vertex, out] : leaving) {
        if (out.size() < 2)
            continue;
        std::vector<std::pair<int32_t, int32_t>> pairs; // (loop, edge)
        for (int32_t edge : out)
            pairs.emplace_back(loopOf[static_cast<size_t>(edge)], edge);
        std::stable_sort(pairs.begin(), pairs.end(), [&](const auto &x, const auto &y) {
            return set.Loops[static_cast<size_t>(holder[static_cast<size_t>(x.first)])].size() >
                   set.Loops[static_cast<size_t>(holder[static_cast<size_t>(y.first)])].size();
        });
        const int32_t target = holder[static_cast<size_t>(pairs[0].first)];
        for (size_t p = 1; p < pairs.size(); ++p) {
            const int32_t h = holder[static_cast<size_t>(pairs[p].first)];
            if (h == target)
                continue;
            std::vector<int32_t> &spliced = set.Loops[static_cast<size_t>(h)];
            std::rotate(spliced.begin(), std::find(spliced.begin(), spliced.end(), pairs[p].second), spliced.end());
            std::vector<int32_t> &into = set.Loops[static_cast<size_t>(target)];
            into.insert(std::find(into.begin(), into.end(), pairs[0].second), spliced.begin(), spliced.end());
            spliced.clear();
            for (int32_t &hold : holder)
                if (hold == h)
                    hold = target;
        }
    }
    std::vector<std::vector<int32_t>> kept;
    for (size_t l = 0; l < set.Loops.size(); ++l)
        if (holder[l] == static_cast<int32_t>(l))
            kept.push_back(std::move(set.Loops[l]));
    set.Loops = std::move(kept);
    return set;
}

std::vector<std::vector<vtkIdType>> EdgeLoopsToVertexLoops(const BoundaryLoopSet &set)
{
    std::vector<std::vector<vtkIdType>> result;
    result.reserve(set.Loops.size());
    for (const std::vector<int32_t> &loop : set.Loops) {
        std::vector<vtkIdType> vertices;
        vertices.reserve(loop.size() + 1);
        for (int32_t e : loop)
            vertices.push_back(set.Edges[static_cast<size_t>(e)].Origin);
        if (!loop.empty())
            vertices.push_back(set.Edges[static_cast<size_t>(loop.back())].Destination);
        result.push_back(std::move(vertices));
    }
    return result;
}

} // namespace boundary_loops_detail
} // namespace

using namespace boundary_loops_detail;

std::vector<std::vector<vtkIdType>> FindBoundaryVertexLoops(vtkPolyData *mesh)
{
    if (!mesh_targets::HasPolys(mesh) || mesh->GetNumberOfPoints() > std::numeric_limits<int32_t>::max())
        return {};
    xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid() || triangles.GetNumberOfTriangles() > std::numeric_limits<int32_t>::max() / 3)
        return {};
    return EdgeLoopsToVertexLoops(FindBoundaryLoops(triangles));
}

void WriteLoopsAsPolylines(vtkPolyData *mesh, const std::vector<std::vector<vtkIdType>> &loops, vtkPolyData *target)
{
    if (!mesh_targets::HasPolys(mesh) || loops.empty() || !target)
        return;
    const vtkIdType meshPoints = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> sources; // mesh vertex of every output point
    std::vector<vtkIdType> last(static_cast<size_t>(meshPoints), -1);
    for (const std::vector<vtkIdType> &list : loops) {
        const bool closed = list.size() >= 3 && list.back() == list.front();
        const size_t stored = closed ? list.size() - 1 : list.size();
        for (size_t i = 0; i < stored; ++i) {
            const vtkIdType v = list[i];
            if (v < 0 || v >= meshPoints)
                return; // not a vertex of the mesh
            last[static_cast<size_t>(v)] = static_cast<vtkIdType>(sources.size());
            sources.push_back(v);
        }
    }
    if (sources.empty())
        return;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(sources.size()));
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    vtkPoints *from = mesh->GetPoints();
    vtkSMPTools::For(0, static_cast<vtkIdType>(sources.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            from->GetPoint(sources[static_cast<size_t>(i)], p);
            for (int k = 0; k < 3; ++k)
                xyz[3 * i + k] = static_cast<float>(p[k]);
        }
    });
    std::vector<vtkIdType> offsets{0}, connectivity;
    for (const std::vector<vtkIdType> &list : loops) {
        for (vtkIdType v : list)
            connectivity.push_back(last[static_cast<size_t>(v)]);
        offsets.push_back(static_cast<vtkIdType>(connectivity.size()));
    }
    target->SetPoints(points);
    target->SetLines(xNewCellArray(std::move(offsets), std::move(connectivity)));
    target->Modified();
}

void ExtractBoundaryLoops(vtkPolyData *mesh, vtkPolyData *target)
{
    if (!target)
        return;
    WriteLoopsAsPolylines(mesh, FindBoundaryVertexLoops(mesh), target);
}

bool HasBoundary(vtkPolyData *mesh)
{
    return !FindBoundaryVertexLoops(mesh).empty();
}
