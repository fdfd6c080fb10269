#include "poisson/bspline/BSplineBasisTable.h"

#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/bspline/SplinePolynomial.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace poisson {

BasisPieces MakeLocalBasisPieces(const BSplineFamily &family, int d, int o)
{
    const int D = family.degree;
    const int res = 1 << d;
    const BSplineElementWeights w = MakeElementWeights(D, res, o, family.boundary);
    BasisPieces result;
    for (int k = 0; k <= D; ++k) {
        const int e = o - Shift(D) + k;
        if (e < 0 || e >= res)
            continue;
        for (int j = 0; j <= D; ++j) {
            const PiecePolynomial u = UniformSplinePiece(D, D - j);
            const int weight = w.Weight(e, j);
            for (int m = 0; m <= D; ++m)
                result.pieces[k][m] += (weight * u.c[m]) / w.denominator;
        }
    }
    return result;
}

BasisPieces MakeBasisPieces(const BSplineFamily &family, int d, int o)
{
    // Piece k in y: the local piece of element e at s = 2^d y - e.
    const int D = family.degree;
    const int res = 1 << d;
    const BasisPieces local = MakeLocalBasisPieces(family, d, o);
    BasisPieces result;
    for (int k = 0; k <= D; ++k) {
        PiecePolynomial q;
        q.degree = D;
        double scale = 1.0;
        for (int m = 0; m <= D; ++m, scale *= res)
            q.c[m] = local.pieces[k][m] * scale;
        q = ShiftPolynomial(q, static_cast<double>(o - Shift(D) + k) / res);
        for (int m = 0; m <= D; ++m)
            result.pieces[k][m] = q.c[m];
    }
    return result;
}

BasisPieces DifferentiateBasisPieces(const BasisPieces &f, int degree)
{
    BasisPieces d;
    for (int k = 0; k <= degree; ++k)
        for (int m = 0; m < degree; ++m)
            d.pieces[k][m] = (m + 1) * f.pieces[k][m + 1];
    return d;
}

double EvaluateBasisPieces(const BasisPieces &f, int degree, int d, int o, double y, bool derivative)
{
    if (!(y >= 0.0 && y <= 1.0))
        return 0.0;
    const int res = 1 << d;
    int e = static_cast<int>(std::floor(res * y));
    e = std::max(std::min(e, res - 1), 0);
    const int k = e - o + Shift(degree);
    if (k < 0 || k > degree)
        return 0.0;
    const double *c = f.pieces[k];
    double v = 0.0;
    if (derivative) {
        for (int m = degree; m >= 1; --m)
            v = v * y + m * c[m];
    } else {
        for (int m = degree; m >= 0; --m)
            v = v * y + c[m];
    }
    return v;
}

BSplineBasisTable BSplineBasisTable::Build(const BSplineFamily &family, int maxDepth)
{
    if (maxDepth >= 30)
        throw xPoissonError("basis table for depth " + std::to_string(maxDepth) + ": lower the depth");
    BSplineBasisTable table;
    table.m_family = family;
    table.m_maxDepth = maxDepth;
    table.m_count = family.TableCount(maxDepth);
    const int w = family.degree + 1;
    table.m_functions.assign(static_cast<size_t>(table.m_count) * w * w, 0.0);
    table.m_derivatives.assign(static_cast<size_t>(table.m_count) * w * w, 0.0);
    int64_t index = 0;
    for (int d = 0; d <= maxDepth; ++d)
        for (int o = family.omin; o <= family.Last(d); ++o, ++index) {
            const BasisPieces f = MakeLocalBasisPieces(family, d, o);
            const BasisPieces g = DifferentiateBasisPieces(f, family.degree);
            for (int k = 0; k < w; ++k)
                for (int m = 0; m < w; ++m) {
                    table.m_functions[table.Slot(index, k) + m] = f.pieces[k][m];
                    table.m_derivatives[table.Slot(index, k) + m] = g.pieces[k][m] * (1 << d);
                }
        }
    return table;
}

double BSplineBasisTable::ValueOnElement(int d, int o, int element, double y, bool derivative) const
{
    if (!m_family.Valid(d, o) || d > m_maxDepth)
        return 0.0;
    return ValueAt(m_family.FlatIndex(d, o), d, o, element, y, derivative);
}

} // namespace poisson
