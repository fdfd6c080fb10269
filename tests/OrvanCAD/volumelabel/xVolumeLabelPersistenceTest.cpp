#include "VolumeLabelFixture.h"

#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/params/xImpressionShape.h"

#include <QDomDocument>

#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace volume_label_test;

namespace {

struct Saved {
    QDomDocument document;
    QByteArray data;
    QDomElement Element() const { return document.documentElement().firstChildElement(QStringLiteral("VolumeLabel")); }
    QDomElement Child(const char *tag) const { return Element().firstChildElement(QString::fromLatin1(tag)); }
};

// With extra, that image's blob is appended after the label's and its offset returned.
Saved Save(xVolumeLabel &label, vtkImageData *extra = nullptr, int64_t *extraOffset = nullptr)
{
    Saved saved;
    QDomElement root = saved.document.createElement(QStringLiteral("Project"));
    saved.document.appendChild(root);
    xSaveProject save(QString(), QString(), 0);
    label.Write(saved.document, root, &save);
    if (extra)
        *extraOffset = save.WriteDataSet(extra);
    saved.data = save.GetBinaryData();
    return saved;
}

// Reads the record as the document reader does: children one by one, then the post-read.
bool Load(const Saved &saved, xVolumeLabel &label)
{
    xLoadProject load(QString(), QString(), 0);
    load.SetBuffers(saved.document.toByteArray(), saved.data);
    return xSerialize::ReadChildren(&label, saved.Element(), &load, true);
}

void SetRaw(QDomElement element, const void *bytes, int size)
{
    element.firstChild().setNodeValue(
        QString::fromLatin1(QByteArray(static_cast<const char *>(bytes), size).toBase64()));
}

std::unique_ptr<xVolumeLabel> FullLabel()
{
    auto label = Ball(10, 0.4, 1.5);
    label->CreateThresholdImage(0.25);
    label->SetFlipIntensities(true);
    label->SetEnableVolumeMask(false);
    label->SetObtainedByThreshold(true);
    label->SetMaxRange(2.75);
    label->SetCapValue(0.125);
    label->SetFillType(3);
    for (int i = 0; i < 2; ++i) {
        auto shape = std::make_shared<xImpressionShape>();
        shape->GetTransform()->Translate(i, 2 * i, 3);
        shape->RebuildMesh();
        label->ImpressionShapes().push_back(shape);
    }
    label->UpdateVolume(false);
    return label;
}

} // namespace

TEST(xVolumeLabelPersistenceTest, RoundTripKeepsEverything)
{
    auto label = FullLabel();
    const Saved saved = Save(*label);
    ASSERT_FALSE(saved.Child("ImpressionShapes").isNull());
    xVolumeLabel read;
    ASSERT_TRUE(Load(saved, read));
    vtkImageData *volume = read.GetImageData();
    ASSERT_EQ(volume->GetNumberOfPoints(), 1000);
    EXPECT_EQ(volume->GetScalarType(), VTK_FLOAT);
    EXPECT_DOUBLE_EQ(volume->GetSpacing()[1], 0.4);
    EXPECT_EQ(std::memcmp(volume->GetScalarPointer(), label->GetImageData()->GetScalarPointer(), 4000), 0);
    EXPECT_EQ(std::memcmp(read.GetMaskData()->GetScalarPointer(), label->GetMaskData()->GetScalarPointer(), 4000), 0);
    EXPECT_EQ(read.GetWorkImage()->GetNumberOfPoints(), 1000);
    EXPECT_TRUE(read.IsFlipIntensities());
    EXPECT_FALSE(read.IsEnableVolumeMask());
    EXPECT_TRUE(read.IsObtainedByThreshold());
    EXPECT_EQ(read.GetMaxRange(), 2.75);
    EXPECT_EQ(read.GetCapValue(), 0.125);
    EXPECT_EQ(read.GetFillType(), 3);
    EXPECT_EQ(read.GetName(), "Guide");
    EXPECT_EQ(read.GetMesh()->GetNumberOfPoints(), label->GetMesh()->GetNumberOfPoints());
    EXPECT_NE(read.GetMesh()->GetPointData()->GetArray("OffsetRegions"), nullptr);
    std::vector<double> before, after;
    label->GetImpressionMatrices(before);
    read.GetImpressionMatrices(after);
    EXPECT_EQ(after, before);
    double bounds[6];
    read.GetImpressionShapes()[1]->GetMesh()->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], 0.0, 1e-5); // rebuilt around x = 1
}

TEST(xVolumeLabelPersistenceTest, EmptyLabelAndMissingKeys)
{
    xVolumeLabel empty;
    const Saved saved = Save(empty);
    EXPECT_TRUE(saved.Child("ImpressionShapes").isNull());
    EXPECT_FALSE(saved.Child("Volume").isNull());
    EXPECT_FALSE(saved.Child("VolumeMask").isNull());
    xVolumeLabel read;
    ASSERT_TRUE(Load(saved, read));
    EXPECT_EQ(read.GetImageData()->GetNumberOfPoints(), 0);
    EXPECT_EQ(read.GetWorkImage()->GetNumberOfPoints(), 0);

    // Only the visual object's keys: every label member keeps its initial value.
    auto full = FullLabel();
    Saved trimmed = Save(*full);
    for (const char *tag : {"FlipIntesities", "EnableVolumeMask", "ObtainedByThreshold", "MaxRange", "Volume",
                            "VolumeMask", "CapValue", "FillType", "ImpressionShapes"})
        trimmed.Element().removeChild(trimmed.Child(tag));
    xVolumeLabel bare;
    ASSERT_TRUE(Load(trimmed, bare));
    EXPECT_EQ(bare.GetCapValue(), -1.0);
    EXPECT_TRUE(bare.IsEnableVolumeMask());
    EXPECT_FALSE(bare.IsFlipIntensities());
    EXPECT_EQ(bare.GetFillType(), 0);
    EXPECT_TRUE(bare.GetImpressionShapes().empty());
    EXPECT_EQ(bare.GetImageData()->GetNumberOfPoints(), 0);
}

TEST(xVolumeLabelPersistenceTest, CraftedRecordsLoadWithoutReadingPastBuffers)
{
    auto label = FullLabel();
    Saved saved = Save(*label);
    // A fill type written with 8 bytes sets only the 32-bit value.
    const int64_t wide = (int64_t(77) << 32) | 2;
    SetRaw(saved.Child("FillType"), &wide, 8);
    // The volume's offset lies past the data; the mask's points into the volume's payload.
    const int64_t outside = saved.data.size() + 100, inside = 40;
    SetRaw(saved.Child("Volume"), &outside, 8);
    SetRaw(saved.Child("VolumeMask"), &inside, 8);
    xVolumeLabel read;
    ASSERT_TRUE(Load(saved, read));
    EXPECT_EQ(read.GetFillType(), 2);
    EXPECT_EQ(read.GetImageData()->GetNumberOfPoints(), 0);
    EXPECT_EQ(read.GetMaskData()->GetNumberOfPoints(), 0);
    read.SetEnableVolumeMask(true);
    read.ApplyMask();
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    read.ApplyCylinder(point, axis, 1.0, 2.0, 0.0, false, false);
    read.UpdateVolume(false);

    // A mask of another type and size beside a good volume: masking and building leave
    // the voxels alone instead of reading the short mask.
    xVolumeLabel small;
    FillConstant(small.GetMaskData(), 2, 2, 2, VTK_SHORT, -100);
    int64_t maskOffset = -1;
    Saved mismatched = Save(*label, small.GetMaskData(), &maskOffset);
    SetRaw(mismatched.Child("VolumeMask"), &maskOffset, 8);
    xVolumeLabel other;
    ASSERT_TRUE(Load(mismatched, other));
    ASSERT_EQ(other.GetMaskData()->GetNumberOfPoints(), 8);
    ASSERT_EQ(other.GetImageData()->GetNumberOfPoints(), 1000);
    other.SetEnableVolumeMask(true);
    other.SetFlipIntensities(false);
    other.ApplyMask();
    EXPECT_EQ(std::memcmp(other.GetImageData()->GetScalarPointer(), label->GetImageData()->GetScalarPointer(), 4000), 0);
    const double centre[3] = {1.8, 1.8, 1.8};
    other.ApplyCylinder(centre, axis, 1.0, 2.0, 0.0, false, false);

    // A damaged impression shape is read as far as it goes.
    Saved shapes = Save(*label);
    QDomElement data = shapes.Child("ImpressionShapes").firstChildElement().firstChildElement().firstChildElement();
    data.firstChild().setNodeValue(QStringLiteral("AAAA"));
    xVolumeLabel third;
    ASSERT_TRUE(Load(shapes, third));
    EXPECT_EQ(third.GetImpressionShapes().size(), 2u);
}
