// Parametric curve through points: three interpolating splines x(t), y(t), z(t), either
// S-curve splines (type 0) or cardinal splines (other types), parametrised by chord
// length or by point index, optionally closed. The splines are rebuilt lazily when the
// input changed; GetPoint is therefore not thread-safe.
#pragma once

#include <vtkObject.h>
#include <vtkSmartPointer.h>

class vtkPoints;
class vtkSpline;

class xSplineInterpolation : public vtkObject
{
public:
    static xSplineInterpolation *New();
    vtkTypeMacro(xSplineInterpolation, vtkObject);

    void SetSplineType(int type);
    void SetPoints(vtkPoints *points);
    void SetClosed(int closed);
    void SetParameterizeByLength(int on);
    void GetPoint(float t, float point[3]);

protected:
    xSplineInterpolation() = default;
    ~xSplineInterpolation() override = default;

private:
    void Build();
    int SplineType = 0;
    int Closed = 0;
    int ByLength = 1;
    vtkSmartPointer<vtkPoints> Points;
    vtkSmartPointer<vtkSpline> Splines[3];
    double Range = 0.0;
    vtkMTimeType BuildTime = 0;

    xSplineInterpolation(const xSplineInterpolation &) = delete;
    void operator=(const xSplineInterpolation &) = delete;
};
