#include "OrvanCAD/curves/xParametricSpline.h"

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
