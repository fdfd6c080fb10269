#include "OrvanCAD/milling/Contour.h"
#include "OrvanCAD/milling/xRoundInterpolation.h"
#include "OrvanCAD/milling/xSurfaceInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(RoundInterpolationTest, LegsCornerAndExactEnds)
{
    const float a[3] = {0, 0, 0}, b[3] = {3, 0, 4}, up[3] = {0, 0, 1};
    xRoundInterpolation profile(a, b, up, 1.0f);
    EXPECT_EQ(profile.GetRadius(), 1.0f);
    float p[3];
    profile.Evaluate(0.0f, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[2], 0.0f);
    profile.Evaluate(1.0f, p);
    EXPECT_EQ(p[0], 3.0f);
    EXPECT_EQ(p[2], 4.0f);
    // First leg: straight up to the corner start at height 4 - 1.
    profile.Evaluate(0.125f, p);
    EXPECT_NEAR(p[0], 0.0f, 1e-6);
    EXPECT_NEAR(p[2], 1.5f, 1e-6);
    profile.Evaluate(0.25f, p);
    EXPECT_NEAR(p[2], 3.0f, 1e-6);
    // Corner middle: on the circle of radius 1 around (1, 0, 3).
    profile.Evaluate(0.5f, p);
    EXPECT_NEAR(std::hypot(p[0] - 1.0f, p[2] - 3.0f), 1.0f, 1e-5);
    profile.Evaluate(0.75f, p);
    EXPECT_NEAR(p[0], 1.0f, 1e-6);
    EXPECT_NEAR(p[2], 4.0f, 1e-6);
    // Second leg: across at the full height.
    profile.Evaluate(0.875f, p);
    EXPECT_NEAR(p[0], 2.0f, 1e-6);
    EXPECT_NEAR(p[2], 4.0f, 1e-6);

    // The radius is limited by both parts, never below 0.
    const float near[3] = {0.5f, 0, 4};
    EXPECT_NEAR(xRoundInterpolation(a, near, up, 1.0f).GetRadius(), 0.45f, 1e-6);
    const float straight[3] = {0, 0, 2};
    xRoundInterpolation vertical(a, straight, up, 1.0f);
    EXPECT_EQ(vertical.GetRadius(), 0.0f);
    vertical.Evaluate(0.1f, p);
    EXPECT_TRUE(std::isfinite(p[2]));
}

TEST(SurfaceInterpolationTest, StripElementCounts)
{
    struct Case {
        bool skipFirst;
        long long n, points, triangles;
    };
    for (const Case c : {Case{true, 1, 3, 1}, Case{false, 1, 3, 1}, Case{true, 4, 21, 7}, Case{false, 4, 21, 7}}) {
        long long points = 10, triangles = 5;
        xCountStripElements(points, triangles, c.skipFirst, c.n);
        EXPECT_EQ(points - 10, c.points);
        EXPECT_EQ(triangles - 5, c.triangles);
    }
}

// Outline of a square with a conic side: tags 1 on-curve, 0 conic.
TEST(ContourTest, FlatteningOrientationAndOutsets)
{
    const double square[] = {0, 0, 0, 10, 10, 10, 10, 0};
    const char on[] = {1, 1, 1, 1};
    Contour c(square, on, 4, 5);
    ASSERT_EQ(c.PointCount(), 4u);
    EXPECT_TRUE(c.GetClockwise()); // (0,0) (0,10) (10,10) (10,0) turns clockwise
    EXPECT_EQ(c.GetBounds()[2], 10.0);
    c.SetParity(1); // a hole: counter-clockwise
    EXPECT_FALSE(c.GetClockwise());
    EXPECT_EQ(c.GetPoint(0)[0], 10.0);
    ASSERT_EQ(c.OutsetCount(), 4u);
    // Outsets of a hole point into it: towards the centre.
    for (size_t i = 0; i < 4; ++i) {
        const auto &p = c.GetPoint(i), &o = c.GetOutset(i);
        EXPECT_LT((p[0] - 5) * o[0] + (p[1] - 5) * o[1], 0.0);
    }
    c.SetParity(2);
    EXPECT_TRUE(c.GetClockwise());
    for (size_t i = 0; i < 4; ++i) {
        const auto &p = c.GetPoint(i), &o = c.GetOutset(i);
        EXPECT_GT((p[0] - 5) * o[0] + (p[1] - 5) * o[1], 0.0);
    }

    // Two conic controls in a row: the implied midpoint and steps - 1 points each.
    const double arc[] = {0, 0, 0, 10, 10, 10, 10, 0};
    const char tags[] = {1, 0, 0, 1};
    Contour curved(arc, tags, 4, 4);
    // 2 on-curve points + 3 per conic + the implied midpoint (5, 10).
    EXPECT_EQ(curved.PointCount(), 9u);
    bool midpoint = false;
    for (const auto &p : curved.GetPoints())
        midpoint = midpoint || (p[0] == 5.0 && p[1] == 10.0);
    EXPECT_TRUE(midpoint);
    // A pair of cubic controls: steps - 1 points of the cubic.
    const char cubic[] = {1, 2, 2, 1};
    EXPECT_EQ(Contour(arc, cubic, 4, 4).PointCount(), 5u);
}

} // namespace
