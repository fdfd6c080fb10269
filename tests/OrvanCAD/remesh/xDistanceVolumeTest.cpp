#include "OrvanCAD/remesh/xVolumeRemesh.h"
#include "RemeshFixtures.h"

#include <gtest/gtest.h>

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkTransform.h>
#include <vtkTriangle.h>

#include <cmath>

using namespace remeshtest;

namespace {

struct OverrideGuard {
    ~OverrideGuard() { xVolumeLibrary::ClearDistanceMapOverrides(); }
};

TEST(DistanceOverrides, TheTriangleAdapterPassesSubTriangleAreas)
{
    OverrideGuard guard;
    float seen[4] = {};
    vtkIdType ids[3] = {};
    xVolumeLibrary::InstallDistanceMapOverrides(
        [&](float a0, float a1, float a2, float sum, vtkIdType *pointIds, double d, float &) {
            seen[0] = a0, seen[1] = a1, seen[2] = a2, seen[3] = sum;
            std::copy(pointIds, pointIds + 3, ids);
            return d + 1.0;
        });
    // No valid CUDA device here: the processor hook is set, the GPU hook stays empty.
    ASSERT_TRUE(xVolumeLibrary::CPUDistanceOverride());
    EXPECT_FALSE(xVolumeLibrary::GPUDistanceOverride());
    vtkNew<vtkTriangle> triangle;
    triangle->GetPoints()->SetPoint(0, 0, 0, 0);
    triangle->GetPoints()->SetPoint(1, 1, 0, 0);
    triangle->GetPoints()->SetPoint(2, 0, 1, 0);
    triangle->GetPointIds()->SetId(0, 7);
    triangle->GetPointIds()->SetId(1, 8);
    triangle->GetPointIds()->SetId(2, 9);
    double x[3] = {0.25, 0.25, 0};
    EXPECT_EQ(xVolumeLibrary::CPUDistanceOverride()(triangle, x, 2.0), 3.0);
    EXPECT_EQ(std::vector<float>(seen, seen + 4), (std::vector<float>{0.25f, 0.125f, 0.125f, 0.5f}));
    EXPECT_EQ(std::vector<vtkIdType>(ids, ids + 3), (std::vector<vtkIdType>{7, 8, 9}));
    double corner[3] = {0, 0, 0};
    xVolumeLibrary::CPUDistanceOverride()(triangle, corner, 2.0);
    EXPECT_EQ(std::vector<float>(seen, seen + 3), (std::vector<float>{0.5f, 0.0f, 0.0f}));

    // A second installation replaces the first; an empty one clears.
    xVolumeLibrary::InstallDistanceMapOverrides(
        [](float, float, float, float, vtkIdType *, double, float &) { return -4.0; });
    EXPECT_EQ(xVolumeLibrary::CPUDistanceOverride()(triangle, x, 2.0), -4.0);
    xVolumeLibrary::InstallDistanceMapOverrides(nullptr);
    EXPECT_FALSE(xVolumeLibrary::CPUDistanceOverride());
    xVolumeLibrary::ClearDistanceMapOverrides();
    EXPECT_FALSE(xVolumeLibrary::CPUDistanceOverride());
}

vtkSmartPointer<vtkImageData> FloatGrid(int nx, int ny, int nz, double spacing, double origin = 0)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->SetSpacing(spacing, spacing, spacing);
    image->SetOrigin(origin, origin, origin);
    image->AllocateScalars(VTK_FLOAT, 1);
    return image;
}

TEST(ComputeDistanceVolume, BandFromTheSampleStepAndTheRequestedDistance)
{
    auto image = FloatGrid(100, 50, 25, 0.1);
    auto mesh = Sphere(1.0, 16, 5, 2.5, 1.2);
    const auto result = xVolumeLibrary::ComputeDistanceVolume(image, nullptr, mesh, 0.5f, true, QString());
    EXPECT_NEAR(result.second, 4 * 0.099 + 0.5, 1e-12);
    EXPECT_NEAR(result.first, 0.896 / 9.9, 1e-12);
    const auto negative = xVolumeLibrary::ComputeDistanceVolume(image, nullptr, mesh, -0.5f, true, QString());
    EXPECT_EQ(negative, result);
}

TEST(ComputeDistanceVolume, SignedDistancesOfASphereAndThePlacingTransform)
{
    // The sphere of radius 3 at the origin, placed at (1, 0, 0) by the transform.
    auto mesh = Sphere(3.0, 64);
    const auto before = Coordinates(mesh);
    vtkNew<vtkTransform> place;
    place->Translate(-1, 0, 0); // its inverse moves the mesh by +1 along x
    auto image = FloatGrid(41, 41, 41, 0.25, -5.0);
    const auto [fraction, D] = xVolumeLibrary::ComputeDistanceVolume(image, place, mesh, 0.5f, true, QString());
    EXPECT_EQ(Coordinates(mesh), before);      // back bit for bit
    EXPECT_NEAR(D, 4 * 10.0 / 41 + 0.5, 1e-6); // S = 10 / 41
    int band = 0, deep = 0;
    for (int k = 0; k < 41; ++k)
        for (int j = 0; j < 41; ++j)
            for (int i = 0; i < 41; ++i) {
                double p[3];
                Position(image, i, j, k, p);
                const double r = std::sqrt((p[0] - 1) * (p[0] - 1) + p[1] * p[1] + p[2] * p[2]);
                const float v = At(image, i, j, k);
                if (std::fabs(r - 3) < D - 0.1) {
                    ++band;
                    ASSERT_NEAR(v, r - 3, 0.02) << i << " " << j << " " << k;
                } else if (r < 3 - D - 0.1) {
                    ++deep;
                    ASSERT_FLOAT_EQ(v, -D);
                } else if (r > 3 + D + 0.1) {
                    ASSERT_FLOAT_EQ(v, D);
                }
            }
    EXPECT_GT(band, 1000);
    EXPECT_GT(deep, 100);
}

TEST(ComputeDistanceVolume, AnInstalledOverrideReachesTheProcessorEngine)
{
    OverrideGuard guard;
    xVolumeLibrary::InstallDistanceMapOverrides(
        [](float, float, float, float, vtkIdType *, double d, float &) { return d < 0 ? -0.125 : 0.125; });
    auto image = FloatGrid(21, 21, 21, 0.5, -5.0);
    const auto result = xVolumeLibrary::ComputeDistanceVolume(image, nullptr, Sphere(3.0, 32), 0.5f, true, QString());
    EXPECT_FLOAT_EQ(At(image, 10, 10, 5), -0.125f); // (0, 0, -2.5): in the band, inside
    EXPECT_FLOAT_EQ(At(image, 10, 10, 17), 0.125f); // (0, 0, 3.5)
    EXPECT_FLOAT_EQ(At(image, 10, 10, 10), float(-result.second));
}

TEST(ComputeDistanceVolume, EmptyInputsChangeNothing)
{
    auto image = FloatGrid(3, 3, 3, 1.0);
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(xVolumeLibrary::ComputeDistanceVolume(image, nullptr, empty, 0.5f, true, QString()),
              std::make_pair(0.0, 0.0));
    auto noVoxels = vtkSmartPointer<vtkImageData>::New();
    EXPECT_EQ(xVolumeLibrary::ComputeDistanceVolume(noVoxels, nullptr, Sphere(1, 8), 0.5f, true, QString()),
              std::make_pair(0.0, 0.0));
    auto point = FloatGrid(1, 1, 1, 1.0); // G = 0
    EXPECT_EQ(xVolumeLibrary::ComputeDistanceVolume(point, nullptr, Sphere(1, 8), 0.5f, true, QString()),
              std::make_pair(0.0, 0.0));
}

} // namespace
