#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/hole_bridging.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <algorithm>

using carve::Vector2;
using carve::triangulate::Loop2D;
using carve::triangulate::LoopVertexRef;

namespace {

std::vector<Vector2> mergedPoints(const std::vector<Loop2D> &loops, const std::vector<LoopVertexRef> &merged)
{
    std::vector<Vector2> points;
    for (const LoopVertexRef &ref : merged)
        points.push_back(loops[ref.loop][ref.vertex]);
    return points;
}

long countOf(const std::vector<LoopVertexRef> &merged, LoopVertexRef ref)
{
    return std::count(merged.begin(), merged.end(), ref);
}

// Holes run clockwise inside counter-clockwise outer loops.
Loop2D clockwiseRect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }
Loop2D counterClockwiseRect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

} // namespace

TEST(HoleBridging, CornerAngleOpensTowardsTheInterior)
{
    struct Case
    {
        Vector2 n, v, p, d;
        bool inside;
    } cases[] = {
        {{1, 0}, {0, 0}, {0, 1}, {0.5, 0.5}, true},   // convex corner, point inside
        {{1, 0}, {0, 0}, {0, 1}, {-1, -1}, false},    // convex corner, point behind it
        {{1, 0}, {0, 0}, {0, 1}, {1, 0}, false},      // on a leg of a convex corner
        {{0, 1}, {0, 0}, {1, 0}, {-1, -1}, true},     // reflex corner, point in the wide angle
        {{0, 1}, {0, 0}, {1, 0}, {0.5, 0.5}, false},  // reflex corner, point in the notch
        {{0, 1}, {0, 0}, {1, 0}, {1, 0}, true},       // on a leg of a reflex corner
        {{1, 0}, {0, 0}, {-1, 0}, {0, 1}, true},      // straight, n above p: convex, left side
        {{1, 0}, {0, 0}, {-1, 0}, {0, -1}, false},
        {{-1, 0}, {0, 0}, {1, 0}, {0, -1}, true},     // straight, n below p: reflex
        {{-1, 0}, {0, 0}, {1, 0}, {0, 1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(carve::insideCornerAngle(c.n, c.v, c.p, c.d), c.inside)
            << "n " << c.n.x << "," << c.n.y << " p " << c.p.x << "," << c.p.y << " d " << c.d.x << "," << c.d.y;
}

TEST(HoleBridging, OuterLoopAloneIsReturnedInOrder)
{
    const std::vector<Loop2D> loops{counterClockwiseRect(0, 0, 3, 2)};
    const auto merged = carve::triangulate::bridgeHolesIntoLoop(loops);
    ASSERT_EQ(merged.size(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(merged[i], (LoopVertexRef{0, i}));
}

TEST(HoleBridging, WideHoleAttachesAlongXToTheNearestLowerVertex)
{
    const std::vector<Loop2D> loops{counterClockwiseRect(0, 0, 10, 10), clockwiseRect(3, 4, 7, 5)};
    const auto merged = carve::triangulate::bridgeHolesIntoLoop(loops);
    const std::vector<LoopVertexRef> expected{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0},
                                              {0, 0}, {0, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(merged, expected);
    // The merged loop encloses the outer area less the hole's.
    EXPECT_DOUBLE_EQ(carve::polygonArea2D(mergedPoints(loops, merged)), -96.0);
}

TEST(HoleBridging, SquareHoleTakesTheYAxis)
{
    // The hole's lowest-y vertices are (4,4) and (6,4); the lower x wins. Only (0,0) and
    // (10,0) lie at or below y = 4, and (0,0) is nearer.
    const std::vector<Loop2D> loops{counterClockwiseRect(0, 0, 10, 10),
                                    {{6, 6}, {6, 4}, {4, 4}, {4, 6}}};
    const auto merged = carve::triangulate::bridgeHolesIntoLoop(loops);
    ASSERT_EQ(merged.size(), 10u);
    EXPECT_EQ(merged[1], (LoopVertexRef{1, 2}));
    EXPECT_EQ(countOf(merged, {1, 2}), 2);
    EXPECT_EQ(countOf(merged, {0, 0}), 2);
    EXPECT_DOUBLE_EQ(carve::polygonArea2D(mergedPoints(loops, merged)), -96.0);
}

TEST(HoleBridging, LaterHoleMayAttachToAnEarlierOne)
{
    // Hole 2 comes first in the input but lies further along x, so hole 1 is merged
    // first and hole 2 bridges to hole 1's nearest vertex (6,4).
    const std::vector<Loop2D> loops{counterClockwiseRect(0, 0, 20, 10), clockwiseRect(10, 4, 14, 5),
                                    clockwiseRect(2, 4, 6, 5)};
    const auto merged = carve::triangulate::bridgeHolesIntoLoop(loops);
    ASSERT_EQ(merged.size(), 4u + 6u + 6u);
    EXPECT_EQ(merged[1], (LoopVertexRef{2, 0}));
    const auto attach = std::find(merged.begin(), merged.end(), LoopVertexRef{2, 3});
    ASSERT_NE(attach, merged.end());
    EXPECT_EQ(*(attach + 1), (LoopVertexRef{1, 0}));
    EXPECT_EQ(countOf(merged, {2, 3}), 2);
    EXPECT_DOUBLE_EQ(carve::polygonArea2D(mergedPoints(loops, merged)), -192.0);
}

TEST(HoleBridging, HoleWithoutAttachmentThrows)
{
    const std::vector<std::vector<Loop2D>> failing{
        // No merged vertex at or below the anchor's x.
        {counterClockwiseRect(0, 0, 10, 10), clockwiseRect(-5, 4, -1, 5)},
        // The only lower candidate is a convex corner that opens away from the anchor.
        {{{0, 0}, {10, -5}, {10, 5}}, clockwiseRect(1, 3, 3, 4)},
    };
    for (const auto &loops : failing)
    {
        try
        {
            carve::triangulate::bridgeHolesIntoLoop(loops);
            ADD_FAILURE() << "no exception";
        }
        catch (const carve::exception &e)
        {
            EXPECT_EQ(e.message(), "src/OrvanCAD/carve/triangulator:932  \"didn't manage to link up hole!\"");
        }
    }
}
