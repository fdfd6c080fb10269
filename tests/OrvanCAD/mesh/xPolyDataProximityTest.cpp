#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <gtest/gtest.h>

#include <vtkCellLocator.h>
#include <vtkGenericCell.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <algorithm>

#include <cmath>

using namespace mesh_fixtures;

TEST(xPolyDataProximity, NearestPointSearches)
{
    float d = -1;
    const float q[3] = {0, 0, 0};
    EXPECT_EQ(xPolyData::FindClosestPointIndex(nullptr, q, &d), -1);
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(xPolyData::FindClosestPointIndex(Points({3, 4, 0}), q, &d), 0);
    EXPECT_FLOAT_EQ(d, 5.0f);

    // many equal distances: always the lowest index, whatever the chunking
    std::vector<float> ring;
    for (int i = 0; i < 20000; ++i)
        ring.insert(ring.end(), {float(i % 2 ? 1 : -1), 0, 0});
    EXPECT_EQ(xPolyData::FindClosestPointIndex(Points(ring), q, &d), 0);

    const float dir[3] = {0, 0, 0};
    EXPECT_EQ(xPolyData::FindPointClosestToLine(Points({5, 0, 0, 1, 1, 0, 3, 0, 0}), q, dir, nullptr), 1);

    auto pair = xPolyData::FindClosestPointPair(Points({0, 0, 0, 10, 0, 0}), Points({20, 0, 0, 10.5f, 0, 0}));
    EXPECT_EQ(pair, (std::pair<vtkIdType, vtkIdType>{1, 1}));
    EXPECT_EQ(xPolyData::FindClosestPointPair(Points({}), Points({1, 1, 1})),
              (std::pair<vtkIdType, vtkIdType>{-1, -1}));
}

TEST(xPolyDataProximity, ExtremePointsAndPlanes)
{
    auto pts = Points({0, 0, 1, 0, 0, 5, 0, 0, -2});
    const float up[3] = {0, 0, 1};
    float r[3] = {9, 9, 9};
    xPolyData::FindExtremePoint(pts, up, r, false, nullptr);
    EXPECT_EQ(r[2], 5.0f);
    xPolyData::FindExtremePoint(pts, up, r, true, nullptr);
    EXPECT_EQ(r[2], -2.0f);

    float n[3] = {0, 0, 0}, o[3] = {0, 0, 0};
    xPolyData::FitPlaneRansac(Points({0, 0, 5, 1, 0, 5, 0, 1, 5, 1, 1, 5}), n, o);
    EXPECT_NEAR(std::fabs(n[2]), 1.0f, 1e-6);
    EXPECT_NEAR(o[2], 5.0f, 1e-6);
    float untouched[3] = {7, 7, 7};
    xPolyData::FitPlaneRansac(Points({0, 0, 0, 1, 1, 1}), untouched, untouched);
    EXPECT_EQ(untouched[0], 7.0f);

    vtkNew<vtkParametricSpline> line;
    line->SetPoints(Points({0, 0, 0, 1, 0, 0}));
    double direction[3];
    for (double u : {0.0, 0.5, 1.0, 1.5}) {
        xPolyData::GetCurveDirection(line, u, direction, 0.0);
        EXPECT_NEAR(direction[0], -1.0, 1e-9) << u;
    }
}

TEST(xPolyDataProximity, ClosestCellAndPolyline)
{
    auto cube = Cube();
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(cube);
    locator->BuildLocator();
    const double q[3] = {0.5, 0.5, 3};
    double c[3];
    const vtkIdType id = xPolyData::FindClosestCell(locator, q, c, nullptr, 0);
    EXPECT_GE(id, 2);
    EXPECT_LE(id, 3); // a top-face triangle
    EXPECT_NEAR(c[2], 1.0, 1e-12);

    auto square = Points({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0});
    const float nearClosing[3] = {-1, 1, 0};
    float r[3];
    xPolyData::FindClosestPointOnPolyline(square, nearClosing, r, true);
    EXPECT_NEAR(r[0], 0.0f, 1e-6);
    EXPECT_NEAR(r[1], 1.0f, 1e-6);
    xPolyData::FindClosestPointOnPolyline(square, nearClosing, r, false);
    EXPECT_NEAR(r[1], 0.0f, 1e-6); // without the closing segment: a corner
    const double beyond[3] = {5, -1, 0};
    double rd[3];
    xPolyData::FindClosestPointOnPolyline(square, beyond, rd, false);
    EXPECT_EQ(rd[0], 2.0);
}

TEST(xPolyDataProximity, SplitByPlaneOrdersBothSides)
{
    auto pts = Points({0, 0, 3, 0, 0, -1, 0, 0, 0.5f, 0, 0, -4, 0, 0, 0});
    std::vector<std::pair<vtkIdType, float>> below, above;
    const float origin[3] = {0, 0, 0};
    const double normal[3] = {0, 0, 2};
    xPolyData::SplitPointsByPlane(origin, normal, pts, below, above);
    EXPECT_EQ(above, (std::vector<std::pair<vtkIdType, float>>{{2, 0.5f}, {0, 3.0f}}));
    EXPECT_EQ(below, (std::vector<std::pair<vtkIdType, float>>{{4, 0.0f}, {1, -1.0f}, {3, -4.0f}}));
    EXPECT_EQ(Coordinates(pts)[2], 3.0f);
}

TEST(xPolyDataProximity, LargeSplitsUseTheParallelSortInTheSameOrder)
{
    std::vector<float> xyz;
    for (int i = 0; i < 6000; ++i)
        xyz.insert(xyz.end(), {0, 0, 0.5f + float((i * 7919) % 6000)});
    auto pts = Points(xyz);
    std::vector<std::pair<vtkIdType, float>> below{{-1, 0.25f}}, above;
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    xPolyData::SplitPointsByPlane(origin, normal, pts, below, above);
    ASSERT_EQ(above.size(), 6000u);
    EXPECT_EQ(below.size(), 1u); // entries already held are kept
    for (size_t i = 1; i < above.size(); ++i)
        ASSERT_LT(above[i - 1].second, above[i].second);
    EXPECT_EQ(above.front().second, 0.5f);
}

TEST(xPolyDataProximity, OneLocatorAnswersManyThreadsAlike)
{
    auto two = TwoCubes();
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(two);
    locator->BuildLocator();
    const vtkIdType n = 2000;
    std::vector<float> queries;
    for (vtkIdType i = 0; i < n; ++i)
        queries.insert(queries.end(), {float((i * 37) % 80) / 10.0f - 1.0f, float((i * 11) % 40) / 10.0f - 1.0f,
                                       float((i * 7) % 40) / 10.0f - 1.0f});
    std::vector<vtkIdType> serial(n), parallel(n);
    std::vector<float> serialPoints(3 * n), parallelPoints(3 * n);
    for (vtkIdType i = 0; i < n; ++i)
        serial[i] = xPolyData::FindClosestCell(locator, static_cast<const float *>(&queries[3 * i]),
                                               &serialPoints[3 * i], nullptr, 0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        vtkNew<vtkGenericCell> cell;
        for (vtkIdType i = b; i < e; ++i)
            parallel[i] = xPolyData::FindClosestCell(locator, static_cast<const float *>(&queries[3 * i]),
                                                     &parallelPoints[3 * i], cell, 0);
    });
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(serialPoints, parallelPoints);
    // and the distances agree with VTK's own (sequential) cell locator
    vtkNew<vtkCellLocator> reference;
    reference->SetDataSet(two);
    reference->BuildLocator();
    for (vtkIdType i = 0; i < n; i += 7) {
        double q[3] = {queries[3 * i], queries[3 * i + 1], queries[3 * i + 2]}, c[3], d2;
        vtkIdType cell;
        int sub;
        reference->FindClosestPoint(q, c, cell, sub, d2);
        const float *mine = &serialPoints[3 * i];
        const double m2 = (q[0] - mine[0]) * (q[0] - mine[0]) + (q[1] - mine[1]) * (q[1] - mine[1]) +
                          (q[2] - mine[2]) * (q[2] - mine[2]);
        EXPECT_NEAR(std::sqrt(m2), std::sqrt(d2), 1e-5) << i;
    }
}
