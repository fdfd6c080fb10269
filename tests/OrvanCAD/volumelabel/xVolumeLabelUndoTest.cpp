#include "VolumeLabelFixture.h"

#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volumelabel/xVolumeLabelUndo.h"

#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

using namespace volume_label_test;

namespace {

std::vector<float> Voxels(vtkImageData *image)
{
    const auto *p = static_cast<const float *>(image->GetScalarPointer());
    return std::vector<float>(p, p + image->GetNumberOfPoints());
}

} // namespace

TEST(xVolumeLabelUndoTest, VoxelRecordsSwapAnyNumberOfTimes)
{
    for (bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "exchange" : "copy");
        auto label = Ball(12, 0.5, 2.0);
        label->UpdateVolume(false);
        const std::vector<float> before = Voxels(label->GetImageData());
        const vtkIdType surfaceBefore = label->GetMesh()->GetNumberOfPoints();
        xVolumeLabelModifyUndo record(label.get(), exchange);
        xVolumeLibrary::AddScalar(label->GetImageData(), 0.75); // grows the ball
        label->UpdateVolume(false);
        const std::vector<float> after = Voxels(label->GetImageData());
        const vtkIdType surfaceAfter = label->GetMesh()->GetNumberOfPoints();
        ASSERT_NE(surfaceAfter, surfaceBefore);
        for (int round = 0; round < 3; ++round) {
            record.Undo();
            EXPECT_EQ(Voxels(label->GetImageData()), before);
            EXPECT_EQ(label->GetMesh()->GetNumberOfPoints(), surfaceBefore);
            record.Redo();
            EXPECT_EQ(Voxels(label->GetImageData()), after);
            EXPECT_EQ(label->GetMesh()->GetNumberOfPoints(), surfaceAfter);
        }
    }
}

TEST(xVolumeLabelUndoTest, ExchangeRecordTradesGeometry)
{
    auto label = Ball(6, 1.0, 2.0);
    xVolumeLabelModifyUndo record(label.get(), true);
    // The operation replaced the volume by one of another grid.
    FillConstant(label->GetImageData(), 3, 4, 5, VTK_FLOAT, 1.0);
    record.Undo();
    EXPECT_EQ(label->GetImageData()->GetNumberOfPoints(), 216);
    EXPECT_EQ(label->GetWorkImage()->GetNumberOfPoints(), 216);
    record.Redo();
    EXPECT_EQ(label->GetImageData()->GetDimensions()[2], 5);
    EXPECT_EQ(Voxel(label->GetImageData(), 10), 1.0);
}

TEST(xVolumeLabelUndoTest, RecordSizes)
{
    auto label = Ball(100, 1.0, 2.0, VTK_UNSIGNED_CHAR);
    EXPECT_EQ(xVolumeLabelModifyUndo(label.get(), false).Size(), 1000u);
}

TEST(xVolumeLabelUndoTest, ImpressionAdditionRemovesExactlyTheShape)
{
    xVolumeLabel label;
    auto first = std::make_shared<xImpressionShape>();
    label.ImpressionShapes().push_back(first);
    auto added = std::make_shared<xImpressionShape>();
    xVolumeLabelAddImpressionUndo record(&label, added);
    ASSERT_EQ(label.GetImpressionShapes().size(), 2u);
    EXPECT_EQ(label.GetImpressionShapes()[1], added);
    for (int round = 0; round < 2; ++round) {
        record.Undo();
        ASSERT_EQ(label.GetImpressionShapes().size(), 1u);
        EXPECT_EQ(label.GetImpressionShapes()[0], first);
        record.Redo();
        ASSERT_EQ(label.GetImpressionShapes().size(), 2u);
        EXPECT_EQ(label.GetImpressionShapes()[1], added);
    }
}

TEST(xVolumeLabelUndoTest, RegionMarksSwapAndIgnoreARebuiltSurface)
{
    auto label = Ball(12, 0.5, 2.0);
    label->UpdateVolume(false);
    const double centre[3] = {2.75, 2.75, 4.75}; // the ball's top
    const auto marks = [&] {
        return vtkUnsignedCharArray::SafeDownCast(label->GetMesh()->GetPointData()->GetArray("OffsetRegions"));
    };
    const auto count = [&](int value) {
        int n = 0;
        for (vtkIdType i = 0; i < marks()->GetNumberOfTuples(); ++i)
            n += marks()->GetValue(i) == value;
        return n;
    };
    xVolumeLabelRegionsOffsetUndo record(label.get());
    EXPECT_EQ(record.Size(), static_cast<std::size_t>(label->GetMesh()->GetNumberOfPoints()) / 1000);
    label->AddOffsetRegion(centre, 1.0);
    const int painted = count(1);
    ASSERT_GT(painted, 0);
    for (int round = 0; round < 2; ++round) {
        record.Undo();
        EXPECT_EQ(count(1), 0);
        record.Redo();
        EXPECT_EQ(count(1), painted);
    }
    // After a rebuild to another point count the record leaves the new marks alone.
    xVolumeLibrary::AddScalar(label->GetImageData(), 1.0);
    label->UpdateVolume(false);
    label->AddOffsetRegion(centre, 1.0);
    const int repainted = count(1);
    record.Undo();
    EXPECT_EQ(count(1), repainted);
}
