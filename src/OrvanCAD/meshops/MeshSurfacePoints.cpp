#include "OrvanCAD/meshops/MeshSurfacePoints.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkCellData.h>
#include <vtkSMPTools.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

vtkIdType ChunkGrain(vtkIdType n)
{
    xThreadIndexMap map;
    return std::max<vtkIdType>(1, n / map.GetCapacity() + 1);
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

} // namespace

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
