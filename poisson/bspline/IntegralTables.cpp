#include "poisson/bspline/IntegralTables.h"

#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineElements.h"

#include <algorithm>
#include <string>

namespace poisson {

IntegralTable::IntegralTable(const IntegralTableKind &kind) : m_kind(kind)
{
    m_first = BSplineFamily::Of(kind.P, kind.boundary);
    m_second = BSplineFamily::Of(kind.Q, kind.boundary);
    m_rows = IntegralRows(m_first, kind.Q);
    if (kind.shape == IntegralShape::SameDepth) {
        m_lo = Shift(kind.Q) - kind.Q - Shift(kind.P);
        m_window = kind.P + kind.Q + 1;
    } else {
        m_lo = Shift(kind.Q) - kind.Q - 2 * Shift(kind.P);
        m_window = 2 * kind.P + kind.Q + 2;
    }
    m_firstOrders = std::min(kind.P, 2) + 1;
    m_secondOrders = std::min(kind.Q, 2) + 1;
    integrals.assign(static_cast<size_t>(m_firstOrders) * m_secondOrders * m_rows.Count() * m_window, 0.0);
}

namespace {

void FillOrder(IntegralTable &table, int t, int i)
{
    const IntegralTableKind &kind = table.Kind();
    const bool parentChild = table.IsParentChild();
    for (int j = 0; j < table.SecondOrders(); ++j)
        for (int r = 0; r < table.Rows(); ++r) {
            const int c = table.FirstRows().Offset(t, r);
            for (int k = 0; k < table.Window(); ++k) {
                const int o = (parentChild ? 2 * c : c) + table.Lo() + k;
                table.At(i, j, r, k) = BSplineProductIntegral(kind.P, kind.Q, kind.boundary, i, j, t, c,
                                                              parentChild ? t + 1 : t, o);
            }
        }
}

} // namespace

void FillIntegralRows(IntegralTable &table, int t)
{
    for (int i = 0; i < 2; ++i)
        FillOrder(table, t, i);
}

void FillSecondDerivativeRows(IntegralTable &table, int t)
{
    if (table.FirstOrders() < 3)
        throw xPoissonError("no second derivative of degree " + std::to_string(table.Kind().P));
    FillOrder(table, t, 2);
}

void SetUpIntegralTable(IntegralTable &table, int t)
{
    table.depth = t;
    FillIntegralRows(table, t);
    if (table.FirstOrders() > 2)
        FillSecondDerivativeRows(table, t);
}

double DegreeOneSystemCoefficient(const SystemWeights &weights, const IntegralTable &table, const int a[3],
                                  const int b[3])
{
    double M[3], S[3];
    for (int axis = 0; axis < 3; ++axis) {
        M[axis] = IntegralTableValue(table, a[axis], b[axis], 0, 0);
        S[axis] = IntegralTableValue(table, a[axis], b[axis], 1, 1);
    }
    return (S[1] * M[2] * M[0] + S[0] * M[1] * M[2] + S[2] * M[0] * M[1]) * weights.w[1] + M[1] * M[0] * M[2] * weights.w[0];
}

} // namespace poisson
