#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xPointMasks.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkPoints.h>
#include <vtkPolyData.h>

using namespace triangle_meshes;

TEST(xPointMasks, InvertCountAndCombine)
{
    xPointMask mask{0, 1, 5}, empty;
    InvertMask(mask);
    EXPECT_EQ(mask, (xPointMask{1, 0, 0}));
    InvertMask(empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(CountMarkedPoints({0, 2, 1}), 2);
    EXPECT_EQ(CountMarkedPoints({}), 0);

    const xPointMask a{1, 0, 0, 2}, b{0, 3, 0, 1}, shorter{1, 1};
    xPointMask out{9};
    CombineMasks({&a, &b}, out);
    EXPECT_EQ(out, (xPointMask{1, 3, 0, 2}));
    CombineMasks({&a, &shorter}, out); // lengths differ: the plain copy
    EXPECT_EQ(out, a);
    out = {9};
    CombineMasks({}, out);
    EXPECT_EQ(out, (xPointMask{9}));
}

TEST(xPointMasks, GrowBoundaryAndNearestMarks)
{
    auto grid = Grid(4); // 5 x 5 points, id = 5 j + i
    xPointMask mask(25, 0);
    mask[12] = 1; // the centre
    GrowMask(grid, mask, 0); // one ring
    EXPECT_EQ(CountMarkedPoints(mask), 7);
    GrowMask(grid, mask, 2);
    EXPECT_EQ(CountMarkedPoints(mask), 25 - 2); // all but the far corners of the diagonal split
    xPointMask wrong(3, 1);
    GrowMask(grid, wrong, 1);
    EXPECT_EQ(wrong, xPointMask(3, 1));

    xPointMask border(4, 1); // shorter than the mesh: kept and extended with zeros
    MarkBoundaryPoints(grid, border);
    ASSERT_EQ(border.size(), 25u);
    EXPECT_EQ(CountMarkedPoints(border), 16);
    EXPECT_EQ(border[12], 0);
    xPointMask closed;
    MarkBoundaryPoints(Sphere(1, 8), closed);
    EXPECT_FALSE(closed.empty());
    EXPECT_EQ(CountMarkedPoints(closed), 0);

    auto picks = Points({2.1f, 2.1f, 0.3f, 0, 0, 0});
    xPointMask nearest;
    MarkNearestPoints(grid, picks, nearest, false);
    EXPECT_EQ(CountMarkedPoints(nearest), 2);
    EXPECT_EQ(nearest[12], 1);
    MarkNearestPoints(grid, picks, border, true); // unmark clears exactly those entries
    EXPECT_EQ(border[0], 0);
    EXPECT_EQ(CountMarkedPoints(border), 15);

    auto above = Grid(4);
    for (vtkIdType i = 0; i < above->GetNumberOfPoints(); ++i) {
        double p[3];
        above->GetPoint(i, p);
        above->GetPoints()->SetPoint(i, p[0] + 2.5, p[1], 0.5);
    }
    xPointMask near;
    MarkPointsNearSurface(grid, above, near, 0.6);
    EXPECT_EQ(CountMarkedPoints(near), 10); // x = 3 and 4 lie 0.5 under it, x = 2 about 0.71 away
}

TEST(MeshMeasures, TriangleCentroids)
{
    auto grid = Grid(2);
    vtkNew<vtkPoints> centroids;
    ComputeTriangleCentroids(grid, centroids);
    ASSERT_EQ(centroids->GetNumberOfPoints(), grid->GetNumberOfPolys());
    const auto triangles = Triangles(grid);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            double sum = 0;
            for (vtkIdType v : triangles[t])
                sum += grid->GetPoint(v)[k];
            EXPECT_NEAR(centroids->GetPoint(static_cast<vtkIdType>(t))[k], sum / 3, 1e-6);
        }
}
