#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>
#include <memory>

namespace {

// A 4^3 volume of unit spacing with v(i, j, k) = i + 10 j + 100 k, or one value.
template <class T> vtkSmartPointer<vtkImageData> Volume(int type, double constant = std::nan(""))
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(4, 4, 4);
    image->AllocateScalars(type, 1);
    T *p = static_cast<T *>(image->GetScalarPointer());
    for (int i = 0; i < 64; ++i)
        p[i] = std::isnan(constant) ? T(i % 4 + 10 * (i / 4 % 4) + 100 * (i / 16)) : T(constant);
    return image;
}

// A reslice of unit spacing over the given curve points (normals -y, up +z) whose centre
// voxel (t, 1, 1) samples the curve point itself.
std::unique_ptr<xDentalCurveReslice> Reslice(const std::vector<std::array<float, 3>> &points)
{
    auto reslice = std::make_unique<xDentalCurveReslice>();
    reslice->SetCurve(points, std::vector<std::array<float, 3>>(points.size(), {0, -1, 0}));
    reslice->SetUpDirection(0, 0, 1);
    reslice->SetSpacing(1, 1, 1);
    reslice->SetHeight(2);
    return reslice;
}

template <class T> T Centre(vtkImageData *panoramic, int t)
{
    return *static_cast<T *>(panoramic->GetScalarPointer(t, 1, 1));
}

TEST(PanoramicResample, TrilinearAndNearestSamples)
{
    auto reslice = Reslice({{1, 2, 1}, {3, 1, 1}, {-0.4f, 1, 1}, {-0.5f, 1, 1}, {1.5f, 1, 1}});
    auto volume = Volume<float>(VTK_FLOAT);
    vtkNew<vtkImageData> panoramic;
    reslice->ResampleVolume(volume, panoramic, 1);
    EXPECT_EQ(panoramic->GetScalarType(), VTK_FLOAT);
    const int *dims = panoramic->GetDimensions();
    EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{5, 2, 2}));
    EXPECT_EQ(Centre<float>(panoramic, 0), 121.0f);
    EXPECT_EQ(Centre<float>(panoramic, 1), 0.0f); // the last voxel centre: outside, the minimum
    EXPECT_EQ(Centre<float>(panoramic, 4), 111.5f);
    // (t, 0, 0) lies one step across (+y) and one step down: (1.5, 2, 0) for sample 4.
    EXPECT_EQ(*static_cast<float *>(panoramic->GetScalarPointer(4, 0, 0)), 21.5f);

    reslice->ResampleVolume(volume, panoramic, 0);
    EXPECT_EQ(Centre<float>(panoramic, 1), 113.0f); // nearest reads the last voxel
    EXPECT_EQ(Centre<float>(panoramic, 2), 110.0f); // -0.4 rounds to 0
    EXPECT_EQ(Centre<float>(panoramic, 3), 0.0f);   // -0.5 rounds to -1: outside
}

TEST(PanoramicResample, ConversionsIntoThePanoramicType)
{
    auto reslice = Reslice({{1, 1, 1}, {2, 1, 1}});
    vtkNew<vtkImageData> panoramic;
    reslice->ResampleVolume(Volume<short>(VTK_SHORT), panoramic, 1); // dimensions and a short image
    int all[6] = {0, 2, 0, 2, 0, 2};
    reslice->ResampleVolumeRegion(Volume<float>(VTK_FLOAT, 12.7), panoramic, all, 1);
    EXPECT_EQ(Centre<short>(panoramic, 0), 12);
    reslice->ResampleVolumeRegion(Volume<float>(VTK_FLOAT, -12.7), panoramic, all, 1);
    EXPECT_EQ(Centre<short>(panoramic, 1), -12);

    vtkNew<vtkImageData> bytes;
    reslice->ResampleVolume(Volume<unsigned char>(VTK_UNSIGNED_CHAR), bytes, 0);
    reslice->ResampleVolumeRegion(Volume<short>(VTK_SHORT, 300), bytes, all, 1);
    EXPECT_EQ(Centre<unsigned char>(bytes, 0), 44);

    // A volume of a type without a kernel leaves a zeroed image of its type.
    vtkNew<vtkImageData> ints;
    reslice->ResampleVolume(Volume<int>(VTK_INT, 5), ints, 1);
    EXPECT_EQ(ints->GetScalarType(), VTK_INT);
    const int *p = static_cast<int *>(ints->GetScalarPointer());
    EXPECT_EQ(std::count(p, p + ints->GetNumberOfPoints(), 0), ints->GetNumberOfPoints());
}

TEST(PanoramicResample, RegionExtentsAreClampedAndWrittenBack)
{
    auto reslice = std::make_unique<xDentalCurveReslice>();
    reslice->SetCurve(std::vector<std::array<float, 3>>(200, {0, 0, 0}),
                      std::vector<std::array<float, 3>>(200, {0, -1, 0}));
    reslice->SetExtent(150, 150);
    vtkNew<vtkImageData> other;
    int extent[6] = {-5, 3, 2, 999, 0, 1};
    reslice->ResampleVolumeRegion(Volume<float>(VTK_FLOAT), other, extent, 1);
    EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{0, 3, 2, 150, 0, 1}));
}

TEST(PanoramicResample, TheCTImageIsFollowedWhenItsScalarsAreConsistent)
{
    auto ct = Volume<short>(VTK_SHORT);
    auto record = std::make_unique<xCADVolume>();
    record->SetImage(ct);
    *xDocument::GetVolumeRef() = std::move(record);
    auto reslice = Reslice({{1, 1, 1}, {2, 1, 1}});
    reslice->UpdateImage();
    vtkImageData *panoramic = reslice->GetPanoramicImage();
    EXPECT_EQ(Centre<short>(panoramic, 0), 111);
    short *values = static_cast<short *>(ct->GetScalarPointer());
    for (int i = 0; i < 64; ++i)
        values[i] = 7;
    const auto stamp = panoramic->GetMTime();
    ct->GetPointData()->GetScalars()->SetNumberOfTuples(10); // between reallocation and refill
    ct->Modified();
    EXPECT_EQ(panoramic->GetMTime(), stamp);
    ct->GetPointData()->GetScalars()->SetNumberOfTuples(64);
    ct->Modified();
    EXPECT_EQ(Centre<short>(panoramic, 0), 7);
    reslice.reset(); // removes its observer from the CT image
    ct->Modified();
    xDocument::GetVolumeRef()->reset();
}

} // namespace
