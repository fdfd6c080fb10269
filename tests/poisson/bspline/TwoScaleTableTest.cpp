#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/TwoScaleTable.h"

#include "poisson/PoissonTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace poisson;
using namespace poisson_test;

namespace {

TwoScaleTable Table(int degree, PoissonBoundary b, int d)
{
    TwoScaleTable table(BSplineFamily::Of(degree, b));
    BuildTwoScaleTable(table, d);
    return table;
}

// Weights of the children of parent p as numerators over 2^D, with the first child
// 2p - Shift(D).
std::vector<int> Numerators(int degree, PoissonBoundary b, int d, int p)
{
    const TwoScaleTable table = Table(degree, b, d);
    std::vector<int> result;
    for (int k = 0; k < degree + 2; ++k)
        result.push_back(static_cast<int>(
            std::lround(TwoScaleCoefficient(table, p, 2 * p - (degree + 1) / 2 + k) * (1 << degree))));
    return result;
}

} // namespace

TEST(TwoScaleTable, WorkedRows)
{
    const TwoScaleTable n1 = Table(1, N, 2);
    const double rows[3][3] = {{0, 1, 0.5}, {0.5, 1, 0.5}, {0.5, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(n1.At(r, k), rows[r][k]);
    const double d2[] = {0, 0.5, 0.75, 0.25};
    const double n2[] = {0, 1, 0.75, 0.25};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(Table(2, Dn, 1).At(0, k), d2[k]);
        EXPECT_DOUBLE_EQ(Table(2, N, 1).At(0, k), n2[k]);
    }
    const double d3[] = {0, 0.5, 0.75, 0.5, 0.125};
    const double n3[] = {0.25, 0.5, 0.75, 0.5, 0.125};
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(Table(3, Dn, 2).At(0, k), d3[k]);
        EXPECT_DOUBLE_EQ(Table(3, N, 2).At(1, k), n3[k]);
    }
    const TwoScaleTable f2 = Table(2, F, 3);
    const TwoScaleTable f4 = Table(4, F, 3);
    const double free2[] = {0.25, 0.75, 0.75, 0.25};
    const double free4[] = {0.0625, 0.3125, 0.625, 0.625, 0.3125, 0.0625};
    for (int r = 0; r < f2.Rows().Count(); ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(f2.At(r, k), free2[k]);
    for (int r = 0; r < f4.Rows().Count(); ++r)
        for (int k = 0; k < 6; ++k)
            EXPECT_DOUBLE_EQ(f4.At(r, k), free4[k]);
    int a[6], b[6];
    TwoScaleWeights(BSplineFamily::Of(2, N), 1, 2, a);
    TwoScaleWeights(BSplineFamily::Of(2, N), 1, 1, b);
    EXPECT_TRUE(std::equal(a, a + 4, b));
    EXPECT_EQ(Table(1, Dn, 3).Rows().Count(), 1);
    const double d1[] = {0.5, 1, 0.5};
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(Table(1, Dn, 3).At(0, k), d1[k]);
}

TEST(TwoScaleTable, FoldedRowsOfTheTransfersBetweenDepths)
{
    struct Case {
        int degree;
        PoissonBoundary b;
        int d, p;
        std::vector<int> numerators;
    };
    const int R = 8; // rows at parent depth 3
    const std::vector<Case> cases = {
        {1, N, 3, 0, {0, 2, 1}},
        {1, N, 3, R, {1, 2, 0}},
        {2, Dn, 3, 0, {0, 2, 3, 1}},
        {2, Dn, 3, R - 1, {1, 3, 2, 0}},
        {2, N, 3, 0, {0, 4, 3, 1}},
        {2, N, 3, R - 1, {1, 3, 4, 0}},
        {3, Dn, 3, 1, {0, 4, 6, 4, 1}},
        {3, Dn, 3, R - 1, {1, 4, 6, 4, 0}},
        {3, N, 3, 0, {0, 0, 6, 4, 1}},
        {3, N, 3, 1, {2, 4, 6, 4, 1}},
        {3, N, 3, R - 1, {1, 4, 6, 4, 2}},
        {3, N, 3, R, {1, 4, 6, 0, 0}},
        {4, Dn, 3, 0, {0, 0, 5, 9, 5, 1}},
        {4, Dn, 3, R - 1, {1, 5, 9, 5, 0, 0}},
        {4, N, 3, 0, {0, 0, 15, 11, 5, 1}},
        {4, N, 3, R - 1, {1, 5, 11, 15, 0, 0}},
        {2, Dn, 0, 0, {0, 2, 2, 0}},
        {2, N, 0, 0, {0, 4, 4, 0}},
        {4, Dn, 0, 0, {0, 0, 4, 4, 0, 0}},
        {4, N, 0, 0, {0, 0, 16, 16, 0, 0}},
        {3, N, 0, 0, {0, 0, 6, 4, 2}},
        {3, N, 0, 1, {2, 4, 6, 0, 0}},
        {3, N, 1, 1, {2, 4, 6, 4, 2}},
        {3, Dn, 1, 1, {0, 4, 6, 4, 0}},
        {1, F, 3, 0, {0, 2, 1}},
        {2, F, 3, 0, {1, 3, 3, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Numerators(c.degree, c.b, c.d, c.p), c.numerators)
            << c.degree << " " << BoundaryName(c.b) << " depth " << c.d << " parent " << c.p;
    // Child 0 in parent 0 at parent depth 2 or more, degree 2: 1 (Neumann), 1/2, 3/4.
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(Table(2, N, 2), 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(Table(2, Dn, 2), 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(Table(2, F, 2), 0, 0), 0.75);
}

TEST(TwoScaleTable, LookupRules)
{
    const TwoScaleTable n1 = Table(1, N, 2);
    EXPECT_EQ(n1.Rows().Row(2, 0), 0);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(n1.Rows().Row(2, p), 1);
    EXPECT_EQ(n1.Rows().Row(2, 4), 2);
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(n1, 2, 5), n1.At(1, 2));
    EXPECT_EQ(TwoScaleCoefficient(n1, 2, 6), 0.0);
    EXPECT_EQ(TwoScaleCoefficient(n1, 4, 9), 0.0);
    const TwoScaleTable f4 = Table(4, F, 3);
    for (int p = -2; p <= 1; ++p)
        EXPECT_EQ(f4.Rows().Row(3, p), p + 2);
    for (int p = 2; p <= 5; ++p)
        EXPECT_EQ(f4.Rows().Row(3, p), 4);
    for (int p = 6; p <= 9; ++p)
        EXPECT_EQ(f4.Rows().Row(3, p), p - 1);
    for (int c = -4; c <= 24; ++c)
        EXPECT_EQ(TwoScaleCoefficient(f4, 10, c), 0.0);
    const TwoScaleTable d3 = Table(3, Dn, 3);
    for (int c = -4; c <= 20; ++c) {
        EXPECT_EQ(TwoScaleCoefficient(d3, 0, c), 0.0);
        EXPECT_EQ(TwoScaleCoefficient(d3, 8, c), 0.0);
    }
    EXPECT_EQ(TwoScaleCoefficient(Table(1, F, 3), 0, -1), 0.0);
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(Table(1, F, 3), 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(TwoScaleCoefficient(Table(1, F, 3), 0, 1), 0.5);
}

TEST(TwoScaleTable, RefinementIsExactForEveryVariant)
{
    for (int D = 1; D <= 4; ++D)
        for (PoissonBoundary b : {F, Dn, N}) {
            const BSplineFamily family = BSplineFamily::Of(D, b);
            const BSplineBasisTable basis = BSplineBasisTable::Build(family, 6);
            for (int d = 0; d <= 5; ++d) {
                const TwoScaleTable table = Table(D, b, d);
                for (int p = family.omin; p <= family.Last(d); ++p)
                    for (double y = 0.0; y <= 1.0; y += 1.0 / 97) {
                        const int coarseElement = std::min(static_cast<int>(y * (1 << d)), (1 << d) - 1);
                        const int fineElement = std::min(static_cast<int>(y * (2 << d)), (2 << d) - 1);
                        double refined = 0;
                        for (int c = family.omin; c <= family.Last(d + 1); ++c)
                            refined += TwoScaleCoefficient(table, p, c) * basis.ValueOnElement(d + 1, c, fineElement, y);
                        ASSERT_NEAR(refined, basis.ValueOnElement(d, p, coarseElement, y), 1e-12)
                            << D << " " << BoundaryName(b) << " depth " << d << " parent " << p << " y " << y;
                    }
            }
        }
}
