#include "OrvanCAD/vtk/vtkParametricHermiteSpline.h"

#include "OrvanCAD/vtk/vtkHermiteSpline.h"

#include <vtkObjectFactory.h>
#include <vtkPoints.h>

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkParametricHermiteSpline);

vtkParametricHermiteSpline::vtkParametricHermiteSpline()
{
    for (auto &spline : Splines)
        spline = vtkSmartPointer<vtkHermiteSpline>::New();
}

vtkParametricHermiteSpline::~vtkParametricHermiteSpline() = default;

vtkHermiteSpline *vtkParametricHermiteSpline::GetXSpline()
{
    return static_cast<vtkHermiteSpline *>(Splines[0].Get());
}

vtkHermiteSpline *vtkParametricHermiteSpline::GetYSpline()
{
    return static_cast<vtkHermiteSpline *>(Splines[1].Get());
}

vtkHermiteSpline *vtkParametricHermiteSpline::GetZSpline()
{
    return static_cast<vtkHermiteSpline *>(Splines[2].Get());
}

void vtkParametricHermiteSpline::SetTangents(vtkPoints *tangents)
{
    if (Tangents == tangents)
        return;
    Tangents = tangents;
    Modified();
}

int vtkParametricHermiteSpline::Initialize()
{
    if (!CheckSplinesAndPoints())
        return 0;
    if (!Tangents) {
        vtkErrorMacro("Please specify tangents");
        return 0;
    }
    ConfigureSplines();
    const vtkIdType n = Points->GetNumberOfPoints();
    if (n <= 1) {
        vtkErrorMacro("Please specify at least two points");
        return 0;
    }
    if (Tangents->GetNumberOfPoints() != n) {
        vtkErrorMacro("Number of points/tangents do not match: " << n << " points, " << Tangents->GetNumberOfPoints()
                                                                  << " tangents");
        return 0;
    }
    std::vector<double> s;
    const double smallest = MeasureParameters(s);
    if (ParameterizeByLength) {
        if (smallest <= 0.0) {
            vtkErrorMacro("Spline must have non-coincident points");
            return 0;
        }
        if (Length <= 0.0) {
            vtkErrorMacro("Spline must have non-zero length");
            return 0;
        }
    }
    vtkHermiteSpline *splines[3] = {GetXSpline(), GetYSpline(), GetZSpline()};
    for (vtkHermiteSpline *spline : splines) {
        spline->RemoveAllPoints();
        spline->SetParametricRange(0.0, ParameterRange());
    }
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3], d[3];
        Points->GetPoint(i, p);
        Tangents->GetPoint(i, d);
        for (int k = 0; k < 3; ++k)
            splines[k]->AddPoint(s[static_cast<size_t>(i)], p[k], d[k]);
    }
    for (vtkHermiteSpline *spline : splines)
        spline->Compute();
    InitializeTime = vtkObject::GetMTime();
    return 1;
}

void vtkParametricHermiteSpline::Evaluate(double u[3], double point[3], double *)
{
    if (!SetUp())
        return;
    const double s = std::clamp(u[0], 0.0, 1.0) * ParameterRange();
    EvaluateSplines(s, point);
}

double vtkParametricHermiteSpline::EvaluateScalar(double u[3], double *, double *)
{
    return SetUp() ? u[0] : 0.0;
}

void vtkParametricHermiteSpline::GetPoint(float t, float point[3])
{
    if (!SetUp())
        return;
    const double s = std::clamp(static_cast<double>(t), 0.0, 1.0) * ParameterRange();
    EvaluateSplines(s, point);
}

void vtkParametricHermiteSpline::PrintSelf(ostream &os, vtkIndent indent)
{
    xSplineCurveBase::PrintSelf(os, indent);
    os << indent << "Tangents: ";
    if (Tangents)
        os << Tangents << "\n";
    else
        os << "(none)\n";
}
