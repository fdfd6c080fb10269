#include "poisson/PoissonTestSupport.h"
#include "poisson/base/PoissonError.h"
#include "poisson/bspline/QuadraticRoots.h"
#include "poisson/solver/SparseRowMatrix.h"

#include <gtest/gtest.h>

using namespace poisson;
using namespace poisson_test;

TEST(SparseRowMatrix, RowStorage)
{
    SparseRowMatrix m;
    m.Resize(3);
    EXPECT_EQ(m.RowCount(), 3);
    EXPECT_FALSE(m.Contiguous());
    EXPECT_EQ(m.MaxRowSize(), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m.RowSize(r), 0);
    m.SetRowSize(1, 27);
    m.SetRowSize(1, 10);
    EXPECT_EQ(m.RowSize(1), 10);
    m.SetRowSize(1, 0);
    EXPECT_EQ(m.RowSize(1), 0);
    m.SetRowSize(-1, 5);
    m.SetRowSize(3, 5);
    EXPECT_EQ(m.EntryCount(), 0);
    m.MakeContiguous(8);
    m.SetRowSize(0, 8);
    EXPECT_EQ(m.RowSize(0), 8);
    try {
        m.SetRowSize(0, 9);
        FAIL();
    } catch (const xPoissonError &e) {
        EXPECT_STREQ(e.what(), "Cannot set row size on contiguous matrix: 9<=8");
    }
    m.Resize(0);
    EXPECT_EQ(m.RowCount(), 0);

    // Rows of two threads come from their own blocks; a row larger than a block gets one
    // of its own; a thread without blocks is refused.
    m.Resize(3, 2);
    m.SetRowSize(0, 4, 0);
    m.SetRowSize(1, 4, 1);
    m.SetRowSize(2, 100000, 1);
    for (int r = 0; r < 3; ++r)
        for (int e = 0; e < m.RowSize(r); ++e)
            m.Row(r)[e] = RowEntry{r, static_cast<float>(e)};
    EXPECT_EQ(m.Row(0)[3].column, 0);
    EXPECT_EQ(m.Row(1)[3].column, 1);
    EXPECT_EQ(m.Row(2)[99999].value, 99999.0f);
    EXPECT_EQ(m.EntryCount(), 100008);
    EXPECT_THROW(m.SetRowSize(0, 4, 2), xPoissonError);
}

TEST(SparseRowMatrix, GaussSeidelSweepCases)
{
    // Rows 0 and 1 coupled; row 2 alone; row 3 with a zero diagonal.
    SparseRowMatrix m;
    m.Resize(4);
    auto row = [&](int r, std::vector<RowEntry> entries) {
        m.SetRowSize(r, static_cast<int>(entries.size()));
        for (size_t e = 0; e < entries.size(); ++e)
            m.Row(r)[e] = entries[e];
    };
    row(0, {{0, 4.0f}, {1, 1.0f}});
    row(1, {{1, 2.0f}, {0, 1.0f}});
    row(2, {{2, 2.0f}});
    row(3, {{3, 0.0f}, {2, 1.0f}});
    const float b[4] = {1, 2, 3, 4};
    float x[4] = {0, 0, 0, 7};
    EXPECT_EQ(ColouredGaussSeidelSweep({}, m, b, x, true, 2), 0u);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(ColouredGaussSeidelSweep({{}, {2, 3}}, m, b, x, true, 2), 2u);
    EXPECT_EQ(x[2], 1.5f); // diagonal only: b / diagonal
    EXPECT_EQ(x[3], 7.0f); // zero diagonal keeps its value
    float forward[4] = {0, 0, 0, 0}, backward[4] = {0, 0, 0, 0};
    const RowColourClasses classes = {{0}, {1}};
    ColouredGaussSeidelSweep(classes, m, b, forward, true, 1);
    ColouredGaussSeidelSweep(classes, m, b, backward, false, 1);
    EXPECT_EQ(forward[0], 0.25f);
    EXPECT_EQ(forward[1], (2.0f - 0.25f) / 2.0f);
    EXPECT_EQ(backward[1], 1.0f);
    EXPECT_EQ(backward[0], (1.0f - 1.0f) / 4.0f);
}

TEST(SparseRowMatrix, ConjugateGradientEdgeCases)
{
    SparseRowMatrix m;
    m.Resize(2);
    m.SetRowSize(0, 1);
    m.Row(0)[0] = {0, 2.0f};
    const float b[2] = {4, 0};
    float x[2] = {0, 0};
    EXPECT_EQ(m.SolveConjugateGradient(b, 0, x, 0.0f, false, 1), 0);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(m.SolveConjugateGradient(b, 10, x, 0.0f, false, 2), 1);
    EXPECT_EQ(x[0], 2.0f);
    EXPECT_EQ(m.SolveConjugateGradient(b, 10, x, 1e-3f, false, 1), 0); // already solved
    SparseRowMatrix empty;
    EXPECT_EQ(empty.SolveConjugateGradient(nullptr, 5, nullptr, 0.0f, false, 1), 0);
    // The mean term: an empty row stays out of the mean and its product stays 0.
    const float in[2] = {3, 5};
    float out[2];
    m.MultiplyVectorAddMean(in, out, 1);
    EXPECT_EQ(out[0], 3.0f + 6.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST(QuadraticRoots, RealSolutions)
{
    struct Case {
        double c0, c1, c2, v;
        std::vector<double> roots;
    };
    const std::vector<Case> cases = {
        {-1, 0, 1, 0, {-1, 1}}, {1, 0, 1, 0, {}}, {4, 2, 0, 0, {-2}}, {3, 0, 0, 0, {}}, {1, -2, 1, 0, {1, 1}},
        {0, 0, 1, 4, {-2, 2}},
    };
    for (const Case &c : cases) {
        PiecePolynomial p;
        p.degree = 2;
        p.c = {c.c0, c.c1, c.c2};
        double roots[2];
        const int n = QuadraticRealSolutions(p, c.v, roots, 0.0);
        ASSERT_EQ(n, static_cast<int>(c.roots.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_DOUBLE_EQ(roots[i], c.roots[i]);
    }
}
