// Points and closed curves snapped onto a mesh label's surface, with the triangles they
// fall into.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/curves/xParametricSpline.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkGenericCell.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>

namespace {

// The closest surface point of local, its triangle (-1 for none) and whether all three
// barycentric weights reach tolerance.
vtkIdType ClosestOnSurface(vtkCellLocator2 *locator, vtkGenericCell *cell, const double local[3], double closest[3],
                           double tolerance, bool &inside)
{
    inside = false;
    vtkIdType id = -1;
    int sub = 0;
    double d2 = 0;
    if (!locator)
        return -1;
    locator->FindClosestPoint(local, closest, cell, id, sub, d2);
    if (id < 0)
        return -1;
    double parametric[3], weights[3] = {0, 0, 0}, ignored[3], distance2 = 0;
    int subId = 0;
    cell->EvaluatePosition(closest, ignored, subId, parametric, distance2, weights);
    inside = weights[0] >= tolerance && weights[1] >= tolerance && weights[2] >= tolerance;
    return id;
}

} // namespace

void xMeshLabel::ProjectPointsOntoSurface(vtkPolyData *points, TriangleHits &hits, bool world)
{
    if (!points || points->GetNumberOfPoints() == 0 || GetNumberOfPoints() == 0)
        return;
    hits.reserve(static_cast<std::size_t>(GetNumberOfCells()));
    vtkTransform *toWorld = GetTransform();
    vtkTransform *toLocal = GetInverseTransform();
    vtkNew<vtkGenericCell> cell;
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double p[3], closest[3];
        points->GetPoint(i, p);
        toLocal->TransformPoint(p, p);
        bool inside = false;
        const vtkIdType triangle = ClosestOnSurface(GetCellLocator(), cell, p, closest, 0.001, inside);
        if (triangle < 0)
            continue;
        if (inside)
            hits[triangle].emplace(static_cast<int32_t>(i), 1);
        if (world)
            toWorld->TransformPoint(closest, closest);
        points->GetPoints()->SetPoint(i, closest);
    }
    points->GetPoints()->Modified();
    points->Modified();
}

void xMeshLabel::ProjectCurveOntoSurface(vtkPolyData *curve, float spacing, TriangleHits &hits, int splineKind,
                                         bool world)
{
    if (!curve || curve->GetNumberOfPoints() < 3 || GetNumberOfPoints() == 0 || !(spacing > 0))
        return;
    const float length = xPolyData::PolylineLength(curve->GetPoints(), true);
    const double count = std::round(static_cast<double>(length) / static_cast<double>(spacing));
    if (!(count >= 3) || count > 1e8)
        return;
    const auto n = static_cast<vtkIdType>(count);
    vtkNew<xParametricSpline> spline;
    spline->SetSplineType(splineKind);
    spline->SetPoints(curve->GetPoints());
    spline->ClosedOn();
    spline->ParameterizeByLengthOn();
    vtkNew<vtkPoints> samples;
    samples->SetDataTypeToFloat();
    samples->SetNumberOfPoints(n);
    vtkTransform *toLocal = GetInverseTransform();
    vtkNew<vtkGenericCell> cell;
    for (vtkIdType e = 0; e < n; ++e) {
        double u[3] = {static_cast<double>(e) / static_cast<double>(n - 1), 0, 0}, p[3], du[9], closest[3];
        spline->Evaluate(u, p, du);
        toLocal->TransformPoint(p, p);
        bool inside = false;
        const vtkIdType triangle = ClosestOnSurface(GetCellLocator(), cell, p, closest, 0.01, inside);
        if (triangle >= 0 && inside)
            hits[triangle].emplace(static_cast<int32_t>(e), 1);
        samples->SetPoint(e, triangle >= 0 ? closest : p);
    }
    xPolyData::CopyPoints(samples, curve->GetPoints());
    if (world) {
        vtkNew<vtkTransform> copy;
        copy->DeepCopy(GetTransform());
        xPolyData::TransformPoints(curve->GetPoints(), copy, false);
        curve->Modified();
    }
}
