#include "OrvanCAD/vtk/xSplineCurveBase.h"

#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkSpline.h>

#include <cmath>

xSplineCurveBase::xSplineCurveBase()
{
    MinimumU = 0.0;
    MaximumU = 1.0;
    JoinU = 0;
}

xSplineCurveBase::~xSplineCurveBase() = default;

void xSplineCurveBase::SetPoints(vtkPoints *points)
{
    if (Points == points)
        return;
    Points = points;
    Modified();
}

bool xSplineCurveBase::CheckSplinesAndPoints()
{
    if (!Splines[0] || !Splines[1] || !Splines[2]) {
        vtkErrorMacro("Please specify splines");
        return false;
    }
    if (!Points) {
        vtkErrorMacro("Please specify points");
        return false;
    }
    return true;
}

void xSplineCurveBase::EvaluateSplines(double s, double point[3])
{
    for (int k = 0; k < 3; ++k)
        point[k] = Splines[k]->Evaluate(s);
}

void xSplineCurveBase::EvaluateSplines(double s, float point[3])
{
    for (int k = 0; k < 3; ++k)
        point[k] = static_cast<float>(Splines[k]->Evaluate(s));
}

void xSplineCurveBase::ConfigureSplines()
{
    for (auto &spline : Splines) {
        spline->SetClosed(Closed);
        spline->SetLeftConstraint(LeftConstraint);
        spline->SetRightConstraint(RightConstraint);
        spline->SetLeftValue(LeftValue);
        spline->SetRightValue(RightValue);
    }
}

double xSplineCurveBase::MeasureParameters(std::vector<double> &s)
{
    const vtkIdType n = Points->GetNumberOfPoints();
    s.assign(static_cast<size_t>(n), 0.0);
    double smallest = n > 1 ? VTK_DOUBLE_MAX : 0.0;
    double previous[3], current[3];
    Points->GetPoint(0, previous);
    for (vtkIdType i = 1; i < n; ++i) {
        Points->GetPoint(i, current);
        const double step = ParameterizeByLength ? std::sqrt(vtkMath::Distance2BetweenPoints(previous, current)) : 1.0;
        smallest = std::min(smallest, step);
        s[static_cast<size_t>(i)] = s[static_cast<size_t>(i - 1)] + step;
        std::copy(current, current + 3, previous);
    }
    Length = s.back();
    if (ParameterizeByLength) {
        double first[3];
        Points->GetPoint(0, first);
        ClosedLength = Length + std::sqrt(vtkMath::Distance2BetweenPoints(previous, first));
    } else {
        ClosedLength = static_cast<double>(n);
    }
    return smallest;
}

void xSplineCurveBase::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkParametricFunction::PrintSelf(os, indent);
    auto print = [&](const char *label, vtkObject *object) {
        os << indent << label;
        if (object)
            os << object << "\n";
        else
            os << "(none)\n";
    };
    print("Points: ", Points);
    print("X Spline: ", Splines[0]);
    print("Y Spline: ", Splines[1]);
    print("Z Spline: ", Splines[2]);
    os << indent << "Closed: " << (Closed ? "On\n" : "Off\n");
    os << indent << "Parameterize by length: " << (ParameterizeByLength ? "On\n" : "Off\n");
    os << indent << "Left Constraint: " << LeftConstraint << "\n";
    os << indent << "Right Constraint: " << RightConstraint << "\n";
    os << indent << "Left Value: " << LeftValue << "\n";
    os << indent << "Right Value: " << RightValue << "\n";
}
