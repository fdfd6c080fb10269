// Queries of a mesh label: element geometry, neighbourhoods, nearest elements in world
// and local frames, extents, the line through the bounds, region growing, the type
// predicates of the tools, the protection test of a point and the cursor circles.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkBox.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace mesh_label_query_detail {

// T as a 4 x 4 row-major double matrix.
void MatrixOf(vtkTransform *transform, double m[16])
{
    transform->Update();
    vtkMatrix4x4::DeepCopy(m, transform->GetMatrix());
}

void MapPoint(const double m[16], const float p[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = static_cast<float>(m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3]);
}

float VectorLength(const double m[16], const float v[3])
{
    float sum = 0;
    for (int r = 0; r < 3; ++r) {
        const float c = static_cast<float>(m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2]);
        sum += c * c;
    }
    return std::sqrt(sum);
}

} // namespace mesh_label_query_detail
} // namespace

// ---------------------------------------------------------------- element geometry

void xMeshLabel::GetCellCentroid(vtkIdType triangle, float centroid[3]) const
{
    const xTriangleCells triangles = GetTriangles();
    const float *points = GetPointsPointer();
    const vtkIdType *ids = triangles[triangle];
    for (int k = 0; k < 3; ++k)
        centroid[k] = (points[3 * ids[0] + k] + points[3 * ids[1] + k] + points[3 * ids[2] + k]) * 0.33333334f;
}

void xMeshLabel::GetCellNormal(vtkIdType triangle, float normal[3]) const
{
    const float *normals = xPolyData::GetCellNormalsPointer(GetMesh());
    std::copy(normals + 3 * triangle, normals + 3 * triangle + 3, normal);
}

void xMeshLabel::GetPointNormal(vtkIdType vertex, float normal[3]) const
{
    const float *normals = xPolyData::GetPointNormalsPointer(GetMesh());
    std::copy(normals + 3 * vertex, normals + 3 * vertex + 3, normal);
}

// ---------------------------------------------------------------- neighbourhoods

void xMeshLabel::GetVertexNeighbors(vtkIdType vertex, vtkIdList *neighbors) const
{
    std::vector<vtkIdType> list;
    ::GetVertexNeighbors(GetMesh(), m_links.get(), vertex, list);
    neighbors->SetNumberOfIds(static_cast<vtkIdType>(list.size()));
    std::copy(list.begin(), list.end(), neighbors->GetPointer(0));
}

void xMeshLabel::GetVertexFanCells(vtkIdType triangle, vtkIdType vertex, vtkIdList *cells) const
{
    const xTriangleCells triangles = GetTriangles();
    const vtkIdType *ids = triangles[triangle];
    for (int k = 0; k < 3; ++k) {
        if (ids[k] != vertex)
            continue;
        const int *fan = m_links->GetCells(vertex);
        for (int i = 0; i < m_links->GetNumberOfCells(vertex); ++i)
            if (fan[i] != triangle && cells->IsId(fan[i]) < 0)
                cells->InsertNextId(fan[i]);
    }
}

void CollectTriangleNeighbourCells(const xTriangleCells &triangles, const xPointCellLinks &links, vtkIdType triangle,
                                   std::vector<vtkIdType> &cells)
{
    if (cells.capacity() < 100)
        cells.reserve(100);
    const vtkIdType *ids = triangles[triangle];
    for (int k = 0; k < 3; ++k) {
        const int *fan = links.GetCells(ids[k]);
        for (int i = 0; i < links.GetNumberOfCells(ids[k]); ++i)
            if (fan[i] != triangle && std::find(cells.begin(), cells.end(), vtkIdType(fan[i])) == cells.end())
                cells.push_back(fan[i]);
    }
}

void xMergeNeighborListsToIdList(vtkIdType a, vtkIdType b, const xPointCellLinks &links, vtkIdList *ids)
{
    std::vector<vtkIdType> merged;
    xMergeNeighborLists(a, b, merged, links);
    if (merged.empty())
        return;
    ids->SetNumberOfIds(static_cast<vtkIdType>(merged.size()));
    std::copy(merged.begin(), merged.end(), ids->GetPointer(0));
}

// ---------------------------------------------------------------- nearest elements

vtkIdType xMeshLabel::FindClosestPointId(const float point[3], bool world) const
{
    if (GetNumberOfPoints() == 0)
        return -1;
    double query[3] = {point[0], point[1], point[2]};
    if (world)
        GetInverseTransform()->TransformPoint(query, query);
    if (m_editing) {
        const float local[3] = {float(query[0]), float(query[1]), float(query[2])};
        return xPolyData::FindClosestPointIndex(GetMesh()->GetPoints(), local, nullptr);
    }
    return m_pointLocator->FindClosestPoint(query);
}

vtkIdType xMeshLabel::FindClosestPointIdD(const double point[3], bool world) const
{
    if (GetNumberOfPoints() == 0)
        return -1;
    double query[3] = {point[0], point[1], point[2]};
    if (world)
        GetInverseTransform()->TransformPoint(query, query);
    if (m_editing)
        return xPolyData::FindClosestPointIndexD(GetMesh()->GetPoints(), query, nullptr);
    return m_pointLocator->FindClosestPoint(query);
}

vtkIdType xMeshLabel::FindClosestCellId(const ConstPointRef &point, const PointRef &closest, bool world,
                                        int option) const
{
    if (GetNumberOfPoints() == 0)
        return -1;
    double query[3];
    std::visit([&](auto p) { std::copy(p, p + 3, query); }, point);
    if (world)
        GetInverseTransform()->TransformPoint(query, query);
    vtkNew<vtkGenericCell> cell;
    const double *local = query;
    return xPolyData::FindClosestCell(m_cellLocator, local, closest, cell, option);
}

vtkIdType xMeshLabel::FindNearestTriangleOfVertex(vtkIdType vertex) const
{
    if (GetNumberOfCells() == 0 || vertex < 0 || vertex >= m_links->GetNumberOfPoints())
        return -1;
    const float *points = GetPointsPointer();
    const float *p = points + 3 * vertex;
    vtkIdType best = -1;
    float bestDistance = 1e38f;
    const int *fan = m_links->GetCells(vertex);
    for (int i = 0; i < m_links->GetNumberOfCells(vertex); ++i) {
        float c[3];
        GetCellCentroid(fan[i], c);
        const float d = (c[0] - p[0]) * (c[0] - p[0]) + (c[1] - p[1]) * (c[1] - p[1]) + (c[2] - p[2]) * (c[2] - p[2]);
        if (d < bestDistance) {
            bestDistance = d;
            best = fan[i];
        }
    }
    return best;
}

vtkIdType xMeshLabel::FindClosestVertexWorld(const double point[3], double closest[3]) const
{
    const vtkIdType id = FindClosestPointIdD(point, true);
    if (id < 0)
        return -1;
    GetMesh()->GetPoint(id, closest);
    GetTransform()->TransformPoint(closest, closest);
    return id;
}

bool xMeshLabel::IsPointProtected(const double point[3], bool world) const
{
    if (m_protectionMask.empty())
        return false;
    const vtkIdType id = FindClosestPointIdD(point, world);
    return id >= 0 && id < static_cast<vtkIdType>(m_protectionMask.size()) &&
           m_protectionMask[static_cast<std::size_t>(id)] != 0;
}

// ---------------------------------------------------------------- type predicates

bool xMeshLabel::IsReshapeTarget() const
{
    const int type = GetObjectType();
    return type == 2 || type == 23 || type == 24;
}

bool xMeshLabel::IsSelectableType() const
{
    const int type = GetObjectType();
    return (type >= 0 && type <= 2) || (type >= 12 && type <= 15) || type == 17 || type == 18 ||
           (type >= 22 && type <= 24) || (type >= 47 && type <= 53) || type == 65 || type == 93;
}

// ---------------------------------------------------------------- size and position

double xMeshLabel::GetMaxHalfExtent() const
{
    double bounds[6];
    GetMesh()->GetBounds(bounds);
    double largest = std::numeric_limits<double>::lowest();
    for (int axis = 0; axis < 3; ++axis) {
        double v[3] = {0, 0, 0};
        v[axis] = bounds[2 * axis + 1] - bounds[2 * axis];
        GetTransform()->TransformVector(v, v);
        largest = std::max(largest, 0.5 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    }
    return largest;
}

bool xMeshLabel::IntersectBoundsWithLine(const double direction[3], const double *point, double margin,
                                         double first[3], double second[3], bool world) const
{
    double d[3];
    GetInverseTransform()->TransformNormal(direction, d);
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
        for (double &c : d)
            c /= length;
    double bounds[6];
    GetMesh()->GetBounds(bounds);
    double c[3];
    if (point)
        GetInverseTransform()->TransformPoint(point, c);
    else
        for (int k = 0; k < 3; ++k)
            c[k] = 0.5 * (bounds[2 * k] + bounds[2 * k + 1]);
    for (int k = 0; k < 3; ++k) {
        bounds[2 * k] -= margin;
        bounds[2 * k + 1] += margin;
    }
    const double e = std::sqrt((bounds[1] - bounds[0]) * (bounds[1] - bounds[0]) +
                               (bounds[3] - bounds[2]) * (bounds[3] - bounds[2]) +
                               (bounds[5] - bounds[4]) * (bounds[5] - bounds[4]));
    double p0[3], p1[3];
    for (int k = 0; k < 3; ++k) {
        p0[k] = c[k] + e * d[k];
        p1[k] = c[k] - e * d[k];
    }
    double t0, t1;
    int plane0, plane1;
    const bool hit = vtkBox::IntersectWithLine(bounds, p0, p1, t0, t1, first, second, plane0, plane1) != 0;
    if (point)
        std::copy(c, c + 3, second);
    if (world) {
        GetTransform()->TransformPoint(first, first);
        GetTransform()->TransformPoint(second, second);
    }
    return hit;
}

void xMeshLabel::FocusCamera(vtkCamera *camera) const
{
    if (!camera)
        return;
    double centre[3], focal[3], position[3];
    GetCenter(centre);
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    for (int k = 0; k < 3; ++k)
        position[k] += centre[k] - focal[k];
    camera->SetFocalPoint(centre);
    camera->SetPosition(position);
}

// ---------------------------------------------------------------- region growing

void xMeshLabel::GrowRegionByPathLength(std::vector<vtkIdType> &queue, std::vector<float> &distances,
                                        vtkIdType seed, float maximumLength, std::vector<vtkIdType> &region) const
{
    using namespace mesh_label_query_detail;
    const vtkIdType n = GetNumberOfPoints();
    if (n == 0 || seed < 0 || seed >= n || m_links->GetNumberOfPoints() != n)
        return;
    if (static_cast<vtkIdType>(queue.size()) < n)
        queue.resize(static_cast<std::size_t>(n));
    if (static_cast<vtkIdType>(distances.size()) < n)
        distances.resize(static_cast<std::size_t>(n));
    float *distance = distances.data();
    vtkSMPTools::For(0, n, [distance](vtkIdType b, vtkIdType e) { std::fill(distance + b, distance + e, -1.0f); });
    const bool masked = static_cast<vtkIdType>(m_protectionMask.size()) == n;
    const auto isProtected = [&](vtkIdType v) { return masked && m_protectionMask[static_cast<std::size_t>(v)]; };
    if (isProtected(seed))
        return;
    double m[16];
    MatrixOf(GetTransform(), m);
    const float *points = GetPointsPointer();
    std::size_t head = 0, tail = 0;
    distance[seed] = 0;
    queue[tail++] = seed;
    std::vector<vtkIdType> neighbours, around;
    while (head < tail) {
        const vtkIdType v = queue[head++];
        ::GetVertexNeighbors(GetMesh(), m_links.get(), v, neighbours);
        for (vtkIdType w : neighbours) {
            if (isProtected(w) || distance[w] >= 0)
                continue;
            ::GetVertexNeighbors(GetMesh(), m_links.get(), w, around);
            float best = 3.4028235e38f;
            for (vtkIdType r : around) {
                if (distance[r] < 0)
                    continue;
                const float step[3] = {points[3 * r] - points[3 * w], points[3 * r + 1] - points[3 * w + 1],
                                       points[3 * r + 2] - points[3 * w + 2]};
                best = std::min(best, VectorLength(m, step) + distance[r]);
            }
            if (best <= maximumLength) {
                distance[w] = best;
                queue[tail++] = w;
            }
        }
    }
    region.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(tail));
}

void xMeshLabel::GrowRegionBySphere(vtkIdType seed, float radius, std::vector<vtkIdType> &region,
                                    std::vector<float> *distances) const
{
    using namespace mesh_label_query_detail;
    const vtkIdType n = GetNumberOfPoints();
    if (n == 0 || seed < 0 || seed >= n || m_links->GetNumberOfPoints() != n)
        return;
    double m[16];
    MatrixOf(GetTransform(), m);
    const float *points = GetPointsPointer();
    float s[3];
    MapPoint(m, points + 3 * seed, s);
    std::vector<float> own;
    std::vector<float> &distance = distances ? *distances : own;
    distance.resize(static_cast<std::size_t>(n));
    float *d = distance.data();
    vtkSMPTools::For(0, n, [d](vtkIdType b, vtkIdType e) { std::fill(d + b, d + e, -1.0f); });
    const bool masked = !m_protectionMask.empty();
    const auto isProtected = [&](vtkIdType v) {
        return masked && v < static_cast<vtkIdType>(m_protectionMask.size()) &&
               m_protectionMask[static_cast<std::size_t>(v)];
    };
    if (isProtected(seed))
        return;
    std::vector<vtkIdType> queue;
    queue.reserve(static_cast<std::size_t>(n));
    d[seed] = 0;
    queue.push_back(seed);
    const xTriangleCells triangles = GetTriangles();
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const vtkIdType v = queue[head];
        const int *fan = m_links->GetCells(v);
        for (int i = 0; i < m_links->GetNumberOfCells(v); ++i) {
            const vtkIdType *ids = triangles[fan[i]];
            for (int k = 0; k < 3; ++k) {
                const vtkIdType w = ids[k];
                if (w == v || isProtected(w) || d[w] != -1.0f)
                    continue;
                float p[3];
                MapPoint(m, points + 3 * w, p);
                const float dist =
                    std::sqrt((p[0] - s[0]) * (p[0] - s[0]) + (p[1] - s[1]) * (p[1] - s[1]) + (p[2] - s[2]) * (p[2] - s[2]));
                if (dist <= radius) {
                    d[w] = dist;
                    queue.push_back(w);
                } else {
                    d[w] = -2.0f;
                }
            }
        }
    }
    region = std::move(queue);
}

// ---------------------------------------------------------------- cursor circles

void xMeshLabel::MakeCursorCircle(vtkIdType vertex, float radius, vtkPolyData *target, const float direction[3],
                                  int points) const
{
    if (vertex < 0 || !target || vertex >= GetNumberOfPoints())
        return;
    xPolyData::ResetToEmptyMesh(target);
    double centre[3];
    GetMesh()->GetPoint(vertex, centre);
    GetTransform()->TransformPoint(centre, centre);
    vtkNew<vtkTransform> place;
    place->PostMultiply();
    const float z[3] = {0, 0, 1};
    RotateTransformFromToF(z, direction, place);
    place->Translate(centre);
    MakeCirclePolyline(target, radius, points);
    TransformMesh(target, place, false);
}

void xMeshLabel::MakeCursorCircleAlongNormal(vtkIdType vertex, float radius, vtkPolyData *target,
                                             bool useRegionNormal, int points)
{
    if (vertex < 0 || !target || vertex >= GetNumberOfPoints())
        return;
    double normal[3] = {0, 0, 0};
    if (useRegionNormal) {
        const xMeshReshapeState &state = GetReshapeState();
        std::copy(state.RegionNormal, state.RegionNormal + 3, normal);
    } else {
        float n[3];
        GetPointNormal(vertex, n);
        std::copy(n, n + 3, normal);
    }
    GetTransform()->TransformNormal(normal, normal);
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    float direction[3] = {0, 0, 0};
    if (length > 0)
        for (int k = 0; k < 3; ++k)
            direction[k] = static_cast<float>(normal[k] / length);
    MakeCursorCircle(vertex, radius, target, direction, points);
}
