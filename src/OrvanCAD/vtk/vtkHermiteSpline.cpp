#include "OrvanCAD/vtk/vtkHermiteSpline.h"

#include "OrvanCAD/vtk/xSplineKnots.h"

#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>

#include <algorithm>

vtkStandardNewMacro(vtkHermiteSpline);

vtkHermiteSpline::vtkHermiteSpline()
{
    TangentFunction = vtkPiecewiseFunction::New();
}

vtkHermiteSpline::~vtkHermiteSpline()
{
    TangentFunction->Delete();
}

void vtkHermiteSpline::AddPoint(double s, double value, double derivative)
{
    if (ParametricRange[0] != ParametricRange[1])
        s = std::clamp(s, ParametricRange[0], ParametricRange[1]);
    PiecewiseFunction->AddPoint(s, value);
    TangentFunction->AddPoint(s, derivative);
}

void vtkHermiteSpline::RemoveAllPoints()
{
    PiecewiseFunction->RemoveAllPoints();
    TangentFunction->RemoveAllPoints();
}

vtkMTimeType vtkHermiteSpline::GetMTime()
{
    return std::max(vtkSpline::GetMTime(), TangentFunction->GetMTime());
}

void vtkHermiteSpline::Compute()
{
    NumberOfComputedNodes = 0;
    const int n = PiecewiseFunction->GetSize();
    if (n < 2) {
        vtkErrorMacro("Hermite spline requires at least 2 points.  # of point is: " << n);
        return;
    }
    const int tangents = TangentFunction->GetSize();
    if (tangents != n) {
        vtkErrorMacro("Number of control point is not equal to the number of      tangents.  The number of point is: "
                      << n << " and the number of tanget      is: " << tangents);
        return;
    }
    const double *nodes = PiecewiseFunction->GetDataPointer();
    const double *slopes = TangentFunction->GetDataPointer();
    delete[] Intervals;
    delete[] Coefficients;
    Intervals = new double[n];
    Coefficients = new double[2 * n];
    for (int i = 0; i < n; ++i) {
        Intervals[i] = nodes[2 * i];
        Coefficients[2 * i] = nodes[2 * i + 1];
        Coefficients[2 * i + 1] = slopes[2 * i + 1];
    }
    NumberOfComputedNodes = n;
    ComputeTime = GetMTime();
}

double vtkHermiteSpline::Evaluate(double s)
{
    if (ComputeTime < GetMTime())
        Compute();
    const int n = NumberOfComputedNodes;
    if (n < 2)
        return 0.0;
    s = std::clamp(s, Intervals[0], Intervals[n - 1]);
    const int i = xSplineKnots::FindInterval(Intervals, n, s);
    const double h = Intervals[i + 1] - Intervals[i];
    const double u = (s - Intervals[i]) / h;
    const double v0 = Coefficients[2 * i], d0 = Coefficients[2 * i + 1];
    const double v1 = Coefficients[2 * i + 2], d1 = Coefficients[2 * i + 3];
    const double w = 1.0 - u;
    return (1.0 + 2.0 * u) * w * w * v0 + u * w * w * h * d0 + u * u * (3.0 - 2.0 * u) * v1 + u * u * (u - 1.0) * h * d1;
}

void vtkHermiteSpline::DeepCopy(vtkSpline *other)
{
    if (auto *hermite = vtkHermiteSpline::SafeDownCast(other))
        TangentFunction->DeepCopy(hermite->TangentFunction);
    vtkSpline::DeepCopy(other);
}

void vtkHermiteSpline::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkSpline::PrintSelf(os, indent);
    TangentFunction->PrintSelf(os, indent);
}
