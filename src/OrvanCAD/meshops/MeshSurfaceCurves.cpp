#include "OrvanCAD/meshops/MeshSurfaceCurves.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/curves/xPolyLineInterpolation.h"
#include "OrvanCAD/curves/xSplineInterpolation.h"
#include "OrvanCAD/geometry/xDijkstraGraphGeodesicPath.h"
#include "OrvanCAD/geometry/xMeshSignedDistance.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkGenericCell.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace surface_curves_detail {

float *FloatData(vtkPoints *points)
{
    return static_cast<float *>(points->GetVoidPointer(0));
}

void NormaliseCurveVector(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l != 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

} // namespace surface_curves_detail
} // namespace

using namespace surface_curves_detail;

void GeodesicPathsThroughVertices(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, std::vector<vtkPoints *> &paths,
                                  int iterations, int window)
{
    if (ids.size() < 2 || !xPolyData::HasPolys(mesh))
        return;
    const vtkIdType segments = static_cast<vtkIdType>(ids.size()) - 1;
    const size_t first = paths.size();
    paths.reserve(first + static_cast<size_t>(segments));
    for (vtkIdType i = 0; i < segments; ++i) {
        vtkPoints *p = vtkPoints::New();
        p->SetDataTypeToFloat();
        paths.push_back(p);
    }
    const vtkIdType pointCount = mesh->GetNumberOfPoints();
    xThreadIndexMap map;
    const vtkIdType grain = std::max<vtkIdType>(1, segments / map.GetNumberOfThreads() + 1);
    vtkSMPTools::For(0, segments, grain, [&](vtkIdType b, vtkIdType e) {
        vtkNew<xDijkstraGraphGeodesicPath> dijkstra;
        dijkstra->SetInputData(mesh);
        for (vtkIdType i = b; i < e; ++i) {
            const vtkIdType from = ids[static_cast<size_t>(i)], to = ids[static_cast<size_t>(i + 1)];
            if (from < 0 || to < 0 || from >= pointCount || to >= pointCount)
                continue;
            // The filter's polyline runs from its end vertex back to its start.
            dijkstra->SetStartVertex(to);
            dijkstra->SetEndVertex(from);
            dijkstra->Update();
            vtkPoints *edgePath = dijkstra->GetOutput()->GetPoints();
            const vtkIdType c = edgePath ? edgePath->GetNumberOfPoints() : 0;
            if (c < 1)
                continue;
            vtkNew<vtkPoints> copy;
            copy->SetDataTypeToFloat();
            xPolyData::CopyPoints(edgePath, copy);
            const int count = static_cast<int>(std::lround(1.5 * static_cast<double>(c)));
            xPolyData::ResamplePolyline(copy, count, paths[first + static_cast<size_t>(i)], false);
        }
    });
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    vtkSMPTools::For(0, segments, grain, [&](vtkIdType b, vtkIdType e) {
        const int slot = static_cast<int>(map.GetThreadIndex());
        vtkNew<vtkGenericCell> cell;
        for (vtkIdType i = b; i < e; ++i) {
            vtkPoints *path = paths[first + static_cast<size_t>(i)];
            const vtkIdType n = path->GetNumberOfPoints();
            if (n <= 2)
                continue;
            float *xyz = FloatData(path);
            for (int k = 0; k < iterations; ++k) {
                xPolyData::SmoothPointArray(xyz, n, window, 1, true, false);
                for (vtkIdType j = 1; j < n - 1; ++j) {
                    const double x[3] = {xyz[3 * j], xyz[3 * j + 1], xyz[3 * j + 2]};
                    double closest[3] = {x[0], x[1], x[2]}, dist2 = 0.0;
                    vtkIdType cellId = -1;
                    int sub = 0;
                    locator->FindClosestPoint(x, closest, cell, cellId, sub, dist2, slot);
                    for (int a = 0; a < 3; ++a)
                        xyz[3 * j + a] = static_cast<float>(closest[a]);
                }
            }
            path->Modified();
        }
    });
}

void GeodesicLoopThroughVertices(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *out)
{
    if (!xPolyData::HasPolys(mesh) || !out)
        return;
    std::vector<vtkPoints *> paths;
    GeodesicPathsThroughVertices(mesh, ids, paths, 1, 10);
    vtkIdType total = 0;
    for (vtkPoints *p : paths)
        if (p->GetNumberOfPoints() > 0)
            total += p->GetNumberOfPoints() - 1;
    if (total > 0) {
        out->Reset();
        out->SetDataTypeToFloat();
        out->SetNumberOfPoints(total);
        float *o = FloatData(out);
        vtkIdType at = 0;
        for (vtkPoints *p : paths) {
            const vtkIdType n = p->GetNumberOfPoints() - 1;
            if (n < 1)
                continue;
            std::memcpy(o + 3 * at, FloatData(p), static_cast<size_t>(3 * n) * sizeof(float));
            at += n;
        }
        out->Modified();
        xPolyData::AppendFirstPoint(out);
    }
    for (vtkPoints *p : paths)
        p->Delete();
}

void SplineCurveOnSurface(vtkPolyData *mesh, const std::vector<vtkIdType> &ids, vtkPoints *output, int splineType,
                          float step)
{
    if (!xPolyData::HasPolys(mesh) || !output)
        return;
    std::vector<vtkPoints *> paths;
    GeodesicPathsThroughVertices(mesh, ids, paths, 1, 10);
    const int segments = static_cast<int>(paths.size());
    if (segments < 1)
        return;
    vtkNew<vtkPoints> controls;
    controls->SetDataTypeToFloat();
    for (int k = 0; k < segments; ++k)
        controls->InsertNextPoint(mesh->GetPoint(ids[static_cast<size_t>(k)]));
    vtkNew<xSplineInterpolation> spline;
    spline->SetSplineType(splineType);
    spline->SetPoints(controls);
    spline->SetClosed(1);
    spline->SetParameterizeByLength(0);
    xMeshClosestPointQuery surface(mesh);
    const float d = 1.0f / static_cast<float>(segments);
    const float axis[3] = {0, 0, 1};
    for (int k = 0; k < segments; ++k) {
        vtkPoints *path = paths[static_cast<size_t>(k)];
        if (path->GetNumberOfPoints() < 1)
            continue;
        // The spline's part of this segment, finely sampled.
        const int m = 2 * static_cast<int>(path->GetNumberOfPoints());
        vtkNew<vtkPoints> samples;
        samples->SetDataTypeToFloat();
        samples->SetNumberOfPoints(m);
        for (int i = 0; i < m; ++i) {
            const double t = static_cast<double>(static_cast<float>(i) * d) / static_cast<double>(m - 1) +
                             static_cast<double>(static_cast<float>(k) * d);
            float p[3];
            spline->GetPoint(static_cast<float>(t), p);
            samples->SetPoint(i, p);
        }
        const xPolyLineInterpolation along(samples, false, axis, nullptr, 0);
        const xPolyLineInterpolation guide(path, false, axis, nullptr, 0);
        const float length = xPolyData::PolylineLength(path, false);
        const int n = std::max(3, static_cast<int>(length / step));
        float offset[3] = {0, 0, 0};
        for (int j = 0; j < n; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(n);
            float P[3], S[3], tangent[3] = {0, 0, 0};
            guide.GetPoint(s, P);
            along.GetPoint(s, S, tangent);
            NormaliseCurveVector(tangent);
            float dir[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
            NormaliseCurveVector(dir);
            const double start[3] = {double(S[0]) + offset[0], double(S[1]) + offset[1], double(S[2]) + offset[2]};
            double D[3] = {start[0], start[1], start[2]};
            surface.Evaluate(start, D, 0);
            float u[3] = {float(D[0]) - S[0], float(D[1]) - S[1], float(D[2]) - S[2]};
            const float I = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            if (I != 0.0f)
                for (float &v : u)
                    v /= I;
            float w[3] = {tangent[1] * u[2] - tangent[2] * u[1], tangent[2] * u[0] - tangent[0] * u[2],
                          tangent[0] * u[1] - tangent[1] * u[0]};
            NormaliseCurveVector(w);
            const float along_w = dir[0] * w[0] + dir[1] * w[1] + dir[2] * w[2];
            for (int a = 0; a < 3; ++a)
                offset[a] = dir[a] - along_w * w[a];
            NormaliseCurveVector(offset);
            for (float &v : offset)
                v *= I * 0.5f;
            output->InsertNextPoint(D);
        }
    }
    for (vtkPoints *p : paths)
        p->Delete();
}
