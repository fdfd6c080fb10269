#include "OrvanView/ImageMesh/GradientImages.h"
#include "OrvanView/ImageMesh/VoxelImages.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>

#include <new>
#include <stdexcept>

namespace {

TEST(VoxelImagesTest, MaximumSearchOrderAndUntouchedPosition)
{
    Images3D_S v(3, 4, 3, 0);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 4; ++y)
                v.At(x, y, z) = -32768;
    VoxelPosition p{7, 8, 9};
    short value = 0;
    v.FindMaximum(p, value);
    EXPECT_EQ(value, -32767); // nothing above the start value: the position stays
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.z, 9);

    // Ties: the lower slice wins, then the lower storage index (lower x, then lower y).
    v.At(2, 0, 2) = 500;
    v.At(1, 3, 1) = 500;
    v.At(2, 1, 1) = 500;
    v.FindMaximum(p, value);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 3);
    EXPECT_EQ(p.z, 1);
}

TEST(VoxelImagesTest, ThresholdsAtTheLimitsGiveAFreshFrame)
{
    auto v = std::make_shared<Images3D_S>(2, 3, 2, 0);
    v->At(0, 0, 0) = 32767;
    v->At(1, 2, 1) = -32768;
    v->origin[0] = 5;
    v->spacing[2] = 0.3f;
    auto all = ThresholdVolume(v, -32768);
    auto top = ThresholdVolume(v, 32767);
    int ones = 0, tops = 0;
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y) {
                ones += all->At(x, y, z);
                tops += top->At(x, y, z);
            }
    EXPECT_EQ(ones, 12);
    EXPECT_EQ(tops, 1);
    EXPECT_EQ(top->At(0, 0, 0), 1);
    EXPECT_EQ(all->origin[0], 0.0f);
    EXPECT_EQ(all->spacing[2], 1.0f);
}

TEST(VoxelImagesTest, CopyFromVtkUsesTheTransposedLayoutAndSlicesOutliveTheVolume)
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(3, 2, 2);
    image->SetOrigin(1, 2, 3);
    image->SetSpacing(0.5, 0.25, 2);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *s = static_cast<short *>(image->GetScalarPointer());
    for (int n = 0; n < 12; ++n)
        s[n] = static_cast<short>(100 + n);
    std::shared_ptr<Images2D_S> slice;
    {
        auto v = VolumeFromImageData(image);
        EXPECT_EQ(v->dimX, 3);
        EXPECT_EQ(v->dimY, 2);
        EXPECT_EQ(v->spacing[1], 0.25f);
        EXPECT_EQ(v->origin[2], 3.0f);
        // VTK point (x=2, y=1, z=1) = 2 + 1*3 + 1*6 = 11 sits at element y + x*dimY = 5 of slice 1.
        EXPECT_EQ(v->slices[1]->data[5], 111);
        EXPECT_EQ(v->At(2, 1, 1), 111);
        EXPECT_EQ(v->At(1, 0, 0), 101);
        slice = v->GetSlice(1);
        EXPECT_EQ(v->planesX.size(), 3u);
        EXPECT_EQ(v->planesY[1]->data[0], 0);
    }
    EXPECT_EQ(slice->data[5], 111);

    vtkNew<vtkImageData> bytes;
    bytes->SetDimensions(2, 2, 2);
    bytes->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    EXPECT_THROW(VolumeFromImageData(bytes), std::invalid_argument);
    EXPECT_THROW(Images2D_S(-2, 3, 0), std::bad_array_new_length);
    EXPECT_THROW(GradientImage_2D(4, -1), std::bad_array_new_length);
}

} // namespace
