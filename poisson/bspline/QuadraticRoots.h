// Roots of quadratic polynomials, for placing iso-vertices on cell edges.
#pragma once

#include "poisson/bspline/SplinePolynomial.h"

namespace poisson {

// Roots of a t^2 + b t + c as (real, imaginary) pairs: none when |a| and |b| are at most
// eps, the one root -c / b when only |a| is, else two (a complex pair for a negative
// discriminant). Answers their number.
int QuadraticRoots(double a, double b, double c, double roots[2][2], double eps);
// Real solutions of p(t) = v for a degree-2 polynomial (imaginary part at most eps), in
// root order; answers their number.
int QuadraticRealSolutions(const PiecePolynomial &p, double v, double roots[2], double eps);

} // namespace poisson
