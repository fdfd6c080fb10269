#include "poisson/bspline/SplinePolynomial.h"

#include "poisson/base/PoissonError.h"

#include <limits>
#include <string>

namespace poisson {

double PiecePolynomial::Evaluate(double x) const
{
    double v = c[degree];
    for (int i = degree - 1; i >= 0; --i)
        v = v * x + c[i];
    return v;
}

PiecePolynomial PiecePolynomial::Derivative() const
{
    PiecePolynomial d;
    d.degree = degree;
    for (int i = 0; i < degree; ++i)
        d.c[i] = (i + 1) * c[i + 1];
    return d;
}

namespace {

// Antiderivative with P(0) = 0, one degree higher.
PiecePolynomial Antiderivative(const PiecePolynomial &p)
{
    PiecePolynomial q;
    q.degree = p.degree + 1;
    for (int i = 0; i <= p.degree; ++i)
        q.c[i + 1] = p.c[i] / (i + 1);
    return q;
}

} // namespace

PiecePolynomial UniformSplinePiece(int degree, int a)
{
    if (degree < 0 || degree > 4 || a < 0 || a > degree)
        throw xPoissonError("no uniform spline piece " + std::to_string(a) + " of degree " + std::to_string(degree));
    PiecePolynomial p;
    p.degree = degree;
    if (degree == 0) {
        p.c[0] = 1.0;
        return p;
    }
    if (degree == 1) {
        if (a == 1)
            p.c[1] = 1.0;
        else
            p.c[0] = 1.0, p.c[1] = -1.0;
        return p;
    }
    if (a <= degree - 1) {
        // P(1) - P(s) of the lower piece a.
        const PiecePolynomial P = Antiderivative(UniformSplinePiece(degree - 1, a));
        double atOne = 0.0;
        for (int i = 0; i <= P.degree; ++i)
            atOne += P.c[i];
        p.c[0] += atOne;
        for (int i = 0; i <= P.degree; ++i)
            p.c[i] -= P.c[i];
    }
    if (a >= 1) {
        const PiecePolynomial P = Antiderivative(UniformSplinePiece(degree - 1, a - 1));
        for (int i = 0; i <= P.degree; ++i)
            p.c[i] += P.c[i];
    }
    return p;
}

PiecePolynomial ShiftPolynomial(const PiecePolynomial &p, double t)
{
    PiecePolynomial q;
    q.degree = p.degree;
    for (int i = 0; i <= p.degree; ++i) {
        // C(i, k) * (-t)^(i - k), formed step by step from k = i downwards.
        double factor = 1.0;
        for (int k = i; k >= 0; --k) {
            q.c[k] += factor * p.c[i];
            factor = factor * k * (-t) / (i - k + 1);
        }
    }
    return q;
}

PiecePolynomial MultiplyPolynomials(const PiecePolynomial &a, const PiecePolynomial &b)
{
    if (a.degree + b.degree > kMaxPolynomialDegree)
        throw xPoissonError("polynomial product of degree " + std::to_string(a.degree + b.degree));
    PiecePolynomial r;
    r.degree = a.degree + b.degree;
    for (int k = 0; k <= a.degree; ++k)
        for (int l = 0; l <= b.degree; ++l)
            r.c[k + l] += a.c[k] * b.c[l];
    return r;
}

double IntegratePolynomial(const PiecePolynomial &p, double a, double b)
{
    const double huge = std::numeric_limits<double>::max();
    double v = 0.0;
    double t1 = a;
    double t2 = b;
    for (int i = 0; i <= p.degree; ++i) {
        v += ((t2 - t1) * p.c[i]) / (i + 1);
        if (t1 != huge && t1 != -huge)
            t1 = t1 * a;
        if (t2 != huge && t2 != -huge)
            t2 = t2 * b;
    }
    return v;
}

void SegmentProductIntegrals(int d1, int d2, double *table)
{
    for (int i = 0; i <= d1; ++i)
        for (int j = 0; j <= d2; ++j) {
            const PiecePolynomial product =
                MultiplyPolynomials(UniformSplinePiece(d1, d1 - i), UniformSplinePiece(d2, d2 - j));
            table[i * (d2 + 1) + j] = IntegratePolynomial(product, 0.0, 1.0);
        }
}

} // namespace poisson
