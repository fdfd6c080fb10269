#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "VoxelTestImages.h"

#include <gtest/gtest.h>

#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

using namespace voxeltest;

namespace {

TEST(VolumeAllocation, TargetsTakeTheSourceGeometryFromExtentZero)
{
    vtkNew<vtkImageData> source;
    source->SetExtent(5, 14, 0, 9, 0, 9);
    source->SetOrigin(1, 2, 3);
    source->SetSpacing(0.5, 0.5, 1);
    source->AllocateScalars(VTK_SHORT, 2);
    vtkNew<vtkImageData> like, typed, bare;
    xVolumeLibrary::AllocateLike(source, like);
    const int *extent = like->GetExtent();
    EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{0, 9, 0, 9, 0, 9}));
    EXPECT_EQ(like->GetOrigin()[2], 3.0);
    EXPECT_EQ(like->GetSpacing()[0], 0.5);
    EXPECT_EQ(like->GetNumberOfPoints(), 1000);
    EXPECT_EQ(like->GetScalarType(), VTK_SHORT);
    EXPECT_EQ(like->GetNumberOfScalarComponents(), 2);
    xVolumeLibrary::AllocateLikeTyped(source, typed, VTK_UNSIGNED_CHAR, 1);
    EXPECT_EQ(typed->GetScalarType(), VTK_UNSIGNED_CHAR);
    EXPECT_EQ(typed->GetPointData()->GetScalars()->GetNumberOfValues(), 1000);

    vtkNew<vtkImageData> noScalars;
    noScalars->SetDimensions(2, 2, 2);
    xVolumeLibrary::AllocateLike(noScalars, bare);
    EXPECT_EQ(bare->GetScalarType(), VTK_DOUBLE);
    EXPECT_EQ(bare->GetNumberOfScalarComponents(), 1);
}

TEST(VolumeAllocation, SampleCountsRoundHalvesAwayAndAreCapped)
{
    auto box = [](double x, double y, double z) {
        vtkNew<vtkCubeSource> cube;
        cube->SetBounds(0, x, 0, y, 0, z);
        cube->Update();
        auto mesh = vtkSmartPointer<vtkPolyData>::New();
        mesh->DeepCopy(cube->GetOutput());
        return mesh;
    };
    EXPECT_EQ(xVolumeLibrary::ComputeSampleCount(box(10, 4, 2), 0.08), 125);
    EXPECT_EQ(xVolumeLibrary::ComputeSampleCount(box(10, 4, 2), 0.01), 500);
    EXPECT_EQ(xVolumeLibrary::ComputeSampleCount(box(3, 25, 1), 2), 13);
    vtkNew<vtkPolyData> empty;
    EXPECT_EQ(xVolumeLibrary::ComputeSampleCount(empty, 0.08), -25);
    EXPECT_EQ(xVolumeLibrary::ComputeSampleCount(nullptr, 0.08), 0);
}

TEST(VolumeAllocation, SmallestAndLargestSpacing)
{
    vtkNew<vtkImageData> image;
    image->SetSpacing(0.3, 0.2, 0.25);
    EXPECT_EQ(xVolumeLibrary::GetMaxSpacing(image), 0.3);
    EXPECT_EQ(xVolumeLibrary::GetMinSpacing(image), 0.2);
    image->SetSpacing(0.2, 0.2, 0.2);
    EXPECT_EQ(xVolumeLibrary::GetMaxSpacing(image), 0.2);
    EXPECT_EQ(xVolumeLibrary::GetMinSpacing(image), 0.2);
}

TEST(VoxelCoordinates, WorldToIndexRoundsHalvesAwayAndClamps)
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(4, 3, 2);
    image->SetOrigin(10, 0, 0);
    image->SetSpacing(0.5, 1, 1);
    struct Case {
        double x;
        int index;
        bool inside;
    };
    for (const Case &c : {Case{10.74, 1, true}, Case{10.75, 2, true}, Case{9.7, 0, false}, Case{9.76, 0, true},
                          Case{100, 3, false}, Case{-1e300, 0, false}}) {
        SCOPED_TRACE(c.x);
        const double point[3] = {c.x, 0, 0};
        int index[3];
        EXPECT_EQ(xVolumeLibrary::WorldToIndex(image, point, index), c.inside);
        EXPECT_EQ(index[0], c.index);
    }
    const int beyond[3] = {4, 0, 0};
    double point[3];
    EXPECT_FALSE(xVolumeLibrary::IndexToWorld(image, beyond, point));
    EXPECT_EQ(point[0], 12.0);
    double far[3] = {50, -20, 0.6};
    EXPECT_FALSE(xVolumeLibrary::SnapToVoxel(image, far));
    EXPECT_EQ(far[0], 11.5);
    EXPECT_EQ(far[1], 0.0);
    EXPECT_EQ(far[2], 1.0);
}

} // namespace
