#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "RemeshFixtures.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace remeshtest;

namespace {

TEST(VoxelizeMesh, GridOfTheWorkedExample)
{
    vtkNew<vtkImageData> image;
    const auto [fraction, D] =
        xVolumeLibrary::VoxelizeMesh(Box(0, 10, 0, 5, 0, 2), image, 0.5f, true, kNoMargins, 100, QString());
    const int *dims = image->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{100, 57, 31}));
    EXPECT_NEAR(D, 0.96240, 1e-5);
    EXPECT_NEAR(fraction, 0.084093, 1e-6);
    EXPECT_NEAR(image->GetSpacing()[0], 11.4444444 / 100, 1e-7);
    EXPECT_NEAR(image->GetOrigin()[0], -0.5 - 2.0 / 9, 1e-12); // margin m, then 2 x 3 / 27
    EXPECT_EQ(image->GetScalarType(), VTK_FLOAT);

    vtkNew<vtkImageData> negative;
    const auto same =
        xVolumeLibrary::VoxelizeMesh(Box(0, 10, 0, 5, 0, 2), negative, -0.5f, true, kNoMargins, 100, QString());
    EXPECT_EQ(same, std::make_pair(fraction, D));
}

TEST(VoxelizeMesh, ALargerMarginWidensOnlyItsSide)
{
    vtkNew<vtkImageData> plain, wide;
    xVolumeLibrary::VoxelizeMesh(Box(0, 4, 0, 4, 0, 4), plain, 0.5f, true, kNoMargins, 50, QString());
    const float margins[6] = {0, 0, 0, 3, 0, 0}; // high y
    xVolumeLibrary::VoxelizeMesh(Box(0, 4, 0, 4, 0, 4), wide, 0.5f, true, margins, 50, QString());
    double a[6], b[6];
    plain->GetBounds(a);
    wide->GetBounds(b);
    // The low sides sit at the bounds less the margin and two voxels of each grid.
    EXPECT_NEAR(a[2] + 0.5 + 2 * (5.0 / 50), 0.0, 1e-9);
    EXPECT_GT(b[3], a[3] + 2.0);
    EXPECT_LT(b[1], a[1] + 1.0); // x and z do not gain the 3
    EXPECT_LT(b[5], a[5] + 1.0);
}

TEST(VoxelizeMesh, SphereDistancesAndSigns)
{
    vtkNew<vtkImageData> image;
    auto sphere = Sphere(5.0, 64);
    const auto before = Coordinates(sphere);
    const auto [fraction, D] = xVolumeLibrary::VoxelizeMesh(sphere, image, 0.5f, true, kNoMargins, 80, QString());
    EXPECT_EQ(Coordinates(sphere), before);
    const int *dims = image->GetDimensions();
    int band = 0, deep = 0;
    for (int k = 0; k < dims[2]; ++k)
        for (int j = 0; j < dims[1]; ++j)
            for (int i = 0; i < dims[0]; ++i) {
                double p[3];
                Position(image, i, j, k, p);
                const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                const float v = At(image, i, j, k);
                if (std::fabs(r - 5) < D - 0.05) {
                    ++band;
                    ASSERT_NEAR(v, r - 5, 0.02);
                } else if (r < 5 - D - 0.05) {
                    ++deep;
                    ASSERT_FLOAT_EQ(v, -D);
                } else if (r > 5 + D + 0.05) {
                    ASSERT_FLOAT_EQ(v, D);
                }
            }
    EXPECT_GT(band, 1000);
    EXPECT_GT(deep, 1000);

    // Unsigned: nothing is negative.
    vtkNew<vtkImageData> unsignedImage;
    xVolumeLibrary::VoxelizeMesh(sphere, unsignedImage, 0.5f, false, kNoMargins, 40, QString());
    const float *v = static_cast<float *>(unsignedImage->GetScalarPointer());
    EXPECT_GE(*std::min_element(v, v + unsignedImage->GetNumberOfPoints()), 0.0f);
}

TEST(VoxelizeMesh, AnInstalledOverrideReachesTheModeller)
{
    xVolumeLibrary::InstallDistanceMapOverrides(
        [](float, float, float, float, vtkIdType *, double d, float &) { return d < 0 ? -0.25 : 0.25; });
    vtkNew<vtkImageData> image;
    xVolumeLibrary::VoxelizeMesh(Sphere(5.0, 32), image, 0.5f, true, kNoMargins, 40, QString());
    xVolumeLibrary::ClearDistanceMapOverrides();
    const float *v = static_cast<float *>(image->GetScalarPointer());
    const auto n = image->GetNumberOfPoints();
    EXPECT_GT(std::count(v, v + n, 0.25f), 100);
    EXPECT_GT(std::count(v, v + n, -0.25f), 100);
}

TEST(VoxelizeMesh, EmptyAndFlatMeshesGiveFiniteVolumesOrNoChange)
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(2, 2, 2);
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(xVolumeLibrary::VoxelizeMesh(empty, image, 0.5f, true, kNoMargins, 50, QString()),
              std::make_pair(0.0, 0.0));
    EXPECT_EQ(image->GetNumberOfPoints(), 8);
    EXPECT_EQ(xVolumeLibrary::VoxelizeMesh(Sphere(1, 8), image, 0.5f, true, kNoMargins, 0, QString()),
              std::make_pair(0.0, 0.0));

    // A flat square with no distance and no margins: the flat axis gets its voxels from
    // the two-voxel border, every value is finite.
    auto flat = Box(0, 4, 0, 4, 0, 0);
    const auto [fraction, D] = xVolumeLibrary::VoxelizeMesh(flat, image, 0.0f, false, kNoMargins, 20, QString());
    EXPECT_TRUE(std::isfinite(fraction) && D > 0);
    EXPECT_GE(image->GetDimensions()[2], 4);
    const float *v = static_cast<float *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
        ASSERT_TRUE(std::isfinite(v[i]));
}

TEST(VoxelizeAligned, MeshUnchangedAndTransformMapsTheGridIntoTheMeshFrame)
{
    // A box turned 30 degrees about z: in its own frame its edges run along the axes.
    auto box = Box(0, 6, 0, 3, 0, 1);
    vtkNew<vtkTransform> turn;
    turn->RotateZ(30);
    turn->Translate(2, 1, 0);
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i) {
        double p[3];
        box->GetPoint(i, p);
        turn->TransformPoint(p, p);
        box->GetPoints()->SetPoint(i, p);
    }
    const auto before = Coordinates(box);
    vtkNew<vtkImageData> image;
    vtkNew<vtkTransform> frame;
    const auto result = xVolumeLibrary::VoxelizeAligned(box, image, frame, 0.5f, true, 0.0f, 60, QString());
    EXPECT_GT(result.second, 0.5);
    EXPECT_EQ(Coordinates(box), before);
    // The zero level of the volume, mapped by the transform, lies on the box's surface:
    // the grid point nearest to the surface's centre of the large face has distance ~0
    // and maps near the world face centre.
    const int *dims = image->GetDimensions();
    double world[3], spacing = image->GetSpacing()[0];
    int zeroes = 0;
    for (int k = 0; k < dims[2]; ++k)
        for (int j = 0; j < dims[1]; ++j)
            for (int i = 0; i < dims[0]; ++i)
                if (std::fabs(At(image, i, j, k)) < 0.25 * spacing) {
                    double p[3];
                    Position(image, i, j, k, p);
                    frame->TransformPoint(p, world);
                    double local[3];
                    turn->GetLinearInverse()->TransformPoint(world, local);
                    // On the box [0, 6] x [0, 3] x [0, 1] surface in its own placement.
                    const double inside =
                        std::min({local[0], 6 - local[0], local[1], 3 - local[1], local[2], 1 - local[2]});
                    ASSERT_NEAR(inside, 0.0, 0.5 * spacing) << local[0] << " " << local[1] << " " << local[2];
                    ++zeroes;
                }
    EXPECT_GT(zeroes, 10);
}

} // namespace

namespace {

TEST(VoxelizeAligned, ASphereGetsItsDistancesInTheBoxFrame)
{
    // An off-centre sphere of radius 5: the grid points, mapped into the mesh's frame,
    // hold their signed distance to the sphere within the band, and -D deep inside.
    auto sphere = Sphere(5.0, 48, 1, 2, 3);
    const auto before = Coordinates(sphere);
    vtkNew<vtkImageData> image;
    vtkNew<vtkTransform> frame;
    const auto [fraction, D] =
        xVolumeLibrary::VoxelizeAligned(sphere, image, frame, 1.0f, true, 0.0f, 50, QStringLiteral("Mesh Offset"));
    EXPECT_EQ(Coordinates(sphere), before);
    ASSERT_GT(D, 1.0);
    const int *dims = image->GetDimensions();
    int band = 0, deep = 0, outside = 0;
    for (int k = 0; k < dims[2]; ++k)
        for (int j = 0; j < dims[1]; ++j)
            for (int i = 0; i < dims[0]; ++i) {
                double p[3], w[3];
                Position(image, i, j, k, p);
                frame->TransformPoint(p, w);
                const double r = std::sqrt((w[0] - 1) * (w[0] - 1) + (w[1] - 2) * (w[1] - 2) + (w[2] - 3) * (w[2] - 3));
                const float v = At(image, i, j, k);
                if (std::fabs(r - 5) < D - 0.2) {
                    ++band;
                    ASSERT_NEAR(v, r - 5, 0.05) << i << " " << j << " " << k;
                } else if (r < 5 - D - 0.2) {
                    ++deep;
                    ASSERT_FLOAT_EQ(v, -D);
                } else if (r > 5 + D + 0.2) {
                    ++outside;
                    ASSERT_FLOAT_EQ(v, D);
                }
            }
    EXPECT_GT(band, 5000);
    EXPECT_GT(deep, 1000);
    EXPECT_GT(outside, 100);
}

TEST(VoxelizeMesh, ProgressGoesToTheCallersSinkAndNoDialogOpens)
{
    // No modal dialog is allowed here: one that opened would fail the test.
    vtkNew<vtkImageData> plain, reported;
    const auto a = xVolumeLibrary::VoxelizeMesh(Sphere(2.0, 16), plain, 0.5f, true, kNoMargins, 30, QString());
    std::vector<int> percents;
    const auto caller = std::this_thread::get_id();
    bool otherThread = false;
    const auto b = xVolumeLibrary::VoxelizeMesh(Sphere(2.0, 16), reported, 0.5f, true, kNoMargins, 30,
                                                QStringLiteral("Offset"), [&](const QString &text, int percent) {
                                                    EXPECT_EQ(text, QStringLiteral("Offset"));
                                                    otherThread |= std::this_thread::get_id() != caller;
                                                    percents.push_back(percent);
                                                });
    EXPECT_EQ(a, b);
    ASSERT_EQ(plain->GetNumberOfPoints(), reported->GetNumberOfPoints());
    const float *p = static_cast<float *>(plain->GetScalarPointer()),
                *q = static_cast<float *>(reported->GetScalarPointer());
    EXPECT_TRUE(std::equal(p, p + plain->GetNumberOfPoints(), q));
    EXPECT_FALSE(otherThread);
    ASSERT_GE(percents.size(), 2u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());
    EXPECT_EQ(percents.back(), 100);

    // The remeshing road reports through the same sink, also without a dialog.
    int reports = 0;
    auto mesh = Sphere(3.0, 16);
    xVolumeLibrary::VolumeRemesh(mesh, 0.0f, true, 0.0f, 30, QStringLiteral("Remesh"),
                                 [&](const QString &, int) { ++reports; });
    EXPECT_GT(reports, 0);
    EXPECT_EQ(BoundaryEdges(mesh), 0);
}

} // namespace
