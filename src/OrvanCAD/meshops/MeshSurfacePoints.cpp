#include "OrvanCAD/meshops/MeshSurfacePoints.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshops/MeshSmoothing.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkCellData.h>
#include <vtkSMPTools.h>
#include <vtkGenericCell.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace surface_points_detail {

vtkIdType ChunkGrain(vtkIdType n)
{
    xThreadIndexMap map;
    return std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1);
}

void NormaliseF(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// Angle between the unit edge vectors a->g and a->h.
float CornerAngle(const float *a, const float *g, const float *h)
{
    float u[3] = {g[0] - a[0], g[1] - a[1], g[2] - a[2]}, w[3] = {h[0] - a[0], h[1] - a[1], h[2] - a[2]};
    NormaliseF(u);
    NormaliseF(w);
    const float d = std::clamp(u[0] * w[0] + u[1] * w[1] + u[2] * w[2], -1.0f, 1.0f);
    return std::acos(d);
}

// Moves the points onto the surface held by the locator (window 1, 5 passes): the mesh
// library's smoothing of points on a mesh, which ends each pass on the surface and leaves
// fewer than three points as they are.
void SnapOntoSurface(vtkCellLocator2 *locator, vtkPoints *points)
{
    xPolyData::SmoothPolylineOnMesh(locator, nullptr, points, 1, 5, false);
}

} // namespace surface_points_detail
} // namespace

using namespace surface_points_detail;

void SmoothPointNormalsWithLinks(vtkPolyData *mesh, const xPointCellLinks *links, int passes)
{
    if (!xPolyData::HasPolys(mesh) || !links)
        return;
    xPolyData::ComputeNormalsWithLinks(mesh, links, false);
    float *normals = xPolyData::GetPointNormalsPointer(mesh);
    const float *pts = xPolyData::GetPointsPointer(mesh);
    xTriangleCells tris(mesh->GetPolys());
    if (!normals || !pts || !tris.IsValid())
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    if (links->GetNumberOfPoints() < n)
        return;
    std::vector<float> scratch(static_cast<size_t>(3 * n));
    for (int pass = 0; pass < passes; ++pass) {
        vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
            std::copy(normals + 3 * b, normals + 3 * e, scratch.begin() + 3 * b);
        });
        vtkSMPTools::For(0, n, 1, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType a = b; a < e; ++a) {
                float *out = normals + 3 * a;
                const int count = links->GetNumberOfCells(a);
                const int *cells = links->GetCells(a);
                for (int c = 0; c < count; ++c) {
                    const vtkIdType *t = tris[cells[c]];
                    vtkIdType g = -1, h = -1;
                    for (int k = 0; k < 3; ++k)
                        if (t[k] != a)
                            (g < 0 ? g : h) = t[k];
                    if (g < 0 || h < 0)
                        continue;
                    const float weight = 0.5f * CornerAngle(pts + 3 * a, pts + 3 * g, pts + 3 * h);
                    for (int k = 0; k < 3; ++k)
                        out[k] += (scratch[3 * g + k] + scratch[3 * h + k]) * weight;
                }
                NormaliseF(out);
            }
        });
    }
    mesh->GetPointData()->GetNormals()->Modified();
}

void PushVerticesNearSurface(vtkPolyData *reference, vtkPolyData *moved, MovedVertexRecord *records, double distance)
{
    if (!xPolyData::HasPolys(reference) || !xPolyData::HasPolys(moved) || !std::isfinite(distance))
        return;
    float *pts = xPolyData::GetPointsPointer(moved);
    if (!pts || !xTriangleCells(moved->GetPolys()).IsValid())
        return;
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(reference);
    locator->BuildLocator();
    xPointCellLinks links;
    links.Build(moved);
    const bool hadNormals = moved->GetPointData()->GetNormals() && moved->GetCellData()->GetNormals();
    SmoothPointNormalsWithLinks(moved, &links, 10);
    const float *normals = xPolyData::GetPointNormalsPointer(moved);
    if (normals) {
        const double radius = std::fabs(distance);
        const vtkIdType n = moved->GetNumberOfPoints();
        xThreadIndexMap map;
        vtkSMPTools::For(0, n, ChunkGrain(n), [&](vtkIdType b, vtkIdType e) {
            const int slot = static_cast<int>(map.GetThreadIndex());
            vtkNew<vtkTriangle> scratch;
            for (vtkIdType i = b; i < e; ++i) {
                float *p = pts + 3 * i;
                const double x[3] = {p[0], p[1], p[2]};
                double closest[3], dist2 = 0.0;
                vtkIdType cell = -1;
                int sub = 0, inside = 0;
                if (locator->FindClosestPointWithinRadius(x, radius, closest, scratch, cell, sub, dist2, inside,
                                                          slot) != 1)
                    continue;
                if (records)
                    records[i] = MovedVertexRecord{p[0], p[1], p[2], true};
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<float>(x[k] + static_cast<double>(normals[3 * i + k]) * distance);
            }
        });
        moved->GetPoints()->Modified();
    }
    if (hadNormals) {
        xPolyData::ComputeNormalsWithLinks(moved, &links, false);
    } else {
        xPolyData::RemoveNormals(moved);
    }
    moved->Modified();
}

void ProjectPointsOntoMeshAlongRays(vtkPoints *queries, vtkPolyData *mesh, vtkPoints *output, int relaxPasses,
                                    const double *centre, const double *axis)
{
    if (!xPolyData::HasPolys(mesh) || !queries || queries->GetNumberOfPoints() < 1 || !output)
        return;
    double c[3];
    if (centre)
        std::copy(centre, centre + 3, c);
    else
        mesh->GetCenter(c);
    double unitAxis[3] = {0, 0, 0};
    if (axis) {
        const double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        for (int k = 0; k < 3; ++k)
            unitAxis[k] = l > 0.0 ? axis[k] / l : 0.0;
    }
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(mesh);
    locator->LazyEvaluationOff();
    locator->CacheCellBoundsOn();
    locator->BuildLocator();

    // Ray pass: each query point's ray, cast for real; the nearest hit from its start.
    const vtkIdType n = queries->GetNumberOfPoints();
    std::vector<char> selected(static_cast<size_t>(n), 0);
    std::vector<float> starts(static_cast<size_t>(3 * n), 0.0f);
    xThreadIndexMap map;
    vtkSMPTools::For(0, n, ChunkGrain(n), [&](vtkIdType b, vtkIdType e) {
        const int slot = static_cast<int>(map.GetThreadIndex());
        for (vtkIdType i = b; i < e; ++i) {
            double q[3];
            queries->GetPoint(i, q);
            double start[3] = {c[0], c[1], c[2]};
            if (axis) {
                const double along = (q[0] - c[0]) * unitAxis[0] + (q[1] - c[1]) * unitAxis[1] + (q[2] - c[2]) * unitAxis[2];
                for (int k = 0; k < 3; ++k)
                    start[k] = c[k] + along * unitAxis[k];
            }
            double d[3] = {q[0] - start[0], q[1] - start[1], q[2] - start[2]};
            const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (l > 0.0)
                for (double &v : d)
                    v /= l;
            const double end[3] = {start[0] + 1000.0 * d[0], start[1] + 1000.0 * d[1], start[2] + 1000.0 * d[2]};
            double t = 0.0, x[3];
            vtkIdType cell = -1;
            if (locator->IntersectWithSegment(start, end, 0.0, t, x, cell, -1, slot) == 1) {
                selected[static_cast<size_t>(i)] = 1;
                for (int k = 0; k < 3; ++k)
                    starts[static_cast<size_t>(3 * i + k)] = static_cast<float>(x[k]);
            }
        }
    });
    vtkNew<vtkPoints> pairedQueries;
    pairedQueries->SetDataTypeToFloat();
    std::vector<vtkIdType> order;
    for (vtkIdType i = 0; i < n; ++i)
        if (selected[static_cast<size_t>(i)])
            order.push_back(i);
    if (order.empty())
        return;
    const vtkIdType K = static_cast<vtkIdType>(order.size());
    output->Reset();
    output->SetDataTypeToFloat();
    output->SetNumberOfPoints(K);
    pairedQueries->SetNumberOfPoints(K);
    for (vtkIdType k = 0; k < K; ++k) {
        const vtkIdType i = order[static_cast<size_t>(k)];
        output->SetPoint(k, starts.data() + 3 * i);
        pairedQueries->SetPoint(k, queries->GetPoint(i));
    }
    output->Modified();
    SnapOntoSurface(locator, output);
    if (relaxPasses <= 0)
        return;
    SmoothPointsAndNormals(mesh, false, false, true, 10, 3, {});
    const float *cellNormals = xPolyData::GetCellNormalsPointer(mesh);
    if (!cellNormals)
        return;
    float *out = static_cast<float *>(output->GetVoidPointer(0));
    const float *paired = static_cast<const float *>(pairedQueries->GetVoidPointer(0));
    for (int pass = 0; pass < relaxPasses; ++pass) {
        vtkSMPTools::For(0, K, ChunkGrain(K), [&](vtkIdType b, vtkIdType e) {
            const int slot = static_cast<int>(map.GetThreadIndex());
            vtkNew<vtkGenericCell> cell;
            for (vtkIdType k = b; k < e; ++k) {
                float *p = out + 3 * k;
                float closest[3];
                const vtkIdType id = xPolyData::FindClosestCell(locator, static_cast<const float *>(p), closest, cell, slot);
                if (id < 0)
                    continue;
                float projected[3];
                ProjectPointOnPlaneF(paired + 3 * k, p, cellNormals + 3 * id, projected);
                for (int a = 0; a < 3; ++a)
                    p[a] = 0.5f * (p[a] + projected[a]);
            }
        });
        output->Modified();
        SnapOntoSurface(locator, output);
    }
}
