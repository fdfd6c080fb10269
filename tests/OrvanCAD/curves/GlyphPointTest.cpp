#include "OrvanCAD/curves/xGlyphPoint.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GlyphPoint, ExactComparison)
{
    const double nan = std::nan("");
    EXPECT_FALSE(ArePointsDifferent({1, 2, 3}, {1, 2, 3}));
    EXPECT_TRUE(ArePointsDifferent({1, 2, 3}, {1, 2, 3.0000000001}));
    EXPECT_FALSE(ArePointsDifferent({0, 0, 0}, {-0.0, 0, 0}));
    const xGlyphPoint withNaN{1, nan, 3};
    EXPECT_TRUE(ArePointsDifferent(withNaN, withNaN));
}

TEST(GlyphPoint, UnitVector)
{
    struct Case
    {
        xGlyphPoint in, out;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6, 0.8, 0}},
        {{0, 0, 2}, {0, 0, 1}},
        {{1, 2, 2}, {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}},
    };
    for (const Case &c : cases)
    {
        const xGlyphPoint u = UnitVector(c.in);
        EXPECT_EQ(u.x, c.out.x);
        EXPECT_EQ(u.y, c.out.y);
        EXPECT_EQ(u.z, c.out.z);
    }
    const xGlyphPoint zero = UnitVector({-0.0, 0.0, -0.0});
    EXPECT_TRUE(std::signbit(zero.x));
    EXPECT_FALSE(std::signbit(zero.y));
    EXPECT_TRUE(std::signbit(zero.z));
    const xGlyphPoint withNaN = UnitVector({1, std::nan(""), 0});
    EXPECT_TRUE(std::isnan(withNaN.x) && std::isnan(withNaN.y) && std::isnan(withNaN.z));
}
