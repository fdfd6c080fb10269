#include "OrvanCAD/planar/xDelaunay2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Triangle = std::vector<std::uint64_t>;

double SignedArea2(const std::vector<double> &c, std::uint64_t a, std::uint64_t b, std::uint64_t d)
{
    return (c[2 * b] - c[2 * a]) * (c[2 * d + 1] - c[2 * a + 1]) - (c[2 * b + 1] - c[2 * a + 1]) * (c[2 * d] - c[2 * a]);
}

// Strictly inside the circumcircle of the clockwise triangle (a, b, d), with a relative margin.
bool InsideCircumcircle(const std::vector<double> &c, std::uint64_t a, std::uint64_t b, std::uint64_t d,
                        std::uint64_t p)
{
    const double ax = c[2 * a] - c[2 * p], ay = c[2 * a + 1] - c[2 * p + 1];
    const double bx = c[2 * b] - c[2 * p], by = c[2 * b + 1] - c[2 * p + 1];
    const double dx = c[2 * d] - c[2 * p], dy = c[2 * d + 1] - c[2 * p + 1];
    const double det = (ax * ax + ay * ay) * (bx * dy - dx * by) - (bx * bx + by * by) * (ax * dy - dx * ay) +
                       (dx * dx + dy * dy) * (ax * by - bx * ay);
    // Clockwise triangle: inside means det < 0.
    return det < -1e-9;
}

std::vector<Triangle> TrianglesOf(const xDelaunay2D &d)
{
    std::vector<Triangle> out;
    for (size_t t = 0; t + 2 < d.triangles.size(); t += 3)
        out.push_back({d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]});
    return out;
}


TEST(Delaunay2D, SmallCasesGiveTheDocumentedClockwiseTriangles)
{
    struct Case {
        std::vector<double> xy;
        std::vector<Triangle> expected;
    } cases[] = {
        {{0, 0, 1, 0, 0, 1}, {{0, 2, 1}}},
        // The unit square: the cocircular pair is not flipped; the index order decides.
        {{0, 0, 1, 0, 1, 1, 0, 1}, {{0, 2, 1}, {0, 3, 2}}},
        {{0, 0, 1, 0, 0, 1, 1, 1}, {{0, 2, 1}, {2, 3, 1}}},
    };
    for (const Case &c : cases) {
        const std::vector<double> xy = c.xy;
        xDelaunay2D d(xy);
        ASSERT_EQ(TrianglesOf(d).size(), c.expected.size());
        // Same triangles up to rotation of each triple.
        std::set<Triangle> got, want;
        for (auto t : TrianglesOf(d)) {
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            got.insert(t);
        }
        for (auto t : c.expected) {
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            want.insert(t);
        }
        EXPECT_EQ(got, want);
    }
}

TEST(Delaunay2D, DegenerateInputThrowsNotTriangulation)
{
    const std::vector<std::vector<double>> cases = {
        {}, {0, 0, 1, 1}, {0, 0, 1, 1, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3}, {0, 0, 1, 0, 2, 0, 5, 0, 0, 0}};
    for (const auto &xy : cases) {
        try {
            xDelaunay2D d(xy);
            ADD_FAILURE() << "no exception for " << xy.size() / 2 << " points";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "not triangulation");
        }
    }
    std::vector<double> one{0, 0, 1, 0, 0, 1};
    xDelaunay2D d(one);
    EXPECT_THROW(d.Link(d.halfEdges.size() + 1, xDelaunay2D::Invalid), std::runtime_error);
}

TEST(Delaunay2D, DuplicatesAreUsedOnce)
{
    // A square with its corners and centre repeated, one copy nudged below the epsilon.
    const std::vector<double> xy = {0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5, 0, 0, 1, 1, 0.5, 0.5, 0.5 + 1e-17, 0.5};
    xDelaunay2D d(xy);
    const auto tris = TrianglesOf(d);
    EXPECT_EQ(tris.size(), 4u);
    std::set<std::uint64_t> used(d.triangles.begin(), d.triangles.end());
    EXPECT_EQ(used.size(), 5u);
}

// Checks orientation, twin consistency, the local Delaunay condition on every interior
// edge (which implies the global one) and the triangle count 2n - h - 2.
void CheckTriangulation(const std::vector<double> &xy, const xDelaunay2D &d)
{
    const size_t n = xy.size() / 2;
    const size_t m = d.triangles.size() / 3;
    ASSERT_EQ(d.halfEdges.size(), d.triangles.size());
    size_t hullEdges = 0, bad = 0;
    for (size_t t = 0; t < m; ++t)
        if (!(SignedArea2(xy, d.triangles[3 * t], d.triangles[3 * t + 1], d.triangles[3 * t + 2]) < 0))
            ++bad;
    EXPECT_EQ(bad, 0u) << "triangles not clockwise";
    bad = 0;
    for (size_t e = 0; e < d.halfEdges.size(); ++e) {
        const std::uint64_t twin = d.halfEdges[e];
        if (twin == xDelaunay2D::Invalid) {
            ++hullEdges;
            continue;
        }
        if (d.halfEdges[twin] != e)
            ++bad;
        const std::uint64_t t = e / 3, u = twin / 3;
        const std::uint64_t opposite = d.triangles[3 * u + (twin + 2) % 3];
        if (InsideCircumcircle(xy, d.triangles[3 * t], d.triangles[3 * t + 1], d.triangles[3 * t + 2], opposite))
            ++bad;
    }
    EXPECT_EQ(bad, 0u) << "twins or Delaunay condition broken";
    EXPECT_EQ(m, 2 * n - hullEdges - 2);
}

TEST(Delaunay2D, SeededRandomSetsAreDelaunay)
{
    for (size_t n : {10u, 100u, 1000u, 4999u, 5000u, 10000u}) {
        SCOPED_TRACE(n);
        std::mt19937 random(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> u(-50.0, 50.0);
        std::vector<double> xy(2 * n);
        for (double &v : xy)
            v = u(random);
        xDelaunay2D d(xy);
        CheckTriangulation(xy, d);
        if (n == 1000) {
            // Brute force on one set: no point strictly inside any circumcircle.
            size_t bad = 0;
            for (size_t t = 0; t < d.triangles.size(); t += 3)
                for (size_t p = 0; p < n; ++p)
                    bad += InsideCircumcircle(xy, d.triangles[t], d.triangles[t + 1], d.triangles[t + 2], p);
            EXPECT_EQ(bad, 0u);
        }
    }
}

TEST(Delaunay2D, GridWithManyCocircularPointsTriangulatesFully)
{
    // A 60 x 60 integer grid (every cell cocircular) and a ring of points on one circle.
    std::vector<double> grid;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 60; ++i)
            grid.insert(grid.end(), {double(i), double(j)});
    xDelaunay2D d(grid);
    EXPECT_EQ(d.triangles.size() / 3, 2u * 59 * 59);
    double area = 0;
    for (size_t t = 0; t < d.triangles.size(); t += 3)
        area -= SignedArea2(grid, d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]) / 2;
    EXPECT_NEAR(area, 59.0 * 59.0, 1e-6);

    std::vector<double> ring;
    for (int k = 0; k < 64; ++k)
        ring.insert(ring.end(), {std::cos(k * 0.09817477042468103), std::sin(k * 0.09817477042468103)});
    xDelaunay2D r(ring);
    EXPECT_EQ(r.triangles.size() / 3, 62u);
}

} // namespace
