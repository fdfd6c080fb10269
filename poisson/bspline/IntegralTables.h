// One-dimensional integral tables of one depth: integrals of products of a first basis
// function (degree P) and a second one (degree Q), both of the variant's boundary, and of
// their derivatives, for a few representative first functions.
//
// Same-depth table of depth t: first (t, c_r), second (t, c_r + lo + k), k = 0 .. W - 1,
// lo = Shift(Q) - Q - Shift(P), W = P + Q + 1.
// Parent-child table of depth t: first (t, c_r), second (t + 1, 2 c_r + lo + k),
// lo = Shift(Q) - Q - 2 Shift(P), W = 2P + Q + 2.
// Rows: r = 0 .. 2B with c_r = IntegralRows(first family, Q).Offset(t, r).
// integrals[i][j][r][k] = integral of F^(i) G^(j), derivatives in y; i = 0 .. m(P),
// j = 0 .. m(Q), m(n) = min(n, 2).
//
// A table is filled on one thread and then shared read-only.
#pragma once

#include "poisson/bspline/BSplineFamily.h"

#include <vector>

namespace poisson {

enum class IntegralShape { SameDepth, ParentChild };

struct IntegralTableKind {
    int P = 2;
    int Q = 2;
    PoissonBoundary boundary = PoissonBoundary::Neumann;
    IntegralShape shape = IntegralShape::SameDepth;
};

class IntegralTable
{
public:
    IntegralTable() = default;
    explicit IntegralTable(const IntegralTableKind &kind);

    const IntegralTableKind &Kind() const { return m_kind; }
    int Lo() const { return m_lo; }
    int Window() const { return m_window; }
    int Rows() const { return m_rows.Count(); }
    int FirstOrders() const { return m_firstOrders; }
    int SecondOrders() const { return m_secondOrders; }
    const RepresentativeRows &FirstRows() const { return m_rows; }
    const BSplineFamily &FirstFamily() const { return m_first; }
    const BSplineFamily &SecondFamily() const { return m_second; }
    bool IsParentChild() const { return m_kind.shape == IntegralShape::ParentChild; }

    double &At(int i, int j, int r, int k) { return integrals[Index(i, j, r, k)]; }
    double At(int i, int j, int r, int k) const { return integrals[Index(i, j, r, k)]; }

    int depth = 0;
    std::vector<double> integrals;

private:
    size_t Index(int i, int j, int r, int k) const
    {
        return ((static_cast<size_t>(i) * m_secondOrders + j) * m_rows.Count() + r) * m_window + k;
    }

    IntegralTableKind m_kind;
    BSplineFamily m_first;
    BSplineFamily m_second;
    RepresentativeRows m_rows;
    int m_lo = 0;
    int m_window = 0;
    int m_firstOrders = 0;
    int m_secondOrders = 0;
};

// Fills the entries of first-function orders 0 and 1 for depth t (the depth field is
// neither read nor written).
void FillIntegralRows(IntegralTable &table, int t);
// Fills the entries of first-function order 2 (degree P >= 2).
void FillSecondDerivativeRows(IntegralTable &table, int t);
// Stores t as the depth and fills every entry.
void SetUpIntegralTable(IntegralTable &table, int t);

// The integral of the i-th derivative of first function o1 and the j-th of second function
// o2 (second at the table's depth, or the next finer one for a parent-child table); 0 when
// either offset is outside its family, the pair does not overlap, or an order is outside
// the table.
inline double IntegralTableValue(const IntegralTable &table, int o1, int o2, int i, int j)
{
    const int t1 = table.depth;
    const int t2 = table.IsParentChild() ? t1 + 1 : t1;
    if (!table.FirstFamily().Valid(t1, o1) || !table.SecondFamily().Valid(t2, o2))
        return 0.0;
    if (i < 0 || i >= table.FirstOrders() || j < 0 || j >= table.SecondOrders())
        return 0.0;
    const int k = (table.IsParentChild() ? o2 - 2 * o1 : o2 - o1) - table.Lo();
    if (k < 0 || k >= table.Window())
        return 0.0;
    return table.At(i, j, table.FirstRows().Row(t1, o1), k);
}

// Weights of the system: [0] value-value, [1] gradient-gradient, [2] Laplacian products.
struct SystemWeights {
    double w[3] = {0.0, 1.0, 0.0};
};

// The degree-1 system coefficient of two functions of one depth, from the same-depth
// (1, 1) table: (SyMzMx + SxMyMz + SzMxMy) w1 + MyMxMz w0.
double DegreeOneSystemCoefficient(const SystemWeights &weights, const IntegralTable &table, const int a[3],
                                  const int b[3]);

} // namespace poisson
