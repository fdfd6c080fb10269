#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "RemeshFixtures.h"

#include <gtest/gtest.h>

#include <vtkAppendPolyData.h>
#include <vtkNew.h>

#include <cmath>

using namespace remeshtest;

namespace {

TEST(IsoSurface, ExtractKeepsEveryPieceAndReconstructKeepsTheLargestTurnedAround)
{
    vtkNew<vtkAppendPolyData> both;
    both->AddInputData(Sphere(3.0, 32, -5, 0, 0));
    both->AddInputData(Sphere(1.5, 32, 5, 0, 0));
    both->Update();
    vtkNew<vtkImageData> volume;
    xVolumeLibrary::VoxelizeMesh(both->GetOutput(), volume, 0.5f, true, kNoMargins, 80, QString());

    vtkNew<vtkPolyData> extracted, reconstructed;
    xVolumeLibrary::ExtractIsoSurface(volume, 0.0f, extracted);
    EXPECT_EQ(Pieces(extracted), 2);
    xVolumeLibrary::MeshVolumeReconstruct(reconstructed, volume, 0.0f);
    EXPECT_EQ(Pieces(reconstructed), 1);
    EXPECT_EQ(BoundaryEdges(reconstructed), 0);
    double bounds[6];
    reconstructed->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], -8.0, 0.2);
    EXPECT_NEAR(bounds[1], -2.0, 0.2);

    const double sphereVolume = 4.0 / 3.0 * M_PI * 27.0;
    EXPECT_NEAR(SignedVolume(reconstructed), sphereVolume, 0.05 * sphereVolume); // faces outward
    vtkNew<vtkImageData> single;
    xVolumeLibrary::VoxelizeMesh(Sphere(3.0, 32), single, 0.5f, true, kNoMargins, 40, QString());
    vtkNew<vtkPolyData> contour;
    xVolumeLibrary::ExtractIsoSurface(single, 0.0f, contour);
    EXPECT_NEAR(SignedVolume(contour), -sphereVolume, 0.05 * sphereVolume);
}

TEST(IsoSurface, EmptyContoursLeaveTheReconstructionTargetAlone)
{
    vtkNew<vtkImageData> volume;
    xVolumeLibrary::VoxelizeMesh(Sphere(3.0, 16), volume, 0.5f, true, kNoMargins, 20, QString());
    auto target = Sphere(1.0, 8);
    const auto before = Coordinates(target);
    xVolumeLibrary::MeshVolumeReconstruct(target, volume, 100.0f); // no voxel reaches 100
    EXPECT_EQ(Coordinates(target), before);
    vtkNew<vtkImageData> noVoxels;
    xVolumeLibrary::MeshVolumeReconstruct(target, noVoxels, 0.0f);
    EXPECT_EQ(Coordinates(target), before);
    xVolumeLibrary::ExtractIsoSurface(noVoxels, 0.0f, target);
    EXPECT_EQ(target->GetNumberOfPoints(), 0);
}

TEST(VolumeRemesh, DistanceZeroGivesOneClosedPieceInTheMeshFrame)
{
    // An off-centre, coarse sphere: the remeshed copy is closed, in one piece, where the
    // sphere was.
    auto mesh = Sphere(4.0, 12, 10, -3, 2);
    double before[6];
    mesh->GetBounds(before);
    const auto result = xVolumeLibrary::VolumeRemesh(mesh, 0.0f, true, 0.0f, 60, QString());
    EXPECT_GT(result.second, 0.0);
    EXPECT_EQ(Pieces(mesh), 1);
    EXPECT_EQ(BoundaryEdges(mesh), 0);
    double after[6];
    mesh->GetBounds(after);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(after[i], before[i], 0.3) << i;
    EXPECT_GT(SignedVolume(mesh), 0.0);

    // With an offset the surface grows by about that distance.
    auto offset = Sphere(4.0, 24);
    xVolumeLibrary::VolumeRemesh(offset, 1.0f, true, 0.0f, 60, QString());
    offset->GetBounds(after);
    EXPECT_NEAR(after[1], 5.0, 0.15);
}

TEST(VolumeRemesh, AnEmptyMeshStaysEmpty)
{
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(xVolumeLibrary::VolumeRemesh(empty, 0.0f, true, 0.0f, 60, QString()), std::make_pair(0.0, 0.0));
    EXPECT_EQ(empty->GetNumberOfPoints(), 0);
}

} // namespace
