#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>

#include <cmath>

using namespace mesh_fixtures;

namespace {
vtkSmartPointer<vtkPoints> Circle(float radius, int count, bool clockwise, float z = 0.0f)
{
    std::vector<float> xyz;
    for (int i = 0; i < count; ++i) {
        const float a = float(2 * M_PI * i / count) * (clockwise ? -1.0f : 1.0f);
        xyz.insert(xyz.end(), {radius * std::cos(a), radius * std::sin(a), z});
    }
    return Points(xyz);
}

void Bounds2D(vtkPoints *p, double b[6])
{
    p->GetBounds(b);
}
} // namespace

TEST(xPolyDataCurves, WindingInBothModes)
{
    for (bool area : {true, false}) {
        auto ccw = SquarePoints(2);
        vtkIdType e = -1;
        EXPECT_TRUE(xPolyData::HasPositiveWinding(ccw, &e, area));
        xPolyData::ReversePolyline(ccw, false);
        EXPECT_FALSE(xPolyData::HasPositiveWinding(ccw, &e, area));
    }
    const float s = float(M_SQRT1_2);
    vtkIdType e = -1;
    EXPECT_TRUE(xPolyData::HasPositiveWinding(Points({1, 0, 0, s, s, 0, 0, 1, 0}), &e, false));
    EXPECT_FALSE(xPolyData::HasPositiveWinding(Points({0, 1, 0, s, s, 0, 1, 0, 0}), &e, false));
    EXPECT_FALSE(xPolyData::HasPositiveWinding(Points({1, 1, 1}), &e, true));
    EXPECT_EQ(e, 0);
    // a point on the axis has the smallest measure
    xPolyData::HasPositiveWinding(Points({1, 0, 0, 2, 2, 0, 0, 0, 0, -1, 1, 0}), &e, true);
    EXPECT_EQ(e, 2);
}

TEST(xPolyDataCurves, OrientationEndsClockwise)
{
    auto a = Circle(5, 16, false), b = Circle(3, 16, true);
    const float up[3] = {0, 0, 1}, centre[3] = {0, 0, 0}, x[3] = {1, 0, 0};
    auto records = xPolyData::OrientPolylines({a.GetPointer(), b.GetPointer()}, centre, up, x, false, true, true);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].Reversed);
    EXPECT_FALSE(records[1].Reversed);
    vtkIdType e;
    EXPECT_FALSE(xPolyData::HasPositiveWinding(a, &e, true));
    EXPECT_FALSE(xPolyData::HasPositiveWinding(b, &e, true));
    EXPECT_NEAR(a->GetPoint(0)[0], 5.0, 1e-5); // starts nearest +x
    EXPECT_TRUE(xPolyData::OrientPolylines({}, nullptr, nullptr, nullptr, false, true, true).empty());

    auto c = Circle(5, 12, false), d = Circle(7, 12, false);
    xPolyData::RotatePolylineStart(d, 4);
    xPolyData::OrientPolylinesAboutCentre({c.GetPointer(), d.GetPointer()}, nullptr, up, false, true, false);
    // corresponding starts: d's first point lies across from c's
    const double *c0 = c->GetPoint(0);
    const double cx = c0[0], cy = c0[1];
    const double *d0 = d->GetPoint(0);
    EXPECT_NEAR(std::atan2(d0[1], d0[0]), std::atan2(cy, cx), 1e-4);
}

TEST(xPolyDataCurves, ResampleMatchSmoothSnap)
{
    auto line = Points({0, 0, 0, 1, 0, 0, 3, 0, 0});
    auto out = Points({});
    xPolyData::ResamplePolyline(line, 2, out, false);
    EXPECT_EQ(Coordinates(out), (std::vector<float>{0, 0, 0, 3, 0, 0}));
    auto square = Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    xPolyData::ResamplePolyline(square, 5, out, true);
    EXPECT_EQ(Coordinates(out), (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(square->GetNumberOfPoints(), 4);

    auto target = Points({0, 0, 0, 9, 0, 0});
    xPolyData::MatchPolylineSampling(line, target, false, nullptr, nullptr);
    ASSERT_EQ(target->GetNumberOfPoints(), 3);
    EXPECT_NEAR(target->GetPoint(1)[0], 3.0, 1e-5);
    EXPECT_EQ(target->GetPoint(2)[0], 9.0);
    auto ref = Circle(1, 8, false), other = Circle(2, 5, false);
    xPolyData::MatchClosedPolylineSampling(ref, other, false, nullptr, nullptr);
    EXPECT_EQ(other->GetNumberOfPoints(), 8);
    EXPECT_FALSE(xPolyData::IsPolylineClosed(other));

    std::vector<float> xyz;
    for (int i = 0; i < 10; ++i)
        xyz.insert(xyz.end(), {float(i * i), 0, 0});
    auto wavy = Points(xyz);
    xPolyData::SmoothPolyline(wavy, 2, 1, true);
    auto smoothed = Coordinates(wavy);
    for (int i : {0, 1, 7, 8, 9})
        EXPECT_EQ(smoothed[static_cast<size_t>(3 * i)], float(i * i)) << i;
    EXPECT_NE(smoothed[6], 4.0f);
    auto five = Points(std::vector<float>(xyz.begin(), xyz.begin() + 15));
    xPolyData::SmoothOpenPolyline(five, 3, 2);
    EXPECT_EQ(Coordinates(five), std::vector<float>(xyz.begin(), xyz.begin() + 15));

    // the best candidate lies 30 places ahead: not reachable in one step
    std::vector<float> cand;
    for (int i = 0; i < 40; ++i)
        cand.insert(cand.end(), {float(i == 30 ? 0 : 100 + i), 0, 0});
    auto candidates = Points(cand);
    xPolyData::SnapPointsInOrder(Points({0, 0, 0}), candidates);
    ASSERT_EQ(candidates->GetNumberOfPoints(), 1);
    EXPECT_EQ(candidates->GetPoint(0)[0], 100.0);
}

TEST(xPolyDataCurves, InPlaneOffsets)
{
    auto square = Points({-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0});
    const float up[3] = {0, 0, 1};
    xPolyData::OffsetPolylineInPlane(square, up, 1.0f, 10000.0f, 0.001f);
    double b[6];
    Bounds2D(square, b);
    EXPECT_NEAR(b[1] - b[0], 12.0, 5e-3); // arcs approximated by cleaned segments
    EXPECT_NEAR(b[3] - b[2], 12.0, 5e-3);
    EXPECT_NEAR(b[5], 0.0, 1e-6);
    EXPECT_GT(square->GetNumberOfPoints(), 8); // rounded corners

    auto collapsing = Points({-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0});
    xPolyData::OffsetPolylineInPlane(collapsing, up, -6.0f, 10000.0f, 0.001f);
    EXPECT_EQ(collapsing->GetNumberOfPoints(), 0);

    auto a = Points({-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0});
    auto untouched = Points({1, 2, 3});
    xPolyData::OffsetPolyline(a, untouched, -6.0f, up, false, 0, 0, 4);
    EXPECT_EQ(Coordinates(untouched), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(a->GetNumberOfPoints(), 4);
}

TEST(xPolyDataCurves, OffsetFollowsHeightsAndSampling)
{
    // a tilted circle: heights follow x
    std::vector<float> xyz;
    for (int i = 0; i < 64; ++i) {
        const float angle = float(2 * M_PI * i / 64);
        xyz.insert(xyz.end(), {5 * std::cos(angle), 5 * std::sin(angle), 0.2f * 5 * std::cos(angle)});
    }
    auto curve = Points(xyz);
    auto result = Points({});
    const float up[3] = {0, 0, 1};
    xPolyData::OffsetPolyline(curve, result, 0.5f, up, true, 0, 0, 16);
    ASSERT_EQ(result->GetNumberOfPoints(), 64);
    for (vtkIdType i = 0; i < 64; i += 8) {
        const double *p = result->GetPoint(i);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 5.5, 0.05) << i;
        EXPECT_NEAR(p[2], 0.2 * p[0] * 5.0 / 5.5, 0.1) << i;
    }
}

TEST(xPolyDataCurves, PlanarFramesAreaAndConcatenation)
{
    auto circle = Circle(5, 72, false);
    auto tangents = Points(std::vector<float>(3 * 72)), normals = Points(std::vector<float>(3 * 72)),
         centres = Points(std::vector<float>(3 * 72));
    const float up[3] = {0, 0, 1};
    xPolyData::ComputeInPlaneTangentsAndNormals(circle, tangents, normals, up);
    xPolyData::ComputeInscribedCircleCentres(circle, tangents, normals, centres);
    for (vtkIdType i = 0; i < 72; i += 9) {
        const double *p = circle->GetPoint(i);
        const double *n = normals->GetPoint(i);
        EXPECT_NEAR(n[0], -p[0] / 5, 1e-3);
        EXPECT_NEAR(n[1], -p[1] / 5, 1e-3);
        const double *c = centres->GetPoint(i);
        EXPECT_NEAR(c[0], 0.0, 1e-2);
        EXPECT_NEAR(c[1], 0.0, 1e-2);
    }
    auto unit = Points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    EXPECT_FLOAT_EQ(xPolyData::PolygonAreaXY(unit), 1.0f);
    xPolyData::ReversePolyline(unit, false);
    EXPECT_FLOAT_EQ(xPolyData::PolygonAreaXY(unit), 1.0f);
    EXPECT_FLOAT_EQ(xPolyData::PolygonAreaXY(Points({0, 0, 0, 2, 0, 0, 0, 2, 0})), 2.0f);
    EXPECT_FLOAT_EQ(xPolyData::PolygonAreaXY(Points({0, 0, 0, 2, 0, 0})), 0.0f);

    auto out = Points({});
    xPolyData::ConcatenatePoints({Points({1, 1, 1, 2, 2, 2, 3, 3, 3}), Points({}), Points({4, 4, 4, 5, 5, 5})}, out);
    EXPECT_EQ(Coordinates(out), (std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}));

    auto withNormals = Strip(1);
    xPolyData::ComputeNormalsFast(withNormals, false);
    auto merged = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::MergePointsWithNormals({withNormals, Strip(2)}, merged);
    EXPECT_EQ(merged->GetNumberOfPoints(), 4 + 6);
    EXPECT_EQ(xPolyData::GetPointNormalsPointer(merged), nullptr);
}
