#include "VolumeLabelFixture.h"

#include <vtkFloatArray.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <tbb/global_control.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace volume_label_test;

namespace {

void SetVoxel(vtkImageData *image, vtkIdType index, double value)
{
    image->GetPointData()->GetScalars()->SetTuple1(index, value);
}

} // namespace

TEST(xVolumeLabelKernelsTest, ThresholdImageShiftsByType)
{
    struct Case {
        int type;
        double voxel, value, expected;
    };
    const Case cases[] = {
        {VTK_FLOAT, 1.0, 0.5, 0.5},  {VTK_SHORT, 3, 0.5, 2},         {VTK_SHORT, -3, 0.5, -3},
        {VTK_DOUBLE, 2.0, 0.0, 2.0}, {VTK_UNSIGNED_CHAR, 9, 2.0, 7}, {VTK_INT, 5, -1.5, 6},
    };
    for (const Case &c : cases) {
        xVolumeLabel label;
        FillConstant(label.GetImageData(), 2, 3, 1, c.type, c.voxel);
        label.CreateThresholdImage(c.value);
        vtkImageData *mask = label.GetMaskData();
        ASSERT_EQ(mask->GetScalarType(), c.type);
        ASSERT_EQ(mask->GetNumberOfPoints(), 6);
        EXPECT_EQ(Voxel(mask, 5), c.expected) << c.type;
        EXPECT_EQ(label.GetWorkImage()->GetNumberOfPoints(), 6);
    }
    xVolumeLabel empty;
    empty.CreateThresholdImage(1.0);
    EXPECT_EQ(empty.GetMaskData()->GetNumberOfPoints(), 0);
}

TEST(xVolumeLabelKernelsTest, MaskBoundsTheVolumeNearItsLevel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Spacing 1: R = 2. Columns: volume, mask, flip, expected.
    struct Case {
        double volume, mask;
        bool flip;
        double expected;
    };
    const Case cases[] = {
        {5.0, 2.0, false, 5.0},  // mask at R: not bounded
        {5.0, 1.99, false, 1.99}, // just below R: bounded to the mask
        {1.0, 1.5, false, 1.0},  // volume lower: kept
        {1.5, 1.5, false, 1.5},  // tie: the mask's value
        {nan, 0.5, false, 0.5},  // NaN volume takes the mask
        {3.0, nan, false, 3.0},  // NaN mask bounds nothing
        {-5.0, -1.0, true, -1.0}, // flipped: raised to the mask
        {-0.5, -1.0, true, -0.5},
        {-5.0, -2.0, true, -5.0}, // flipped, mask at -R: not bounded
    };
    for (const Case &c : cases) {
        xVolumeLabel label;
        FillConstant(label.GetImageData(), 1, 1, 1, VTK_DOUBLE, c.volume);
        FillConstant(label.GetMaskData(), 1, 1, 1, VTK_DOUBLE, c.mask);
        label.SetFlipIntensities(c.flip);
        label.ApplyMask();
        const double result = Voxel(label.GetImageData(), 0);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(result));
        else
            EXPECT_EQ(result, c.expected) << c.volume << " " << c.mask;
    }

    // Flipped on an unsigned type: every voxel becomes max(volume, mask).
    xVolumeLabel unsignedLabel;
    FillConstant(unsignedLabel.GetImageData(), 2, 1, 1, VTK_UNSIGNED_CHAR, 10);
    FillConstant(unsignedLabel.GetMaskData(), 2, 1, 1, VTK_UNSIGNED_CHAR, 200);
    SetVoxel(unsignedLabel.GetMaskData(), 1, 3);
    unsignedLabel.SetFlipIntensities(true);
    unsignedLabel.ApplyMask();
    EXPECT_EQ(Voxel(unsignedLabel.GetImageData(), 0), 200);
    EXPECT_EQ(Voxel(unsignedLabel.GetImageData(), 1), 10);

    // Disabled, or a mask of another type or size: nothing changes.
    xVolumeLabel disabled;
    FillConstant(disabled.GetImageData(), 2, 2, 2, VTK_FLOAT, 5);
    FillConstant(disabled.GetMaskData(), 2, 2, 2, VTK_FLOAT, -5);
    disabled.SetEnableVolumeMask(false);
    disabled.ApplyMask();
    EXPECT_EQ(Voxel(disabled.GetImageData(), 7), 5);
    disabled.SetEnableVolumeMask(true);
    FillConstant(disabled.GetMaskData(), 2, 2, 2, VTK_DOUBLE, -5);
    disabled.ApplyMask();
    EXPECT_EQ(Voxel(disabled.GetImageData(), 7), 5);
    FillConstant(disabled.GetMaskData(), 2, 2, 1, VTK_FLOAT, -5);
    disabled.ApplyMask();
    EXPECT_EQ(Voxel(disabled.GetImageData(), 7), 5);
}

namespace {

// A slab guide: 3 mm thick solid (positive) between z = 3 and z = 6 on a 0.25 mm grid.
std::unique_ptr<xVolumeLabel> Slab(int type = VTK_FLOAT)
{
    auto label = std::make_unique<xVolumeLabel>(QStringLiteral("Guide"), 27, 1, 3);
    vtkImageData *volume = label->GetImageData();
    volume->SetDimensions(40, 40, 40);
    volume->SetSpacing(0.25, 0.25, 0.25);
    volume->AllocateScalars(type, 1);
    vtkDataArray *scalars = volume->GetPointData()->GetScalars();
    for (vtkIdType index = 0; index < volume->GetNumberOfPoints(); ++index) {
        const double z = (index / 1600) * 0.25;
        scalars->SetTuple1(index, 1.5 - std::abs(z - 4.5));
    }
    label->CreateThresholdImage(-100.0); // a mask far below every voxel: no stop
    return label;
}

std::vector<double> AllVoxels(vtkImageData *image)
{
    std::vector<double> values(static_cast<std::size_t>(image->GetNumberOfPoints()));
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
        values[static_cast<std::size_t>(i)] = Voxel(image, i);
    return values;
}

} // namespace

TEST(xVolumeLabelKernelsTest, CarvingLowersAndBuildingRaises)
{
    for (int type : {VTK_FLOAT, VTK_SHORT, VTK_DOUBLE}) {
        SCOPED_TRACE(type);
        auto label = Slab(type);
        const std::vector<double> before = AllVoxels(label->GetImageData());
        // The hole reaches back against the direction: up from z = 4 through the slab.
        const double top[3] = {5, 5, 4}, down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
        label->ResetSeamMarks();
        label->ApplyCylinder(top, down, 1.6, 20.0, 0.0, true, false);
        const std::vector<double> carved = AllVoxels(label->GetImageData());
        bool lowered = false;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_LE(carved[i], before[i]) << i;
            lowered = lowered || carved[i] < before[i];
        }
        EXPECT_TRUE(lowered);
        // The hole's axis through the slab is empty now.
        const vtkIdType axis = 20 + 40 * 20 + 1600 * 18;
        if (type != VTK_SHORT)
            EXPECT_LT(Voxel(label->GetImageData(), axis), 0.0);

        const double base[3] = {2, 2, 5};
        label->ApplyCylinder(base, up, 1.0, 3.0, 0.0, false, false);
        const std::vector<double> built = AllVoxels(label->GetImageData());
        bool raised = false;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_GE(built[i], carved[i]) << i;
            raised = raised || built[i] > carved[i];
        }
        EXPECT_TRUE(raised);
        ASSERT_NE(label->GetSeamMarks(), nullptr);
        label->SmoothSeams(1, 2);
        EXPECT_EQ(label->GetSeamMarks(), nullptr);
    }
}

TEST(xVolumeLabelKernelsTest, StrokesDoNotDependOnTheThreadCount)
{
    const auto run = [](int threads) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        auto label = Slab();
        const double top[3] = {4.9, 5.1, 5}, down[3] = {0.1, 0, -1}, base[3] = {3, 3, 5}, up[3] = {0, 0.2, 1};
        label->ApplyCylinder(base, up, 2.0, 4.0, 0.2, false, true);
        label->ApplyCylinder(top, down, 1.5, 20.0, 0.1, true, false);
        std::vector<unsigned char> seams(static_cast<std::size_t>(label->GetSeamMarks()->GetNumberOfPoints()));
        std::memcpy(seams.data(), label->GetSeamMarks()->GetScalarPointer(), seams.size());
        return std::make_pair(AllVoxels(label->GetImageData()), seams);
    };
    const auto single = run(1);
    const auto many = run(8);
    EXPECT_EQ(single.first, many.first);
    EXPECT_EQ(single.second, many.second);
}

TEST(xVolumeLabelKernelsTest, BuildColumnsStopAtTheSolidOrTheMask)
{
    // The cylinder starts inside the slab: with the volume stop every column that meets
    // the solid ends there and the slab keeps its values.
    auto label = Slab();
    const std::vector<double> before = AllVoxels(label->GetImageData());
    const double inside[3] = {5, 5, 4.5}, up[3] = {0, 0, 1};
    label->ApplyCylinder(inside, up, 1.0, 3.0, 0.0, false, true);
    const vtkIdType centre = 20 + 40 * 20 + 1600 * 18;
    EXPECT_EQ(Voxel(label->GetImageData(), centre), before[centre]);
    // The columns start 1 mm below the axis point; the first voxel deeper than 2 m = 0.5
    // inside the solid (z = 3.75) stops them and is marked.
    EXPECT_EQ(Voxel(label->GetSeamMarks(), centre - 1600 * 3), 1);
    EXPECT_EQ(Voxel(label->GetSeamMarks(), centre), 0);
    // Above the slab, in the columns through it, nothing was added.
    EXPECT_EQ(Voxel(label->GetImageData(), centre + 1600 * 8), before[centre + 1600 * 8]);

    // Without the stop, a mask level near the start stops the columns the same way.
    auto masked = Slab();
    masked->CreateThresholdImage(0.0);
    masked->ApplyCylinder(inside, up, 1.0, 3.0, 0.0, false, false);
    EXPECT_EQ(Voxel(masked->GetImageData(), centre + 1600 * 8), before[centre + 1600 * 8]);
    // With a far mask the cylinder grows above the slab.
    auto free = Slab();
    free->ApplyCylinder(inside, up, 1.0, 3.0, 0.0, false, false);
    EXPECT_GT(Voxel(free->GetImageData(), centre + 1600 * 8), 0.0);
}

TEST(xVolumeLabelKernelsTest, StraightBuiltCylinderHasTheRadius)
{
    auto label = Slab();
    const double base[3] = {5, 5, 6}, up[3] = {0, 0, 1};
    label->ApplyCylinder(base, up, 2.0, 3.0, 0.0, false, false);
    // Mid height z = 7.5 (k = 30): inside at r = 0.75, outside at r = 1.25.
    const auto at = [&](int i) { return Voxel(label->GetImageData(), i + 40 * 20 + 1600 * 30); };
    EXPECT_NEAR(at(20 + 3), 0.25, 1e-6);
    EXPECT_LT(at(20 + 5), 0.0);
}

TEST(xVolumeLabelKernelsTest, PickingReadsTheVoxelUnderAPoint)
{
    xVolumeLabel label;
    FillConstant(label.GetImageData(), 4, 4, 4, VTK_SHORT, 0);
    SetVoxel(label.GetImageData(), 1 + 4 * (2 + 4 * 3), 1);
    vtkNew<vtkTransform> shift;
    shift->Translate(10, 0, 0);
    label.SetTransformMatrix(shift->GetMatrix());

    double value = -7;
    double point[3] = {11.4, 2.0, 3.0};
    EXPECT_TRUE(label.PickValue(point, value, true));
    EXPECT_EQ(value, 1);
    EXPECT_DOUBLE_EQ(point[0], 11.4); // mapped there and back
    double zero[3] = {10.0, 0.0, 0.0};
    EXPECT_FALSE(label.PickValue(zero, value, true));
    EXPECT_TRUE(label.PickValue(zero, value, false));
    EXPECT_EQ(value, 0);
    double nearEdge[3] = {9.6, 0.0, 0.0}, halfOut[3] = {9.5, 0.0, 0.0};
    EXPECT_TRUE(label.PickValue(nearEdge, value, false));
    EXPECT_FALSE(label.PickValue(halfOut, value, false));
    label.SetVisible(false);
    value = -7;
    EXPECT_FALSE(label.PickValue(point, value, false));
    EXPECT_EQ(value, -7);

    xVolumeLabel floats;
    FillConstant(floats.GetImageData(), 2, 1, 1, VTK_FLOAT, -1e-8);
    SetVoxel(floats.GetImageData(), 1, -1e-6);
    double first[3] = {0, 0, 0}, second[3] = {1, 0, 0};
    EXPECT_TRUE(floats.PickValue(first, value, true));
    EXPECT_FALSE(floats.PickValue(second, value, true));
    EXPECT_FLOAT_EQ(static_cast<float>(value), -1e-6f);

    xVolumeLabel bytes;
    FillConstant(bytes.GetImageData(), 1, 1, 1, VTK_UNSIGNED_CHAR, 250);
    double origin[3] = {0, 0, 0};
    EXPECT_TRUE(bytes.PickValue(origin, value, true));
    EXPECT_EQ(value, 250);
}

TEST(xVolumeLabelKernelsTest, OffsetRegionsPaintWithinTheRadius)
{
    xVolumeLabel label;
    vtkNew<vtkPolyData> surface;
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 5; ++i)
        points->InsertNextPoint(i, 0, 0);
    surface->SetPoints(points);
    vtkSmartPointer<vtkPolyData> holder = surface.GetPointer();
    label.SetSurfaceMesh(holder);
    auto *marks = vtkUnsignedCharArray::SafeDownCast(label.GetMesh()->GetPointData()->GetArray("OffsetRegions"));
    ASSERT_NE(marks, nullptr);
    const auto values = [&] {
        std::vector<int> v;
        for (vtkIdType i = 0; i < 5; ++i)
            v.push_back(marks->GetValue(i));
        return v;
    };
    vtkNew<vtkTransform> shift;
    shift->Translate(0, 0, 5);
    label.SetTransformMatrix(shift->GetMatrix());
    const double world[3] = {1, 0, 5};
    label.AddOffsetRegion(world, 1.0); // inclusive: points 0, 1 and 2
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 1, 0, 0}));
    const double further[3] = {2, 0, 5};
    label.AddSecondOffsetRegion(further, 0.0);
    EXPECT_EQ(values(), (std::vector<int>{1, 1, 2, 0, 0}));
    label.RemoveOffsetRegion(world, 0.5);
    EXPECT_EQ(values(), (std::vector<int>{1, 0, 2, 0, 0}));

    // A float array of that name is not painted.
    label.GetMesh()->GetPointData()->RemoveArray("OffsetRegions");
    vtkNew<vtkFloatArray> wrong;
    wrong->SetName("OffsetRegions");
    wrong->SetNumberOfTuples(5);
    wrong->FillValue(0);
    label.GetMesh()->GetPointData()->AddArray(wrong);
    label.AddOffsetRegion(world, 10.0);
    EXPECT_EQ(wrong->GetValue(1), 0.0f);
}
