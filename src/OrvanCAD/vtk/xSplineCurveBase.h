// Shared part of the parametric curves made of three coordinate splines x(s), y(s),
// z(s) through a point sequence: the points, the splines, the closed flag, the end
// constraints, the parametrisation (chord length or point index) and the lengths.
//
// The curve is set up again only when its own modification time is newer than the last
// set-up (every setter marks it modified); changing coordinates inside Points without a
// setter call leaves the old curve in place.
//
// Thread safety: a query may set the curve up, so one thread at a time.
#pragma once

#include <vtkParametricFunction.h>
#include <vtkSmartPointer.h>
#include <vtkSpline.h>

#include <vector>

class vtkPoints;

class xSplineCurveBase : public vtkParametricFunction
{
public:
    vtkTypeMacro(xSplineCurveBase, vtkParametricFunction);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    int GetDimension() override { return 1; }

    // Keeps a reference; the same pointer again changes nothing.
    virtual void SetPoints(vtkPoints *points);
    virtual vtkPoints *GetPoints() { return Points; }

    vtkSetMacro(Closed, int);
    vtkGetMacro(Closed, int);
    vtkBooleanMacro(Closed, int);
    vtkSetMacro(ParameterizeByLength, int);
    vtkGetMacro(ParameterizeByLength, int);
    vtkBooleanMacro(ParameterizeByLength, int);
    vtkSetClampMacro(LeftConstraint, int, 0, 3);
    vtkGetMacro(LeftConstraint, int);
    vtkSetClampMacro(RightConstraint, int, 0, 3);
    vtkGetMacro(RightConstraint, int);
    vtkSetMacro(LeftValue, double);
    vtkGetMacro(LeftValue, double);
    vtkSetMacro(RightValue, double);
    vtkGetMacro(RightValue, double);

    // Chord length of the open curve (n - 1 by index) and with the closing chord (n by
    // index), as of the last set-up.
    double GetLength() const { return Length; }
    double GetClosedLength() const { return ClosedLength; }

protected:
    xSplineCurveBase();
    ~xSplineCurveBase() override;

    bool NeedsSetUp() { return InitializeTime < vtkObject::GetMTime(); }
    // Reports "Please specify splines" or "Please specify points" and answers false when
    // either is missing.
    bool CheckSplinesAndPoints();
    // The three splines at s.
    void EvaluateSplines(double s, double point[3]);
    void EvaluateSplines(double s, float point[3]);
    // Copies Closed, the constraints and their values into the three splines.
    void ConfigureSplines();
    // Parameter s_i of every point (cumulative chord length or index) and Length and
    // ClosedLength; returns the smallest step between consecutive points.
    double MeasureParameters(std::vector<double> &s);
    double ParameterRange() const { return Closed ? ClosedLength : Length; }

    vtkSmartPointer<vtkPoints> Points;
    vtkSmartPointer<vtkSpline> Splines[3];
    int Closed = 0;
    int LeftConstraint = 1;
    int RightConstraint = 1;
    double LeftValue = 0.0;
    double RightValue = 0.0;
    int ParameterizeByLength = 1;
    vtkMTimeType InitializeTime = 0;
    double Length = 0.0;
    double ClosedLength = 0.0;

private:
    xSplineCurveBase(const xSplineCurveBase &) = delete;
    void operator=(const xSplineCurveBase &) = delete;
};
