#include "poisson/surface/LeastAreaTriangulation.h"

#include "poisson/base/PoissonError.h"

#include <cmath>
#include <limits>

namespace poisson {

float TriangleSize(const std::array<float, 3> &p, const std::array<float, 3> &q, const std::array<float, 3> &r)
{
    const float a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float b[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float squared = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    return static_cast<float>(std::sqrt(static_cast<double>(squared)));
}

void LeastAreaTriangulation::Triangulate(const std::vector<std::array<float, 3>> &points,
                                         std::vector<std::array<int, 3>> &triangles)
{
    const int n = static_cast<int>(points.size());
    triangles.clear();
    if (n < 3)
        return;
    if (n == 3) {
        triangles.push_back({0, 1, 2});
        return;
    }
    if (n == 4) {
        const float a = TriangleSize(points[0], points[1], points[2]) + TriangleSize(points[2], points[3], points[0]);
        const float b = TriangleSize(points[0], points[1], points[3]) + TriangleSize(points[3], points[1], points[2]);
        if (a > b)
            triangles = {{0, 1, 3}, {3, 1, 2}};
        else
            triangles = {{0, 1, 2}, {2, 3, 0}};
        return;
    }
    m_points = &points;
    m_n = n;
    m_cost.assign(static_cast<size_t>(n) * n, -1.0f);
    m_split.assign(static_cast<size_t>(n) * n, -1);
    Cost(0, 1);
    const int m = m_split[1];
    if (m < 0)
        throw xPoissonError("polygon cannot be triangulated (non-finite points)");
    triangles.push_back({0, 1, m});
    Emit(0, m, triangles);
    Emit(m, 1, triangles);
    m_points = nullptr;
}

float LeastAreaTriangulation::Cost(int i, int j)
{
    const int n = m_n;
    const std::vector<std::array<float, 3>> &P = *m_points;
    const int end = i < j ? i + n : i;
    if (j + 1 >= end) {
        m_cost[i * n + j] = 0.0f;
        return 0.0f;
    }
    if (m_split[i * n + j] != -1)
        return m_cost[i * n + j];
    float best = std::numeric_limits<float>::max();
    int bestSplit = -1;
    for (int kk = j + 1; kk < end; ++kk) {
        const int k = kk % n;
        const float size = TriangleSize(P[k], P[j], P[i]);
        float a, b;
        if (m_cost[i * n + k] >= 0.0f) {
            a = size + m_cost[i * n + k];
            if (a > best)
                continue;
            b = m_cost[k * n + j] > 0.0f ? m_cost[k * n + j] : Cost(k, j);
        } else {
            const float c = m_cost[k * n + j] >= 0.0f ? m_cost[k * n + j] : Cost(k, j);
            a = size + c;
            if (a > best)
                continue;
            b = Cost(i, k);
        }
        if (best > a + b) {
            best = a + b;
            bestSplit = k;
        }
    }
    m_cost[i * n + j] = best;
    m_split[i * n + j] = bestSplit;
    return best;
}

void LeastAreaTriangulation::Emit(int i, int j, std::vector<std::array<int, 3>> &triangles) const
{
    const int n = m_n;
    const int end = i < j ? i + n : i;
    if (j + 1 >= end)
        return;
    const int m = m_split[i * n + j];
    if (m < 0)
        throw xPoissonError("polygon cannot be triangulated (non-finite points)");
    triangles.push_back({i, j, m});
    Emit(i, m, triangles);
    Emit(m, j, triangles);
}

} // namespace poisson
