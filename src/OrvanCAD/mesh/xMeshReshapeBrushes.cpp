// The smoothing, fill and material brush steps of the reshape state.
#include "OrvanCAD/mesh/xMeshReshapeState.h"

#include "OrvanCAD/mesh/xFeatureEdgeNormals.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace reshape_brush_detail {

// Per-vertex work of a few neighbours: blocks of 256, a small region on the calling thread.
template <class Body> void ForEachIndex(std::size_t count, Body body)
{
    if (count <= 256) {
        for (std::size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 256), [&](const tbb::blocked_range<std::size_t> &r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            body(i);
    });
}

} // namespace reshape_brush_detail
} // namespace

using namespace reshape_brush_detail;

float xMeshReshapeState::MaterialMargin(float radius)
{
    return 1.0f - std::min(std::max(radius - 0.25f, 0.0f), 0.75f) / 0.75f;
}

void xMeshReshapeState::FreeRegionVerticesWithDistances(const std::vector<uint8_t> &protectionMask,
                                                       std::vector<int32_t> &free, std::vector<float> &distances) const
{
    free.clear();
    distances.clear();
    for (std::size_t j = 0; j < RegionIds.size(); ++j) {
        const auto v = static_cast<std::size_t>(RegionIds[j]);
        if (protectionMask.empty() || v >= protectionMask.size() || protectionMask[v] == 0) {
            free.push_back(RegionIds[j]);
            distances.push_back(RegionDistances[j]);
        }
    }
}

void xMeshReshapeState::Neighbours(const xTriangleCells &cells, int32_t vertex, std::vector<int32_t> &out) const
{
    out.clear();
    const int count = Links->GetNumberOfCells(vertex);
    const int *triangles = Links->GetCells(vertex);
    for (int i = 0; i < count; ++i) {
        const vtkIdType *ids = cells[triangles[i]];
        for (int k = 0; k < 3; ++k) {
            const auto w = static_cast<int32_t>(ids[k]);
            if (w != vertex && std::find(out.begin(), out.end(), w) == out.end())
                out.push_back(w);
        }
    }
}

void xMeshReshapeState::FinishStep(xFeatureEdgeNormals *split)
{
    UpdateCellNormals();
    UpdatePointNormals(RegionIds);
    ComputeRegionNormal();
    if (split) {
        // Every corner of the touched triangles may see its feature edges change, not only
        // the region's vertices: their splits are all found again.
        FlatHashMap<int64_t, char> corners;
        std::vector<int32_t> list;
        for (const auto &entry : EdgeUses)
            for (const uint64_t v : {entry.first >> 32, entry.first & 0xffffffffu})
                if (corners.emplace(static_cast<int64_t>(v), 1).second)
                    list.push_back(static_cast<int32_t>(v));
        split->DropVerticesInSet(corners);
        split->FindSharpEdgesInList(LabelMesh, Links, list.data(), list.data() + list.size());
        if (split->DisplayMesh)
            split->BuildOutput(LabelMesh, split->DisplayMesh, Links);
    }
    LabelMesh->GetPoints()->Modified();
    LabelMesh->Modified();
}

// ---------------------------------------------------------------- smoothing and fill

void xMeshReshapeState::SmoothRegion(const std::vector<uint8_t> &protectionMask, int32_t seed, float radius,
                                     float weight, int iterations, bool fill, xFeatureEdgeNormals *split)
{
    float *points = xPolyData::GetPointsPointer(LabelMesh);
    GatherRegion(seed, radius);
    if (!points || RegionIds.empty())
        return;
    std::vector<int32_t> free;
    std::vector<float> distances;
    FreeRegionVerticesWithDistances(protectionMask, free, distances);
    // The topology pass reads only links and connectivity; the relaxation writes only points.
    tbb::parallel_invoke([this] { CollectRegionTopology(LabelMesh, Links); },
                         [&] { SmoothVertices(points, free, distances, radius, weight, iterations, fill); });
    FinishStep(split);
}

void xMeshReshapeState::SmoothVertices(float *points, const std::vector<int32_t> &free,
                                       const std::vector<float> &distances, float radius, float weight,
                                       int iterations, bool fill) const
{
    const xTriangleCells cells = LabelMesh && LabelMesh->GetPolys() ? xTriangleCells::Trusted(LabelMesh->GetPolys()) : xTriangleCells();
    if (!points || !Links || !cells.IsValid() || free.empty() || iterations <= 0)
        return;
    const float *normals = fill ? xPolyData::GetPointNormalsPointer(LabelMesh) : nullptr;
    // The neighbours of every free vertex in one list (vertex i's at first[i] .. first[i + 1]).
    std::vector<int32_t> first(free.size() + 1, 0), neighbours, ring;
    neighbours.reserve(7 * free.size());
    std::vector<float> moved(3 * free.size());
    for (std::size_t i = 0; i < free.size(); ++i) {
        Neighbours(cells, free[i], ring);
        neighbours.insert(neighbours.end(), ring.begin(), ring.end());
        first[i + 1] = static_cast<int32_t>(neighbours.size());
        std::memcpy(&moved[3 * i], points + 3 * static_cast<int64_t>(free[i]), 3 * sizeof(float));
    }
    for (int iteration = 0; iteration < iterations; ++iteration) {
        ForEachIndex(free.size(), [&](std::size_t i) {
            const float *p = points + 3 * static_cast<int64_t>(free[i]);
            float a[3] = {0, 0, 0}, w = 0.0f;
            for (int32_t e = first[i]; e < first[i + 1]; ++e) {
                const int32_t q = neighbours[static_cast<std::size_t>(e)];
                const float *o = points + 3 * static_cast<int64_t>(q);
                const float d[3] = {o[0] - p[0], o[1] - p[1], o[2] - p[2]};
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                if (length == 0.0f)
                    continue;
                for (int k = 0; k < 3; ++k)
                    a[k] += length * d[k];
                w += length;
            }
            if (w == 0.0f)
                return;
            const float f = Falloff(distances[i], radius) * weight;
            const auto scale = static_cast<float>(0.5 / static_cast<double>(w));
            const float step[3] = {a[0] * scale * f, a[1] * scale * f, a[2] * scale * f};
            if (normals) {
                const float *n = normals + 3 * static_cast<int64_t>(free[i]);
                const double c[3] = {double(n[1]) * step[2] - double(n[2]) * step[1],
                                     double(n[2]) * step[0] - double(n[0]) * step[2],
                                     double(n[0]) * step[1] - double(n[1]) * step[0]};
                const double dot = double(n[0]) * step[0] + double(n[1]) * step[1] + double(n[2]) * step[2];
                const double angle = std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), dot);
                if (!(angle < M_PI / 2))
                    return; // fill moves outwards only
            }
            for (int k = 0; k < 3; ++k)
                moved[3 * i + k] = p[k] + step[k];
        });
        for (std::size_t i = 0; i < free.size(); ++i)
            std::memcpy(points + 3 * static_cast<int64_t>(free[i]), &moved[3 * i], 3 * sizeof(float));
    }
}

// ---------------------------------------------------------------- add and remove material

void xMeshReshapeState::MoveMaterial(const std::vector<uint8_t> &protectionMask, int32_t seed, float radius,
                                     float amount, xFeatureEdgeNormals *split)
{
    float *points = xPolyData::GetPointsPointer(LabelMesh);
    GatherRegion(seed, radius + MaterialMargin(radius));
    if (!points || RegionIds.empty())
        return;
    std::vector<int32_t> free;
    std::vector<float> distances;
    FreeRegionVerticesWithDistances(protectionMask, free, distances);
    tbb::parallel_invoke([this] { CollectRegionTopology(LabelMesh, Links); },
                         [&] { BlendAndPush(points, free, distances, radius, amount); });
    FinishStep(split);
}

void xMeshReshapeState::BlendAndPush(float *points, const std::vector<int32_t> &free,
                                     const std::vector<float> &distances, float radius, float amount) const
{
    const xTriangleCells cells = LabelMesh && LabelMesh->GetPolys() ? xTriangleCells::Trusted(LabelMesh->GetPolys()) : xTriangleCells();
    if (!points || !Links || !cells.IsValid() || free.empty())
        return;
    const std::vector<float> snapshot(points, points + 3 * LabelMesh->GetNumberOfPoints());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, free.size(), 1), [&](const tbb::blocked_range<std::size_t> &r) {
        std::vector<int32_t> around;
        around.reserve(10);
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            Neighbours(cells, free[i], around);
            if (around.empty())
                continue; // a vertex without triangles keeps its place
            float c[3] = {0, 0, 0};
            for (const int32_t q : around)
                for (int k = 0; k < 3; ++k)
                    c[k] += snapshot[3 * static_cast<std::size_t>(q) + k];
            const float u = Falloff(distances[i], radius);
            float *p = points + 3 * static_cast<int64_t>(free[i]);
            for (int k = 0; k < 3; ++k)
                p[k] = (1.0f - u) * snapshot[3 * static_cast<std::size_t>(free[i]) + k] +
                       u * (c[k] / static_cast<float>(around.size()));
        }
    });
    PushAlongFreeNormal(points, free, distances, radius, amount);
}

void xMeshReshapeState::PushAlongFreeNormal(float *points, const std::vector<int32_t> &free,
                                            const std::vector<float> &distances, float radius, float amount) const
{
    const float *normals = xPolyData::GetPointNormalsPointer(LabelMesh);
    if (!normals || free.empty())
        return;
    float n[3] = {0, 0, 0};
    for (const int32_t v : free)
        for (int k = 0; k < 3; ++k)
            n[k] += normals[3 * static_cast<int64_t>(v) + k];
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length != 0.0f)
        for (float &value : n)
            value /= length;
    ForEachIndex(free.size(), [&](std::size_t i) {
        const float s = amount * Falloff(distances[i], radius);
        float *p = points + 3 * static_cast<int64_t>(free[i]);
        for (int k = 0; k < 3; ++k)
            p[k] += n[k] * s;
    });
}
