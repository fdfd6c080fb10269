#include "MeshLabelFixture.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

using namespace mesh_label_test;

namespace {
long Marked(const xMeshLabel &label)
{
    return std::count(label.GetProtectionMask().begin(), label.GetProtectionMask().end(), 1);
}
} // namespace

TEST(xMeshLabelProtectionTest, MarksBordersPointsAndNearbyVertices)
{
    xMeshLabel label(QStringLiteral("Scan"), 0, 1, Grid(10));
    vtkNew<vtkTransform> shift;
    shift->Translate(0, 0, 5);
    label.SetMatrix(shift->GetMatrix());

    label.ProtectBoundary(false);
    EXPECT_EQ(Marked(label), 40);
    label.ResetProtectionMask(true); // keeps every mark
    EXPECT_EQ(Marked(label), 40);
    label.ClearProtectionMask(); // zeros, size kept
    EXPECT_EQ(label.GetProtectionMask().size(), 121u);
    EXPECT_EQ(Marked(label), 0);

    vtkNew<vtkPoints> points; // world coordinates
    points->InsertNextPoint(2.1, 3.2, 5.0);
    points->InsertNextPoint(7.9, 8.1, 6.0);
    label.ProtectPoints(points, true);
    EXPECT_EQ(Marked(label), 2);
    EXPECT_EQ(label.GetProtectionMask()[3 * 11 + 2], 1);
    double p[3];
    points->GetPoint(0, p);
    EXPECT_EQ(p[2], 5.0); // the caller's points stay in world coordinates

    auto other = Grid(2); // world: x, y in 0..2 at z = 5.5
    vtkNew<vtkTransform> lift;
    lift->Translate(0, 0, 5.5);
    TransformMesh(other, lift, false);
    label.ProtectNearMesh(other, false, 0.6);
    EXPECT_EQ(Marked(label), 9); // the 3 x 3 vertices under it

    xMeshLabel closed(QStringLiteral("Ball"), 0, 2, Sphere());
    closed.ProtectBoundary(false);
    EXPECT_EQ(Marked(closed), 0);
    EXPECT_EQ(closed.GetProtectionMask().size(), static_cast<std::size_t>(closed.GetNumberOfPoints()));
}

TEST(xMeshLabelProtectionTest, RestoreBringsBackMeshAndMask)
{
    xMeshLabel label(QStringLiteral("Scan"), 0, 1, Sphere());
    const std::vector<float> points = Coordinates(label.GetMesh());
    label.PushRestoreMesh(); // no mask: a mask of zeros goes with it
    label.GetProtectionMask().assign(static_cast<std::size_t>(label.GetNumberOfPoints()), 1);
    label.PushRestoreMesh();

    label.SetPolyData(Cube(), false);
    vtkNew<vtkImageData> image;
    image->SetDimensions(1, 1, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    vtkNew<vtkFloatArray> coords;
    coords->SetNumberOfComponents(2);
    coords->SetNumberOfTuples(8);
    label.SetTexture(coords, image);
    vtkNew<vtkPolyData> top;
    label.CopyLastRestoreMesh(top, false);
    EXPECT_EQ(Coordinates(top), points);

    label.RestoreMesh();
    EXPECT_EQ(Coordinates(label.GetMesh()), points);
    EXPECT_EQ(Marked(label), label.GetNumberOfPoints());
    EXPECT_FALSE(label.HasTexture());
    label.RestoreMesh();
    EXPECT_EQ(label.GetProtectionMask(), std::vector<uint8_t>(points.size() / 3, 0));
    EXPECT_EQ(label.GetRestoreDepth(), 0u);
    label.RestoreMesh(); // empty stacks: nothing
    EXPECT_EQ(Coordinates(label.GetMesh()), points);
}

TEST(xMeshLabelProtectionTest, AnEmptyRestoreMeshKeepsTheLabelAndItsMask)
{
    xMeshLabel label(QStringLiteral("Scan"), 0, 1, Cube());
    label.PushRestoreMesh(vtkNew<vtkPolyData>(), {});
    label.GetProtectionMask().assign(8, 1);
    label.RestoreMesh();
    EXPECT_EQ(label.GetNumberOfPoints(), 8);
    EXPECT_EQ(label.GetProtectionMask(), std::vector<uint8_t>(8, 1));
    EXPECT_EQ(label.GetRestoreDepth(), 0u);
}
