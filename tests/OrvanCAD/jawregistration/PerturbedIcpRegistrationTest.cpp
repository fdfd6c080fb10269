#include "OrvanCAD/jawregistration/PerturbedIcpRegistration.h"

#include "OrvanCAD/registration/xRegistrationGeometry.h"
#include "OrvanCAD/registration/xRegistrationSeed.h"

#include "support/RegistrationMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>

namespace {

// A dental arch: a strip along a U (opening towards -y) with crown bumps on top.
vtkSmartPointer<vtkPolyData> Arch(int along, int across)
{
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    const double pi = 3.14159265358979;
    for (int i = 0; i < along; ++i) {
        const double s = pi * i / (along - 1);
        const double cx = 25 * std::cos(s), cy = 20 * std::sin(s);
        const double nx = std::cos(s) / 25, ny = std::sin(s) / 20, nl = std::sqrt(nx * nx + ny * ny);
        for (int j = 0; j < across; ++j) {
            const double w = -4 + 8.0 * j / (across - 1);
            const double z = 3 * std::fabs(std::sin(7 * s)) * (1 - w * w / 20) + 0.8 * s - 0.1 * w * w;
            points->InsertNextPoint(cx + w * nx / nl, cy + w * ny / nl, z);
        }
    }
    vtkNew<vtkCellArray> cells;
    for (int i = 0; i + 1 < along; ++i)
        for (int j = 0; j + 1 < across; ++j) {
            const vtkIdType a = i * across + j, b = a + 1, c = a + across, d = c + 1;
            const vtkIdType t1[3] = {a, b, d}, t2[3] = {a, d, c};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

class PerturbedIcpTest : public ::testing::Test
{
protected:
    void SetUp() override { xFixRegistrationSeed(17); }
    void TearDown() override { xReleaseRegistrationSeed(); }
};

TEST_F(PerturbedIcpTest, ReturnsAnArchTurnedAHalfTurnAboutY)
{
    auto target = Arch(120, 15);
    vtkNew<vtkTransform> turn;
    turn->PostMultiply();
    turn->RotateWXYZ(180, 0, 1, 0);
    turn->Translate(6, -3, 4);
    auto source = registration_test::Moved(target, turn);

    PerturbedIcpRegistration registration;
    registration.SetSource(source);
    registration.SetTarget(target);
    registration.SetMatchCentroids(true);
    registration.SetFinePerturbations(true);
    registration.SetRandomPerturbations(true);
    registration.Register();
    EXPECT_LT(registration_test::LargestMismatch(registration.GetTransform()->GetMatrix(), source, target), 0.05);
    EXPECT_LT(registration.GetBestError(), 0.05f);
    EXPECT_EQ(registration.GetOutput()->GetNumberOfPoints(), source->GetNumberOfPoints());
}

TEST_F(PerturbedIcpTest, SourceWeightsFollowPiecesAndTheFront)
{
    auto arch = Arch(60, 8);
    // A stray triangle whose points no other cell uses, plus a point no cell uses.
    vtkPoints *points = arch->GetPoints();
    const vtkIdType a = points->InsertNextPoint(0, 40, 0), b = points->InsertNextPoint(1, 40, 0),
                    c = points->InsertNextPoint(0, 41, 0);
    points->InsertNextPoint(0, 0, 90);
    const vtkIdType stray[3] = {a, b, c};
    arch->GetPolys()->InsertNextCell(3, stray);
    PerturbedIcpRegistration registration;
    vtkSmartPointer<vtkPolyData> mesh = xCopyWithRegistrationNormals(arch);
    ASSERT_TRUE(registration.ComputeSourceWeights(mesh));
    auto *weights = vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("SourceWeights"));
    ASSERT_NE(weights, nullptr);
    // The unused point is gone; the weights follow the points kept.
    EXPECT_EQ(mesh->GetNumberOfPoints(), 60 * 8 + 3);
    EXPECT_EQ(weights->GetNumberOfTuples(), mesh->GetNumberOfPoints());
    float largest = 0;
    for (vtkIdType i = 0; i < weights->GetNumberOfTuples(); ++i) {
        EXPECT_GE(weights->GetValue(i), 0.0f);
        largest = std::max(largest, weights->GetValue(i));
    }
    EXPECT_LE(largest, 1.0f);
    // A second call keeps the weights and the geometry.
    const vtkIdType n = mesh->GetNumberOfPoints();
    EXPECT_FALSE(registration.ComputeSourceWeights(mesh));
    EXPECT_EQ(mesh->GetNumberOfPoints(), n);
}

TEST_F(PerturbedIcpTest, EmptyTargetRunsNoTrial)
{
    auto arch = Arch(30, 5);
    vtkNew<vtkPolyData> empty;
    PerturbedIcpRegistration registration;
    registration.SetSource(arch);
    registration.SetTarget(empty);
    registration.SetTargetCentroid(1, 2, 3);
    registration.Register();
    EXPECT_EQ(registration.GetBestError(), 3.4028235e38f);
    EXPECT_EQ(registration.GetOutput()->GetNumberOfPoints(), arch->GetNumberOfPoints());
}

} // namespace
