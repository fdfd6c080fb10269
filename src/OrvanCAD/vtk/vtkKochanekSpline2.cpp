#include "OrvanCAD/vtk/vtkKochanekSpline2.h"

#include "OrvanCAD/vtk/xSplineKnots.h"

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>

#include <vector>

vtkStandardNewMacro(vtkKochanekSpline2);

vtkKochanekSpline2::~vtkKochanekSpline2()
{
    ReplaceArray(DefaultBias, nullptr);
    ReplaceArray(DefaultTension, nullptr);
    ReplaceArray(DefaultContinuity, nullptr);
}

void vtkKochanekSpline2::SetDefaultBias(vtkDataArray *values)
{
    ReplaceArray(DefaultBias, values);
}

void vtkKochanekSpline2::SetDefaultTension(vtkDataArray *values)
{
    ReplaceArray(DefaultTension, values);
}

void vtkKochanekSpline2::SetDefaultContinuity(vtkDataArray *values)
{
    ReplaceArray(DefaultContinuity, values);
}

void vtkKochanekSpline2::Compute()
{
    const int n = PiecewiseFunction->GetSize();
    if (n < 2) {
        vtkErrorMacro("Spline requires at least 2 points. # of points is: " << n);
        return;
    }
    std::vector<double> y;
    const int size = xSplineKnots::LoadKnots(PiecewiseFunction, Closed != 0, ParametricRange, Intervals, y);
    delete[] Coefficients;
    Coefficients = new double[4 * size]();
    Fit1D(size, Intervals, y.data(), reinterpret_cast<double(*)[4]>(Coefficients));
    ComputeTime = GetMTime();
}

void vtkKochanekSpline2::Fit1D(int size, const double *x, const double *y, double (*coefficients)[4])
{
    // incoming (ds) and outgoing (dd) derivatives at a node from its two chords
    auto derivatives = [this](int node, double cs, double cd, double &ds, double &dd) {
        const double T = xSplineKnots::NodeParameter(DefaultTension, node);
        const double B = xSplineKnots::NodeParameter(DefaultBias, node);
        const double C = xSplineKnots::NodeParameter(DefaultContinuity, node);
        ds = cs * ((1 - T) * (1 - C) * (1 + B)) / 2.0 + cd * ((1 - T) * (1 + C) * (1 - B)) / 2.0;
        dd = cs * ((1 - T) * (1 + C) * (1 + B)) / 2.0 + cd * ((1 - T) * (1 - C) * (1 - B)) / 2.0;
    };
    const int N = size - 1;
    for (int i = 1; i < N; ++i) {
        double ds, dd;
        derivatives(i, y[i] - y[i - 1], y[i + 1] - y[i], ds, dd);
        // adjust the derivatives for non-uniform spacing between nodes
        const double n1 = x[i + 1] - x[i], n0 = x[i] - x[i - 1];
        ds *= (2 * n0 / (n0 + n1));
        dd *= (2 * n1 / (n0 + n1));
        coefficients[i][0] = y[i];
        coefficients[i][1] = dd;
        coefficients[i][2] = ds;
    }
    coefficients[0][0] = y[0];
    coefficients[N][0] = y[N];
    if (Closed) { // the curve is continuous and closed at P0 = PN
        double ds, dd;
        derivatives(N, y[N] - y[N - 1], y[1] - y[0], ds, dd);
        const double n1 = x[1] - x[0], n0 = x[N] - x[N - 1];
        ds *= (2 * n0 / (n0 + n1));
        dd *= (2 * n1 / (n0 + n1));
        coefficients[0][1] = dd;
        coefficients[0][2] = ds;
        coefficients[N][1] = dd;
        coefficients[N][2] = ds;
    } else {
        constexpr double epsilon = 0.0001;
        switch (LeftConstraint) {
        case 0:
            coefficients[0][1] = ComputeLeftDerivative();
            break;
        case 1:
            coefficients[0][1] = LeftValue;
            break;
        case 2:
            coefficients[0][1] = (6 * (y[1] - y[0]) - 2 * coefficients[1][2] - LeftValue) / 4.0;
            break;
        case 3:
            if (LeftValue > (-2.0 + epsilon) || LeftValue < (-2.0 - epsilon))
                coefficients[0][1] =
                    (3 * (1 + LeftValue) * (y[1] - y[0]) - (1 + 2 * LeftValue) * coefficients[1][2]) / (2 + LeftValue);
            else
                coefficients[0][1] = 0.0;
            break;
        }
        switch (RightConstraint) {
        case 0:
            coefficients[N][2] = ComputeRightDerivative();
            break;
        case 1:
            coefficients[N][2] = RightValue;
            break;
        case 2:
            coefficients[N][2] = (6 * (y[N] - y[N - 1]) - 2 * coefficients[N - 1][1] + RightValue) / 4.0;
            break;
        case 3:
            if (RightValue > (-2.0 + epsilon) || RightValue < (-2.0 - epsilon))
                coefficients[N][2] = (3 * (1 + RightValue) * (y[N] - y[N - 1]) -
                                      (1 + 2 * RightValue) * coefficients[N - 1][1]) /
                                     (2 + RightValue);
            else
                coefficients[N][2] = 0.0;
            break;
        }
    }
    // Hermite form per interval: c0 = P_i, c1 = DD_i, c2 = -3 P_i + 3 P_i+1 - 2 DD_i - DS_i+1,
    // c3 = 2 P_i - 2 P_i+1 + DD_i + DS_i+1
    for (int i = 0; i < N; ++i) {
        coefficients[i][2] = (-3 * y[i]) + (3 * y[i + 1]) + (-2 * coefficients[i][1]) + (-1 * coefficients[i + 1][2]);
        coefficients[i][3] = (2 * y[i]) + (-2 * y[i + 1]) + (1 * coefficients[i][1]) + (1 * coefficients[i + 1][2]);
    }
}

double vtkKochanekSpline2::Evaluate(double s)
{
    return EvaluatePieces(s, true);
}

void vtkKochanekSpline2::DeepCopy(vtkSpline *other)
{
    if (auto *kochanek = vtkKochanekSpline2::SafeDownCast(other)) {
        ReplaceArray(DefaultBias, kochanek->DefaultBias);
        ReplaceArray(DefaultTension, kochanek->DefaultTension);
        ReplaceArray(DefaultContinuity, kochanek->DefaultContinuity);
    }
    vtkSpline::DeepCopy(other);
}

void vtkKochanekSpline2::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkSpline::PrintSelf(os, indent);
    os << indent << "DefaultBias: " << DefaultBias << "\n";
    os << indent << "DefaultTension: " << DefaultTension << "\n";
    os << indent << "DefaultContinuity: " << DefaultContinuity << "\n";
}
