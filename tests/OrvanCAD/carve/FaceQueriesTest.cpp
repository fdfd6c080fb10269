#include "OrvanCAD/carve/mesh.h"

#include <gtest/gtest.h>

using namespace carve;
using namespace carve::mesh;

namespace {
struct UnitSquare
{
    std::vector<Vertex> v{Vertex({0, 0, 0}), Vertex({1, 0, 0}), Vertex({1, 1, 0}), Vertex({0, 1, 0})};
    Face face;

    UnitSquare()
    {
        Vertex *loop[] = {&v[0], &v[1], &v[2], &v[3]};
        face.buildLoop(loop, loop + 4);
        face.computePlane();
    }
};
} // namespace

TEST(FaceQueries, BoxAndExtent)
{
    UnitSquare s;
    const AABB box = s.face.boundingBox();
    EXPECT_EQ(box.center, (Vector3{0.5, 0.5, 0}));
    EXPECT_EQ(box.halfExtent, (Vector3{0.5, 0.5, 0}));
    const auto interval = s.face.projectionInterval({1, 0, 0}, {0, 0, 0});
    EXPECT_EQ(interval.first, 0.0);
    EXPECT_EQ(interval.second, 1.0);
    Face empty;
    EXPECT_EQ(empty.boundingBox().halfExtent, (Vector3{0, 0, 0}));
}

TEST(FaceQueries, PointOnFace)
{
    UnitSquare s;
    EXPECT_TRUE(s.face.containsPoint({0.5, 0.5, 1e-9}));
    EXPECT_FALSE(s.face.containsPoint({0.5, 0.5, 1e-7}));
    EXPECT_TRUE(s.face.containsPointInProjection({0.5, 0.5, 5}));
    EXPECT_TRUE(s.face.containsPoint({1, 1, 0}));
    EXPECT_FALSE(s.face.containsPoint({1.5, 0.5, 0}));
}

TEST(FaceQueries, SegmentCrossings)
{
    UnitSquare s;
    struct Case
    {
        Vector3 a, b;
        CrossingClass expected;
    };
    const Case cases[] = {
        {{0.5, 0.5, -1}, {0.5, 0.5, 1}, CROSS_FACE}, {{0, 0, -1}, {0, 0, 1}, CROSS_VERTEX},
        {{0.5, 0, -1}, {0.5, 0, 1}, CROSS_EDGE},     {{0.2, 0.2, 0}, {0.8, 0.3, 0}, CROSS_COPLANAR},
        {{0.5, 0.5, 0}, {0.5, 0.5, 1e-9}, CROSS_NONE}, {{2, 2, -1}, {2, 2, 1}, CROSS_NONE},
    };
    for (const Case &c : cases)
    {
        Vector3 x{9, 9, 9};
        EXPECT_EQ(s.face.segmentIntersection(LineSegment(c.a, c.b), x), c.expected);
        if (c.expected == CROSS_FACE)
        {
            EXPECT_EQ(x, (Vector3{0.5, 0.5, 0}));
        }
        if (c.expected == CROSS_NONE || c.expected == CROSS_COPLANAR)
        {
            EXPECT_EQ(x, (Vector3{9, 9, 9}));
        }
    }
    Vector3 x;
    EXPECT_TRUE(s.face.segmentCrossesInterior(LineSegment({0.5, 0.5, -1}, {0.5, 0.5, 1}), x));
    EXPECT_EQ(x, (Vector3{0.5, 0.5, 0}));
    EXPECT_FALSE(s.face.segmentCrossesInterior(LineSegment({2, 2, -1}, {2, 2, 1}), x));
}
