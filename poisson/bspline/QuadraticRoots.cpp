#include "poisson/bspline/QuadraticRoots.h"

#include <cmath>

namespace poisson {

int QuadraticRoots(double a, double b, double c, double roots[2][2], double eps)
{
    if (std::abs(a) <= eps) {
        if (std::abs(b) <= eps)
            return 0;
        roots[0][0] = -c / b;
        roots[0][1] = 0;
        return 1;
    }
    const double D = b * b - 4 * a * c;
    if (D < 0) {
        const double s = std::sqrt(-D) / (2 * a);
        roots[0][0] = roots[1][0] = -b / (2 * a);
        roots[0][1] = -s;
        roots[1][1] = s;
    } else {
        const double s = std::sqrt(D) / (2 * a);
        roots[0][0] = -b / (2 * a) - s;
        roots[1][0] = s - b / (2 * a);
        roots[0][1] = roots[1][1] = 0;
    }
    return 2;
}

int QuadraticRealSolutions(const PiecePolynomial &p, double v, double roots[2], double eps)
{
    double complexRoots[2][2];
    const int n = QuadraticRoots(p.c[2], p.c[1], p.c[0] - v, complexRoots, eps);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (std::abs(complexRoots[i][1]) <= eps)
            roots[count++] = complexRoots[i][0];
    return count;
}

} // namespace poisson
