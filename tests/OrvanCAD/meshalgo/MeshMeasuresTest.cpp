#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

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
