#include "OrvanView/ImageMesh/CubicResample.h"
#include "OrvanView/ImageMesh/GradientImages.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

std::shared_ptr<Images3D_S> Volume(int nx, int ny, int nz, const std::function<short(int, int, int)> &f)
{
    auto v = std::make_shared<Images3D_S>(nx, ny, nz, 0);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                v->At(x, y, z) = f(x, y, z);
    return v;
}

const float kZero = static_cast<float>(std::sqrt(3.0));

TEST(GradientTest, ConstantRampAndTheSmallestVolume)
{
    auto constant = ComputeGradient(Volume(4, 5, 3, [](int, int, int) { return short(7); }));
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 5; ++y) {
                EXPECT_EQ(constant->GetMagnitude(x, y, z), kZero);
                EXPECT_EQ(constant->At(x, y, z).nx, 0.0f);
            }

    const int n = 6;
    auto ramp = ComputeGradient(Volume(n, n, n, [](int x, int, int) { return short(10 * x); }));
    auto expectX10 = [&](int x, int y, int z) {
        EXPECT_FLOAT_EQ(ramp->GetMagnitude(x, y, z), 10.0f) << x << y << z;
        EXPECT_FLOAT_EQ(ramp->At(x, y, z).nx, 1.0f);
    };
    expectX10(2, 3, 3);                            // interior
    expectX10(0, 2, 2);                            // face x = 0: one-sided
    expectX10(n - 1, 2, 2);                        // face x = last
    expectX10(2, 0, 2);                            // face y = 0: central along x
    expectX10(2, 2, 0);                            // face z = 0
    EXPECT_EQ(ramp->GetMagnitude(0, 0, 2), kZero); // an edge

    // 3 x 3 x 3: one interior element, six face centres, twenty zero edges and corners.
    auto small = ComputeGradient(Volume(3, 3, 3, [](int x, int y, int z) { return short(x + 2 * y + 4 * z); }));
    int zeros = 0;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                zeros += small->GetMagnitude(x, y, z) == kZero;
    EXPECT_EQ(zeros, 20);
    EXPECT_FLOAT_EQ(small->GetMagnitude(1, 1, 1), std::sqrt(1.0f + 4.0f + 16.0f));
    EXPECT_TRUE(small->IsInside(2, 2, 2));
    EXPECT_FALSE(small->IsInside(3, 0, 0));
    EXPECT_FALSE(small->IsInside(-1, 0, 0));

    EXPECT_THROW(ComputeGradient(Volume(4, 4, 1, [](int, int, int) { return short(0); })), std::invalid_argument);
    EXPECT_THROW(ComputeGradient(nullptr), std::invalid_argument);
}

vtkSmartPointer<vtkImageData> Ct(int nx, int ny, int nz, double spacing, const std::function<short(int, int, int)> &f)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    image->SetSpacing(spacing, spacing, spacing);
    image->AllocateScalars(VTK_SHORT, 1);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                *static_cast<short *>(image->GetScalarPointer(x, y, z)) = f(x, y, z);
    return image;
}

TEST(ResampleTest, SameSizeCopiesAndHalvingAveragesBlocks)
{
    auto f = [](int x, int y, int z) { return short(x * 7 - y * 3 + z * 11); };
    auto same = ResampleToCubicVoxels(Ct(5, 4, 3, 0.5, f), 0.5f);
    ASSERT_EQ(same->dimX, 5);
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(same->At(x, y, z), f(x, y, z));

    auto half = ResampleToCubicVoxels(Ct(8, 6, 4, 0.25, f), 0.5f);
    ASSERT_EQ(half->dimX, 4);
    ASSERT_EQ(half->dimY, 3);
    ASSERT_EQ(half->dimZ, 2);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) {
                double sum = 0;
                for (int c = 0; c < 8; ++c)
                    sum += f(2 * i + (c & 1), 2 * j + ((c >> 1) & 1), 2 * k + (c >> 2));
                ASSERT_EQ(half->At(i, j, k), static_cast<short>(std::round(sum / 8))) << i << j << k;
            }
    EXPECT_EQ(half->origin[0], 0.0f);
    EXPECT_EQ(half->spacing[0], 1.0f);

    // Extents round half away from zero; the border repeats (a constant stays constant).
    auto odd = ResampleToCubicVoxels(Ct(401, 3, 3, 0.25, [](int, int, int) { return short(-9); }), 0.5f);
    EXPECT_EQ(odd->dimX, 201);
    EXPECT_EQ(odd->At(200, 1, 1), -9);
    EXPECT_EQ(odd->At(0, 0, 0), -9);
}

TEST(ResampleTest, EveryVoxelIsTheBoxAverageOfItsFootprint)
{
    // Whole-voxel boxes of 2, 3 and 4 samples, fractional boxes, and extents whose last
    // box reaches past the border (clamped), over the whole short range.
    auto f = [](int x, int y, int z) { return short(((x * 7919 + y * 104729 + z * 1299709) % 65536) - 32768); };
    struct Case {
        int nx, ny, nz;
        double spacing;
        float voxel;
    };
    for (const Case c : {Case{12, 10, 8, 0.25, 0.5f}, Case{13, 9, 7, 0.25, 0.5f}, Case{12, 9, 6, 0.25, 0.75f},
                         Case{16, 8, 8, 0.25, 1.0f}, Case{11, 10, 9, 0.2, 0.3f}}) {
        auto image = Ct(c.nx, c.ny, c.nz, c.spacing, f);
        auto out = ResampleToCubicVoxels(image, c.voxel);
        const double fx = c.spacing / c.voxel;
        const int dims[3] = {c.nx, c.ny, c.nz};
        const vtkIdType *inc = image->GetIncrements();
        const vtkIdType increments[3] = {inc[0], inc[1], inc[2]};
        const auto *samples = static_cast<const short *>(image->GetScalarPointer());
        for (int k = 0; k < out->dimZ; ++k)
            for (int j = 0; j < out->dimY; ++j)
                for (int i = 0; i < out->dimX; ++i)
                    ASSERT_EQ(out->At(i, j, k), BoxAverage((i + 0.5) / fx, (j + 0.5) / fx, (k + 0.5) / fx, fx, fx, fx,
                                                           samples, dims, increments))
                        << c.nx << " " << c.voxel << " at " << i << " " << j << " " << k;
    }
}

TEST(ResampleTest, BoxAverageRoundsHalvesAwayFromZeroAndRefusesOtherInput)
{
    const short two[2] = {10, 11};
    const int dims[3] = {2, 1, 1};
    const vtkIdType inc[3] = {1, 2, 2};
    // A box spanning both voxels: (10 + 11) / 2 = 10.5 -> 11.
    EXPECT_EQ(BoxAverage(1.0, 0.5, 0.5, 0.5, 1.0, 1.0, two, dims, inc), 11.0);
    const short negative[2] = {-10, -11};
    EXPECT_EQ(BoxAverage(1.0, 0.5, 0.5, 0.5, 1.0, 1.0, negative, dims, inc), -11.0);

    vtkNew<vtkImageData> bytes;
    bytes->SetDimensions(4, 4, 4);
    bytes->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    EXPECT_THROW(ResampleToCubicVoxels(bytes, 1.0f), std::invalid_argument);
    EXPECT_THROW(ResampleToCubicVoxels(Ct(2, 2, 2, 1.0, [](int, int, int) { return short(0); }), 0.0f),
                 std::invalid_argument);
}

} // namespace
