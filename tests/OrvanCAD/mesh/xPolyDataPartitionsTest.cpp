#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

using namespace mesh_fixtures;

TEST(xPolyDataPartitions, BoxSplitAndMarks)
{
    auto two = TwoCubes();
    auto inside = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto outside = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const double all[6] = {-1, 10, -1, 10, -1, 10};
    xPolyData::SplitByBounds(two, all, inside, outside);
    EXPECT_EQ(inside->GetNumberOfPolys(), 24);
    EXPECT_EQ(outside->GetNumberOfPoints(), 0);
    EXPECT_EQ(outside->GetNumberOfPolys(), 0);
    // touches the big cube only along its edge x = 2 at y, z in [0, 1]: the faces x = 2,
    // y = 0 and z = 0 meet it by touching, the other six triangles of that cube do not
    const double touching[6] = {2, 3, 0, 1, 0, 1};
    xPolyData::SplitByBounds(two, touching, inside, outside);
    EXPECT_EQ(inside->GetNumberOfPolys(), 6);
    EXPECT_EQ(outside->GetNumberOfPolys(), 18);
    EXPECT_EQ(outside->GetNumberOfPoints(), 7 + 8); // compact: only the used corners

    std::vector<char> mask(24, 5);
    int count = -1;
    const double small[6] = {4.5, 7, -1, 2, -1, 2};
    xPolyData::MarkCellsInBounds(two, small, mask.data(), &count);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(mask[0], 5);
    EXPECT_EQ(mask[23], 1);

    std::vector<char> zero(24, 0);
    auto marked = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto unmarked = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::SplitByCellMask(two, zero.data(), marked, unmarked);
    EXPECT_EQ(unmarked->GetNumberOfPolys(), 24);
    EXPECT_EQ(marked->GetNumberOfPoints(), 0);
}

TEST(xPolyDataPartitions, PointMasks)
{
    auto strip = Strip(4);
    auto out = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    std::vector<char> shortMask(9, 1);
    xPolyData::ExtractCellsByPointMask(strip, out, shortMask, false);
    EXPECT_EQ(out->GetNumberOfPoints(), 0);

    std::vector<char> all(10, 1);
    xPolyData::ExtractCellsByPointMask(strip, out, all, false);
    EXPECT_EQ(out->GetNumberOfPolys(), 8);
    xPolyData::ExtractCellsByPointMask(strip, out, all, true);
    EXPECT_EQ(out->GetNumberOfPolys(), 0);

    std::vector<char> half(10, 0);
    for (int i = 0; i < 6; ++i)
        half[static_cast<size_t>(i)] = 1; // columns 0..2
    xPolyData::ExtractCellsByPointMask(strip, out, half, false);
    EXPECT_EQ(out->GetNumberOfPolys(), 4);
    EXPECT_EQ(out->GetNumberOfPoints(), 6);
    double b[6];
    out->GetBounds(b);
    EXPECT_EQ(b[1], 2.0);
}
