#include "OrvanCAD/vtk/vtkCardinalSpline2.h"

#include "OrvanCAD/vtk/xSplineKnots.h"

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>

#include <vector>

vtkStandardNewMacro(vtkCardinalSpline2);

vtkCardinalSpline2::~vtkCardinalSpline2()
{
    ReplaceArray(Tensions, nullptr);
}

void vtkCardinalSpline2::SetTensions(vtkDataArray *values)
{
    ReplaceArray(Tensions, values);
}

void vtkCardinalSpline2::Compute()
{
    const int n = PiecewiseFunction->GetSize();
    if (n < 2) {
        vtkErrorMacro("Cannot compute a spline with less than 2 points. # of points is: " << n);
        return;
    }
    std::vector<double> y;
    const int size = xSplineKnots::LoadKnots(PiecewiseFunction, Closed != 0, ParametricRange, Intervals, y);
    delete[] Coefficients;
    Coefficients = new double[4 * size];
    std::vector<double> work(static_cast<size_t>(size));
    auto *coefficients = reinterpret_cast<double(*)[4]>(Coefficients);
    if (Closed)
        FitClosed1D(size, Intervals, y.data(), work.data(), coefficients);
    else
        Fit1D(size, Intervals, y.data(), work.data(), coefficients);
    ComputeTime = GetMTime();
}

void vtkCardinalSpline2::ApplyTensions(int size, double *work) const
{
    if (!Tensions)
        return;
    for (int k = 0; k < size; ++k)
        work[k] *= 1.0 - xSplineKnots::NodeParameter(Tensions, k);
}

void vtkCardinalSpline2::FormCubics(int size, const double *x, const double *y, const double *work,
                                    double (*coefficients)[4])
{
    for (int k = 0; k < size - 1; ++k) {
        const double b = x[k + 1] - x[k];
        coefficients[k][0] = y[k];
        coefficients[k][1] = work[k];
        coefficients[k][2] = (3.0 * (y[k + 1] - y[k])) / (b * b) - (work[k + 1] + 2.0 * work[k]) / b;
        coefficients[k][3] = (2.0 * (y[k] - y[k + 1])) / (b * b * b) + (work[k + 1] + work[k]) / (b * b);
    }
}

void vtkCardinalSpline2::Fit1D(int size, const double *x, const double *y, double *work, double (*coefficients)[4])
{
    // constraint at the leftmost point
    switch (LeftConstraint) {
    case 0: // slope from the first two nodes
        coefficients[0][1] = 1.0;
        coefficients[0][2] = 0.0;
        work[0] = ComputeLeftDerivative();
        break;
    case 1: // given slope
        coefficients[0][1] = 1.0;
        coefficients[0][2] = 0.0;
        work[0] = LeftValue;
        break;
    case 2: // given second derivative
        coefficients[0][1] = 2.0;
        coefficients[0][2] = 1.0;
        work[0] = 3.0 * ((y[1] - y[0]) / (x[1] - x[0])) - 0.5 * (x[1] - x[0]) * LeftValue;
        break;
    case 3: // given ratio to the second derivative at the first interior node
        coefficients[0][1] = 2.0;
        coefficients[0][2] = 4.0 * ((0.5 + LeftValue) / (2.0 + LeftValue));
        work[0] = 6.0 * ((1.0 + LeftValue) / (2.0 + LeftValue)) * ((y[1] - y[0]) / (x[1] - x[0]));
        break;
    }
    // body of the band matrix
    for (int k = 1; k < size - 1; ++k) {
        const double xlk = x[k] - x[k - 1], xlkp = x[k + 1] - x[k];
        coefficients[k][0] = xlkp;
        coefficients[k][1] = 2.0 * (xlkp + xlk);
        coefficients[k][2] = xlk;
        work[k] = 3.0 * (((xlkp * (y[k] - y[k - 1])) / xlk) + ((xlk * (y[k + 1] - y[k])) / xlkp));
    }
    // constraint at the rightmost point
    const int last = size - 1;
    switch (RightConstraint) {
    case 0:
        coefficients[last][0] = 0.0;
        coefficients[last][1] = 1.0;
        work[last] = ComputeRightDerivative();
        break;
    case 1:
        coefficients[last][0] = 0.0;
        coefficients[last][1] = 1.0;
        work[last] = RightValue;
        break;
    case 2:
        coefficients[last][0] = 1.0;
        coefficients[last][1] = 2.0;
        work[last] = 3.0 * ((y[last] - y[last - 1]) / (x[last] - x[last - 1])) + 0.5 * (x[last] - x[last - 1]) * RightValue;
        break;
    case 3:
        coefficients[last][0] = 4.0 * ((0.5 + RightValue) / (2.0 + RightValue));
        coefficients[last][1] = 2.0;
        work[last] =
            6.0 * ((1.0 + RightValue) / (2.0 + RightValue)) * ((y[last] - y[last - 1]) / (x[last] - x[last - 1]));
        break;
    }
    // solve the band system
    coefficients[0][2] = coefficients[0][2] / coefficients[0][1];
    work[0] = work[0] / coefficients[0][1];
    coefficients[last][2] = 0.0;
    for (int k = 1; k < size; ++k) {
        coefficients[k][1] = coefficients[k][1] - (coefficients[k][0] * coefficients[k - 1][2]);
        coefficients[k][2] = coefficients[k][2] / coefficients[k][1];
        work[k] = (work[k] - (coefficients[k][0] * work[k - 1])) / coefficients[k][1];
    }
    for (int k = size - 2; k >= 0; --k)
        work[k] = work[k] - (coefficients[k][2] * work[k + 1]);
    // work holds the first derivative at every node
    ApplyTensions(size, work);
    FormCubics(size, x, y, work, coefficients);
    // a fictitious last cubic, continuing the one before it
    const double b = x[last] - x[last - 1];
    coefficients[last][0] = y[last];
    coefficients[last][1] = work[last];
    coefficients[last][2] = coefficients[last - 1][2] + 3.0 * coefficients[last - 1][3] * b;
    coefficients[last][3] = coefficients[last - 1][3];
}

void vtkCardinalSpline2::FitClosed1D(int size, const double *x, const double *y, double *work,
                                     double (*coefficients)[4])
{
    // Periodic spline: the derivatives D_0 .. D_{N-1} (D_N = D_0) of the N = size - 1
    // distinct knots solve the cyclic system
    //   h_k D_{k-1} + 2 (h_{k-1} + h_k) D_k + h_{k-1} D_{k+1}
    //     = 3 (h_k (y_k - y_{k-1}) / h_{k-1} + h_{k-1} (y_{k+1} - y_k) / h_k),
    // h_k = x_{k+1} - x_k, indices taken around the loop (h_{-1} = h_{N-1}).
    const int N = size - 1;
    auto h = [&](int k) { return x[(k + N) % N + 1] - x[(k + N) % N]; };
    auto value = [&](int k) { return y[(k + N) % N]; };
    std::vector<double> a(N), b(N), c(N), r(N);
    for (int k = 0; k < N; ++k) {
        const double hm = h(k - 1), hk = h(k);
        a[k] = hk;
        b[k] = 2.0 * (hm + hk);
        c[k] = hm;
        r[k] = 3.0 * (hk * (value(k) - value(k - 1)) / hm + hm * (value(k + 1) - value(k)) / hk);
    }
    if (N == 2) { // the two off-diagonal terms of each row meet in one column
        const double m00 = b[0], m01 = a[0] + c[0], m10 = a[1] + c[1], m11 = b[1];
        const double det = m00 * m11 - m01 * m10;
        work[0] = (r[0] * m11 - m01 * r[1]) / det;
        work[1] = (m00 * r[1] - m10 * r[0]) / det;
    } else { // Sherman-Morrison on the tridiagonal part (Numerical Recipes, cyclic)
        auto tridiagonal = [&](const std::vector<double> &diagonal, const std::vector<double> &rhs, double *out) {
            std::vector<double> gam(N);
            double bet = diagonal[0];
            out[0] = rhs[0] / bet;
            for (int j = 1; j < N; ++j) {
                gam[j] = c[j - 1] / bet;
                bet = diagonal[j] - a[j] * gam[j];
                out[j] = (rhs[j] - a[j] * out[j - 1]) / bet;
            }
            for (int j = N - 2; j >= 0; --j)
                out[j] -= gam[j + 1] * out[j + 1];
        };
        const double alpha = c[N - 1], beta = a[0], gamma = -b[0];
        std::vector<double> diagonal = b, u(N, 0.0), z(N);
        diagonal[0] = b[0] - gamma;
        diagonal[N - 1] = b[N - 1] - alpha * beta / gamma;
        tridiagonal(diagonal, r, work);
        u[0] = gamma;
        u[N - 1] = alpha;
        tridiagonal(diagonal, u, z.data());
        const double fact = (work[0] + beta * work[N - 1] / gamma) / (1.0 + z[0] + beta * z[N - 1] / gamma);
        for (int k = 0; k < N; ++k)
            work[k] -= fact * z[k];
    }
    work[N] = work[0];
    // work holds the first derivative at every knot
    ApplyTensions(size, work);
    FormCubics(size, x, y, work, coefficients);
    // the fictitious last cubic repeats the first
    coefficients[N][0] = y[N];
    coefficients[N][1] = work[N];
    coefficients[N][2] = coefficients[0][2];
    coefficients[N][3] = coefficients[0][3];
}

double vtkCardinalSpline2::Evaluate(double s)
{
    return EvaluatePieces(s, false);
}

void vtkCardinalSpline2::DeepCopy(vtkSpline *other)
{
    vtkSpline::DeepCopy(other);
}

void vtkCardinalSpline2::PrintSelf(ostream &os, vtkIndent indent)
{
    vtkSpline::PrintSelf(os, indent);
}
