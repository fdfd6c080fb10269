#include "VolumeLabelFixture.h"

#include "OrvanCAD/params/xImpressionShape.h"

#include <vtkFlyingEdges3D.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <limits>

using namespace volume_label_test;

TEST(xVolumeLabelTest, NewAndCopiedLabels)
{
    xVolumeLabel fresh;
    EXPECT_EQ(fresh.GetImageData()->GetNumberOfPoints(), 0);
    EXPECT_EQ(fresh.GetMaskData()->GetNumberOfPoints(), 0);
    EXPECT_TRUE(fresh.GetImpressionShapes().empty());
    EXPECT_EQ(fresh.GetCapValue(), -1.0);
    EXPECT_EQ(fresh.GetMaxRange(), 0.0);
    EXPECT_EQ(fresh.GetFillType(), 0);
    EXPECT_TRUE(fresh.IsEnableVolumeMask());
    EXPECT_FALSE(fresh.IsFlipIntensities());
    EXPECT_FALSE(fresh.IsObtainedByThreshold());
    EXPECT_EQ(fresh.GetIsoSurfaceFilter()->GetOutput(), fresh.GetMesh());

    auto source = Ball(8, 1.0, 3.0);
    source->CreateThresholdImage(0.5);
    source->SetFlipIntensities(true);
    source->SetObtainedByThreshold(true);
    source->SetEnableVolumeMask(false);
    source->SetFillType(2);
    source->SetMaxRange(4.5);
    source->SetCapValue(7.0);
    source->ImpressionShapes().push_back(std::make_shared<xImpressionShape>());
    const xVolumeLabel copy(*source, 9);
    EXPECT_EQ(copy.GetId(), 9);
    EXPECT_EQ(copy.GetImageData()->GetNumberOfPoints(), 512);
    EXPECT_NE(copy.GetImageData()->GetScalarPointer(), source->GetImageData()->GetScalarPointer());
    for (vtkIdType i : {0, 200, 511}) {
        EXPECT_EQ(Voxel(copy.GetImageData(), i), Voxel(source->GetImageData(), i));
        EXPECT_EQ(Voxel(copy.GetMaskData(), i), Voxel(source->GetMaskData(), i));
    }
    EXPECT_EQ(copy.GetWorkImage()->GetNumberOfPoints(), 512);
    EXPECT_TRUE(copy.IsFlipIntensities());
    EXPECT_TRUE(copy.IsObtainedByThreshold());
    EXPECT_FALSE(copy.IsEnableVolumeMask());
    EXPECT_EQ(copy.GetFillType(), 2);
    EXPECT_EQ(copy.GetMaxRange(), 4.5);
    EXPECT_EQ(copy.GetCapValue(), -1.0);
    EXPECT_TRUE(copy.GetImpressionShapes().empty());
}

TEST(xVolumeLabelTest, WorkImageFollowsCountAndType)
{
    auto label = Ball(6, 1.0, 2.0);
    vtkImageData *work = label->GetWorkImage();
    EXPECT_EQ(work->GetNumberOfPoints(), 216);
    EXPECT_EQ(work->GetScalarType(), VTK_FLOAT);
    // Same count, other spacing: the work image keeps its geometry.
    label->GetImageData()->SetSpacing(2, 2, 2);
    label->UpdateWorkImage();
    EXPECT_EQ(label->GetWorkImage(), work);
    EXPECT_EQ(work->GetSpacing()[0], 1.0);
    // Same count, other scalar type: the kernels would read it with the wrong width.
    label->GetImageData()->AllocateScalars(VTK_DOUBLE, 1);
    label->UpdateWorkImage();
    EXPECT_EQ(label->GetWorkImage()->GetScalarType(), VTK_DOUBLE);
    label->GetImageData()->Initialize();
    label->UpdateWorkImage();
    EXPECT_EQ(label->GetWorkImage()->GetNumberOfPoints(), 0);
}

TEST(xVolumeLabelTest, UpdateVolumeBuildsSurfaceAndKeepsRegionMarks)
{
    auto label = Ball(16, 0.5, 2.5);
    label->UpdateVolume(false);
    vtkPolyData *surface = label->GetMesh();
    ASSERT_GT(surface->GetNumberOfPoints(), 100);
    double bounds[6];
    surface->GetBounds(bounds);
    EXPECT_NEAR(bounds[1] - bounds[0], 5.0, 0.1);
    auto *marks = vtkUnsignedCharArray::SafeDownCast(surface->GetPointData()->GetArray("OffsetRegions"));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->GetNumberOfTuples(), surface->GetNumberOfPoints());
    marks->SetValue(3, 2);
    // Same voxels, same surface: the marks stay.
    label->UpdateVolume(false);
    marks = vtkUnsignedCharArray::SafeDownCast(label->GetMesh()->GetPointData()->GetArray("OffsetRegions"));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->GetValue(3), 2);
    // A surface of another size starts unmarked.
    const vtkIdType before = label->GetMesh()->GetNumberOfPoints();
    label->CreateThresholdImage(0.0);
    xVolumeLabel::ShiftIntoMask(label->GetMaskData(), label->GetImageData(), 1.0);
    label->UpdateVolume(false);
    ASSERT_NE(label->GetMesh()->GetNumberOfPoints(), before);
    marks = vtkUnsignedCharArray::SafeDownCast(label->GetMesh()->GetPointData()->GetArray("OffsetRegions"));
    ASSERT_EQ(marks->GetNumberOfTuples(), label->GetMesh()->GetNumberOfPoints());
    for (vtkIdType i = 0; i < marks->GetNumberOfTuples(); ++i)
        ASSERT_EQ(marks->GetValue(i), 0);
}

TEST(xVolumeLabelTest, ImpressionMatricesRoundTripAndRefuseShortInput)
{
    xVolumeLabel label;
    std::vector<double> out{1, 2, 3};
    label.GetImpressionMatrices(out);
    EXPECT_TRUE(out.empty());

    std::vector<double> in{2};
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 16; ++i)
            in.push_back(i == 15 ? 1.0 : (i % 5 == 0 ? 1.0 + s : (i == 3 ? 10.0 * (s + 1) : 0.0)));
    ASSERT_TRUE(label.SetImpressionMatrices(in));
    ASSERT_EQ(label.GetImpressionShapes().size(), 2u);
    label.GetImpressionMatrices(out);
    EXPECT_EQ(out, in);
    // The mesh follows the matrix: a cylinder of radius 2 centred at x = 20 for the second.
    double bounds[6];
    label.GetImpressionShapes()[1]->GetMesh()->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], 18.0, 1e-5);
    EXPECT_NEAR(bounds[1], 22.0, 1e-5);
    EXPECT_NEAR(bounds[5] - bounds[4], 2.0, 1e-5);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> refused = {
        {3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, // three shapes announced, one given
        {-1},
        {nan},
        {1.5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {1e300},
    };
    for (const auto &bad : refused) {
        EXPECT_FALSE(label.SetImpressionMatrices(bad)) << bad[0];
        EXPECT_EQ(label.GetImpressionShapes().size(), 2u);
    }
    EXPECT_TRUE(label.SetImpressionMatrices({}));
    EXPECT_EQ(label.GetImpressionShapes().size(), 2u);
    EXPECT_TRUE(label.SetImpressionMatrices({0}));
    EXPECT_TRUE(label.GetImpressionShapes().empty());
}

TEST(xVolumeLabelTest, FillTypeChangeOnlyWhenNew)
{
    xVolumeLabel label;
    label.SetFillType(0);
    EXPECT_EQ(label.GetFillType(), 0);
    label.SetFillType(4);
    EXPECT_EQ(label.GetFillType(), 4);
    EXPECT_EQ(label.Get2DRepresentationCount(), 0u);
}

TEST(xVolumeLabelTest, BoundsTransformAllEightCorners)
{
    auto label = Ball(3, 1.0, 1.0); // bounds 0..2 on each axis
    vtkNew<vtkTransform> rotation;
    rotation->RotateZ(45);
    label->SetTransformMatrix(rotation->GetMatrix());
    double bounds[6];
    label->GetBounds(bounds);
    const double half = std::sqrt(2.0);
    EXPECT_NEAR(bounds[0], -half, 1e-9);
    EXPECT_NEAR(bounds[1], half, 1e-9);
    EXPECT_NEAR(bounds[2], 0.0, 1e-9);
    EXPECT_NEAR(bounds[3], 2 * half, 1e-9);
    EXPECT_NEAR(bounds[4], 0.0, 1e-9);
    EXPECT_NEAR(bounds[5], 2.0, 1e-9);
    float single[6];
    label->GetBounds(single);
    EXPECT_FLOAT_EQ(single[3], static_cast<float>(2 * half));
}
