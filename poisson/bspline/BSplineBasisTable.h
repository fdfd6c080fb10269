// Every basis function of a variant, of every depth 0 .. M, as explicit polynomial pieces
// in the unit-interval coordinate y, with the derivative of each.
//
// Function (d, o) of degree D has D + 1 pieces; piece k belongs to element
// e = o - Shift(D) + k of depth d and is zero when that element lies outside [0, 1]. The
// table orders the functions by their flat index (BSplineFamily::FlatIndex).
//
// MakeBasisPieces gives the pieces as polynomials in the global coordinate y. The table
// keeps each piece in the coordinate s = 2^d y - e of its own element instead: the same
// functions, but evaluated without the cancellation that coefficients of size 2^(dD) bring
// at deep depths and high degrees.
//
// Built on one thread, then read-only: safe to share between the threads of a loop.
#pragma once

#include "poisson/bspline/BSplineFamily.h"

#include <cstdint>
#include <vector>

namespace poisson {

struct BasisPieces {
    // pieces[k][m]: coefficient m (ascending powers of y) of piece k.
    double pieces[5][5] = {};
};

BasisPieces MakeBasisPieces(const BSplineFamily &family, int d, int o);
// The same pieces, piece k in the coordinate s = 2^d y - (o - Shift(D) + k) of its element.
BasisPieces MakeLocalBasisPieces(const BSplineFamily &family, int d, int o);
// The piece-by-piece derivative (c1, 2 c2, ..., D cD, 0).
BasisPieces DifferentiateBasisPieces(const BasisPieces &f, int degree);
// Value (or derivative) of function (d, o) at y through its pieces: 0 outside [0, 1] and
// outside the support; a point on an element boundary belongs to the element on its right
// and y = 1 to the last element.
double EvaluateBasisPieces(const BasisPieces &f, int degree, int d, int o, double y, bool derivative);

class BSplineBasisTable
{
public:
    BSplineBasisTable() = default;
    // Maximum depth below 0 gives an empty table; 30 or more throws xPoissonError.
    static BSplineBasisTable Build(const BSplineFamily &family, int maxDepth);

    const BSplineFamily &Family() const { return m_family; }
    int MaxDepth() const { return m_maxDepth; }
    int64_t Count() const { return m_count; }
    // Coefficients of piece k of function i in its element coordinate s, D + 1 doubles;
    // the derivative piece is d/dy (already scaled by 2^d).
    const double *Piece(int64_t index, int k) const { return &m_functions[Slot(index, k)]; }
    const double *DerivativePiece(int64_t index, int k) const { return &m_derivatives[Slot(index, k)]; }
    // Value (or d/dy) of function (d, o) at y using the piece of element `element` (0 when
    // the element is outside the function's support or the function outside the table).
    double ValueOnElement(int d, int o, int element, double y, bool derivative = false) const;
    // The same for a flat index already known.
    double ValueAt(int64_t index, int d, int o, int element, double y, bool derivative = false) const
    {
        const int D = m_family.degree;
        const int k = element - o + (D + 1) / 2;
        if (k < 0 || k > D)
            return 0.0;
        const double *c = derivative ? DerivativePiece(index, k) : Piece(index, k);
        const double s = y * static_cast<double>(1 << d) - element;
        double v = c[D];
        for (int m = D - 1; m >= 0; --m)
            v = v * s + c[m];
        return v;
    }

private:
    size_t Slot(int64_t index, int k) const
    {
        const int w = m_family.degree + 1;
        return (static_cast<size_t>(index) * w + k) * w;
    }

    BSplineFamily m_family;
    int m_maxDepth = -1;
    int64_t m_count = 0;
    std::vector<double> m_functions;
    std::vector<double> m_derivatives;
};

} // namespace poisson
