// Polynomials of small degree as coefficient arrays (ascending powers, doubles), the
// pieces of the uniform B-spline, shifting, products and definite integrals.
//
// The uniform B-spline of degree D has the support [0, D + 1] with unit knots.
// UniformSplinePiece(D, a) is its polynomial on [D - a, D - a + 1] in the local
// coordinate s of [0, 1]: a = D is the rising left-most piece, a = 0 the falling
// right-most one (piece j counted from the left is UniformSplinePiece(D, D - j)).
//
// Pure functions on fixed-size values: safe on any thread, no allocation.
#pragma once

#include <array>

namespace poisson {

constexpr int kMaxPolynomialDegree = 8;

struct PiecePolynomial {
    int degree = 0;
    std::array<double, kMaxPolynomialDegree + 1> c{};

    double Evaluate(double x) const;
    // The derivative, kept at the same degree (its top coefficient becomes 0).
    PiecePolynomial Derivative() const;
};

// D = 0 .. 4 and a = 0 .. D; anything else throws xPoissonError.
PiecePolynomial UniformSplinePiece(int degree, int a);
// q(x) = p(x - t).
PiecePolynomial ShiftPolynomial(const PiecePolynomial &p, double t);
// Product; the degrees must add up to at most 8.
PiecePolynomial MultiplyPolynomials(const PiecePolynomial &a, const PiecePolynomial &b);
// The integral of p from a to b. A bound equal to +-1.7976931348623157e308 stands for an
// infinite bound: its powers are not multiplied further.
double IntegratePolynomial(const PiecePolynomial &p, double a, double b);
// table[i * (d2 + 1) + j] = integral over [0, 1] of piece i of degree d1 times piece j
// of degree d2 (pieces counted from the left); (d1 + 1) * (d2 + 1) entries.
void SegmentProductIntegrals(int d1, int d2, double *table);

} // namespace poisson
