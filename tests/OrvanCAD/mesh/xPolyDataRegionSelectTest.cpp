#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

using namespace mesh_fixtures;

TEST(xPolyDataRegionSelect, LargestNearestAndTopmost)
{
    auto two = TwoCubes();
    auto largest = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto rest = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::SplitLargestRegion(two, largest, rest);
    EXPECT_NEAR(xPolyData::ComputeVolume(largest), 8.0, 1e-6);
    EXPECT_NEAR(xPolyData::ComputeVolume(rest), 1.0, 1e-6);

    auto untouched = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::SplitLargestRegion(Cube(), largest, untouched);
    EXPECT_EQ(largest->GetNumberOfPolys(), 12);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);

    const float nearSmall[3] = {6, 1, 1};
    xPolyData::SplitRegionClosestToPoint(two, nullptr, nearSmall, rest);
    EXPECT_NEAR(xPolyData::ComputeVolume(rest), 8.0, 1e-6);

    // two boxes stacked along z
    auto low = Box(0, 0, 0, 1, 1, 1), high = Box(0, 0, 3, 2, 2, 5);
    std::vector<xPolyData *> both{low, high};
    auto stacked = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    AppendMeshes(both, stacked, false, true, false, false);
    const float up[3] = {0, 0, 1};
    for (bool opposite : {false, true}) {
        auto top = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
        auto others = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
        xPolyData::KeepTopmostRegion(stacked, top, up, opposite, others);
        EXPECT_NEAR(xPolyData::ComputeVolume(top), opposite ? 1.0 : 8.0, 1e-5);
        EXPECT_NEAR(xPolyData::ComputeVolume(others), opposite ? 8.0 : 1.0, 1e-5);
    }
}
