// Conjugate gradients against Eigen's sparse Cholesky solution (this file alone includes
// Eigen).
#include "poisson/solver/SparseRowMatrix.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <gtest/gtest.h>

#include <random>

using namespace poisson;

namespace {

void Compare(const std::vector<Eigen::Triplet<double>> &triplets, int n, int iterations, double tolerance)
{
    Eigen::SparseMatrix<double> A(n, n);
    A.setFromTriplets(triplets.begin(), triplets.end());
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-1, 1);
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i)
        b[i] = value(random);
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> exact(A);
    const Eigen::VectorXd expected = exact.solve(b);

    SparseRowMatrix m;
    m.Resize(n);
    for (int r = 0; r < n; ++r) {
        std::vector<RowEntry> entries;
        for (Eigen::SparseMatrix<double>::InnerIterator it(A, r); it; ++it)
            entries.push_back({static_cast<int>(it.row()), static_cast<float>(it.value())});
        m.SetRowSize(r, static_cast<int>(entries.size()));
        std::copy(entries.begin(), entries.end(), m.Row(r));
    }
    std::vector<float> fb(n), x(n, 0.0f);
    for (int i = 0; i < n; ++i)
        fb[i] = static_cast<float>(b[i]);
    for (int threads : {1, 4}) {
        std::fill(x.begin(), x.end(), 0.0f);
        m.SolveConjugateGradient(fb.data(), iterations, x.data(), 1e-7f, false, threads);
        double error = 0, norm = 0;
        for (int i = 0; i < n; ++i) {
            error = std::max(error, std::abs(x[i] - expected[i]));
            norm = std::max(norm, std::abs(expected[i]));
        }
        EXPECT_LT(error, tolerance * norm) << threads << " threads";
    }
}

} // namespace

TEST(SparseRowMatrixEigen, ConjugateGradientsReachEigensSolution)
{
    // The 7-point Laplacian of a 10 x 10 x 10 grid (Dirichlet outside).
    const int N = 10;
    std::vector<Eigen::Triplet<double>> laplacian;
    auto id = [&](int x, int y, int z) { return (x * N + y) * N + z; };
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y)
            for (int z = 0; z < N; ++z) {
                laplacian.emplace_back(id(x, y, z), id(x, y, z), 6.0);
                const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
                for (const auto &s : d) {
                    const int a = x + s[0], b = y + s[1], c = z + s[2];
                    if (a >= 0 && a < N && b >= 0 && b < N && c >= 0 && c < N)
                        laplacian.emplace_back(id(x, y, z), id(a, b, c), -1.0);
                }
            }
    Compare(laplacian, N * N * N, 400, 1e-4);
    // Small dense SPD systems: B^T B + I.
    std::mt19937 random(9);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int n : {1, 3, 8}) {
        Eigen::MatrixXd B(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                B(i, j) = value(random);
        const Eigen::MatrixXd S = B.transpose() * B + Eigen::MatrixXd::Identity(n, n);
        std::vector<Eigen::Triplet<double>> triplets;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                triplets.emplace_back(i, j, S(i, j));
        Compare(triplets, n, 5 * n, 1e-3);
    }
}
