#include "OrvanCAD/carve/exception.h"
#include "OrvanCAD/carve/predicates.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace carve;

TEST(Predicates, SegmentAgainstPlane)
{
    const Plane z0{{0, 0, 1}, 0};
    Vector3 x{9, 9, 9};
    EXPECT_EQ(intersectSegmentPlane(z0, LineSegment({0, 0, 0}, {1, 0, 0}), x), CROSS_COPLANAR);
    EXPECT_EQ(intersectSegmentPlane(z0, LineSegment({0, 0, 1}, {1, 0, 1}), x), CROSS_NONE);
    EXPECT_EQ(x, (Vector3{9, 9, 9}));
    EXPECT_EQ(intersectSegmentPlane(z0, LineSegment({0, 0, -1}, {0, 0, 1}), x), CROSS_PLANE);
    EXPECT_EQ(x, (Vector3{0, 0, 0}));
    // Ending 1e-9 short of the plane counts; 1e-6 short does not, though x is written.
    EXPECT_EQ(intersectSegmentPlane(z0, LineSegment({0, 0, 1}, {0, 0, 1e-9}), x), CROSS_PLANE);
    EXPECT_NEAR(x.z, 0.0, 1e-15);
    x = {9, 9, 9};
    EXPECT_EQ(intersectSegmentPlane(z0, LineSegment({0, 0, 1}, {0, 0, 1e-6}), x), CROSS_NONE);
    EXPECT_NEAR(x.z, 0.0, 1e-15);
}

TEST(Predicates, PlanesAndLines)
{
    EXPECT_FALSE(intersectPlanes({{0, 0, 1}, 0}, {{0, 0, -1}, 5}));
    EXPECT_TRUE(intersectPlanes({{0, 0, 1}, 0}, {{1, 0, 0}, 0}));

    Vector3 x1, x2;
    double t1 = 7, t2 = 7;
    EXPECT_EQ(closestPointsOfLines({{0, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}, x1, x2, t1, t2),
              APPROACH_DEGENERATE);
    EXPECT_EQ(closestPointsOfLines({{1, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {0, 1, 0}}, x1, x2, t1, t2),
              APPROACH_PARALLEL);
    EXPECT_EQ(t1, 7);
    EXPECT_EQ(closestPointsOfLines({{1, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}, x1, x2, t1, t2), APPROACH_APART);
    EXPECT_EQ(x1, (Vector3{0, 0, 0}));
    EXPECT_EQ(x2, (Vector3{0, 1, 0}));
    EXPECT_EQ(t1, 0);
    EXPECT_EQ(t2, 0);
    EXPECT_EQ(closestPointsOfLines({{1, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 0, 0}}, x1, x2, t1, t2), APPROACH_MEET);
}

TEST(Predicates, PointInPolygon)
{
    const std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case
    {
        Vector2 q;
        PointLocation location;
        int index;
    };
    const Case cases[] = {
        {{0.5, 0.5}, LOCATION_INSIDE, -1},   {{2, 0.5}, LOCATION_OUTSIDE, -1},
        {{1, 1e-9}, LOCATION_ON_VERTEX, 1},  {{0.5, 0}, LOCATION_ON_EDGE, 0},
        {{0, 0.5}, LOCATION_ON_EDGE, 3},     {{1e-9, 1e-9}, LOCATION_ON_VERTEX, 0},
        {{0.5, -1e-7}, LOCATION_OUTSIDE, -1},
    };
    for (const Case &c : cases)
    {
        const PolygonLocation l = classifyPointInPolygon(square, c.q);
        EXPECT_EQ(l.location, c.location) << c.q.x << "," << c.q.y;
        EXPECT_EQ(l.index, c.index) << c.q.x << "," << c.q.y;
    }
    // Near two vertices at once: the lowest index wins.
    const std::vector<Vector2> tiny{{0, 0}, {1e-9, 0}, {0, 1}};
    EXPECT_EQ(classifyPointInPolygon(tiny, {5e-10, 0}).index, 0);

    const std::vector<Vector2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_TRUE(isPointInPolygon(square, {0.5, 0.5}));
    EXPECT_TRUE(isPointInPolygon(clockwise, {0.5, 0.5}));
    EXPECT_FALSE(isPointInPolygon(square, {100, -50}));
    // Empty polygons are outside everything and have no area.
    EXPECT_EQ(classifyPointInPolygon({}, {0, 0}).location, LOCATION_OUTSIDE);
    EXPECT_FALSE(isPointInPolygon({}, {0, 0}));
    EXPECT_EQ(polygonArea2D({}), 0.0);
    // The adapter form reads any element type.
    const std::vector<Vector3> square3{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    auto dropZ = [](const Vector3 &p) { return Vector2{p.x, p.y}; };
    EXPECT_EQ(classifyPointInPolygon(square3, dropZ, {0.5, 0.5}).location, LOCATION_INSIDE);
}

TEST(Predicates, BoxesSegmentsAreasAndInteriorPoints)
{
    const Box2D box = makeBox2D({3, -1}, {1, 2});
    EXPECT_EQ(box.center, (Vector2{2, 0.5}));
    EXPECT_EQ(box.halfExtent, (Vector2{1, 1.5}));
    const Box2D none = makeBox2D(nullptr, nullptr);
    EXPECT_EQ(none.halfExtent, (Vector2{0, 0}));

    struct Case
    {
        Vector2 a1, a2, b1, b2;
        bool meet;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 1}, {1, 0}, true},       // crossing
        {{0, 0}, {1, 0}, {1, 0}, {2, 1}, true},       // shared end point
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}, true},       // end on the other's interior
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},       // collinear overlap
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false},      // collinear gap
        {{0, 0}, {1, 0}, {0, 1e-12}, {1, 1e-12}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(segmentsIntersect2D(c.a1, c.a2, c.b1, c.b2), c.meet);

    EXPECT_EQ(polygonArea2D({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0);
    EXPECT_EQ(polygonArea2D({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), -1.0);

    Vector2 g{-1, -1};
    EXPECT_FALSE(findInteriorPoint({{0, 0}, {0, 3}, {3, 0}}, g));
    EXPECT_EQ(g, (Vector2{-1, -1}));
    EXPECT_TRUE(findInteriorPoint({{0, 0}, {3, 0}, {0, 3}}, g));
    EXPECT_EQ(g, (Vector2{1, 1}));
}

TEST(Predicates, VectorTextKeepsTheTargetStreamsFormat)
{
    std::ostringstream out;
    out.precision(3);
    out << Vector3{0.1, 0, -2} << " " << 0.123456;
    EXPECT_EQ(out.str(), "<0.100000000000000005551115,0,-2> 0.123");
}
