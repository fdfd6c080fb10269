// One-dimensional cubic Hermite spline: nodes (s, value) with a prescribed derivative
// (with respect to s) at every node.
//
// Between nodes i and i+1, with h = s_{i+1} - s_i and u = (s - s_i) / h, the value is
// (1 + 2u)(1 - u)^2 v_i + u(1 - u)^2 h d_i + u^2 (3 - 2u) v_{i+1} + u^2 (u - 1) h d_{i+1}.
// s is clamped to the node range. Closed, the end constraints and their values are
// inherited but have no effect.
//
// Errors (VTK error events): fewer than 2 nodes, or a tangent count that differs from
// the node count; the spline then evaluates to 0 and recomputes on every evaluation.
//
// Thread safety: as vtkSpline; Evaluate may recompute, so one thread at a time.
#pragma once

#include <vtkSpline.h>

class vtkPiecewiseFunction;

class vtkHermiteSpline : public vtkSpline
{
public:
    static vtkHermiteSpline *New();
    vtkTypeMacro(vtkHermiteSpline, vtkSpline);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // Adds (s, value) and (s, derivative); s is clamped into the parametric range when
    // one is set.
    void AddPoint(double s, double value, double derivative);
    using vtkSpline::AddPoint;
    void RemoveAllPoints();

    void Compute() override;
    double Evaluate(double s) override;
    void DeepCopy(vtkSpline *other) override;
    vtkMTimeType GetMTime() override;

    vtkPiecewiseFunction *GetTangentFunction() { return TangentFunction; }

protected:
    vtkHermiteSpline();
    ~vtkHermiteSpline() override;

    vtkPiecewiseFunction *TangentFunction;
    int NumberOfComputedNodes = 0; // 0 after a failed computation

private:
    vtkHermiteSpline(const vtkHermiteSpline &) = delete;
    void operator=(const vtkHermiteSpline &) = delete;
};
