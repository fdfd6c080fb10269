#include "OrvanCAD/meshops/MeshGeodesicClip.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace triangle_meshes;

namespace {

TEST(GeodesicClip, BandAroundAStraightCurveStaysWithinTheDistance)
{
    auto grid = Grid(20);
    vtkNew<vtkFloatArray> own;
    own->SetName("Weights");
    own->SetNumberOfTuples(grid->GetNumberOfPoints());
    own->FillValue(42.0f);
    grid->GetPointData()->AddArray(own);
    std::vector<float> line;
    for (int i = 0; i <= 20; ++i)
        line.insert(line.end(), {float(i), 10.0f, 0.0f});
    auto curve = Points(line);
    vtkNew<vtkPolyData> kept, away;
    ClipByGeodesicDistance(grid, curve, 3.0f, kept, away, false);
    ASSERT_GT(kept->GetNumberOfPolys(), 0);
    ASSERT_GT(away->GetNumberOfPolys(), 0);
    const double *b = kept->GetBounds();
    EXPECT_GE(b[2], 10.0 - 3.0 - 1e-3);
    EXPECT_LE(b[3], 10.0 + 3.0 + 1e-3);
    EXPECT_LT(b[2], 7.5);
    EXPECT_EQ(own->GetValue(0), 42.0f); // the caller's array is left alone
    EXPECT_EQ(own->GetValue(220), 42.0f);
    // keepFar swaps the sides; a null kept output is allowed.
    vtkNew<vtkPolyData> far;
    ClipByGeodesicDistance(grid, curve, 3.0f, far, nullptr, true);
    EXPECT_TRUE(far->GetBounds()[2] < 1e-6 || far->GetBounds()[3] > 20 - 1e-6);
    vtkNew<vtkPolyData> onlyAway;
    ClipByGeodesicDistance(grid, curve, 3.0f, nullptr, onlyAway, false);
    EXPECT_EQ(onlyAway->GetNumberOfPolys(), away->GetNumberOfPolys());
}

TEST(GeodesicClip, DistanceFieldAndThePointAtADistance)
{
    auto grid = Grid(20);
    const vtkIdType centre = 10 * 21 + 10;
    vtkNew<vtkIdList> seeds;
    seeds->InsertNextId(centre);
    vtkNew<vtkFloatArray> field;
    ComputeGeodesicDistanceField(grid, seeds, field, 6.0f);
    ASSERT_EQ(field->GetNumberOfTuples(), grid->GetNumberOfPoints());
    EXPECT_EQ(field->GetValue(centre), 0.0f);
    EXPECT_NEAR(field->GetValue(centre + 4), 4.0, 0.3);
    EXPECT_EQ(field->GetValue(0), 6.0f); // not reached: the maximum
    vtkNew<vtkIdList> none;
    vtkNew<vtkFloatArray> untouched;
    ComputeGeodesicDistanceField(grid, none, untouched, 6.0f);
    EXPECT_EQ(untouched->GetNumberOfTuples(), 0);

    float p[3] = {-1, -1, -1};
    FindPointAtGeodesicDistance(grid, Points({10, 10, 0}), 5.0f, p);
    EXPECT_NEAR(std::hypot(p[0] - 10.0f, p[1] - 10.0f), 5.0, 0.6);
}

} // namespace
