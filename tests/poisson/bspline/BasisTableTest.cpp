#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineBasisTable.h"
#include "poisson/bspline/BSplineElements.h"

#include "poisson/PoissonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace poisson;
using namespace poisson_test;

namespace {

void ExpectPiece(const BasisPieces &f, int k, std::initializer_list<double> coefficients)
{
    int m = 0;
    for (double c : coefficients)
        EXPECT_NEAR(f.pieces[k][m++], c, 1e-14) << "piece " << k << " coefficient " << m - 1;
    for (; m < 5; ++m)
        EXPECT_EQ(f.pieces[k][m], 0.0);
}

} // namespace

TEST(BasisTable, CountsAndOrderOfEveryVariant)
{
    // Count for maximum depth M, per degree and boundary (free, Dirichlet, Neumann).
    auto expected = [](int D, PoissonBoundary b, int M) -> int64_t {
        const int64_t p = int64_t(1) << (M + 1);
        switch (D * 3 + static_cast<int>(b)) {
        case 3: return p + M;          // 1 free
        case 4: return p - M - 2;      // 1 Dirichlet
        case 5: return p + M;          // 1 Neumann
        case 6: return p + 2 * M + 1;  // 2 free
        case 7: case 8: return p - 1;  // 2 Dirichlet, Neumann
        case 9: return p + 3 * M + 2;  // 3 free
        case 10: return p - M - 2;     // 3 Dirichlet
        case 11: return p + M;         // 3 Neumann
        case 12: return p + 4 * M + 3; // 4 free
        default: return p - 1;         // 4 Dirichlet, Neumann
        }
    };
    for (int D = 1; D <= 4; ++D)
        for (PoissonBoundary b : kBoundaries) {
            const BSplineFamily family = BSplineFamily::Of(D, b);
            for (int M = 0; M <= 6; ++M) {
                const BSplineBasisTable table = BSplineBasisTable::Build(family, M);
                EXPECT_EQ(table.Count(), expected(D, b, M)) << D << " " << BoundaryName(b) << " " << M;
                for (int d = 0; d <= M; ++d) {
                    if (family.CountAt(d) == 0)
                        continue;
                    int dd, o;
                    family.Decode(family.Start(d), dd, o);
                    EXPECT_EQ(dd, d);
                    EXPECT_EQ(o, family.omin);
                    family.Decode(family.Start(d + 1) - 1, dd, o);
                    EXPECT_EQ(dd, d);
                    EXPECT_EQ(o, family.omin + family.CountAt(d) - 1);
                }
            }
            EXPECT_EQ(BSplineBasisTable::Build(family, -1).Count(), 0);
            EXPECT_THROW(BSplineBasisTable::Build(family, 30), xPoissonError);
        }
    const BSplineFamily d1 = BSplineFamily::Of(1, PoissonBoundary::Dirichlet);
    EXPECT_EQ(BSplineBasisTable::Build(d1, 0).Count(), 0);
    EXPECT_EQ(BSplineBasisTable::Build(d1, 1).Count(), 1);
    int d, o;
    d1.Decode(0, d, o);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(o, 1);
    const BSplineFamily n1 = BSplineFamily::Of(1, PoissonBoundary::Neumann);
    n1.Decode(9, d, o);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(o, 4);
    const BSplineFamily f4 = BSplineFamily::Of(4, PoissonBoundary::Free);
    EXPECT_EQ(BSplineBasisTable::Build(f4, 1).Count(), 11);
    f4.Decode(5, d, o);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(o, -2);
}

TEST(BasisTable, WorkedPieces)
{
    const BSplineFamily d1 = BSplineFamily::Of(1, PoissonBoundary::Dirichlet);
    BasisPieces hat = MakeBasisPieces(d1, 1, 1);
    ExpectPiece(hat, 0, {0, 2}); // 2y on [0, 1/2]
    ExpectPiece(hat, 1, {2, -2}); // 2 - 2y on [1/2, 1]
    const BasisPieces slope = DifferentiateBasisPieces(hat, 1);
    ExpectPiece(slope, 0, {2});
    ExpectPiece(slope, 1, {-2});
    const BSplineBasisTable table = BSplineBasisTable::Build(d1, 1);
    for (double y : {0.1, 0.3, 0.6, 0.9}) {
        const int element = y < 0.5 ? 0 : 1;
        EXPECT_NEAR(table.ValueOnElement(1, 1, element, y), y < 0.5 ? 2 * y : 2 - 2 * y, 1e-15);
        EXPECT_NEAR(table.ValueOnElement(1, 1, element, y, true), y < 0.5 ? 2 : -2, 1e-15);
    }

    const BSplineFamily d2 = BSplineFamily::Of(2, PoissonBoundary::Dirichlet);
    BasisPieces f = MakeBasisPieces(d2, 0, 0);
    ExpectPiece(f, 0, {});
    ExpectPiece(f, 1, {0, 2, -2});
    ExpectPiece(f, 2, {});
    f = MakeBasisPieces(d2, 1, 0);
    ExpectPiece(f, 0, {});
    ExpectPiece(f, 1, {0, 4, -6});
    ExpectPiece(f, 2, {2, -4, 2});
    const BSplineFamily n2 = BSplineFamily::Of(2, PoissonBoundary::Neumann);
    f = MakeBasisPieces(n2, 1, 0);
    ExpectPiece(f, 1, {1, 0, -2});
    ExpectPiece(f, 2, {2, -4, 2});
    EXPECT_NEAR(EvaluateBasisPieces(f, 2, 1, 0, 0.0, true), 0.0, 1e-15);
    EXPECT_NEAR(EvaluateBasisPieces(f, 2, 1, 0, 0.5, false), 0.5, 1e-15);
    const BSplineFamily f2 = BSplineFamily::Of(2, PoissonBoundary::Free);
    EXPECT_EQ(BSplineBasisTable::Build(f2, 0).Count(), 3);
    f = MakeBasisPieces(f2, 0, -1);
    ExpectPiece(f, 0, {});
    ExpectPiece(f, 1, {});
    ExpectPiece(f, 2, {0.5, -1, 0.5});
}

TEST(BasisTable, PartitionOfUnityAndVanishingEnds)
{
    for (int D = 1; D <= 4; ++D)
        for (PoissonBoundary b : kBoundaries) {
            const BSplineFamily family = BSplineFamily::Of(D, b);
            const BSplineBasisTable table = BSplineBasisTable::Build(family, 12);
            for (int d : {0, 1, 2, 3, 5, 12}) {
                for (double y = 0; y <= 1.0; y += 1.0 / 64 + 1e-3) {
                    double sum = 0;
                    for (int o = family.omin; o <= family.Last(d); ++o) {
                        const int element = std::min(static_cast<int>(y * (1 << d)), (1 << d) - 1);
                        sum += table.ValueOnElement(d, o, element, y);
                    }
                    if (b != PoissonBoundary::Dirichlet) {
                        EXPECT_NEAR(sum, 1.0, 1e-13) << D << " " << BoundaryName(b) << " depth " << d << " y " << y;
                    }
                }
                if (b == PoissonBoundary::Dirichlet)
                    for (int o = family.omin; o <= family.Last(d); ++o) {
                        EXPECT_NEAR(table.ValueOnElement(d, o, 0, 0.0), 0.0, 1e-13);
                        EXPECT_NEAR(table.ValueOnElement(d, o, (1 << d) - 1, 1.0), 0.0, 1e-13);
                    }
            }
        }
}
