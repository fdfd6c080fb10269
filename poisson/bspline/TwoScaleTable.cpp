#include "poisson/bspline/TwoScaleTable.h"

#include "poisson/base/PoissonError.h"
#include "poisson/bspline/Binomial.h"
#include "poisson/bspline/BSplineElements.h"

#include <cmath>
#include <string>

namespace poisson {

namespace {

int64_t Reduce(int64_t x, int64_t period)
{
    const int64_t r = x % period;
    return r < 0 ? r + period : r;
}

} // namespace

TwoScaleTable::TwoScaleTable(const BSplineFamily &family) : m_family(family), m_rows(FamilyRows(family))
{
    coefficients.assign(static_cast<size_t>(m_rows.Count()) * Width(), 0.0);
}

void TwoScaleWeights(const BSplineFamily &family, int d, int c, int *out)
{
    const int n = family.degree;
    const int s = Shift(n);
    for (int k = 0; k <= n + 1; ++k)
        out[k] = family.boundary == PoissonBoundary::Free ? kBinomial[n + 1][k] : 0;
    if (family.boundary == PoissonBoundary::Free)
        return;
    if (d < 0 || d > 29)
        throw xPoissonError("two-scale weights at depth " + std::to_string(d));
    const bool odd = (n & 1) != 0;
    const bool dirichlet = family.boundary == PoissonBoundary::Dirichlet;
    const int64_t R = int64_t(1) << d;
    const int64_t Rf = 2 * R;
    int64_t p = Reduce(c, 2 * R);
    int parentSign = 1;
    if (odd) {
        if (p > R)
            p = 2 * R - p, parentSign = -1;
    } else if (p >= R) {
        p = 2 * R - 1 - p, parentSign = -1;
    }
    const bool parentOnMirror = odd && (p % R == 0);
    const int64_t base = 2 * p - s;
    for (int k = 0; k <= n + 1; ++k) {
        const int b = kBinomial[n + 1][k];
        const int64_t x = Reduce(base + k, 2 * Rf);
        int64_t m;
        int childSign;
        if (odd) {
            if (parentOnMirror && x > Rf)
                continue;
            if (x <= Rf)
                m = x, childSign = 1;
            else
                m = 2 * Rf - x, childSign = -1;
        } else if (x < Rf) {
            m = x, childSign = 1;
        } else {
            m = 2 * Rf - 1 - x, childSign = -1;
        }
        const int sign = dirichlet ? parentSign * childSign : 1;
        const int64_t slot = m - base;
        if (slot < 0 || slot > n + 1)
            continue; // only offsets outside the family fold out of the window
        out[slot] += sign * b;
        if (odd && !parentOnMirror && (m % Rf == 0)) {
            if (dirichlet)
                out[slot] -= sign * b;
            else
                out[slot] += b;
        }
    }
}

void BuildTwoScaleTable(TwoScaleTable &table, int d)
{
    table.depth = d;
    const BSplineFamily &family = table.Family();
    const double scale = std::ldexp(1.0, -family.degree);
    int weights[6];
    for (int r = 0; r < table.Rows().Count(); ++r) {
        TwoScaleWeights(family, d, table.Rows().Offset(d, r), weights);
        for (int k = 0; k < table.Width(); ++k)
            table.At(r, k) = weights[k] * scale;
    }
}

} // namespace poisson
