#include "OrvanCAD/curves/xSplineInterpolation.h"

#include <vtkCardinalSpline.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkSCurveSpline.h>

#include <cmath>

vtkStandardNewMacro(xSplineInterpolation);

void xSplineInterpolation::SetSplineType(int type)
{
    if (type != SplineType || !Splines[0]) {
        SplineType = type;
        for (auto &s : Splines)
            s = type == 0 ? vtkSmartPointer<vtkSpline>(vtkSmartPointer<vtkSCurveSpline>::New())
                          : vtkSmartPointer<vtkSpline>(vtkSmartPointer<vtkCardinalSpline>::New());
        Modified();
    }
}

void xSplineInterpolation::SetPoints(vtkPoints *points)
{
    if (Points != points) {
        Points = points;
        Modified();
    }
}

void xSplineInterpolation::SetClosed(int closed)
{
    if (Closed != closed) {
        Closed = closed;
        Modified();
    }
}

void xSplineInterpolation::SetParameterizeByLength(int on)
{
    if (ByLength != on) {
        ByLength = on;
        Modified();
    }
}

void xSplineInterpolation::Build()
{
    if (!Splines[0])
        SetSplineType(SplineType);
    const vtkIdType n = Points ? Points->GetNumberOfPoints() : 0;
    for (auto &s : Splines) {
        s->RemoveAllPoints();
        s->SetClosed(Closed);
    }
    double t = 0.0, prev[3] = {0, 0, 0};
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        Points->GetPoint(i, p);
        if (i > 0)
            t += ByLength ? std::sqrt(vtkMath::Distance2BetweenPoints(prev, p)) : 1.0;
        for (int k = 0; k < 3; ++k)
            Splines[k]->AddPoint(t, p[k]);
        std::copy(p, p + 3, prev);
    }
    Range = t;
    if (Closed && n > 1) {
        double first[3];
        Points->GetPoint(0, first);
        const double close = ByLength ? std::sqrt(vtkMath::Distance2BetweenPoints(prev, first)) : 1.0;
        Range = t + close;
        for (auto &s : Splines)
            s->SetParametricRange(0.0, Range);
    }
    for (auto &s : Splines)
        s->Compute();
    BuildTime = GetMTime() + (Points ? Points->GetMTime() : 0);
}

void xSplineInterpolation::GetPoint(float t, float point[3])
{
    const vtkMTimeType stamp = GetMTime() + (Points ? Points->GetMTime() : 0);
    if (!Splines[0] || stamp != BuildTime)
        Build();
    if (!Points || Points->GetNumberOfPoints() == 0)
        return;
    const double u = static_cast<double>(t) * Range;
    for (int k = 0; k < 3; ++k)
        point[k] = static_cast<float>(Splines[k]->Evaluate(u));
}
