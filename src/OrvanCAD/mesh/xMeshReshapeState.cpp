#include "OrvanCAD/mesh/xMeshReshapeState.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {
namespace reshape_state_detail {

void WorldPoint(const double m[16], const float *p, float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3]);
}

void Matrix(vtkTransform *transform, double m[16])
{
    if (!transform) {
        vtkMatrix4x4::Identity(m);
        return;
    }
    transform->Update();
    vtkMatrix4x4::DeepCopy(m, transform->GetMatrix());
}

// The label's polygons are triangles by construction: no per-cell check.
xTriangleCells Triangles(vtkPolyData *mesh)
{
    return mesh && mesh->GetPolys() ? xTriangleCells::Trusted(mesh->GetPolys()) : xTriangleCells();
}

inline void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

inline float Norm(const float a[3])
{
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

} // namespace reshape_state_detail
} // namespace

using namespace reshape_state_detail;

void xMeshReshapeState::Bind(vtkPolyData *mesh, vtkTransform *transform, const xPointCellLinks *links)
{
    LabelMesh = mesh;
    Transform = transform;
    Links = links;
    Bound = true;
}

uint64_t xMeshReshapeState::EdgeKey(int32_t a, int32_t b)
{
    const auto lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

float xMeshReshapeState::Falloff(float distance, float radius)
{
    float t = 1.0f - distance / radius;
    t = std::min(t, 1.0f);
    t = std::max(t, 0.0f);
    const float x = 2.0f * t - 1.0f;
    const float k = -0.5f;
    const float s = (x - x * k) / (k - 2.0f * k * std::fabs(x) + 1.0f);
    return (s + 1.0f) * 0.5f;
}

uint32_t xMeshReshapeState::NextStamp(std::vector<uint32_t> &marks, std::size_t size, uint32_t &stamp)
{
    if (marks.size() != size || stamp == UINT32_MAX) {
        marks.assign(size, 0);
        stamp = 0;
    }
    return ++stamp;
}

void xMeshReshapeState::GatherRegion(int32_t seed, float radius)
{
    RegionIds.clear();
    RegionDistances.clear();
    VisitedSet.clear();
    const float *points = xPolyData::GetPointsPointer(LabelMesh);
    xTriangleCells cells = Triangles(LabelMesh);
    if (!points || !Links || seed < 0 || seed >= Links->GetNumberOfPoints())
        return;
    double m[16];
    Matrix(Transform, m);
    float centre[3];
    WorldPoint(m, points + 3 * static_cast<int64_t>(seed), centre);
    const uint32_t stamp = NextStamp(m_vertexMarks, static_cast<std::size_t>(LabelMesh->GetNumberOfPoints()), m_vertexStamp);
    uint32_t *seen = m_vertexMarks.data();
    seen[seed] = stamp;
    RegionIds.push_back(seed);
    RegionDistances.push_back(0.0f);
    if (!cells.IsValid())
        return;
    for (std::size_t j = 0; j < RegionIds.size(); ++j) {
        const int32_t v = RegionIds[j];
        const int count = Links->GetNumberOfCells(v);
        const int *triangles = Links->GetCells(v);
        for (int i = 0; i < count; ++i) {
            const vtkIdType *ids = cells[triangles[i]];
            for (int k = 0; k < 3; ++k) {
                const auto w = static_cast<int32_t>(ids[k]);
                if (seen[w] == stamp)
                    continue;
                seen[w] = stamp;
                float p[3];
                WorldPoint(m, points + 3 * static_cast<int64_t>(w), p);
                const float d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
                const float distance = Norm(d);
                if (distance < radius) {
                    RegionIds.push_back(w);
                    RegionDistances.push_back(distance);
                }
            }
        }
    }
}

void xMeshReshapeState::CollectRegionTopology(vtkPolyData *mesh, const xPointCellLinks *links)
{
    VisitedSet.clear();
    EdgeUses.clear();
    xTriangleCells cells = Triangles(mesh);
    if (!cells.IsValid() || !links)
        return;
    const auto triangleCount = static_cast<std::size_t>(cells.GetNumberOfTriangles());
    const uint32_t stamp = NextStamp(m_triangleMarks, triangleCount, m_triangleStamp);
    uint32_t *seen = m_triangleMarks.data();
    for (const int32_t v : RegionIds) {
        const int count = links->GetNumberOfCells(v);
        const int *triangles = links->GetCells(v);
        for (int i = 0; i < count; ++i) {
            const int t = triangles[i];
            if (static_cast<std::size_t>(t) >= triangleCount || seen[t] == stamp)
                continue;
            seen[t] = stamp;
            VisitedSet.emplace(t, 1);
            const vtkIdType *ids = cells[t];
            const auto a = static_cast<int32_t>(ids[0]), b = static_cast<int32_t>(ids[1]),
                       c = static_cast<int32_t>(ids[2]);
            ++EdgeUses[EdgeKey(a, b)];
            ++EdgeUses[EdgeKey(a, c)];
            ++EdgeUses[EdgeKey(b, c)];
        }
    }
}

void xMeshReshapeState::FreeRegionVertices(const std::vector<uint8_t> &protectionMask, std::vector<int32_t> &out) const
{
    out.clear();
    if (protectionMask.empty()) {
        out = RegionIds;
        return;
    }
    for (const int32_t v : RegionIds)
        if (static_cast<std::size_t>(v) >= protectionMask.size() || protectionMask[static_cast<std::size_t>(v)] == 0)
            out.push_back(v);
}

float xMeshReshapeState::MaxRegionEdgeLength() const
{
    const float *points = xPolyData::GetPointsPointer(LabelMesh);
    if (!points || EdgeUses.empty())
        return 0.0f;
    double m[16];
    Matrix(Transform, m);
    float best = 0.0f;
    for (const auto &entry : EdgeUses) {
        const auto a = static_cast<int64_t>(entry.first >> 32), b = static_cast<int64_t>(entry.first & 0xffffffffu);
        const float d[3] = {points[3 * a] - points[3 * b], points[3 * a + 1] - points[3 * b + 1],
                            points[3 * a + 2] - points[3 * b + 2]};
        float w[3];
        for (int r = 0; r < 3; ++r)
            w[r] = static_cast<float>(m[4 * r] * d[0] + m[4 * r + 1] * d[1] + m[4 * r + 2] * d[2]);
        best = std::max(best, w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    }
    return std::sqrt(best);
}

template <class Each> void xMeshReshapeState::UpdateCellNormalsOf(Each each)
{
    const float *points = xPolyData::GetPointsPointer(LabelMesh);
    float *normals = xPolyData::GetCellNormalsPointer(LabelMesh);
    const xTriangleCells cells = Triangles(LabelMesh);
    if (!points || !normals || !cells.IsValid())
        return;
    each([&](int32_t t) {
        const vtkIdType *ids = cells[t];
        const float *a = points + 3 * ids[0], *b = points + 3 * ids[1], *c = points + 3 * ids[2];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float *n = normals + 3 * static_cast<int64_t>(t);
        Cross(u, v, n);
        const float length = Norm(n);
        if (length != 0.0f)
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
    });
}

void xMeshReshapeState::UpdateCellNormals()
{
    UpdateCellNormalsOf([this](auto &&update) {
        for (const auto &entry : VisitedSet)
            update(entry.first);
    });
}

void xMeshReshapeState::UpdateCellNormalsInRange(int32_t first, int32_t end)
{
    UpdateCellNormalsOf([first, end](auto &&update) {
        for (int32_t t = first; t < end; ++t)
            update(t);
    });
}

void xMeshReshapeState::UpdatePointNormal(const xTriangleCells &cells, int32_t vertex, const float *points,
                                          const float *cellNormals, float *pointNormals) const
{
    float n[3] = {0, 0, 0};
    const int count = Links->GetNumberOfCells(vertex);
    const int *triangles = Links->GetCells(vertex);
    for (int i = 0; i < count; ++i) {
        const float *cn = cellNormals + 3 * static_cast<int64_t>(triangles[i]);
        float w = 1.0f;
        if (AngleWeighted) {
            const vtkIdType *ids = cells[triangles[i]];
            vtkIdType f = ids[1], g = ids[2];
            if (ids[1] == vertex) {
                f = ids[2];
                g = ids[0];
            } else if (ids[2] == vertex) {
                f = ids[0];
                g = ids[1];
            }
            const float *p = points + 3 * static_cast<int64_t>(vertex);
            const float u[3] = {points[3 * f] - p[0], points[3 * f + 1] - p[1], points[3 * f + 2] - p[2]};
            const float v[3] = {points[3 * g] - p[0], points[3 * g + 1] - p[1], points[3 * g + 2] - p[2]};
            float c[3];
            Cross(u, v, c);
            const float area2 = Norm(c);
            const float alpha = std::atan2(area2, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
            w = alpha * area2;
        }
        for (int k = 0; k < 3; ++k)
            n[k] += w * cn[k];
    }
    const float length = Norm(n);
    float *out = pointNormals + 3 * static_cast<int64_t>(vertex);
    for (int k = 0; k < 3; ++k)
        out[k] = length != 0.0f ? n[k] / length : n[k];
}

template <class Each> void xMeshReshapeState::UpdatePointNormalsOf(Each each)
{
    const float *points = xPolyData::GetPointsPointer(LabelMesh);
    const float *cellNormals = xPolyData::GetCellNormalsPointer(LabelMesh);
    float *pointNormals = xPolyData::GetPointNormalsPointer(LabelMesh);
    const xTriangleCells cells = Triangles(LabelMesh);
    if (!points || !cellNormals || !pointNormals || !Links || !cells.IsValid())
        return;
    each([&](int32_t v) { UpdatePointNormal(cells, v, points, cellNormals, pointNormals); });
}

void xMeshReshapeState::UpdatePointNormals(const std::vector<int32_t> &ids)
{
    UpdatePointNormalsOf([&ids](auto &&update) {
        for (const int32_t v : ids)
            update(v);
    });
}

void xMeshReshapeState::UpdatePointNormalsInRange(int32_t first, int32_t end)
{
    UpdatePointNormalsOf([first, end](auto &&update) {
        for (int32_t v = first; v < end; ++v)
            update(v);
    });
}

void xMeshReshapeState::ComputeRegionNormal()
{
    RegionNormal[0] = RegionNormal[1] = RegionNormal[2] = 0.0;
    const float *normals = xPolyData::GetPointNormalsPointer(LabelMesh);
    if (!normals || RegionIds.empty())
        return;
    for (const int32_t v : RegionIds)
        for (int k = 0; k < 3; ++k)
            RegionNormal[k] += normals[3 * static_cast<int64_t>(v) + k];
    for (double &value : RegionNormal)
        value /= static_cast<double>(RegionIds.size());
}
