// Parametric curve through a point sequence: three interpolating coordinate splines
// x(s), y(s), z(s) over one parameter s, the chord length (default) or the point index,
// optionally closed. Spline kinds: 0 S-curve, 1 cardinal (the default), any other value
// Kochanek. A vtkParametricFunction of one dimension, so it can feed
// vtkParametricFunctionSource; GetPoint is the single-precision query of the CAD code.
//
// Set-up (lazy, on the first query after a setter call): fails with a VTK error event
// when the splines or the points are missing or there is no point; the queries then
// write nothing. One point, or points that all coincide, is not a failure: every query
// answers the first point. Evaluate clamps u to [0, 1]; GetPoint scales t without
// clamping (the splines clamp to their own range).
//
// Thread safety: a query may set the curve up, so one thread at a time.
#pragma once

#include "OrvanCAD/vtk/xSplineCurveBase.h"

class vtkSpline;

class xSplineInterpolation : public xSplineCurveBase
{
public:
    static xSplineInterpolation *New();
    vtkTypeMacro(xSplineInterpolation, xSplineCurveBase);

    virtual vtkSpline *GetXSpline() { return Splines[0]; }
    virtual vtkSpline *GetYSpline() { return Splines[1]; }
    virtual vtkSpline *GetZSpline() { return Splines[2]; }
    // Replaces the three coordinate splines by new ones of the kind.
    void SetSplineType(int kind);

    // 1 on success, 0 on failure.
    int Initialize();
    void Evaluate(double u[3], double point[3], double derivatives[9]) override;
    double EvaluateScalar(double u[3], double point[3], double derivatives[9]) override;
    void GetPoint(float t, float point[3]);

protected:
    xSplineInterpolation();
    ~xSplineInterpolation() override = default;

private:
    bool SetUp() { return !NeedsSetUp() || Initialize(); }
    xSplineInterpolation(const xSplineInterpolation &) = delete;
    void operator=(const xSplineInterpolation &) = delete;
};
