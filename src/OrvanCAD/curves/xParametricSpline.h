// VTK's parametric spline with its coordinate splines chosen by kind: 0 S-curve,
// 1 cardinal, 3 cubic (vtkCubicSpline), 4 Kochanek with per-node parameters
// (vtkKochanekSpline2), 5 cardinal with per-node tensions (vtkCardinalSpline2), any
// other value Kochanek. Points, closed flag, parametrisation by length and Evaluate are
// vtkParametricSpline's.
//
// Thread safety: as vtkParametricSpline; a query may set the curve up.
#pragma once

#include <vtkParametricSpline.h>

class xParametricSpline : public vtkParametricSpline
{
public:
    static xParametricSpline *New();
    vtkTypeMacro(xParametricSpline, vtkParametricSpline);

    void SetSplineType(int kind);
    int GetSplineType() const { return SplineType; }
    // The unit tangent at control point i, pointing towards decreasing parameter: the
    // difference of the curve at u - 0.01 and u + 0.01 (kept inside [0, 1]), u the nearest
    // of samples uniform parameters to the point (first minimum wins). Nothing for fewer
    // than two control points.
    void GetTangentAtPoint(int i, double tangent[3], int samples);

protected:
    xParametricSpline();
    ~xParametricSpline() override = default;

private:
    int SplineType = 1;
    xParametricSpline(const xParametricSpline &) = delete;
    void operator=(const xParametricSpline &) = delete;
};
