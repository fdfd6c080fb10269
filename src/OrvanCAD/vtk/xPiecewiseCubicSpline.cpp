#include "OrvanCAD/vtk/xPiecewiseCubicSpline.h"

#include <vtkDataArray.h>
#include <vtkPiecewiseFunction.h>

double xPiecewiseCubicSpline::EvaluatePieces(double s, bool unitIntervals)
{
    if (ComputeTime < GetMTime())
        Compute();
    int size = PiecewiseFunction->GetSize();
    if (size < 2)
        return 0.0;
    if (Closed)
        ++size;
    if (s < Intervals[0])
        s = Intervals[0];
    if (s > Intervals[size - 1])
        s = Intervals[size - 1];
    const int index = FindIndex(size, s);
    double t = s - Intervals[index];
    if (unitIntervals)
        t /= Intervals[index + 1] - Intervals[index];
    const double *c = Coefficients + 4 * index;
    return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

void xPiecewiseCubicSpline::ReplaceArray(vtkDataArray *&field, vtkDataArray *values)
{
    if (field == values)
        return;
    if (values)
        values->Register(this);
    if (field)
        field->UnRegister(this);
    field = values;
    Modified();
}
