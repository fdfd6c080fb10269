#include "LoaderTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

class LoaderSeries : public ::testing::Test, public LoaderFixture
{};

TEST_F(LoaderSeries, SlicesBecomeOneVolumeWithPositionsAndDirection)
{
    UseSlices({MakeSlice(4, 3, 0, 10.0), MakeSlice(4, 3, 10000, 10.5), MakeSlice(4, 3, 20000, 11.0)});
    QSignalSpy progress(&loader, &TLoader::updateProgress);
    ASSERT_TRUE(loader.Load());
    ASSERT_EQ(opened.count, 1);
    EXPECT_EQ(opened.dims[0], 4);
    EXPECT_EQ(opened.dims[1], 3);
    EXPECT_EQ(opened.dims[2], 3);
    EXPECT_DOUBLE_EQ(opened.spacing[0], 0.3);
    EXPECT_DOUBLE_EQ(opened.spacing[2], 0.5);
    EXPECT_EQ(Voxel(3, 2, 2), 20203);
    EXPECT_EQ(opened.positions, (std::vector<double>{-20, -20, -20, -30, -30, -30, 10, 10.5, 11}));
    // Row Z: last position minus first, not normalised.
    EXPECT_DOUBLE_EQ(opened.orientation[6], 0);
    EXPECT_DOUBLE_EQ(opened.orientation[8], 1.0);
    EXPECT_EQ(opened.windowWidth, 2000);
    EXPECT_EQ(opened.windowLevel, 400);
    EXPECT_EQ(loader.modalityText, QStringLiteral("Image Modality:CT"));
    EXPECT_EQ(loader.seriesDate, QStringLiteral("2023/10/16"));
    EXPECT_EQ(loader.patientName, QStringLiteral("Doe^John"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toString(), QStringLiteral("Generating Volume"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoaderSeries, SlicesWithoutPositionLieAlongTheirSpacing)
{
    UseSlices({MakeSlice(2, 2, 0, kNoPosition), MakeSlice(2, 2, 0, kNoPosition), MakeSlice(2, 2, 0, kNoPosition)});
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.positions, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0.5, 1.0}));
    EXPECT_DOUBLE_EQ(opened.orientation[8], -1.0);
}

TEST_F(LoaderSeries, WindowWidthOfZeroOrLessIsTakenFromTheData)
{
    for (const double width : {0.0, -1.0}) {
        QList<TLoaderSlice> list{MakeSlice(4, 3, -500, 0), MakeSlice(4, 3, 1000, 1)};
        for (TLoaderSlice &slice : list)
            slice.windowWidth = width;
        UseSlices(list);
        ASSERT_TRUE(loader.Load());
        // Samples run from -500 (first voxel) to 1000 + 2 * 100 + 3.
        EXPECT_EQ(opened.windowWidth, 1203 + 500) << width;
        EXPECT_EQ(opened.windowLevel, (1203 - 500) / 2) << width;
    }
}

TEST_F(LoaderSeries, LongSeriesAreThinnedToMaxSlices)
{
    QList<TLoaderSlice> list;
    for (int i = 0; i < 1000; ++i)
        list << MakeSlice(2, 2, i, i * 0.5);
    UseSlices(list);
    loader.maxSlices = 800;
    QSignalSpy progress(&loader, &TLoader::updateProgress);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[2], 500);
    EXPECT_DOUBLE_EQ(opened.spacing[2], 1.0);
    EXPECT_EQ(Voxel(0, 0, 499), 998);
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.at(progress.size() - 2).at(1).toDouble(), 99.0);
    EXPECT_EQ(progress.last().at(1).toDouble(), 100.0);

    UseSlices(list.mid(0, 800)); // exactly maxSlices: every file
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[2], 800);
}

TEST_F(LoaderSeries, EscapeStopsTheLoadQuietly)
{
    UseSlices({MakeSlice(2, 2, 0, 0), MakeSlice(2, 2, 0, 1), MakeSlice(2, 2, 0, 2)});
    QSignalSpy disk(&loader, &TLoader::updateDiskSpace);
    QObject::connect(&loader, &TLoader::updateProgress, [this](const QString &, double percent) {
        if (percent > 0)
            loader.abortRequested = 1;
    });
    ModalBoxRecorder boxes;
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(opened.count, 0);
    EXPECT_TRUE(loader.files.isEmpty());
    EXPECT_EQ(disk.size(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoaderSeries, SmallerLaterSliceShrinksTheVolumeWithoutGarbling)
{
    UseSlices({MakeSlice(4, 4, 0, 0), MakeSlice(3, 2, 10000, 1), MakeSlice(4, 4, 20000, 2)});
    ModalBoxRecorder boxes;
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(boxes.boxes.filter(QStringLiteral("Images have different dimensions!")).size(), 2);
    EXPECT_EQ(opened.dims[0], 3);
    EXPECT_EQ(opened.dims[1], 2);
    EXPECT_EQ(opened.dims[2], 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Voxel(2, 1, k), k * 10000 + 102) << k;
}

TEST_F(LoaderSeries, EightBitSlicesAreNotSignExtended)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(4, uint8_t(200));
    TLoaderSlice a = MakeSlice(2, 2, 0, 0);
    a.owner = bytes;
    a.pixels = bytes->data();
    a.pixelBytes = 4;
    a.bitsAllocated = 8;
    TLoaderSlice b = a;
    b.position[2] = 1;
    UseSlices({a, b});
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(Voxel(1, 1, 1), 200);
}

TEST_F(LoaderSeries, UnsupportedFilesAndReadFailuresStopTheLoad)
{
    TLoaderSlice twelve = MakeSlice(2, 2, 0, 0);
    twelve.bitsAllocated = 32;
    UseSlices({twelve, MakeSlice(2, 2, 0, 1)});
    {
        ModalBoxRecorder boxes;
        EXPECT_FALSE(loader.Load());
        EXPECT_TRUE(boxes.Contains(QStringLiteral("Only 8bit and 16bit files supported!")));
    }
    UseSlices({MakeSlice(2, 2, 0, 0)});
    loader.files << QStringLiteral("missing");
    {
        ModalBoxRecorder boxes;
        EXPECT_FALSE(loader.Load());
        EXPECT_TRUE(boxes.Contains(QStringLiteral("Error opening file: missing")));
        EXPECT_TRUE(loader.files.isEmpty());
    }
    {
        // An empty series never hands over the previous load's volume.
        ModalBoxRecorder boxes;
        loader.files.clear();
        EXPECT_FALSE(loader.Load());
        EXPECT_TRUE(boxes.Contains(QStringLiteral("The series holds no images!")));
    }
    EXPECT_EQ(opened.count, 0);
}

TEST_F(LoaderSeries, FusionSlotIsSubsampledAndReadOnlyMarksTheFlags)
{
    QList<TLoaderSlice> list;
    for (int i = 0; i < 10; ++i)
        list << MakeSlice(8, 8, i * 1000, i);
    UseSlices(list);
    loader.slot = 2;
    loader.readOnly = 1;
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[0], 4);
    EXPECT_EQ(opened.dims[1], 4);
    EXPECT_EQ(opened.dims[2], 10);
    EXPECT_DOUBLE_EQ(opened.spacing[0], 0.6);
    EXPECT_EQ(Voxel(1, 1, 3), 3000 + 202);
    EXPECT_EQ(opened.flags & 128, 128);

    loader.slot = 1;
    loader.readOnly = 0;
    UseSlices(list);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[0], 8);
    EXPECT_EQ(opened.flags & 128, 0);
}

TEST_F(LoaderSeries, MultiFrameFileIsOneVolumeAndNeverReadPastItsPixels)
{
    UseSlices({MakeSlice(3, 2, 0, 5.0, 200)});
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[2], 200);
    EXPECT_EQ(Voxel(2, 1, 199), int16_t(199000 + 102)); // the fixture wraps to 16 bits
    // Row X (1,0,0) x row Y (0,1,0) = (0,0,1): row Z is its negative; slices step along -N.
    EXPECT_DOUBLE_EQ(opened.orientation[8], -1.0);
    EXPECT_DOUBLE_EQ(opened.positions[2 * 200 + 2], 5.0 - 2 * 0.5);

    TLoaderSlice shortFile = MakeSlice(3, 2, 0, 5.0, 200);
    shortFile.pixelBytes /= 2; // the header promises more frames than the file holds
    UseSlices({shortFile});
    ModalBoxRecorder boxes;
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(opened.count, 1);
    EXPECT_TRUE(boxes.Contains(QStringLiteral("fewer pixels")));
}

} // namespace
