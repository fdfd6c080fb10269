#include "poisson/base/PoissonError.h"
#include "poisson/bspline/BSplineElements.h"
#include "poisson/bspline/SplinePolynomial.h"

#include "poisson/PoissonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace poisson;
using namespace poisson_test;

namespace {

void ExpectNear(double expected, double actual, const std::string &what)
{
    EXPECT_NEAR(actual, expected, 4e-15 * std::max(1.0, std::abs(expected))) << what;
}

// Value of element weights at y, through the uniform pieces.
double Evaluate(const BSplineElementWeights &w, double y)
{
    const int res = w.Resolution();
    int e = std::min(static_cast<int>(std::floor(y * res)), res - 1);
    const double s = y * res - e;
    double v = 0;
    for (int j = 0; j <= w.Degree(); ++j)
        v += w.Weight(e, j) * UniformSplinePiece(w.Degree(), w.Degree() - j).Evaluate(s);
    return v / w.denominator;
}

} // namespace

TEST(SplinePolynomial, UniformPiecesAndTheirSums)
{
    struct Row {
        int degree, a;
        std::vector<double> c;
    };
    const std::vector<Row> table = {
        {2, 0, {0.5, -1, 0.5}},
        {2, 1, {0.5, 1, -1}},
        {2, 2, {0, 0, 0.5}},
        {3, 0, {1.0 / 6, -0.5, 0.5, -1.0 / 6}},
        {3, 1, {2.0 / 3, 0, -1, 0.5}},
        {3, 2, {1.0 / 6, 0.5, 0.5, -0.5}},
        {3, 3, {0, 0, 0, 1.0 / 6}},
        {4, 0, {1.0 / 24, -1.0 / 6, 0.25, -1.0 / 6, 1.0 / 24}},
        {4, 1, {11.0 / 24, -0.5, -0.25, 0.5, -1.0 / 6}},
        {4, 2, {11.0 / 24, 0.5, -0.25, -0.5, 0.25}},
        {4, 3, {1.0 / 24, 1.0 / 6, 0.25, 1.0 / 6, -1.0 / 6}},
        {4, 4, {0, 0, 0, 0, 1.0 / 24}},
    };
    for (const Row &row : table) {
        const PiecePolynomial p = UniformSplinePiece(row.degree, row.a);
        for (size_t i = 0; i < row.c.size(); ++i)
            ExpectNear(row.c[i], p.c[i], "piece " + std::to_string(row.degree) + "," + std::to_string(row.a));
    }
    EXPECT_DOUBLE_EQ(UniformSplinePiece(2, 1).Evaluate(0.5), 0.75);
    EXPECT_DOUBLE_EQ(UniformSplinePiece(3, 1).Evaluate(0.0), 2.0 / 3);
    EXPECT_DOUBLE_EQ(UniformSplinePiece(4, 4).Evaluate(1.0), 1.0 / 24);
    for (int D = 1; D <= 4; ++D) {
        double integral = 0;
        for (double s : {0.0, 0.5, 1.0}) {
            double sum = 0;
            for (int a = 0; a <= D; ++a)
                sum += UniformSplinePiece(D, a).Evaluate(s);
            ExpectNear(1.0, sum, "partition of unity");
        }
        for (int a = 0; a <= D; ++a)
            integral += IntegratePolynomial(UniformSplinePiece(D, a), 0, 1);
        ExpectNear(1.0, integral, "piece integrals");
    }
    EXPECT_THROW(UniformSplinePiece(5, 0), xPoissonError);
    EXPECT_THROW(UniformSplinePiece(2, 3), xPoissonError);
}

TEST(SplinePolynomial, ShiftAndIntegral)
{
    PiecePolynomial square;
    square.degree = 2;
    square.c = {0, 0, 1};
    const PiecePolynomial shifted = ShiftPolynomial(square, 1.0);
    EXPECT_DOUBLE_EQ(shifted.c[0], 1);
    EXPECT_DOUBLE_EQ(shifted.c[1], -2);
    EXPECT_DOUBLE_EQ(shifted.c[2], 1);
    const PiecePolynomial same = ShiftPolynomial(square, 0.0);
    EXPECT_EQ(same.c, square.c);

    PiecePolynomial p;
    p.degree = 2;
    p.c = {1, 1, 1};
    EXPECT_DOUBLE_EQ(IntegratePolynomial(p, 0, 1), 1 + 0.5 + 1.0 / 3);
    EXPECT_DOUBLE_EQ(IntegratePolynomial(p, 1, 0), -(1 + 0.5 + 1.0 / 3));
    const double huge = std::numeric_limits<double>::max();
    // An "infinite" bound keeps its value in every power: term i uses b^(i+1) + huge.
    EXPECT_DOUBLE_EQ(IntegratePolynomial(square, -huge, 1), (1 + huge) / 3);
}

TEST(SplinePolynomial, SegmentProductTables)
{
    auto table = [](int a, int b) {
        std::vector<double> t((a + 1) * (b + 1));
        SegmentProductIntegrals(a, b, t.data());
        return t;
    };
    const std::vector<std::pair<std::pair<int, int>, std::vector<double>>> reference = {
        {{0, 1}, {0.5, 0.5}},
        {{0, 2}, {1.0 / 6, 2.0 / 3, 1.0 / 6}},
        {{0, 3}, {1.0 / 24, 11.0 / 24, 11.0 / 24, 1.0 / 24}},
        {{0, 4}, {1.0 / 120, 13.0 / 60, 11.0 / 20, 13.0 / 60, 1.0 / 120}},
        {{1, 1}, {1.0 / 3, 1.0 / 6, 1.0 / 6, 1.0 / 3}},
        {{1, 2}, {1.0 / 8, 1.0 / 3, 1.0 / 24, 1.0 / 24, 1.0 / 3, 1.0 / 8}},
        {{2, 2},
         {1.0 / 20, 13.0 / 120, 1.0 / 120, 13.0 / 120, 9.0 / 20, 13.0 / 120, 1.0 / 120, 13.0 / 120, 1.0 / 20}},
    };
    for (const auto &[degrees, values] : reference) {
        const std::vector<double> t = table(degrees.first, degrees.second);
        for (size_t i = 0; i < values.size(); ++i)
            ExpectNear(values[i], t[i], "T" + std::to_string(degrees.first) + std::to_string(degrees.second));
    }
    const std::vector<double> t33 = table(3, 3);
    const double row0[] = {1.0 / 252, 43.0 / 1680, 1.0 / 84, 1.0 / 5040};
    const double row1[] = {43.0 / 1680, 33.0 / 140, 311.0 / 1680, 1.0 / 84};
    for (int j = 0; j < 4; ++j) {
        ExpectNear(row0[j], t33[j], "T33 row 0");
        ExpectNear(row1[j], t33[4 + j], "T33 row 1");
    }
    const std::vector<double> t44 = table(4, 4);
    ExpectNear(1.0 / 5184, t44[0], "T44");
    ExpectNear(1.0 / 5184, t44[24], "T44");
    ExpectNear(409.0 / 1344, t44[12], "T44");
    const std::vector<double> t02 = table(0, 2);
    EXPECT_EQ(t02[0], 0.16666666666666666);
    EXPECT_EQ(t02[1], 0.6666666666666667);
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
            if (a == 0 && b == 0)
                continue;
            const std::vector<double> t = table(a, b);
            const std::vector<double> u = table(b, a);
            double sum = 0;
            for (int i = 0; i <= a; ++i)
                for (int j = 0; j <= b; ++j) {
                    sum += t[i * (b + 1) + j];
                    EXPECT_NEAR(t[i * (b + 1) + j], u[j * (a + 1) + i], 4e-16);
                    EXPECT_NEAR(t[i * (b + 1) + j], t[(a - i) * (b + 1) + (b - j)], 4e-16);
                }
            ExpectNear(1.0, sum, "table sum");
        }
}

TEST(SplineElements, ConstructionWithBoundaryImages)
{
    struct Case {
        int degree, res, offset;
        PoissonBoundary boundary;
        std::vector<std::vector<int>> rows; // all stored rows 0 .. res-1
    };
    const std::vector<Case> cases = {
        {1, 2, 0, Dn, {{0, 0}, {0, 0}}},
        {1, 2, 2, Dn, {{0, 0}, {0, 0}}},
        {1, 2, 1, F, {{1, 0}, {0, 1}}},
        {1, 2, 1, Dn, {{1, 0}, {0, 1}}},
        {1, 2, 1, N, {{1, 0}, {0, 1}}},
        {1, 2, 0, N, {{0, 1}, {0, 0}}},
        {2, 1, 0, Dn, {{-1, 1, -1}}},
        {2, 1, 0, N, {{1, 1, 1}}},
        {3, 1, 0, N, {{1, 0, 1, 0}}},
        {3, 1, 0, Dn, {{0, 0, 0, 0}}},
        {3, 1, 1, Dn, {{0, 0, 0, 0}}},
        {2, 2, 0, N, {{0, 1, 1}, {0, 0, 1}}},
        {3, 1, 2, F, {{1, 0, 0, 0}}},
        {2, 4, 0, F, {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
        {2, 4, 0, Dn, {{0, 1, -1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
        {2, 4, 0, N, {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
        {3, 4, 0, Dn, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {3, 4, 4, Dn, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {3, 4, 0, N, {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {3, 4, 4, N, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}},
        {3, 4, 1, Dn, {{0, 1, 0, -1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
        {3, 4, 1, N, {{0, 1, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
        {3, 4, 1, F, {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
        {2, 4, -3, N, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {2, 4, -3, Dn, {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
        {2, 4, -3, F, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        // Far outside: the walks stop at the first copy that touches nothing, so the
        // shifted copies 3 and -1 are added but the mirrored copy 1 is not.
        {3, 2, 7, N, {{0, 0, 0, 1}, {1, 0, 0, 0}}},
    };
    for (const Case &c : cases) {
        const BSplineElementWeights w = MakeElementWeights(c.degree, c.res, c.offset, c.boundary);
        EXPECT_EQ(w.denominator, 1);
        for (int e = 0; e < c.res; ++e)
            for (int j = 0; j <= c.degree; ++j)
                EXPECT_EQ(w.Weight(e, j), c.rows[e][j])
                    << "degree " << c.degree << " res " << c.res << " offset " << c.offset << " "
                    << BoundaryName(c.boundary) << " element " << e << " weight " << j;
    }
    // The Dirichlet degree-2 function at depth 0 is 2s - 2s^2: zero at both ends.
    const BSplineElementWeights d = MakeElementWeights(2, 1, 0, Dn);
    EXPECT_NEAR(Evaluate(d, 0.0), 0.0, 1e-15);
    EXPECT_NEAR(Evaluate(d, 1.0), 0.0, 1e-15);
    EXPECT_NEAR(Evaluate(d, 0.5), 0.5, 1e-15);
}

TEST(SplineElements, RefinementAndDerivativesKeepTheFunction)
{
    BSplineElementWeights fine;
    RefineElementWeights(MakeElementWeights(1, 1, 0, F), fine);
    EXPECT_EQ(fine.denominator, 2);
    EXPECT_EQ(fine.Weight(0, 0), 1);
    EXPECT_EQ(fine.Weight(0, 1), 2);
    EXPECT_EQ(fine.Weight(1, 0), 0);
    EXPECT_EQ(fine.Weight(1, 1), 1);
    RefineElementWeights(MakeElementWeights(1, 1, 1, F), fine); // weights (1, 0)
    EXPECT_EQ(fine.Weight(0, 0), 1);
    EXPECT_EQ(fine.Weight(0, 1), 0);
    EXPECT_EQ(fine.Weight(1, 0), 2);
    EXPECT_EQ(fine.Weight(1, 1), 1);
    RefineElementWeights(MakeElementWeights(2, 2, 0, F), fine);
    const int expected[4][3] = {{3, 3, 1}, {1, 3, 3}, {0, 1, 3}, {0, 0, 1}};
    EXPECT_EQ(fine.denominator, 4);
    for (int e = 0; e < 4; ++e)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(fine.Weight(e, j), expected[e][j]);

    for (int D = 1; D <= 4; ++D)
        for (PoissonBoundary b : {F, Dn, N})
            for (int o = -2; o <= 6; ++o) {
                const BSplineElementWeights coarse = MakeElementWeights(D, 4, o, b);
                BSplineElementWeights refined;
                RefineElementWeights(coarse, refined);
                BSplineElementWeights derivative;
                DifferentiateElementWeights(coarse, derivative, 1);
                for (double y = 0.01; y < 1; y += 0.0731) {
                    EXPECT_NEAR(Evaluate(refined, y), Evaluate(coarse, y), 1e-13);
                    // d/ds of the coarse function = derivative in y / res.
                    const double h = 1e-6;
                    const double numeric = (Evaluate(coarse, y + h) - Evaluate(coarse, y - h)) / (2 * h) / 4;
                    if (std::floor((y - h) * 4) == std::floor((y + h) * 4)) {
                        EXPECT_NEAR(Evaluate(derivative, y), numeric, 1e-6);
                    }
                }
            }
}

TEST(SplineElements, ProductIntegralWorkedValues)
{
    struct Case {
        int P, Q, i, j, t1, o1, t2, o2;
        PoissonBoundary b;
        double value;
    };
    std::vector<Case> cases = {
        {1, 1, 1, 1, 2, 0, 2, 0, F, 4},
        {1, 1, 1, 1, 2, 0, 2, 0, N, 4},
        {1, 1, 1, 1, 2, 0, 2, 0, Dn, 0},
        {1, 1, 1, 1, 2, 0, 2, 1, F, -4},
        {1, 1, 1, 1, 2, 0, 2, 1, N, -4},
        {1, 1, 1, 1, 2, 0, 2, 1, Dn, 0},
        {1, 1, 1, 0, 2, 1, 2, 1, F, 0},
        {1, 1, 1, 0, 2, 1, 2, 2, F, -0.5},
        {1, 1, 1, 1, 3, 1, 3, 4, F, 0},
        {2, 2, 1, 1, 2, 0, 2, 0, F, 8.0 / 3},
        {2, 2, 1, 1, 2, 0, 2, 0, N, 8.0 / 3},
        {2, 2, 1, 1, 2, 0, 2, 0, Dn, 16.0 / 3},
        {2, 2, 1, 1, 3, 3, 3, 3, F, 8},
        {2, 2, 2, 2, 3, 3, 3, 3, F, 3072},
        {2, 2, 1, 1, 3, -2, 3, -2, F, 0},
        {2, 2, 1, 1, 3, -2, 3, -2, N, 8},
        {2, 2, 1, 1, 3, -2, 3, -2, Dn, 8},
        {2, 3, 1, 2, 3, 3, 3, 4, F, 256.0 / 3},
        {3, 2, 2, 1, 2, 1, 3, 2, F, -16},
        {3, 3, 1, 1, 2, 0, 2, 0, F, 4.0 / 3},
        {3, 3, 1, 1, 2, 0, 2, 0, N, 4.0 / 3},
        {3, 3, 1, 1, 2, 0, 2, 0, Dn, 0},
        {2, 2, 2, 2, 11, 1000, 11, 1000, F, 6 * std::ldexp(1.0, 33)},
        {2, 2, 0, 0, 2, 1, 2, 1, F, 11.0 / 80},
        {2, 2, 2, 0, 2, 1, 2, 1, F, -4},
        {2, 2, 0, 2, 2, 1, 2, 1, F, -4},
        {2, 2, 0, 1, 2, 1, 2, 1, F, 0},
        {2, 2, 0, 1, 2, 1, 2, 2, F, 5.0 / 12},
        {2, 2, 2, 0, 2, 0, 2, 0, F, -14.0 / 3},
        {2, 2, 2, 0, 2, 0, 2, 0, N, -8.0 / 3},
        {2, 2, 2, 0, 2, 0, 2, 0, Dn, -16.0 / 3},
        {2, 2, 2, 0, 1, 0, 2, -3, N, 2.0 / 3},
        {2, 2, 2, 0, 1, 0, 2, 2, N, 2.0 / 3},
        {2, 2, 2, 0, 1, 0, 2, -3, Dn, -1.0 / 3},
        {2, 2, 2, 0, 1, 0, 2, 2, Dn, 1.0 / 3},
        {2, 2, 2, 0, 1, 0, 2, -3, F, 0},
        {2, 2, 0, 0, 3, 0, 3, 5, F, 0},
        {2, 1, 2, 0, 2, 1, 2, 1, F, -2},
        {2, 1, 2, 0, 2, 1, 2, 2, F, -2},
    };
    for (PoissonBoundary b : {F, Dn, N}) {
        cases.push_back({1, 1, 1, 1, 2, 1, 2, 1, b, 8});
        cases.push_back({1, 1, 1, 1, 1, 1, 1, 1, b, 4});
        cases.push_back({3, 3, 2, 2, 3, 3, 3, 3, b, 4096.0 / 3});
        cases.push_back({3, 3, 2, 2, 11, 3, 11, 3, b, std::ldexp(1.0, 36) / 3});
    }
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            cases.push_back({3, 3, i, j, 3, 0, 3, 0, Dn, 0});
            cases.push_back({3, 3, i, j, 3, 8, 3, 8, Dn, 0});
        }
    const double fine[] = {-1.0 / 3, -5.0 / 3, -1, 3, 3, -1, -5.0 / 3};
    for (int o = -1; o <= 5; ++o)
        cases.push_back({2, 2, 1, 1, 2, 1, 3, o, F, fine[o + 1]});
    const double mass[] = {0, 0, 1.0 / 40, 17.0 / 120, 101.0 / 640, 49.0 / 640, 29.0 / 1920, 1.0 / 1920};
    for (int o = -3; o <= 4; ++o)
        cases.push_back({2, 2, 0, 0, 1, 0, 2, o, F, mass[o + 3]});
    for (const Case &c : cases)
        ExpectNear(c.value, BSplineProductIntegral(c.P, c.Q, c.b, c.i, c.j, c.t1, c.o1, c.t2, c.o2),
                   "integral (" + std::to_string(c.P) + "," + std::to_string(c.Q) + ") orders (" +
                       std::to_string(c.i) + "," + std::to_string(c.j) + ") at " + std::to_string(c.t1) + ":" +
                       std::to_string(c.o1) + " " + std::to_string(c.t2) + ":" + std::to_string(c.o2) + " " +
                       BoundaryName(c.b));
}

TEST(SplineElements, ProductIntegralRefusesDepthsTwoApart)
{
    EXPECT_THROW(BSplineProductIntegral(2, 2, N, 0, 0, 1, 0, 3, 0), xPoissonError);
    EXPECT_THROW(BSplineProductIntegral(2, 2, N, 0, 0, 3, 0, 1, 0), xPoissonError);
    EXPECT_THROW(BSplineProductIntegral(1, 1, N, 2, 0, 1, 0, 1, 0), xPoissonError);
    EXPECT_THROW(BSplineProductIntegral(5, 1, N, 0, 0, 1, 0, 1, 0), xPoissonError);
    EXPECT_THROW(BSplineProductIntegral(2, 2, N, 0, 0, -1, 0, 0, 0), xPoissonError);
    EXPECT_NO_THROW(BSplineProductIntegral(4, 4, F, 2, 2, 12, 100, 13, 200));
}
