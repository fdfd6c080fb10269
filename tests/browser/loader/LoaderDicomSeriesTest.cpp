// The loader on series written as DICOM files, read through the browser's DICOM reader.
#include "LoaderTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "browser/dicom/DicomTestFiles.h" // tests/browser/dicom
#include "common/ModalDialogRunner.h"

#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoaderDicomSeries : public ::testing::Test, public LoaderFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        loader.readSlice = &ReadLoaderSlice;
    }

    QString Write(const QString &name, dicom_test::ImageSpec spec)
    {
        spec.texts[{0x0010, 0x0010}] = "Doe^John";
        spec.texts[{0x0008, 0x1030}] = "CBCT, upper\njaw";
        spec.texts[{0x0008, 0x0021}] = "20231016";
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(dicom_test::WriteImage(path, spec));
        return path;
    }

    dicom_test::ImageSpec Slice(int k, unsigned size = 16) const
    {
        dicom_test::ImageSpec spec;
        spec.columns = spec.rows = size;
        spec.position[2] = 2.5 + 0.5 * k;
        spec.texts[{0x0020, 0x0032}] = "-5.5\\10\\" + std::to_string(spec.position[2]);
        spec.sample = [k](unsigned x, unsigned y, unsigned) { return int(x + 16 * y) + 1000 * k - 100; };
        return spec;
    }

    QTemporaryDir m_dir;
};

TEST_F(LoaderDicomSeries, GeneratedSeriesLoadsIntoOneVolume)
{
    for (int k = 0; k < 5; ++k) {
        dicom_test::ImageSpec spec = Slice(k);
        spec.texts[{0x0018, 0x0060}] = "90";
        spec.texts[{0x0018, 0x1151}] = "8";
        spec.texts[{0x0018, 0x1150}] = "12000";
        loader.files << Write(QStringLiteral("s%1.dcm").arg(k), spec);
    }
    ASSERT_TRUE(loader.Load());
    ASSERT_EQ(opened.count, 1);
    EXPECT_EQ(opened.dims[0], 16);
    EXPECT_EQ(opened.dims[1], 16);
    EXPECT_EQ(opened.dims[2], 5);
    EXPECT_EQ(Voxel(3, 2, 4), 3 + 32 + 4000 - 100);
    EXPECT_DOUBLE_EQ(opened.positions[2 * 5 + 4], 4.5);
    EXPECT_DOUBLE_EQ(opened.positions[0], -5.5);
    EXPECT_DOUBLE_EQ(opened.orientation[8], 2.0); // last minus first position
    EXPECT_EQ(loader.patientName, QStringLiteral("Doe^John"));
    EXPECT_EQ(loader.studyDescription, QStringLiteral("CBCT, upper\njaw"));
    EXPECT_EQ(loader.seriesDate, QStringLiteral("2023/10/16"));
    EXPECT_EQ(loader.acquisitionText, QStringLiteral("90kV 8mA 12.00s"));
}

TEST_F(LoaderDicomSeries, SmallerSliceAndMultiFrameFile)
{
    loader.files << Write("a.dcm", Slice(0)) << Write("b.dcm", Slice(1, 8)) << Write("c.dcm", Slice(2));
    {
        ModalBoxRecorder boxes;
        ASSERT_TRUE(loader.Load());
        EXPECT_TRUE(boxes.Contains(QStringLiteral("Images have different dimensions!")));
    }
    EXPECT_EQ(opened.dims[0], 8);
    EXPECT_EQ(Voxel(7, 7, 2), 7 + 16 * 7 + 2000 - 100);

    dicom_test::ImageSpec frames;
    frames.frames = 6;
    loader.files = QStringList{Write("multi.dcm", frames)};
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(opened.dims[2], 6);
    EXPECT_EQ(Voxel(1, 1, 5), 1 + 16 + 256 * 5 - 100);
}

TEST_F(LoaderDicomSeries, UnreadableFileStopsTheLoadWithItsReason)
{
    dicom_test::ImageSpec eightBit = Slice(0);
    eightBit.bitsAllocated = 8;
    eightBit.isSigned = false;
    eightBit.sample = [](unsigned, unsigned, unsigned) { return 200; };
    loader.files << Write("a.dcm", Slice(0)) << Write("b.dcm", eightBit);
    ModalBoxRecorder boxes;
    ScopedModalResponder dialogs([](QDialog &dialog) { dialog.reject(); });
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(boxes.Contains(QStringLiteral("Error opening file: ")));
    EXPECT_EQ(opened.count, 0);
}

} // namespace
