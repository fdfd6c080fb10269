// Cardinal spline whose node derivatives can be flattened per node.
//
// Computes what VTK's vtkCardinalSpline computes (open: the banded system with the end
// constraints; closed: the cyclic system with an extra closing knot), with one added
// step after the node derivatives are solved: when Tensions is set, derivative D_i
// becomes (1 - w_i) D_i, w_i = Tensions[i] (0 keeps the cardinal slope, 1 flattens the
// curve at the node). A closed curve has n + 1 knots and reads n + 1 tensions; a tuple
// beyond the array's end counts as 0. Without Tensions the result equals
// vtkCardinalSpline.
//
// Errors (VTK error events): fewer than 2 nodes; evaluations then answer 0.
//
// Thread safety: as vtkSpline; Evaluate may recompute, so one thread at a time.
#pragma once

#include "OrvanCAD/vtk/xPiecewiseCubicSpline.h"

class vtkDataArray;

class vtkCardinalSpline2 : public xPiecewiseCubicSpline
{
public:
    static vtkCardinalSpline2 *New();
    vtkTypeMacro(vtkCardinalSpline2, xPiecewiseCubicSpline);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    void SetTensions(vtkDataArray *values);
    virtual vtkDataArray *GetTensions() { return Tensions; }

    void Compute() override;
    double Evaluate(double s) override;
    // The spline part only; Tensions stays as it was.
    void DeepCopy(vtkSpline *other) override;

protected:
    vtkCardinalSpline2() = default;
    ~vtkCardinalSpline2() override;

    vtkDataArray *Tensions = nullptr;

private:
    void Fit1D(int size, const double *x, const double *y, double *work, double (*coefficients)[4]);
    void FitClosed1D(int size, const double *x, const double *y, double *work, double (*coefficients)[4]);
    void ApplyTensions(int size, double *work) const;
    static void FormCubics(int size, const double *x, const double *y, const double *work,
                           double (*coefficients)[4]);

    vtkCardinalSpline2(const vtkCardinalSpline2 &) = delete;
    void operator=(const vtkCardinalSpline2 &) = delete;
};
