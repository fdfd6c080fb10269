// Least-area triangulation of a closed polygon: among the triangulations that use only
// the polygon's own vertices, the one of least total area (twice the area, in single
// precision, as the measure). Four vertices compare the two diagonals; more vertices are
// solved by memoised dynamic programming over the diagonals (cubic time, quadratic
// memory). Ties keep the earlier candidate. Output triangles index the input points; the
// first holds the edge (0, 1).
//
// The scratch object belongs to one caller at a time.
#pragma once

#include <array>
#include <vector>

namespace poisson {

class LeastAreaTriangulation
{
public:
    // Fewer than three points give no triangle; a polygon whose splits cannot be chosen
    // (non-finite points) throws xPoissonError.
    void Triangulate(const std::vector<std::array<float, 3>> &points, std::vector<std::array<int, 3>> &triangles);

private:
    float Cost(int i, int j);
    void Emit(int i, int j, std::vector<std::array<int, 3>> &triangles) const;

    const std::vector<std::array<float, 3>> *m_points = nullptr;
    int m_n = 0;
    std::vector<float> m_cost;
    std::vector<int> m_split;
};

// The length of (q - p) x (r - p), twice the triangle's area, in single precision with the
// root taken in double.
float TriangleSize(const std::array<float, 3> &p, const std::array<float, 3> &q, const std::array<float, 3> &r);

} // namespace poisson
