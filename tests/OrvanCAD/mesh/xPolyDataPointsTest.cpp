#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <cmath>

using namespace mesh_fixtures;

TEST(xPolyDataPoints, CopySwapInsert)
{
    auto empty = Points({});
    auto target = Points({1, 2, 3});
    auto t0 = target->GetMTime();
    xPolyData::CopyPoints(empty, target);
    EXPECT_EQ(target->GetNumberOfPoints(), 0);
    EXPECT_GT(target->GetMTime(), t0);
    t0 = target->GetMTime();
    xPolyData::CopyPoints(target, target);
    EXPECT_EQ(target->GetMTime(), t0);

    auto three = Points({0, 0, 0, 1, 1, 1, 2, 2, 2});
    auto five = Points({5, 0, 0, 6, 0, 0, 7, 0, 0, 8, 0, 0, 9, 0, 0});
    xPolyData::SwapPoints(three, five);
    EXPECT_EQ(three->GetNumberOfPoints(), 5);
    EXPECT_EQ(five->GetNumberOfPoints(), 3);
    EXPECT_EQ(three->GetPoint(4)[0], 9.0);
    EXPECT_EQ(five->GetPoint(2)[1], 2.0);

    auto ab = Points({1, 0, 0, 2, 0, 0});
    const double p[3] = {9, 9, 9};
    xPolyData::InsertPointAt(ab, 0, p);
    EXPECT_EQ(Coordinates(ab), (std::vector<float>{9, 9, 9, 1, 0, 0, 2, 0, 0}));
    const float q[3] = {7, 7, 7};
    xPolyData::InsertPointAt(ab, 3, q);
    EXPECT_EQ(ab->GetPoint(3)[0], 7.0);
}

TEST(xPolyDataPoints, CentroidInBothPrecisions)
{
    auto pts = Points({0, 0, 0, 2, 4, 6});
    double d[3];
    float f[3];
    xPolyData::ComputeCentroid(pts, d);
    xPolyData::ComputeCentroid(pts, f);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[2], 3.0);
    EXPECT_EQ(f[1], 2.0f);
    xPolyData::ComputeCentroid(Points({}), d);
    EXPECT_EQ(d[0], 0.0);
    // many points: identical result each run (fixed summation order)
    std::vector<float> xyz;
    for (int i = 0; i < 100000; ++i)
        xyz.insert(xyz.end(), {0.1f * float(i % 97), 0.3f * float(i % 13), 1.0f / float(i + 1)});
    auto big = Points(xyz);
    float first[3], again[3];
    xPolyData::ComputeCentroid(big, first);
    xPolyData::ComputeCentroid(big, again);
    EXPECT_EQ(std::vector<float>(first, first + 3), std::vector<float>(again, again + 3));
}

TEST(xPolyDataPoints, TransformsOfPointsAndNormals)
{
    auto pts = Points({0, 0, 0, 1, 2, 3});
    vtkNew<vtkTransform> t;
    t->Translate(1, 0, 0);
    xPolyData::TransformPoints(pts, t, true);
    EXPECT_EQ(Coordinates(pts), (std::vector<float>{-1, 0, 0, 0, 2, 3}));
    double o[3];
    t->TransformPoint(std::array<double, 3>{0, 0, 0}.data(), o);
    EXPECT_EQ(o[0], 1.0); // the transform is back as it was

    vtkNew<vtkTransform> scale;
    scale->Scale(2, 1, 1);
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    const float s = 1.0f / std::sqrt(2.0f);
    normals->InsertNextTuple3(s, s, 0);
    xPolyData::TransformNormalsArray(normals, scale, false);
    EXPECT_NEAR(normals->GetValue(0), 1.0f / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(normals->GetValue(1), 2.0f / std::sqrt(5.0f), 1e-6);
}
