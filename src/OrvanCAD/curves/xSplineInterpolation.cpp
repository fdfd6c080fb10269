#include "OrvanCAD/curves/xSplineInterpolation.h"

#include <vtkCardinalSpline.h>
#include <vtkKochanekSpline.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkSCurveSpline.h>

#include <algorithm>
#include <vector>

vtkStandardNewMacro(xSplineInterpolation);

xSplineInterpolation::xSplineInterpolation()
{
    for (auto &spline : Splines)
        spline = vtkSmartPointer<vtkCardinalSpline>::New();
}

void xSplineInterpolation::SetSplineType(int kind)
{
    for (auto &spline : Splines) {
        if (kind == 0)
            spline = vtkSmartPointer<vtkSCurveSpline>::New();
        else if (kind == 1)
            spline = vtkSmartPointer<vtkCardinalSpline>::New();
        else
            spline = vtkSmartPointer<vtkKochanekSpline>::New();
    }
    Modified();
}

int xSplineInterpolation::Initialize()
{
    if (!CheckSplinesAndPoints())
        return 0;
    ConfigureSplines();
    const vtkIdType n = Points->GetNumberOfPoints();
    if (n <= 0) {
        vtkErrorMacro("Please specify at least one point.");
        return 0;
    }
    if (n == 1) { // every query answers the point; set up again next time
        Length = ClosedLength = 0.0;
        return 1;
    }
    std::vector<double> s;
    MeasureParameters(s);
    if (ParameterizeByLength && Length <= 0.0) { // all points coincide
        ClosedLength = 0.0;
        return 1;
    }
    for (auto &spline : Splines) {
        spline->RemoveAllPoints();
        spline->SetParametricRange(0.0, ParameterRange());
    }
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        Points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            Splines[k]->AddPoint(s[static_cast<size_t>(i)], p[k]);
    }
    InitializeTime = vtkObject::GetMTime();
    return 1;
}

void xSplineInterpolation::Evaluate(double u[3], double point[3], double *)
{
    if (!SetUp())
        return;
    if (Length == 0.0) {
        Points->GetPoint(0, point);
        return;
    }
    const double s = std::clamp(u[0], 0.0, 1.0) * ParameterRange();
    EvaluateSplines(s, point);
}

double xSplineInterpolation::EvaluateScalar(double u[3], double *, double *)
{
    return SetUp() ? u[0] : 0.0;
}

void xSplineInterpolation::GetPoint(float t, float point[3])
{
    if (!SetUp())
        return;
    if (Length == 0.0) {
        double p[3];
        Points->GetPoint(0, p);
        for (int k = 0; k < 3; ++k)
            point[k] = static_cast<float>(p[k]);
        return;
    }
    const double s = static_cast<float>(static_cast<double>(t) * ParameterRange());
    EvaluateSplines(s, point);
}
