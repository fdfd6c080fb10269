// Cutting a mesh label along a closed curve drawn on it: the curve is resampled and
// dropped onto the surface, the crossed triangles optionally refined, and the cut made by
// xCutSelection. The label itself is not changed.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshedit/xCutSelection.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkGenericCell.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
namespace mesh_label_cut_detail {

// Moves the closed polyline's points (local) onto the surface in passes: each pass
// averages every point with its window neighbours on both sides, then snaps it to the
// nearest surface point.
void SmoothOntoSurface(vtkCellLocator2 *locator, vtkPoints *points, int window, int passes)
{
    const vtkIdType n = points->GetNumberOfPoints();
    if (!locator || n < 3 || window < 1)
        return;
    std::vector<double> xyz(static_cast<size_t>(3 * n)), next(xyz.size());
    for (vtkIdType i = 0; i < n; ++i)
        points->GetPoint(i, &xyz[static_cast<size_t>(3 * i)]);
    for (int pass = 0; pass < passes; ++pass) {
        vtkSMPTools::For(0, n, [&](vtkIdType begin, vtkIdType end) {
            vtkNew<vtkGenericCell> cell;
            for (vtkIdType i = begin; i < end; ++i) {
                double mean[3] = {0, 0, 0};
                for (int d = -window; d <= window; ++d) {
                    const vtkIdType j = ((i + d) % n + n) % n;
                    for (int k = 0; k < 3; ++k)
                        mean[k] += xyz[static_cast<size_t>(3 * j + k)];
                }
                for (double &v : mean)
                    v /= 2 * window + 1;
                double closest[3], d2 = 0;
                vtkIdType id = -1;
                int sub = 0;
                locator->FindClosestPoint(mean, closest, cell, id, sub, d2);
                for (int k = 0; k < 3; ++k)
                    next[static_cast<size_t>(3 * i + k)] = id >= 0 ? closest[k] : mean[k];
            }
        });
        xyz.swap(next);
    }
    for (vtkIdType i = 0; i < n; ++i)
        points->SetPoint(i, &xyz[static_cast<size_t>(3 * i)]);
    points->Modified();
}

} // namespace mesh_label_cut_detail
} // namespace

using namespace mesh_label_cut_detail;

void xMeshLabel::CutAlongCurve(vtkPolyData *curve, float step, vtkPolyData *outCurve, vtkPolyData *first,
                               float border, int kind, float *vector, int splineKind, bool refine,
                               vtkPolyData *second, int projection, int passes)
{
    if (!curve || !outCurve || !first || curve->GetNumberOfPoints() < 3 || GetNumberOfPoints() == 0)
        return;
    vtkPolyData *mesh = GetMesh();
    vtkNew<vtkPoints> copied;
    xPolyData::CopyPoints(curve->GetPoints(), copied);
    xPolyData::ResetToEmptyMesh(outCurve);
    outCurve->SetPoints(copied);
    // A curve shorter than three steps is not resampled: its copied world points are then
    // taken into the local frame as they are.
    const double samples = std::round(double(xPolyData::PolylineLength(copied, true)) / double(step));
    const bool resampled = step > 0 && samples >= 3 && samples <= 1e8;
    TriangleHits hits;
    ProjectCurveOntoSurface(outCurve, step, hits, splineKind, false);
    if (!resampled)
        xPolyData::TransformPoints(outCurve->GetPoints(), GetTransform(), true);
    if (projection > 0 && passes > 0)
        SmoothOntoSurface(GetCellLocator(), outCurve->GetPoints(), projection, passes);
    if (outCurve->GetNumberOfPoints() < 3)
        return;

    float localVector[3] = {0, 0, 0};
    if (vector) {
        double v[3] = {vector[0], vector[1], vector[2]};
        if (kind == 8)
            GetInverseTransform()->TransformNormal(v, v);
        else
            GetInverseTransform()->TransformPoint(v, v);
        for (int k = 0; k < 3; ++k)
            localVector[k] = float(v[k]);
    }

    // With refine, the triangles the samples fall in are split (the open border never).
    vtkSmartPointer<vtkPolyData> toCut = mesh;
    if (refine) {
        toCut = vtkSmartPointer<vtkPolyData>::New();
        RefineCells(toCut, hits, true, 0.1f, false);
    }

    vtkSmartPointer<vtkPolyData> temporary;
    if (!second) {
        temporary = vtkSmartPointer<vtkPolyData>::New();
        second = temporary;
    }
    xCutSelection cut(toCut, first, second, outCurve->GetPoints(), kind);
    if (vector && kind == 1)
        cut.SetDirection(localVector);
    else if (vector && kind == 8)
        cut.SetSecondDirection(localVector);
    cut.CutMeshInsideLoop(kind == 8);
    CleanPolyData(first, first, false, false, false, QStringLiteral("Mesh Clean"));
    CleanPolyData(second, second, false, false, false, QStringLiteral("Mesh Clean"));

    // The returned curve is the cut's border, whenever the cut produced one.
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(first, loops);
    if (loops->GetNumberOfPoints() > 0) {
        xPolyData::KeepLongestLine(loops, false);
        xPolyData::ResetToEmptyMesh(outCurve);
        CopyPolyData(loops, outCurve, true, false);
    }
    if (border != 0.0f)
        cut.OffsetCutBoundary(border);
}
