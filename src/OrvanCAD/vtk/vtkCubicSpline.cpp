#include "OrvanCAD/vtk/vtkCubicSpline.h"

#include "OrvanCAD/vtk/xSplineKnots.h"

#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>

#include <vector>

vtkStandardNewMacro(vtkCubicSpline);

void vtkCubicSpline::Compute()
{
    NumberOfComputedNodes = 0;
    const int n = PiecewiseFunction->GetSize();
    if (n < 3) {
        if (Uniform)
            vtkErrorMacro("Cubic spline requires at least 3 points,  # of points is: " << n);
        else
            vtkErrorMacro("Cubic spline requires at least 3 points.  # of points is: " << n);
        return;
    }
    const double *nodes = PiecewiseFunction->GetDataPointer();
    delete[] Intervals;
    delete[] Coefficients;
    Intervals = new double[n];
    Coefficients = new double[n];
    NodeValues.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Intervals[i] = nodes[2 * i];
        NodeValues[static_cast<size_t>(i)] = nodes[2 * i + 1];
    }
    if (Uniform)
        ComputeUniform(n, nodes);
    else
        ComputeNumericalRecipes(n, nodes);
    ComputedUniform = Uniform;
    NumberOfComputedNodes = n;
    ComputeTime = GetMTime();
}

void vtkCubicSpline::ComputeUniform(int n, const double *nodes)
{
    auto y = [nodes](int i) { return nodes[2 * i + 1]; };
    // tridiagonal system a D(j-1) + b D(j) + c D(j+1) = r, solved by tridag
    std::vector<double> a(n, 1.0), b(n, 4.0), c(n, 1.0), r(n), gam(n);
    b[0] = b[n - 1] = 2.0;
    r[0] = 3.0 * (y(1) - y(0));
    for (int i = 1; i < n - 1; ++i)
        r[i] = 3.0 * (y(i + 1) - y(i - 1));
    r[n - 1] = 3.0 * (y(n - 1) - y(n - 2));
    double *D = Coefficients;
    if (b[0] == 0.0)
        vtkErrorMacro("Error 1 in tridag");
    double bet = b[0];
    D[0] = r[0] / bet;
    for (int j = 1; j < n; ++j) {
        gam[j] = c[j - 1] / bet;
        bet = b[j] - a[j] * gam[j];
        if (bet == 0.0)
            vtkErrorMacro("Error 2 in tridag");
        D[j] = (r[j] - a[j] * D[j - 1]) / bet;
    }
    for (int j = n - 2; j >= 0; --j)
        D[j] -= gam[j + 1] * D[j + 1];
    if (UniformEndDerivatives) {
        D[n - 1] = uypn;
        D[n - 2] = uypnn;
    }
}

void vtkCubicSpline::ComputeNumericalRecipes(int n, const double *nodes)
{
    auto x = [nodes](int i) { return nodes[2 * i]; };
    auto y = [nodes](int i) { return nodes[2 * i + 1]; };
    double *y2 = Coefficients;
    std::vector<double> u(n);
    if (yp1 > 0.99e30) {
        y2[0] = u[0] = 0.0;
    } else {
        y2[0] = -0.5;
        u[0] = (3.0 / (x(1) - x(0))) * ((y(1) - y(0)) / (x(1) - x(0)) - yp1);
    }
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1));
        u[i] = (6.0 * u[i] / (x(i + 1) - x(i - 1)) - sig * u[i - 1]) / p;
    }
    double qn, un;
    if (ypn > 0.99e30) {
        qn = un = 0.0;
    } else {
        qn = 0.5;
        un = (3.0 / (x(n - 1) - x(n - 2))) * (ypn - (y(n - 1) - y(n - 2)) / (x(n - 1) - x(n - 2)));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
}

double vtkCubicSpline::Evaluate(double s)
{
    if (ComputeTime < GetMTime())
        Compute();
    const int n = NumberOfComputedNodes;
    if (n <= 2)
        return 0.0;
    const int lo = xSplineKnots::FindInterval(Intervals, n, s), hi = lo + 1;
    const double ylo = NodeValues[static_cast<size_t>(lo)], yhi = NodeValues[static_cast<size_t>(hi)];
    const double h = Intervals[hi] - Intervals[lo];
    if (ComputedUniform) {
        const double g = (s - Intervals[lo]) / h;
        const double Dlo = Coefficients[lo], Dhi = Coefficients[hi];
        return ylo + Dlo * g + (3.0 * (yhi - ylo) - 2.0 * Dlo - Dhi) * g * g +
               (2.0 * (ylo - yhi) + Dlo + Dhi) * g * g * g;
    }
    if (h == 0.0) {
        vtkErrorMacro("Bad xa input to routine vtkCubicSpline::Compute");
        return 0.0;
    }
    const double a = (Intervals[hi] - s) / h, b = (s - Intervals[lo]) / h;
    return a * ylo + b * yhi + ((a * a * a - a) * Coefficients[lo] + (b * b * b - b) * Coefficients[hi]) * h * h / 6.0;
}

void vtkCubicSpline::DeepCopy(vtkSpline *other)
{
    if (auto *cubic = vtkCubicSpline::SafeDownCast(other)) {
        yp1 = cubic->yp1;
        ypn = cubic->ypn;
        uypn = cubic->uypn;
        uypnn = cubic->uypnn;
        Uniform = cubic->Uniform;
        UniformEndDerivatives = cubic->UniformEndDerivatives;
    }
    vtkSpline::DeepCopy(other);
}

void vtkCubicSpline::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkSpline::PrintSelf(os, indent);
    os << indent << "yp1: " << yp1 << "\n";
    os << indent << "ypn: " << ypn << "\n";
    os << indent << "uypn: " << uypn << "\n";
    os << indent << "uypnn: " << uypnn << "\n";
}
