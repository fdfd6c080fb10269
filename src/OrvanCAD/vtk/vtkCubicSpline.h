// One-dimensional interpolating cubic spline in two forms.
//
// Uniform form (default): node derivatives D solve the tridiagonal system of a natural
// spline with unit knot spacing (2 D0 + D1 = 3 (y1 - y0); D(i-1) + 4 Di + D(i+1) =
// 3 (y(i+1) - y(i-1)); D(n-2) + 2 D(n-1) = 3 (y(n-1) - y(n-2))), whatever the real knots
// are; optionally the last two derivatives are replaced by uypn and uypnn. Each interval
// is the Hermite cubic in g = (s - s_lo) / (s_hi - s_lo).
// Numerical Recipes form (Uniform off): the natural or clamped cubic spline on the real
// knots (routines spline, splint and tridag); yp1 or ypn above 9.9e29 gives a natural
// end, otherwise the end slope.
// In both forms s is not clamped: outside the knots the end cubics are extended.
// Closed, the end constraints and their values have no effect.
//
// Errors (VTK error events): fewer than 3 nodes (evaluations answer 0 and recompute each
// time); a zero-width interval met by the Numerical Recipes evaluation answers 0.
//
// Thread safety: as vtkSpline; Evaluate may recompute, so one thread at a time.
#pragma once

#include <vtkSpline.h>

#include <vector>

class vtkCubicSpline : public vtkSpline
{
public:
    static vtkCubicSpline *New();
    vtkTypeMacro(vtkCubicSpline, vtkSpline);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    vtkSetMacro(yp1, double);
    vtkGetMacro(yp1, double);
    vtkSetMacro(ypn, double);
    vtkGetMacro(ypn, double);
    vtkSetMacro(uypn, double);
    vtkGetMacro(uypn, double);
    vtkSetMacro(uypnn, double);
    vtkGetMacro(uypnn, double);
    vtkSetMacro(Uniform, bool);
    vtkGetMacro(Uniform, bool);
    vtkSetMacro(UniformEndDerivatives, bool);
    vtkGetMacro(UniformEndDerivatives, bool);

    void Compute() override;
    double Evaluate(double s) override;
    void DeepCopy(vtkSpline *other) override;

protected:
    vtkCubicSpline() = default;
    ~vtkCubicSpline() override = default;

    double yp1 = 0.0;
    double ypn = 0.0;
    double uypn = 0.0;
    double uypnn = 0.0;
    bool Uniform = true;
    bool UniformEndDerivatives = false;
    int NumberOfComputedNodes = 0; // 0 after a failed computation
    bool ComputedUniform = true;
    std::vector<double> NodeValues;

private:
    void ComputeUniform(int n, const double *nodes);
    void ComputeNumericalRecipes(int n, const double *nodes);

    vtkCubicSpline(const vtkCubicSpline &) = delete;
    void operator=(const vtkCubicSpline &) = delete;
};
