#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/bspline/IntegralTables.h"

#include "poisson/PoissonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace poisson;
using namespace poisson_test;

namespace {

// The 17 table kinds of the reconstruction: (P, Q, shape).
struct KindRow {
    int P, Q;
    IntegralShape shape;
};
const KindRow kKinds[] = {
    {1, 1, IntegralShape::SameDepth},   {2, 1, IntegralShape::SameDepth},   {2, 2, IntegralShape::SameDepth},
    {2, 3, IntegralShape::SameDepth},   {2, 4, IntegralShape::SameDepth},   {3, 3, IntegralShape::SameDepth},
    {4, 4, IntegralShape::SameDepth},   {1, 1, IntegralShape::ParentChild}, {1, 2, IntegralShape::ParentChild},
    {2, 1, IntegralShape::ParentChild}, {2, 2, IntegralShape::ParentChild}, {2, 3, IntegralShape::ParentChild},
    {2, 4, IntegralShape::ParentChild}, {3, 2, IntegralShape::ParentChild}, {3, 3, IntegralShape::ParentChild},
    {4, 2, IntegralShape::ParentChild}, {4, 4, IntegralShape::ParentChild},
};

IntegralTable MakeTable(int P, int Q, PoissonBoundary b, IntegralShape shape, int depth)
{
    IntegralTable table(IntegralTableKind{P, Q, b, shape});
    SetUpIntegralTable(table, depth);
    return table;
}

} // namespace

TEST(IntegralTables, EveryKindMatchesQuadratureAtDepthsZeroToFour)
{
    for (const KindRow &kind : kKinds)
        for (PoissonBoundary b : kBoundaries)
            for (int depth = 0; depth <= 4; ++depth) {
                const IntegralTable table = MakeTable(kind.P, kind.Q, b, kind.shape, depth);
                const bool pc = kind.shape == IntegralShape::ParentChild;
                double scale = 1;
                for (double v : table.integrals)
                    scale = std::max(scale, std::abs(v));
                for (int i = 0; i < table.FirstOrders(); ++i)
                    for (int j = 0; j < table.SecondOrders(); ++j)
                        for (int r = 0; r < table.Rows(); ++r) {
                            const int c = table.FirstRows().Offset(depth, r);
                            for (int k = 0; k < table.Window(); ++k) {
                                const int o = (pc ? 2 * c : c) + table.Lo() + k;
                                // Offsets outside the families are never read (the lookup
                                // answers 0 for them); the basis table has no such functions.
                                if (!table.FirstFamily().Valid(depth, c) ||
                                    !table.SecondFamily().Valid(pc ? depth + 1 : depth, o))
                                    continue;
                                const double q = QuadratureIntegral(table.FirstFamily(), depth, c, i, table.SecondFamily(),
                                                            pc ? depth + 1 : depth, o, j);
                                ASSERT_NEAR(IntegralTableValue(table, c, o, i, j), q, 1e-11 * scale)
                                    << "(" << kind.P << "," << kind.Q << ") " << (pc ? "parent-child " : "same ")
                                    << BoundaryName(b) << " depth " << depth << " orders " << i << j << " row " << r
                                    << " column " << k;
                            }
                        }
            }
}

TEST(IntegralTables, LookupsAnswerZeroOutsideTheirFamiliesAndWindows)
{
    for (const KindRow &kind : kKinds)
        for (PoissonBoundary b : kBoundaries) {
            const int depth = 3;
            const IntegralTable table = MakeTable(kind.P, kind.Q, b, kind.shape, depth);
            const bool pc = kind.shape == IntegralShape::ParentChild;
            const int t2 = pc ? depth + 1 : depth;
            for (int o1 = -4; o1 <= 12; ++o1)
                for (int o2 = -6; o2 <= 22; ++o2)
                    for (int i = 0; i < table.FirstOrders(); ++i)
                        for (int j = 0; j < table.SecondOrders(); ++j) {
                            const double v = IntegralTableValue(table, o1, o2, i, j);
                            if (!table.FirstFamily().Valid(depth, o1) || !table.SecondFamily().Valid(t2, o2)) {
                                ASSERT_EQ(v, 0.0);
                                continue;
                            }
                            // Valid pairs read what the product integral gives, window or not.
                            const double exact =
                                BSplineProductIntegral(kind.P, kind.Q, b, i, j, depth, o1, t2, o2);
                            ASSERT_NEAR(v, exact, 1e-9 * std::max(1.0, std::abs(exact)))
                                << kind.P << kind.Q << " " << BoundaryName(b) << " " << o1 << " " << o2 << " " << i
                                << j;
                        }
            EXPECT_EQ(IntegralTableValue(table, 2, 2, 3, 0), 0.0);
        }
}

TEST(IntegralTables, WorkedValues)
{
    const IntegralTable d11 = MakeTable(1, 1, Dn, IntegralShape::SameDepth, 2);
    EXPECT_EQ(d11.Rows(), 3);
    const double mass1[] = {1.0 / 24, 1.0 / 6, 1.0 / 24};
    const double stiff1[] = {-4, 8, -4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(d11.At(0, 0, 1, k), mass1[k], 1e-15);
        EXPECT_NEAR(d11.At(1, 1, 1, k), stiff1[k], 1e-13);
    }
    EXPECT_EQ(d11.At(0, 0, 0, 0), 0.0);
    EXPECT_NEAR(d11.At(0, 0, 0, 1), 1.0 / 6, 1e-15);
    EXPECT_NEAR(d11.At(1, 1, 0, 2), -4, 1e-13);
    EXPECT_EQ(IntegralTableValue(d11, 0, 1, 0, 0), 0.0);
    EXPECT_EQ(IntegralTableValue(d11, 1, 3, 0, 0), 0.0);
    EXPECT_NEAR(IntegralTableValue(d11, 2, 3, 1, 1), -4, 1e-13);
    EXPECT_NEAR(IntegralTableValue(d11, 3, 3, 0, 0), 1.0 / 6, 1e-15);
    SystemWeights laplacian;
    const int centre[3] = {2, 2, 2};
    EXPECT_NEAR(DegreeOneSystemCoefficient(laplacian, d11, centre, centre), 2.0 / 3, 1e-14);

    const IntegralTable d11zero = MakeTable(1, 1, Dn, IntegralShape::SameDepth, 0);
    for (double v : d11zero.integrals)
        EXPECT_EQ(v, 0.0);

    // (2, 2) Dirichlet and Neumann rows stand for the same offsets but differ.
    const IntegralTable d22 = MakeTable(2, 2, Dn, IntegralShape::SameDepth, 4);
    const IntegralTable n22 = MakeTable(2, 2, N, IntegralShape::SameDepth, 4);
    const int rowOffsets[] = {0, 1, 2, 3, 13, 14, 15};
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(d22.FirstRows().Offset(4, r), rowOffsets[r]);
        EXPECT_EQ(n22.FirstRows().Offset(4, r), rowOffsets[r]);
    }
    EXPECT_NE(d22.At(1, 1, 0, 2), n22.At(1, 1, 0, 2));

    // Swapped roles of P and Q for the degree-1 Dirichlet constraints.
    const IntegralTable pc21 = MakeTable(2, 1, Dn, IntegralShape::ParentChild, 3);
    EXPECT_EQ(pc21.Rows(), 5);
    EXPECT_EQ(pc21.Window(), 7);
    const IntegralTable pc12 = MakeTable(1, 2, Dn, IntegralShape::ParentChild, 3);
    EXPECT_EQ(pc12.Rows(), 5);
    EXPECT_EQ(pc12.Window(), 6);

    // Parent-child lookups check the child against the finer depth.
    const IntegralTable pc22 = MakeTable(2, 2, Dn, IntegralShape::ParentChild, 1);
    EXPECT_NE(IntegralTableValue(pc22, 1, 3, 0, 0), 0.0);
    EXPECT_EQ(IntegralTableValue(pc22, 1, 4, 0, 0), 0.0);
    const IntegralTable pc22zero = MakeTable(2, 2, Dn, IntegralShape::ParentChild, 0);
    for (int child = -3; child <= 4; ++child)
        EXPECT_EQ(IntegralTableValue(pc22zero, 0, child, 0, 0) != 0.0, child == 0 || child == 1) << child;

    // Rows of small depths: the left row wins where the runs overlap.
    EXPECT_EQ(d22.FirstRows().Row(2, 1), 1);
    EXPECT_EQ(d22.FirstRows().Row(2, 3), 6);
    const IntegralTable n33 = MakeTable(3, 3, N, IntegralShape::SameDepth, 10);
    EXPECT_EQ(n33.FirstRows().Row(10, 5), 5);
    EXPECT_EQ(n33.FirstRows().Row(10, 1019), 5);
    EXPECT_EQ(n33.FirstRows().Row(10, 1020), 6);
    EXPECT_EQ(n33.FirstRows().Row(10, 1024), 10);
}

TEST(IntegralTables, InteriorOffsetsShareTheirRow)
{
    for (const KindRow &kind : kKinds)
        for (PoissonBoundary b : kBoundaries) {
            const IntegralTable table = MakeTable(kind.P, kind.Q, b, kind.shape, 5);
            const bool pc = kind.shape == IntegralShape::ParentChild;
            for (int k = 0; k < table.Window(); ++k)
                for (int i = 0; i < table.FirstOrders(); ++i)
                    for (int j = 0; j < table.SecondOrders(); ++j) {
                        const int q = table.Lo() + k;
                        EXPECT_EQ(IntegralTableValue(table, 12, (pc ? 24 : 12) + q, i, j),
                                  IntegralTableValue(table, 16, (pc ? 32 : 16) + q, i, j));
                    }
        }
}

TEST(RepresentativeRows, RowsStandForTheirOffsetsAtDepthsZeroToTwelve)
{
    for (int D = 1; D <= 4; ++D)
        for (PoissonBoundary b : kBoundaries) {
            const BSplineFamily family = BSplineFamily::Of(D, b);
            std::vector<RepresentativeRows> members = {FamilyRows(family)};
            for (int Q = 1; Q <= 4; ++Q)
                members.push_back(IntegralRows(family, Q));
            for (const RepresentativeRows &rows : members)
                for (int d = 0; d <= 12; ++d)
                    for (int o = family.omin; o <= family.Last(d); ++o) {
                        const int r = rows.Row(d, o);
                        ASSERT_GE(r, 0);
                        ASSERT_LT(r, rows.Count());
                        if (r == rows.B()) {
                            EXPECT_EQ(rows.Offset(d, r), rows.centre);
                            EXPECT_GE(o, rows.centre);
                            EXPECT_LE(o, family.Last(d) - rows.B());
                        } else {
                            EXPECT_EQ(rows.Offset(d, r), o) << D << " " << BoundaryName(b) << " depth " << d;
                        }
                    }
        }
    // Worked rows: degree 3 Neumann family rows at depth 3; (4, 4) free integral rows.
    const RepresentativeRows n3 = FamilyRows(BSplineFamily::Of(3, N));
    const int expected[] = {0, 1, 2, 7, 8};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(n3.Offset(3, r), expected[r]);
    const RepresentativeRows f44 = IntegralRows(BSplineFamily::Of(4, F), 4);
    EXPECT_EQ(f44.Count(), 17);
    for (int r = 0; r <= 8; ++r)
        EXPECT_EQ(f44.Offset(4, r), r - 2);
    for (int r = 9; r <= 16; ++r) {
        EXPECT_EQ(f44.Offset(4, r), r + 1);
        EXPECT_EQ(f44.Offset(0, r), r - 14);
    }
    const RepresentativeRows d1 = FamilyRows(BSplineFamily::Of(1, Dn));
    EXPECT_EQ(d1.Count(), 1);
    for (int d = 1; d <= 6; ++d)
        for (int o = 1; o < (1 << d); ++o)
            EXPECT_EQ(d1.Row(d, o), 0);
}
