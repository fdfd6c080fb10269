// Kochanek (tension, continuity, bias) spline with the shape parameters given per node.
//
// Computes what VTK's vtkKochanekSpline computes, except that node i reads its tension,
// bias and continuity from tuple i of DefaultTension, DefaultBias and DefaultContinuity
// (a missing array, or a tuple beyond the array's end, counts as 0). Without arrays the
// result equals vtkKochanekSpline with its defaults. End nodes of an open curve follow
// the end constraints and read no arrays; a closed curve reads index n (the repeated
// first node) at the joint, so its arrays need n + 1 values.
//
// Errors (VTK error events): fewer than 2 nodes; evaluations then answer 0.
//
// Thread safety: as vtkSpline; Evaluate may recompute, so one thread at a time.
#pragma once

#include "OrvanCAD/vtk/xPiecewiseCubicSpline.h"

class vtkDataArray;

class vtkKochanekSpline2 : public xPiecewiseCubicSpline
{
public:
    static vtkKochanekSpline2 *New();
    vtkTypeMacro(vtkKochanekSpline2, xPiecewiseCubicSpline);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void SetDefaultBias(vtkDataArray *values);
    void SetDefaultTension(vtkDataArray *values);
    void SetDefaultContinuity(vtkDataArray *values);
    virtual vtkDataArray *GetDefaultBias() { return DefaultBias; }
    virtual vtkDataArray *GetDefaultTension() { return DefaultTension; }
    virtual vtkDataArray *GetDefaultContinuity() { return DefaultContinuity; }

    void Compute() override;
    double Evaluate(double s) override;
    // Shares the other spline's arrays when it is a vtkKochanekSpline2.
    void DeepCopy(vtkSpline *other) override;

protected:
    vtkKochanekSpline2() = default;
    ~vtkKochanekSpline2() override;

    vtkDataArray *DefaultBias = nullptr;
    vtkDataArray *DefaultTension = nullptr;
    vtkDataArray *DefaultContinuity = nullptr;

private:
    void Fit1D(int size, const double *x, const double *y, double (*coefficients)[4]);

    vtkKochanekSpline2(const vtkKochanekSpline2 &) = delete;
    void operator=(const vtkKochanekSpline2 &) = delete;
};
