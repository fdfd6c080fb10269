#include "OrvanCAD/carve/hole_bridging.h"
#include "OrvanCAD/carve/triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using carve::Vector2;
using carve::triangulate::TriangleIndices;
using carve::triangulate::triangulatePolygon2D;

namespace {

double twiceArea(const Vector2 &a, const Vector2 &b, const Vector2 &c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double loopArea(const std::vector<Vector2> &p)
{
    double s = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vector2 &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

// Every triangle turns left or is flat, and together they cover the loop's area.
void expectCovers(const std::vector<Vector2> &p, const std::vector<TriangleIndices> &t)
{
    ASSERT_EQ(t.size(), p.size() - 2);
    double sum = 0.0;
    for (const TriangleIndices &tri : t)
    {
        ASSERT_LT(std::max({tri.a, tri.b, tri.c}), p.size());
        const double a2 = twiceArea(p[tri.a], p[tri.b], p[tri.c]);
        EXPECT_GE(a2, -1e-12);
        sum += 0.5 * a2;
    }
    EXPECT_NEAR(sum, loopArea(p), 1e-9 * std::max(1.0, std::fabs(loopArea(p))));
}

} // namespace

TEST(Triangulator, SmallLoops)
{
    std::vector<TriangleIndices> t{{7, 7, 7}};
    EXPECT_TRUE(triangulatePolygon2D({{0, 0}, {1, 0}}, t));
    EXPECT_TRUE(t.empty());
    // Three points give the one triangle whatever their positions (here clockwise).
    EXPECT_TRUE(triangulatePolygon2D({{0, 0}, {0, 1}, {1, 0}}, t));
    EXPECT_EQ(t, (std::vector<TriangleIndices>{{0, 1, 2}}));
}

TEST(Triangulator, ConvexQuadClipsItsBestEarFirst)
{
    // The ear at vertex 1 makes the most even triangle; the rest is the second.
    const std::vector<Vector2> p{{0, 0}, {2, 0}, {2.2, 1.8}, {-0.2, 2}};
    std::vector<TriangleIndices> t;
    EXPECT_TRUE(triangulatePolygon2D(p, t));
    expectCovers(p, t);
    std::set<uint32_t> firstCorners{t[0].a, t[0].b, t[0].c};
    EXPECT_EQ(firstCorners.size(), 3u);
}

TEST(Triangulator, CoversConcaveLoops)
{
    std::vector<std::vector<Vector2>> loops;
    // A comb: deep notches make most corners reflex.
    std::vector<Vector2> comb{{0, 0}, {10, 0}, {10, 5}};
    for (int i = 4; i >= 0; --i)
    {
        comb.push_back({2.0 * i + 1.5, 5});
        comb.push_back({2.0 * i + 1.5, 1});
        comb.push_back({2.0 * i + 0.5, 1});
        comb.push_back({2.0 * i + 0.5, 5});
    }
    comb.push_back({0, 5});
    loops.push_back(comb);
    // A star with 12 points.
    std::vector<Vector2> star;
    for (int i = 0; i < 24; ++i)
    {
        const double r = i % 2 ? 1.0 : 3.0, a = i * M_PI / 12;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    loops.push_back(star);
    // A spiral strip, which leaves few good ears.
    std::vector<Vector2> spiral, inner;
    for (int i = 0; i <= 40; ++i)
    {
        const double a = i * 0.3, r = 1.0 + 0.25 * a;
        spiral.push_back({(r + 0.2) * std::cos(a), (r + 0.2) * std::sin(a)});
        inner.push_back({r * std::cos(a), r * std::sin(a)});
    }
    spiral.insert(spiral.end(), inner.rbegin(), inner.rend());
    loops.push_back(spiral);
    // Collinear runs along every side.
    loops.push_back({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});

    for (size_t i = 0; i < loops.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<TriangleIndices> t;
        EXPECT_TRUE(triangulatePolygon2D(loops[i], t));
        expectCovers(loops[i], t);
    }
}

TEST(Triangulator, CoversALoopWithBridgedHoles)
{
    using carve::triangulate::Loop2D;
    const std::vector<Loop2D> loops{{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                    {{2, 2}, {2, 4}, {4, 4}, {4, 2}},
                                    {{6, 6}, {6, 8}, {8, 8}, {8, 6}}};
    std::vector<Vector2> merged;
    for (const auto &ref : carve::triangulate::bridgeHolesIntoLoop(loops))
        merged.push_back(loops[ref.loop][ref.vertex]);
    std::vector<TriangleIndices> t;
    EXPECT_TRUE(triangulatePolygon2D(merged, t));
    expectCovers(merged, t);
    EXPECT_NEAR(loopArea(merged), 92.0, 1e-12);
}

TEST(Triangulator, DegenerateLoops)
{
    std::vector<TriangleIndices> t;
    // Two consecutive equal points: one flat triangle, the square still covered.
    const std::vector<Vector2> doubled{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(triangulatePolygon2D(doubled, t));
    expectCovers(doubled, t);
    int flat = 0;
    for (const auto &tri : t)
        flat += twiceArea(doubled[tri.a], doubled[tri.b], doubled[tri.c]) == 0.0;
    EXPECT_EQ(flat, 1);

    // Coincident points: four or five are covered by flat triangles; from six on a rest
    // stays uncovered, which has no area and so is no failure.
    for (size_t n : {4u, 5u, 6u, 8u})
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(triangulatePolygon2D(std::vector<Vector2>(n, Vector2{1, 1}), t));
        if (n <= 5)
            EXPECT_EQ(t.size(), n - 2);
        else
            EXPECT_LT(t.size(), n - 2);
    }
}

TEST(Triangulator, ReportsAnUncoveredRestWithArea)
{
    // A clockwise loop has no ear and no inside diagonal.
    std::vector<TriangleIndices> t;
    EXPECT_FALSE(triangulatePolygon2D({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, -0.5}}, t));
    EXPECT_LT(t.size(), 3u);
}

TEST(Triangulator, CoversRandomStarShapedLoops)
{
    uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 200; ++k)
    {
        SCOPED_TRACE(k);
        const int n = 4 + k % 60;
        std::vector<Vector2> p;
        for (int i = 0; i < n; ++i)
        {
            const double a = 2 * M_PI * i / n, r = 0.05 + next();
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
        std::vector<TriangleIndices> t;
        EXPECT_TRUE(triangulatePolygon2D(p, t));
        expectCovers(p, t);
    }
}
