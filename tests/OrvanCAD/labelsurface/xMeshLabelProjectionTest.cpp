#include "RaisedGrid.h"

#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <cmath>

namespace {

using label_surface_test::RaisedGrid;

vtkSmartPointer<vtkPolyData> PointSet(const std::vector<std::array<double, 3>> &xyz)
{
    vtkNew<vtkPoints> points;
    for (const auto &p : xyz)
        points->InsertNextPoint(p.data());
    auto set = vtkSmartPointer<vtkPolyData>::New();
    set->SetPoints(points);
    return set;
}

std::size_t HitCount(const xMeshLabel::TriangleHits &hits)
{
    std::size_t n = 0;
    for (const auto &entry : hits)
        n += entry.second.size();
    return n;
}

} // namespace

TEST(xMeshLabelProjectionTest, PointsSnapToTheSurfaceAndOnlyInteriorOnesAreRecorded)
{
    auto label = RaisedGrid();
    for (bool world : {true, false}) {
        // Inside a triangle, exactly over a vertex, exactly over an edge.
        vtkSmartPointer<vtkPolyData> set = PointSet({{2.3, 4.6, 9}, {3, 3, 1}, {5.5, 7, 6}});
        xMeshLabel::TriangleHits hits;
        label->ProjectPointsOntoSurface(set, hits, world);
        const double z = world ? 5.0 : 0.0;
        const double expected[3][3] = {{2.3, 4.6, z}, {3, 3, z}, {5.5, 7, z}};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(set->GetPoint(i)[k], expected[i][k], 1e-5);
        ASSERT_EQ(HitCount(hits), 1u);
        EXPECT_TRUE(hits.begin()->second.contains(0));
    }
}

TEST(xMeshLabelProjectionTest, ClosedCurvesAreResampledOnTheSurface)
{
    auto label = RaisedGrid();
    std::vector<std::array<double, 3>> circle;
    for (int i = 0; i < 12; ++i)
        circle.push_back({5 + 3 * std::cos(i * M_PI / 6), 5 + 3 * std::sin(i * M_PI / 6), 7});
    vtkSmartPointer<vtkPolyData> curve = PointSet(circle);
    xMeshLabel::TriangleHits hits;
    label->ProjectCurveOntoSurface(curve, 0.5f, hits, 1, true);
    const vtkIdType n = curve->GetNumberOfPoints();
    EXPECT_NEAR(static_cast<double>(n), 2 * M_PI * 3 / 0.5, 2.0); // about the circumference / spacing
    for (vtkIdType i = 0; i < n; ++i) {
        const double *p = curve->GetPoint(i);
        EXPECT_NEAR(p[2], 5.0, 1e-5);
        EXPECT_NEAR(std::hypot(p[0] - 5, p[1] - 5), 3.0, 0.1);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(curve->GetPoint(0)[k], curve->GetPoint(n - 1)[k], 1e-4);
    EXPECT_GT(HitCount(hits), static_cast<std::size_t>(n / 2));
    EXPECT_LE(HitCount(hits), static_cast<std::size_t>(n));

    // Too short for three samples, or too few points: unchanged.
    for (auto points : {std::vector<std::array<double, 3>>{{0, 0, 0}, {0.2, 0, 0}, {0.1, 0.2, 0}},
                        std::vector<std::array<double, 3>>{{0, 0, 0}, {5, 0, 0}}}) {
        vtkSmartPointer<vtkPolyData> small = PointSet(points);
        xMeshLabel::TriangleHits none;
        label->ProjectCurveOntoSurface(small, 0.5f, none, 1, true);
        ASSERT_EQ(small->GetNumberOfPoints(), static_cast<vtkIdType>(points.size()));
        EXPECT_NEAR(small->GetPoint(1)[0], points[1][0], 1e-6);
        EXPECT_TRUE(none.empty());
    }
}
