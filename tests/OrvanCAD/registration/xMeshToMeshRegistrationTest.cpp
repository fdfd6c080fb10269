#include "OrvanCAD/registration/xMeshToMeshRegistration.h"

#include "OrvanCAD/registration/xRegistrationSeed.h"
#include "support/RegistrationMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkTransform.h>

#include <cmath>

using namespace registration_test;

namespace {

// A bumpy height field of n x n points, spacing h, around centre (z up), with float
// "Normals".
vtkSmartPointer<vtkPolyData> BumpyPatch(int n, double h, const double centre[3])
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (i - n / 2) * h, y = (j - n / 2) * h;
            const double z = 1.5 * std::sin(0.35 * x + 0.2) * std::cos(0.28 * y) + 0.04 * x * y / h + 0.6 * std::sin(0.9 * y);
            points->InsertNextPoint(centre[0] + x, centre[1] + y, centre[2] + z);
        }
    vtkNew<vtkCellArray> cells;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            const vtkIdType a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            const vtkIdType t1[3] = {a, c, d}, t2[3] = {a, d, b};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(mesh);
    normals->SplittingOff();
    normals->ComputeCellNormalsOff();
    normals->Update();
    mesh->GetPointData()->SetNormals(normals->GetOutput()->GetPointData()->GetNormals());
    return mesh;
}

vtkSmartPointer<vtkPolyData> MovedWithNormals(vtkPolyData *mesh, vtkTransform *t)
{
    auto moved = Moved(mesh, t);
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(moved);
    normals->SplittingOff();
    normals->ComputeCellNormalsOff();
    normals->Update();
    moved->GetPointData()->SetNormals(normals->GetOutput()->GetPointData()->GetNormals());
    return moved;
}

class MeshToMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { xFixRegistrationSeed(5); }
    void TearDown() override { xReleaseRegistrationSeed(); }
};

TEST_F(MeshToMeshTest, ByBrushAPatchReturnsOntoItsMovedCopy)
{
    const double centre[3] = {12, -4, 7};
    auto target = BumpyPatch(40, 0.5, centre);
    vtkNew<vtkTransform> motion;
    motion->PostMultiply();
    motion->Translate(-centre[0], -centre[1], -centre[2]);
    motion->RotateWXYZ(25, 0.2, 0.4, 1.0);
    motion->Translate(centre[0] + 3, centre[1] - 2, centre[2] + 1);
    auto source = MovedWithNormals(target, motion);
    // The registration cleans both patches (their points may be renumbered): compare
    // with copies.
    auto original = vtkSmartPointer<vtkPolyData>::New(), reference = vtkSmartPointer<vtkPolyData>::New();
    original->DeepCopy(source);
    reference->DeepCopy(target);

    xMeshToMeshRegistration registration;
    vtkNew<vtkTransform> result;
    ASSERT_TRUE(registration.RegisterMeshToMeshByBrush(source, target, result, 0.1f));
    EXPECT_LT(LargestMismatch(result->GetMatrix(), original, reference), 0.05);
}

TEST_F(MeshToMeshTest, ByPointsAPatchReturnsOntoItsMovedCopy)
{
    const double centre[3] = {-5, 8, 3};
    auto target = BumpyPatch(30, 0.5, centre);
    vtkNew<vtkTransform> motion;
    motion->PostMultiply();
    motion->RotateWXYZ(40, 1, 0.3, 0.2);
    motion->Translate(4, 5, -6);
    auto source = MovedWithNormals(target, motion);
    vtkNew<vtkPoints> sourcePicks, targetPicks;
    for (vtkIdType id : {95, 460, 812}) {
        sourcePicks->InsertNextPoint(source->GetPoint(id));
        targetPicks->InsertNextPoint(target->GetPoint(id));
    }
    xMeshToMeshRegistration registration;
    vtkNew<vtkTransform> result;
    ASSERT_TRUE(registration.RegisterMeshToMeshByPoints(sourcePicks, targetPicks, source, target, result, 10.0f));
    EXPECT_LT(LargestMismatch(result->GetMatrix(), source, target), 0.05);
    EXPECT_EQ(sourcePicks->GetNumberOfPoints(), 3); // the caller's lists stay
}

TEST_F(MeshToMeshTest, OnePairUndoesATurnAboutTheNormalAwayFromTheOrigin)
{
    const double centre[3] = {30, 20, 10};
    auto target = BumpyPatch(30, 0.5, centre);
    const vtkIdType picked = 15 * 30 + 15;
    double p[3], n[3];
    target->GetPoint(picked, p);
    target->GetPointData()->GetNormals()->GetTuple(picked, n);
    vtkNew<vtkTransform> motion;
    motion->PostMultiply();
    motion->Translate(-p[0], -p[1], -p[2]);
    motion->RotateWXYZ(60, n);
    motion->Translate(p[0], p[1], p[2]);
    auto source = MovedWithNormals(target, motion);
    vtkNew<vtkPoints> sourcePick, targetPick;
    sourcePick->InsertNextPoint(source->GetPoint(picked));
    targetPick->InsertNextPoint(p);
    xMeshToMeshRegistration registration;
    vtkNew<vtkTransform> result;
    ASSERT_TRUE(registration.RegisterMeshToMeshByPoints(sourcePick, targetPick, source, target, result, 5.0f));
    EXPECT_LT(LargestMismatch(result->GetMatrix(), source, target), 0.05);
}

TEST_F(MeshToMeshTest, NoPairWritesTheIdentity)
{
    const double centre[3] = {0, 0, 0};
    auto patch = BumpyPatch(6, 1.0, centre);
    vtkNew<vtkPoints> none, one;
    one->InsertNextPoint(0, 0, 0);
    xMeshToMeshRegistration registration;
    vtkNew<vtkTransform> result;
    result->Translate(1, 2, 3);
    EXPECT_FALSE(registration.RegisterMeshToMeshByPoints(none, one, patch, patch, result, 5.0f));
    EXPECT_EQ(result->GetMatrix()->GetElement(0, 3), 0.0);
}

// Two pieces, 90 and 10 triangles, whose cells and points are interleaved.
vtkSmartPointer<vtkPolyData> TwoPieces()
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    // Small piece (1 x 5 quads) first, large piece (5 x 9 quads) after, far apart.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j)
            points->InsertNextPoint(i, j, 50);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 10; ++j)
            points->InsertNextPoint(i, j, 0.1 * ((i + j) % 3));
    std::vector<std::array<vtkIdType, 3>> small, large;
    for (int j = 0; j < 5; ++j) {
        const vtkIdType a = j, b = j + 1, c = 6 + j, d = c + 1;
        small.push_back({a, c, d});
        small.push_back({a, d, b});
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 9; ++j) {
            const vtkIdType a = 12 + i * 10 + j, b = a + 1, c = a + 10, d = c + 1;
            large.push_back({a, c, d});
            large.push_back({a, d, b});
        }
    vtkNew<vtkCellArray> cells;
    size_t s = 0;
    for (size_t l = 0; l < large.size(); ++l) {
        cells->InsertNextCell(3, large[l].data());
        if (l % 9 == 0 && s < small.size())
            cells->InsertNextCell(3, small[s++].data());
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

TEST_F(MeshToMeshTest, RegionWeightsAndSmallPieces)
{
    auto mesh = TwoPieces();
    ASSERT_EQ(mesh->GetNumberOfPolys(), 100);
    std::vector<float> weights;
    xMeshToMeshRegistration::ComputeRegionWeights(mesh, weights);
    ASSERT_EQ(weights.size(), 72u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(weights[i], 0.1f) << i;
    for (size_t i = 12; i < 72; ++i)
        EXPECT_FLOAT_EQ(weights[i], 0.9f) << i;

    auto kept = TwoPieces();
    xMeshToMeshRegistration::KeepLargeRegions(kept, 0.1f); // 10 > 9: both stay
    EXPECT_EQ(kept->GetNumberOfPolys(), 100);
    xMeshToMeshRegistration::KeepLargeRegions(kept, 0.2f);
    EXPECT_EQ(kept->GetNumberOfPolys(), 90);
    EXPECT_EQ(kept->GetNumberOfPoints(), 60);

    vtkNew<vtkIdList> ids;
    xMeshToMeshRegistration::GetPointNeighbourhood(mesh, 12 + 10 + 1, ids);
    EXPECT_EQ(ids->GetId(0), 23);
    EXPECT_EQ(ids->GetNumberOfIds(), 7); // an inner vertex of the grid: itself and 6 around
}

} // namespace
