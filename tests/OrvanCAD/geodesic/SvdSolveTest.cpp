#include "OrvanCAD/geodesic/crest/PointTool.h"
#include "OrvanCAD/geodesic/crest/SvdSolve.h"
#include "OrvanCAD/geodesic/xGeodesicDiagnostics.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A 1-based matrix of r rows and c columns.
struct Matrix1 {
    std::vector<std::vector<double>> Rows;
    std::vector<double *> Pointers;
    Matrix1(int r, int c) : Rows(static_cast<size_t>(r) + 1, std::vector<double>(static_cast<size_t>(c) + 1, 0.0))
    {
        for (auto &row : Rows)
            Pointers.push_back(row.data());
    }
    double **Get() { return Pointers.data(); }
    double &operator()(int i, int j) { return Rows[static_cast<size_t>(i)][static_cast<size_t>(j)]; }
};

TEST(SvdSolveTest, AgreesWithEigenOnRandomSevenColumnMatrices)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    SvdSolve svd;
    for (int trial = 0; trial < 40; ++trial) {
        const int m = 7 + trial % 9; // 7 to 15 rows, as the cubic fits have
        Eigen::MatrixXd A(m, 7);
        Matrix1 a(m, 7), v(7, 7);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= 7; ++j)
                a(i, j) = A(i - 1, j - 1) = value(random);
        if (trial % 5 == 4) // rank-deficient: two equal columns
            for (int i = 1; i <= m; ++i)
                a(i, 7) = A(i - 1, 6) = A(i - 1, 2) = a(i, 3);
        std::vector<double> w(8);
        svd.svdcmp(a.Get(), m, 7, w.data(), v.Get());

        Eigen::JacobiSVD<Eigen::MatrixXd> reference(A, Eigen::ComputeThinU | Eigen::ComputeThinV);
        std::vector<double> ours(w.begin() + 1, w.end());
        std::sort(ours.rbegin(), ours.rend());
        for (int k = 0; k < 7; ++k) {
            EXPECT_GE(w[static_cast<size_t>(k) + 1], 0.0);
            EXPECT_NEAR(ours[static_cast<size_t>(k)], reference.singularValues()(k), 1e-10) << trial;
        }
        // U W V^T reproduces A; V is orthogonal.
        Eigen::MatrixXd U(m, 7), V(7, 7);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= 7; ++j)
                U(i - 1, j - 1) = a(i, j);
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 7; ++j)
                V(i - 1, j - 1) = v(i, j);
        Eigen::VectorXd W(7);
        for (int k = 0; k < 7; ++k)
            W(k) = w[static_cast<size_t>(k) + 1];
        EXPECT_LT((U * W.asDiagonal() * V.transpose() - A).norm(), 1e-10);
        EXPECT_LT((V.transpose() * V - Eigen::MatrixXd::Identity(7, 7)).norm(), 1e-10);

        // Least-norm least squares after zeroing small values, as the crest fit does.
        const double largest = *std::max_element(w.begin() + 1, w.end());
        for (int k = 1; k <= 7; ++k)
            if (w[static_cast<size_t>(k)] < 1e-6 * largest)
                w[static_cast<size_t>(k)] = 0.0;
        std::vector<double> b(static_cast<size_t>(m) + 1), x(8);
        Eigen::VectorXd B(m);
        for (int i = 1; i <= m; ++i)
            b[static_cast<size_t>(i)] = B(i - 1) = value(random);
        svd.BackSubstitute(a.Get(), w.data(), v.Get(), m, 7, b.data(), x.data());
        const Eigen::VectorXd X = reference.solve(B);
        for (int j = 1; j <= 7; ++j)
            EXPECT_NEAR(x[static_cast<size_t>(j)], X(j - 1), 1e-8) << trial;
    }
}

TEST(SvdSolveTest, JacobiAgreesWithEigenOnSymmetricTwoByTwo)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    Eigens eigens;
    for (int trial = 0; trial < 200; ++trial) {
        const double p = value(random), q = value(random), r = trial % 10 == 0 ? 0.0 : value(random);
        Matrix1 a(2, 2), v(2, 2);
        a(1, 1) = p, a(1, 2) = a(2, 1) = r, a(2, 2) = q;
        double d[3] = {0, 0, 0};
        int rotations = -1;
        eigens.jacobi(a.Get(), 2, d, v.Get(), &rotations);
        Eigen::Matrix2d A;
        A << p, r, r, q;
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> reference(A);
        double ours[2] = {std::min(d[1], d[2]), std::max(d[1], d[2])};
        EXPECT_NEAR(ours[0], reference.eigenvalues()(0), 1e-12);
        EXPECT_NEAR(ours[1], reference.eigenvalues()(1), 1e-12);
        for (int k = 1; k <= 2; ++k) {
            const Eigen::Vector2d column(v(1, k), v(2, k));
            EXPECT_NEAR(column.norm(), 1.0, 1e-12);
            EXPECT_LT((A * column - d[k] * column).norm(), 1e-12);
        }
        // The diagonal and the lower triangle stay.
        EXPECT_EQ(a(1, 1), p);
        EXPECT_EQ(a(2, 1), r);
        EXPECT_EQ(rotations, r == 0.0 ? 0 : 1);
    }
}

TEST(SvdSolveTest, JacobiKnownCasesAndSmallRoutines)
{
    Eigens eigens;
    Matrix1 a(2, 2), v(2, 2);
    a(1, 1) = 2, a(1, 2) = a(2, 1) = 1, a(2, 2) = 2;
    double d[3];
    int rotations = 0;
    eigens.jacobi(a.Get(), 2, d, v.Get(), &rotations);
    EXPECT_EQ(rotations, 1);
    EXPECT_NEAR(d[1], 1.0, 1e-15);
    EXPECT_NEAR(d[2], 3.0, 1e-15);
    EXPECT_NEAR(v(1, 1), 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(v(2, 1), -1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(v(1, 2), 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(v(2, 2), 1 / std::sqrt(2.0), 1e-15);

    // A zero singular value contributes 0 instead of a division.
    Matrix1 u(2, 2), vv(2, 2);
    u(1, 1) = u(2, 2) = vv(1, 1) = vv(2, 2) = 1;
    double w[3] = {0, 2, 0}, b[3] = {0, 4, 5}, x[3] = {0, -1, -1};
    SvdSolve().BackSubstitute(u.Get(), w, vv.Get(), 2, 2, b, x);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(x[2], 0.0);

    EXPECT_EQ(SvdSolve::Hypot(0, 0), 0.0);
    EXPECT_EQ(SvdSolve::Hypot(3, 4), 5.0);
    EXPECT_EQ(SvdSolve::Hypot(-4, 3), 5.0);

    Point3d zero;
    EXPECT_EQ(PointTool::Normalize(zero), 1.0);
    EXPECT_EQ(zero.x, 0.0);
    Point3d t1, t2;
    EXPECT_EQ(PointTool::TangentFrame(Point3d(0, 0, 1), t1, t2), 1.0);
    EXPECT_EQ(t1.x, 1.0);
    EXPECT_EQ(t2.y, 1.0);
    Point3d mid;
    PointTool::Interpolate(mid, 1.0, 3.0, Point3d(0, 0, 0), Point3d(4, 0, 0));
    EXPECT_EQ(mid.x, 1.0); // f = -1 at a, 3 at b: zero a quarter of the way
}

TEST(SvdSolveTest, NonConvergenceGoesToTheDiagnosticSink)
{
    std::vector<std::string> lines;
    const auto previous = SetGeodesicDiagnosticSink([&](const std::string &l) { lines.push_back(l); });
    // Non-numbers never meet the convergence tests.
    Matrix1 a(3, 3), v(3, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            a(i, j) = i == 2 && j == 2 ? std::nan("") : i + j;
    double w[4];
    SvdSolve().svdcmp(a.Get(), 3, 3, w, v.Get());
    Matrix1 s(2, 2), e(2, 2);
    s(1, 1) = 1, s(1, 2) = s(2, 1) = std::nan(""), s(2, 2) = 2;
    double d[3];
    int rotations = 0;
    Eigens().jacobi(s.Get(), 2, d, e.Get(), &rotations);
    SetGeodesicDiagnosticSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "no convergence in 30 svdcmp iterations");
    EXPECT_EQ(lines.back(), "Too many iterations in routine jacobi");
}

TEST(IDSetTest, SortedInsertCountsAndFrees)
{
    IDList **heads = new IDList *[2], **tails = new IDList *[2];
    int *counts = new int[2]{0, 0};
    for (int i = 0; i < 2; ++i)
        IDSet::MakeList(heads[i], tails[i]);
    for (int id : {5, 2, 9, 5, 0})
        IDSet::InsertSorted(id, heads[0], tails[0], 0, counts);
    IDSet::Append(7, tails[1]);
    IDSet::Append(3, tails[1]);
    std::vector<int> first, second;
    for (IDList *n = heads[0]->next; n != tails[0]; n = n->next)
        first.push_back(n->id);
    for (IDList *n = heads[1]->next; n != tails[1]; n = n->next)
        second.push_back(n->id);
    EXPECT_EQ(first, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(second, (std::vector<int>{7, 3}));
    EXPECT_EQ(counts[1], 0);
    // List 1 holds nodes but counts 0: its nodes are not the counted lists' to free.
    for (IDList *n = heads[1]->next; n != tails[1];) {
        IDList *next = n->next;
        delete n;
        n = next;
    }
    IDSet::FreeCountedLists(heads, tails, 2, counts);
}

} // namespace
