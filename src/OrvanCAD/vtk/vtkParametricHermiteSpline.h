// Parametric curve through points with a prescribed tangent at every point: three
// vtkHermiteSpline coordinate splines over a shared parameter s (chord length or point
// index; tangents are per unit of s).
//
// Set-up failures (VTK error events; queries then write nothing): missing splines,
// points or tangents, fewer than two points, a tangent count other than the point
// count, and by length coincident consecutive points or a zero total length.
// Closed does not close the splines: it scales the parameter by the closed length, so
// the curve reaches the last point at t = Length / ClosedLength and stays there.
// Parameters are clamped to [0, 1].
//
// Thread safety: a query may set the curve up, so one thread at a time.
#pragma once

#include "OrvanCAD/vtk/xSplineCurveBase.h"

class vtkHermiteSpline;

class vtkParametricHermiteSpline : public xSplineCurveBase
{
public:
    static vtkParametricHermiteSpline *New();
    vtkTypeMacro(vtkParametricHermiteSpline, xSplineCurveBase);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    virtual vtkHermiteSpline *GetXSpline();
    virtual vtkHermiteSpline *GetYSpline();
    virtual vtkHermiteSpline *GetZSpline();
    virtual void SetTangents(vtkPoints *tangents);
    virtual vtkPoints *GetTangents() { return Tangents; }

    // 1 on success, 0 on failure.
    int Initialize();
    void Evaluate(double u[3], double point[3], double derivatives[9]) override;
    double EvaluateScalar(double u[3], double point[3], double derivatives[9]) override;
    void GetPoint(float t, float point[3]);

protected:
    vtkParametricHermiteSpline();
    ~vtkParametricHermiteSpline() override;

    vtkSmartPointer<vtkPoints> Tangents;

private:
    bool SetUp() { return !NeedsSetUp() || Initialize(); }
    vtkParametricHermiteSpline(const vtkParametricHermiteSpline &) = delete;
    void operator=(const vtkParametricHermiteSpline &) = delete;
};
