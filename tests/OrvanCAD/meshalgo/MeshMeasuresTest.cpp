#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <set>

#include <vtkPolyData.h>
#include <vtkSMPTools.h>

using namespace meshalgo_fixtures;

TEST(MeshMeasures, AverageEdgeLengths)
{
    auto triangle = MakeMesh({0, 0, 0, 3, 0, 0, 3, 4, 0}, {0, 1, 2});
    EXPECT_FLOAT_EQ(AverageEdgeLength(triangle, true), 4.0f);
    EXPECT_FLOAT_EQ(AverageEdgeLength(triangle, false), 4.0f);
    auto square = Grid(1);
    EXPECT_NEAR(AverageEdgeLength(square, true), (4 + std::sqrt(2.0)) / 5, 1e-6);
    EXPECT_NEAR(AverageEdgeLength(square, false), (2 + std::sqrt(2.0)) / 3, 1e-6);
    EXPECT_EQ(AverageEdgeLength(nullptr, false), 0.0f);
}

TEST(MeshMeasures, SumsDoNotDependOnTheThreadCount)
{
    auto sphere = Sphere(3.0, 150); // about 44 000 triangles: several blocks
    vtkSMPTools::Initialize(1);
    const float one = AverageEdgeLength(sphere, false);
    const double area = ComputeSurfaceArea(sphere);
    vtkSMPTools::Initialize(0); // all processors again
    EXPECT_EQ(AverageEdgeLength(sphere, false), one);
    EXPECT_EQ(ComputeSurfaceArea(sphere), area);
}

TEST(PointRings, ValenceSixVertexGetsSixThenTwelveAndZeroRingsCountAsOne)
{
    auto grid = Grid(6);
    xPointCellLinks links;
    links.Build(grid);
    const vtkIdType centre = 3 * 7 + 3;
    std::vector<std::vector<vtkIdType>> one, zero, two;
    for (auto *lists : {&one, &zero, &two})
        xResizeToPointCount(*lists, grid);
    ComputePointRings(one, grid, &links, 1);
    ComputePointRings(zero, grid, &links, 0);
    ComputePointRings(two, grid, &links, 2);
    EXPECT_EQ(zero, one);
    ASSERT_EQ(one[static_cast<size_t>(centre)].size(), 6u);
    const auto &ring2 = two[static_cast<size_t>(centre)];
    ASSERT_EQ(ring2.size(), 18u);
    // The first six are the one-ring, the rest new and distinct.
    EXPECT_EQ(std::vector<vtkIdType>(ring2.begin(), ring2.begin() + 6), one[static_cast<size_t>(centre)]);
    EXPECT_EQ(std::set<vtkIdType>(ring2.begin(), ring2.end()).size(), 18u);
}
