// Two-scale weights: a basis function of depth d is a weighted sum of a few functions of
// depth d + 1 of the same family. The table of a parent depth holds one row per boundary
// class (RepresentativeRows of the family); entry k of a row is the weight of child
// 2p - Shift(D) + k in parent p, k = 0 .. D + 1. Restriction (fine to coarse) and
// prolongation (coarse to fine) of per-node values read these weights; for every parent
// of the family the weighted children equal the parent on [0, 1].
//
// Built on one thread, then read-only.
#pragma once

#include "poisson/bspline/BSplineFamily.h"

#include <vector>

namespace poisson {

class TwoScaleTable
{
public:
    TwoScaleTable() = default;
    explicit TwoScaleTable(const BSplineFamily &family);

    const BSplineFamily &Family() const { return m_family; }
    const RepresentativeRows &Rows() const { return m_rows; }
    int Width() const { return m_family.degree + 2; }
    double &At(int r, int k) { return coefficients[static_cast<size_t>(r) * Width() + k]; }
    double At(int r, int k) const { return coefficients[static_cast<size_t>(r) * Width() + k]; }

    int depth = 0;
    std::vector<double> coefficients;

private:
    BSplineFamily m_family;
    RepresentativeRows m_rows;
};

// Integer weights (over 2^D) of the children 2c' - Shift(D) + k of parent c at depth d,
// c' the canonical offset of c; free families get the binomial row. out has D + 2 entries.
void TwoScaleWeights(const BSplineFamily &family, int d, int c, int *out);
// Stores d and fills every row.
void BuildTwoScaleTable(TwoScaleTable &table, int d);
// Weight of child c (depth d + 1) in parent p (depth d); 0 when either lies outside its
// family or the child is not under the parent.
inline double TwoScaleCoefficient(const TwoScaleTable &table, int p, int c)
{
    const int d = table.depth;
    if (!table.Family().Valid(d + 1, c) || !table.Family().Valid(d, p))
        return 0.0;
    const int k = c - 2 * p + (table.Family().degree + 1) / 2;
    if (k < 0 || k >= table.Width())
        return 0.0;
    return table.At(table.Rows().Row(d, p), k);
}

} // namespace poisson
