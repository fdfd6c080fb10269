#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>

using namespace mesh_fixtures;

namespace {
const std::vector<float> A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};
std::vector<float> Join(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST(xPolyDataPolylines, ClosureOpeningAndTolerance)
{
    auto empty = Points({});
    EXPECT_TRUE(xPolyData::ClosePolyline(empty));
    EXPECT_EQ(empty->GetNumberOfPoints(), 0);
    auto one = Points(A);
    EXPECT_TRUE(xPolyData::ClosePolyline(one));
    EXPECT_EQ(one->GetNumberOfPoints(), 2);
    EXPECT_FALSE(xPolyData::ClosePolyline(nullptr));

    EXPECT_TRUE(xPolyData::IsPolylineClosed(Points(Join({A, B, {1e-4f, 0, 0}}))));
    EXPECT_FALSE(xPolyData::IsPolylineClosed(Points(Join({A, B, {1e-3f, 0, 0}}))));

    auto open = Points(Join({A, B, C}));
    EXPECT_FALSE(xPolyData::OpenPolyline(open));
    EXPECT_EQ(open->GetNumberOfPoints(), 3);
    auto closed = Points(Join({A, B, C, D, A}));
    EXPECT_TRUE(xPolyData::OpenPolyline(closed));
    EXPECT_EQ(closed->GetNumberOfPoints(), 4);
}

TEST(xPolyDataPolylines, ReverseRotateAndRemove)
{
    struct Case {
        bool keepFirst;
        std::vector<float> expected;
    };
    for (const Case &c : {Case{true, Join({A, D, C, B})}, Case{false, Join({D, C, B, A})}}) {
        auto p = Points(Join({A, B, C, D}));
        xPolyData::ReversePolyline(p, c.keepFirst);
        EXPECT_EQ(Coordinates(p), c.expected);
    }
    auto two = Points(Join({A, B}));
    const auto t0 = two->GetMTime();
    xPolyData::ReversePolyline(two, true);
    EXPECT_EQ(Coordinates(two), Join({A, B}));
    EXPECT_GT(two->GetMTime(), t0);

    for (vtkIdType k : {0, 4, -1}) {
        auto p = Points(Join({A, B, C, D}));
        xPolyData::RotatePolylineStart(p, k);
        EXPECT_EQ(Coordinates(p), Join({A, B, C, D})) << k;
    }
    auto p = Points(Join({A, B, C, D}));
    xPolyData::RotatePolylineStart(p, 2);
    EXPECT_EQ(Coordinates(p), Join({C, D, A, B}));
    xPolyData::RemovePointAt(p, 1);
    EXPECT_EQ(Coordinates(p), Join({C, A, B}));
    xPolyData::RemovePointAt(p, 7);
    EXPECT_EQ(p->GetNumberOfPoints(), 3);
}

TEST(xPolyDataPolylines, MeasuresCirclesAndNormals)
{
    auto square = Points(Join({A, B, C, D}));
    EXPECT_FLOAT_EQ(xPolyData::PolylineLength(square, false), 3.0f);
    EXPECT_FLOAT_EQ(xPolyData::PolylineLength(square, true), 4.0f);
    EXPECT_FLOAT_EQ(xPolyData::MeanDistanceToCentroid(Points(Join({A, B}))), 0.0f);

    float normal[3] = {9, 9, 9};
    const float centre[3] = {0.5f, 0.5f, 0};
    xPolyData::PolylineNormal(square, centre, normal);
    EXPECT_NEAR(normal[2], 1.0f, 1e-6);
    auto atCentre = Points({0.5f, 0.5f, 0, 0.5f, 0.5f, 0});
    xPolyData::PolylineNormal(atCentre, centre, normal);
    EXPECT_EQ(normal[2], 0.0f);

    auto circle = Points({});
    const float c[3] = {1, 2, 3};
    xPolyData::MakeCirclePoints(circle, c, 2.0f, true, 4);
    ASSERT_EQ(circle->GetNumberOfPoints(), 5);
    auto xyz = Coordinates(circle);
    EXPECT_EQ(xyz[0], 1.0f);
    EXPECT_NEAR(xyz[3], 3.0f, 1e-6);  // 0 degrees
    EXPECT_NEAR(xyz[7], 4.0f, 1e-6);  // 90 degrees
    EXPECT_NEAR(xyz[9], -1.0f, 1e-6); // 180 degrees
    EXPECT_EQ(xyz[14], 3.0f);
}
