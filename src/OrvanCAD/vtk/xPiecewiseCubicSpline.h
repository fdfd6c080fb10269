// Shared evaluation of the splines that store one cubic per knot interval, four
// coefficients each, as VTK's Kochanek and cardinal splines do: the parameter is clamped
// to the knots (one extra closing knot for a closed curve), the interval is found by the
// base's search, and the cubic is evaluated in the interval's unit parameter (Kochanek)
// or in the offset from the interval's start (cardinal).
#pragma once

#include <vtkSpline.h>

class vtkDataArray;

class xPiecewiseCubicSpline : public vtkSpline
{
public:
    vtkTypeMacro(xPiecewiseCubicSpline, vtkSpline);

protected:
    xPiecewiseCubicSpline() = default;
    ~xPiecewiseCubicSpline() override = default;

    // 0 with fewer than 2 nodes; recomputes first when the spline changed.
    double EvaluatePieces(double s, bool unitIntervals);
    // Holds a reference to values in field (releasing the previous array) and marks the
    // spline modified; the same array again changes nothing.
    void ReplaceArray(vtkDataArray *&field, vtkDataArray *values);

private:
    xPiecewiseCubicSpline(const xPiecewiseCubicSpline &) = delete;
    void operator=(const xPiecewiseCubicSpline &) = delete;
};
