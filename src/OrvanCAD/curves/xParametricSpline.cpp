#include "OrvanCAD/curves/xParametricSpline.h"
#include <limits>
#include <vtkPoints.h>
#include <vtkMath.h>

#include "OrvanCAD/vtk/vtkCardinalSpline2.h"
#include "OrvanCAD/vtk/vtkCubicSpline.h"
#include "OrvanCAD/vtk/vtkKochanekSpline2.h"

#include <vtkCardinalSpline.h>
#include <vtkKochanekSpline.h>
#include <vtkObjectFactory.h>
#include <vtkSCurveSpline.h>

vtkStandardNewMacro(xParametricSpline);

namespace {
namespace parametric_spline_detail {

vtkSmartPointer<vtkSpline> MakeSpline(int kind)
{
    switch (kind) {
    case 0:
        return vtkSmartPointer<vtkSCurveSpline>::New();
    case 1:
        return vtkSmartPointer<vtkCardinalSpline>::New();
    case 3:
        return vtkSmartPointer<vtkCubicSpline>::New();
    case 4:
        return vtkSmartPointer<vtkKochanekSpline2>::New();
    case 5:
        return vtkSmartPointer<vtkCardinalSpline2>::New();
    default:
        return vtkSmartPointer<vtkKochanekSpline>::New();
    }
}

} // namespace parametric_spline_detail
} // namespace

xParametricSpline::xParametricSpline()
{
    SetSplineType(1);
}

void xParametricSpline::SetSplineType(int kind)
{
    SplineType = kind;
    SetXSpline(parametric_spline_detail::MakeSpline(kind));
    SetYSpline(parametric_spline_detail::MakeSpline(kind));
    SetZSpline(parametric_spline_detail::MakeSpline(kind));
}

void xParametricSpline::GetTangentAtPoint(int i, double tangent[3], int samples)
{
    vtkPoints *points = GetPoints();
    if (!points || points->GetNumberOfPoints() < 2 || i < 0 || i >= points->GetNumberOfPoints() || samples < 2)
        return;
    double control[3];
    points->GetPoint(i, control);
    double best = std::numeric_limits<double>::max(), u = 0.0;
    for (int k = 0; k < samples; ++k) {
        double at[3] = {double(k) / (samples - 1), 0, 0}, p[3], du[9];
        Evaluate(at, p, du);
        const double distance = vtkMath::Distance2BetweenPoints(p, control);
        if (distance < best) {
            best = distance;
            u = at[0];
        }
    }
    double lower = u - 0.01, upper = u + 0.01;
    if (u == 0.0) {
        lower = 0.0;
        upper = 0.01;
    } else if (u >= 0.99) {
        lower = 0.99;
        upper = 1.0;
    }
    double a[3] = {lower, 0, 0}, b[3] = {upper, 0, 0}, pa[3], pb[3], du[9];
    Evaluate(a, pa, du);
    Evaluate(b, pb, du);
    vtkMath::Subtract(pa, pb, tangent);
    vtkMath::Normalize(tangent);
}
