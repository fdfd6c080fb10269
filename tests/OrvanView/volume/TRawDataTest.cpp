#include "OrvanView/volume/TRawData.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "common/CXml.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A small series whose voxel values are their stored slice index.
struct Series {
    Series(int nx, int ny, std::vector<double> z, double sx = 0.5, double sy = 0.5)
        : dims{nx, ny, int(z.size())}, spacing{sx, sy, 1.0}
    {
        const int nz = dims[2];
        voxels.resize(std::size_t(nx) * ny * nz);
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx * ny; ++i)
                voxels[std::size_t(k) * nx * ny + i] = int16_t(k);
        positions.assign(3 * std::size_t(nz), 0.0);
        for (int k = 0; k < nz; ++k)
            positions[2 * std::size_t(nz) + k] = z[std::size_t(k)];
    }
    std::unique_ptr<TRawData> Build(int mode = TRawData::kVolume)
    {
        return std::make_unique<TRawData>(voxels.data(), dims, spacing, cosines, positions.data(), 1000, 4000, mode);
    }
    int dims[3];
    double spacing[3];
    double cosines[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int16_t> voxels;
    std::vector<double> positions;
};

class TRawDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsFolder(praxolite::test::HomeFolder() + QStringLiteral("/"));
        OpenOptionsIni();
        OptionsIni()->clear();
    }
    void TearDown() override { OptionsIni()->clear(); }
};

TEST_F(TRawDataTest, ConversionsBetweenVoxelsViewUnitsAndMillimetresInvert)
{
    Series series(8, 6, {0, 0.3, 0.6, 0.9}, 0.25, 0.25);
    auto raw = series.Build();
    ASSERT_DOUBLE_EQ(raw->spacing[2], 0.3);
    EXPECT_DOUBLE_EQ(raw->GetMinSpacing(), 0.25);
    const double voxel[3] = {3.25, 1.5, 2.75};
    double view[3], patient[3], backView[3], backVoxel[3];
    raw->VoxelIndexToView(voxel, view);
    raw->ViewToPatient(view, patient);
    raw->PatientToView(patient, backView);
    raw->ScaleToMinSpacing(backView, backVoxel);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(backView[a], view[a], 1e-9);
        EXPECT_NEAR(backVoxel[a], voxel[a], 1e-9);
    }
    EXPECT_NEAR(view[2], 2.75 * 0.3 / 0.25, 1e-12);
    EXPECT_NEAR(raw->VoxelsToMM(raw->MMToVoxels(7.3)), 7.3, 1e-9);
    EXPECT_NEAR(raw->MMToVoxels(3.0), 12.0, 1e-12);
    const double step[3] = {1, -1, 1};
    EXPECT_NEAR(raw->StepLengthInView(step), (0.25 + 0.25 + 0.3) / 0.25, 1e-12);
    double outside[3] = {-4, 100, 3.5};
    raw->ClampToVoxelGrid(outside);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[1], 5);
    EXPECT_EQ(outside[2], 3);

    // The image is in view units and shares the voxels.
    double imageSpacing[3];
    raw->GetImage()->GetSpacing(imageSpacing);
    EXPECT_DOUBLE_EQ(imageSpacing[2], 1.2);
    EXPECT_EQ(raw->GetImage()->GetScalarPointer(), static_cast<void *>(raw->voxels()));
    const double inside[3] = {7.9, 5.9, 3.0 * 1.2 + 0.1};
    EXPECT_TRUE(raw->IsInsideVolume(inside));
    EXPECT_EQ(raw->GetValueAtView(inside), 3);
}

TEST_F(TRawDataTest, IsotropicExtentOfAnAnisotropicVolume)
{
    std::vector<double> z;
    for (int k = 0; k < 50; ++k)
        z.push_back(k * 0.6);
    Series series(100, 100, z, 0.3, 0.3);
    auto raw = series.Build();
    double iso[3], imageSpacing[3];
    raw->GetIsotropicDimensions(iso);
    raw->GetImage()->GetSpacing(imageSpacing);
    EXPECT_NEAR(iso[2], 100.0, 1e-9);
    EXPECT_NEAR(imageSpacing[2], 2.0, 1e-12);
    EXPECT_NEAR(raw->MMToVoxels(3.0), 10.0, 1e-12);
}

TEST_F(TRawDataTest, DefaultWindowFollowsTheSettings)
{
    struct Case {
        int override; // -1: key missing
        int handedWidth;
        int expectedWidth, expectedLevel;
    };
    const Case cases[] = {{-1, 2000, 4000, 1000}, {0, 0, 1200, 600}, {0, 700, 700, 1000}, {2, 2000, 4095, 1023}};
    for (const Case &c : cases) {
        OptionsIni()->clear();
        if (c.override >= 0)
            WriteIntSetting(QString(), QStringLiteral("Override_DefaultWL"), c.override);
        Series series(4, 4, {0, 1, 2});
        series.voxels[0] = -1024;
        series.voxels[1] = 3071;
        TRawData raw(series.voxels.data(), series.dims, series.spacing, series.cosines, series.positions.data(), 1000,
                     c.handedWidth);
        EXPECT_EQ(raw.defaultWindowWidth, c.expectedWidth) << c.override;
        EXPECT_EQ(raw.defaultWindowLevel, c.expectedLevel) << c.override;
        EXPECT_EQ(raw.windowWidth, c.expectedWidth);
    }
    Series series(2, 2, {0, 1});
    auto raw = series.Build();
    raw->minValue = -1001;
    raw->maxValue = 0;
    int width = 0, level = 0;
    raw->GetFullRangeWindow(width, level);
    EXPECT_EQ(width, 1001);
    EXPECT_EQ(level, -500);
}

TEST_F(TRawDataTest, GappedSeriesIsRebuiltWithEverySliceAtItsPosition)
{
    ModalBoxRecorder recorder;
    Series series(3, 2, {0, 0.5, 1.0, 2.0, 2.5});
    auto raw = series.Build();
    ASSERT_EQ(raw->dims[2], 6);
    EXPECT_DOUBLE_EQ(raw->spacing[2], 0.5);
    const int expected[6] = {0, 1, 2, -32000, 3, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(raw->GetVoxel(2, 1, k), expected[k]) << k;
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Rearranging data due to missing slices")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Different slice spacing")));
    EXPECT_EQ(raw->minValue, -32000);
    EXPECT_EQ(raw->voxelState, TRawData::kOwnCopy);
    EXPECT_EQ(raw->dataChanged, 1);
    EXPECT_EQ(series.voxels[0], 0); // the delivered slices are left as they were
    int imageDims[3];
    raw->GetImage()->GetDimensions(imageDims);
    EXPECT_EQ(imageDims[2], 6);
}

TEST_F(TRawDataTest, RegularSeriesKeepItsSlicesWithoutWarning)
{
    ModalBoxRecorder recorder;
    Series noisy(2, 2, {0, 0.3000001, 0.5999998, 0.9});
    auto raw = noisy.Build();
    EXPECT_EQ(raw->dims[2], 4);
    EXPECT_NEAR(raw->spacing[2], 0.3, 1e-12);
    EXPECT_EQ(raw->voxelState, TRawData::kLoaderBuffer);
    EXPECT_EQ(raw->voxels(), noisy.voxels.data());
    EXPECT_TRUE(recorder.boxes.isEmpty()) << recorder.boxes.join(QStringLiteral("; ")).toStdString();
}

TEST_F(TRawDataTest, DescendingSlicesAreReversedWithTheirPositions)
{
    ModalBoxRecorder recorder;
    Series series(2, 2, {10.0, 9.5, 9.0, 8.5});
    series.cosines[8] = -1;
    auto raw = series.Build();
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(raw->dims[2], 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(raw->GetVoxel(0, 0, k), 3 - k);
    EXPECT_DOUBLE_EQ(raw->origin[2], 8.5);
    EXPECT_DOUBLE_EQ(raw->orientation[8], 1.0);
    EXPECT_EQ(raw->dataChanged, 1);

    // Descending with a gap: after the reversal each slice still lands at its own position.
    Series gapped(2, 2, {10.0, 9.5, 8.5, 8.0});
    gapped.cosines[8] = -1;
    auto rebuilt = gapped.Build();
    ASSERT_EQ(rebuilt->dims[2], 5);
    const int expected[5] = {3, 2, -32000, 1, 0};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(rebuilt->GetVoxel(1, 1, k), expected[k]) << k;
}

TEST_F(TRawDataTest, UnorderedSlicesAndOtherSliceAxesAreRebuilt)
{
    ModalBoxRecorder recorder;
    Series unordered(2, 2, {1.0, 0.0, 2.0, 1.5, 0.5});
    auto raw = unordered.Build();
    ASSERT_EQ(raw->dims[2], 5);
    const int expected[5] = {1, 4, 0, 3, 2};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(raw->GetVoxel(0, 1, k), expected[k]) << k;
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Rearranging data")));
    EXPECT_DOUBLE_EQ(raw->origin[2], 0.0);

    // Slices advancing along x in descending order: sorted, then rebuilt.
    recorder.boxes.clear();
    Series alongX(2, 2, {0, 0, 0});
    for (int k = 0; k < 3; ++k)
        alongX.positions[std::size_t(k)] = 2.0 - k;
    auto sideways = alongX.Build();
    EXPECT_EQ(sideways->sliceAxis, 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Rearranging data")));
    EXPECT_EQ(sideways->GetVoxel(0, 0, 0), 2);
    EXPECT_DOUBLE_EQ(sideways->origin[0], 0.0);
}

TEST_F(TRawDataTest, EqualPositionsAreRefused)
{
    ModalBoxRecorder recorder;
    Series flat(2, 2, {5, 5, 5});
    EXPECT_THROW(flat.Build(), std::runtime_error);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Strange voxel dimensions!")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid position vector!")));
    EXPECT_EQ(TRawData::Current(), nullptr);
}

TEST_F(TRawDataTest, PlaceholderVolumeIsNotRepaired)
{
    ModalBoxRecorder recorder;
    Series one(1, 1, {7});
    auto raw = one.Build(TRawData::kPlaceholder);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    int dims[3];
    raw->GetImage()->GetDimensions(dims);
    EXPECT_EQ(dims[0] * dims[1] * dims[2], 1);
    EXPECT_DOUBLE_EQ(raw->origin[2], 0.0);
}

TEST_F(TRawDataTest, PatientCoordinatesOfTheOrigin)
{
    Series series(2, 2, {3, 4});
    series.positions[0] = series.positions[1] = -12.5;
    series.positions[2] = series.positions[3] = 3;
    WriteIntSetting(QString(), QStringLiteral("Ignore_XY_PatientCoords"), 1);
    WriteIntSetting(QString(), QStringLiteral("Opened_From_Project"), 1);
    auto kept = series.Build();
    EXPECT_DOUBLE_EQ(kept->origin[0], -12.5);
    WriteIntSetting(QString(), QStringLiteral("Opened_From_Project"), 0);
    auto ignored = series.Build();
    EXPECT_DOUBLE_EQ(ignored->origin[0], 0.0);
    EXPECT_DOUBLE_EQ(ignored->origin[1], 0.0);
    EXPECT_DOUBLE_EQ(ignored->origin[2], 3.0);

    // Project keys: the origin in millimetres, at the document's top level.
    CXml document;
    kept->SaveProjectKeys(document, QStringLiteral("IGNORED::"));
    double offset[3];
    ASSERT_EQ(document.GetDouble("OFFSET_0", offset[0]), 0);
    document.GetDouble("OFFSET_1", offset[1]);
    document.GetDouble("OFFSET_2", offset[2]);
    EXPECT_DOUBLE_EQ(offset[0], -12.5);
    EXPECT_DOUBLE_EQ(offset[1], 3);
    EXPECT_DOUBLE_EQ(offset[2], 3);
    int nz = 0;
    EXPECT_EQ(document.GetInt("DIM_2", nz), 0);
    EXPECT_EQ(nz, 2);
    EXPECT_FALSE(document.TagExists("IGNORED"));
}

TEST_F(TRawDataTest, MirroredRowsAndATiltedFrame)
{
    ModalBoxRecorder recorder;
    Series mirrored(2, 3, {0, 1});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i)
            mirrored.voxels[std::size_t(j * 2 + i)] = int16_t(10 * j);
    mirrored.cosines[4] = -1;
    auto raw = mirrored.Build();
    EXPECT_EQ(raw->GetVoxel(0, 0, 0), 20);
    EXPECT_EQ(raw->GetVoxel(1, 2, 0), 0);
    EXPECT_DOUBLE_EQ(raw->origin[1], -3 * 0.5);
    EXPECT_EQ(raw->dims[1], 3); // no resampling

    // A tilted column direction: resampled onto the patient axes, never into the loan.
    std::vector<double> z;
    for (int k = 0; k < 12; ++k)
        z.push_back(k * 1.0);
    Series tilted(16, 16, z, 1.0, 1.0);
    const std::vector<int16_t> delivered = tilted.voxels;
    tilted.cosines[4] = 0.97;
    tilted.cosines[5] = 0.24;
    tilted.cosines[7] = -0.24;
    tilted.cosines[8] = 0.97;
    auto resampled = tilted.Build();
    EXPECT_TRUE(tilted.voxels == delivered);
    EXPECT_NE(resampled->voxels(), tilted.voxels.data());
    EXPECT_EQ(resampled->voxelState, TRawData::kOwnCopy);
    EXPECT_GT(resampled->dims[2], 12); // the tilted box is taller along z
    int dims[3];
    resampled->GetImage()->GetDimensions(dims);
    EXPECT_EQ(dims[2], resampled->dims[2]);
    EXPECT_FALSE(recorder.Contains(QStringLiteral("Not enough memory")));
}

} // namespace
