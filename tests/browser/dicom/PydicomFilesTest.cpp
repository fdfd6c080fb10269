// The odd real-world files that python3-pydicom ships for its own tests: every transfer
// syntax of one image must give the same samples, and no file may crash the readers.
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DecoderProcess.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/DicomStructureCheck.h"
#include "browser/dicom/TDicomImageData.h"

#include "DialogRecorder.h"
#include "DicomTestFiles.h"
#include "QStringPrinter.h"

#include <QDir>
#include <QFile>

#include <gdcmReader.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PydicomFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = dicom_test::PydicomTestFolder();
        if (m_folder.isEmpty())
            GTEST_SKIP() << "python3-pydicom's test files are not installed";
    }
    QString Path(const char *name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }

    bool Read(const char *name, TDicomImageData &data)
    {
        std::memset(m_error, 0, sizeof m_error);
        return ReadDicomHeader(Path(name), data, m_error, -1);
    }

    QString m_folder;
    DialogRecorder m_dialogs;
    char m_error[kDicomErrorTextSize] = {};
};

TEST_F(PydicomFilesTest, EveryEncodingOfAnImageGivesTheSameSamples)
{
    const struct {
        const char *reference;
        std::vector<const char *> twins;
    } groups[] = {
        {"MR_small.dcm",
         {"MR_small_implicit.dcm", "MR_small_bigendian.dcm", "MR_small_expb.dcm", "MR_small_RLE.dcm",
          "MR_small_jp2klossless.dcm", "MR_small_jpeg_ls_lossless.dcm", "MR_small_padded.dcm"}},
    };
    for (const auto &group : groups) {
        TDicomImageData reference;
        ASSERT_TRUE(Read(group.reference, reference)) << group.reference << ": " << m_error;
        const size_t count = reference.pixelBytes() / 2;
        ASSERT_GT(count, 0u);
        const std::vector<int16_t> expected(reference.pixels, reference.pixels + count);
        for (const char *twin : group.twins) {
            TDicomImageData data;
            ASSERT_TRUE(Read(twin, data)) << twin << ": " << m_error;
            EXPECT_EQ(data.columns, reference.columns) << twin;
            EXPECT_EQ(data.rows, reference.rows) << twin;
            ASSERT_EQ(data.pixelBytes(), reference.pixelBytes()) << twin;
            EXPECT_EQ(std::vector<int16_t>(data.pixels, data.pixels + count), expected) << twin;
            EXPECT_EQ(data.patientName, reference.patientName) << twin;
            EXPECT_EQ(std::vector<double>(data.position, data.position + 3),
                      std::vector<double>(reference.position, reference.position + 3))
                << twin;
        }
    }

    // Pixel formats the reader does not take (colour among them, 16-bit colour too) fail
    // alike in every encoding; compressed ones are refused from their header, undecoded.
    for (const char *name :
         {"rtdose.dcm", "rtdose_expb.dcm", "rtdose_rle.dcm", "rtdose_rle_1frame.dcm", "liver_1frame.dcm",
          "liver_expb_1frame.dcm", "image_dfl.dcm", "SC_rgb_rle.dcm", "ExplVR_BigEnd.dcm", "SC_rgb_rle_16bit.dcm",
          "SC_rgb_rle_16bit_2frame.dcm"}) {
        TDicomImageData data;
        EXPECT_FALSE(Read(name, data)) << name;
        EXPECT_STREQ(m_error, "Dicom error: wrong pixel format.") << name;
    }
    EXPECT_TRUE(m_dialogs.messages.isEmpty()) << m_dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PydicomFilesTest, ColourIsRefusedFromItsHeaderWithoutDecoding)
{
    // With no decoder at all, a file that needed one would fail otherwise.
    SetDecoderProgram(QFile::encodeName(m_folder + QStringLiteral("/no-such-decoder")).toStdString());
    for (const char *name : {"SC_rgb_jpeg_dcmtk.dcm", "SC_rgb_jpeg_lossy_gdcm.dcm", "SC_rgb_rle.dcm",
                             "SC_rgb_rle_16bit_2frame.dcm", "SC_rgb_dcmtk_+eb+cy+np.dcm"}) {
        TDicomImageData data;
        EXPECT_FALSE(Read(name, data)) << name;
        EXPECT_STREQ(m_error, "Dicom error: wrong pixel format.") << name;
    }
    SetDecoderProgram(std::string());
    EXPECT_TRUE(m_dialogs.messages.isEmpty()) << m_dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PydicomFilesTest, LossyAndMultiFrameImagesDecode)
{
    for (const char *name :
         {"JPEG2000.dcm", "JPGExtended.dcm", "693_J2KI.dcm", "J2K_pixelrep_mismatch.dcm", "CT_small.dcm"}) {
        TDicomImageData data;
        ASSERT_TRUE(Read(name, data)) << name << ": " << m_error;
        EXPECT_GT(data.columns, 0) << name;
        EXPECT_GE(data.pixelBytes(), size_t(data.columns) * data.rows * data.frames * 2) << name;
        // Decoded images are not flat.
        const auto minmax = std::minmax_element(data.pixels, data.pixels + size_t(data.columns) * data.rows);
        EXPECT_LT(*minmax.first, *minmax.second) << name;
    }
    TDicomImageData ct;
    ASSERT_TRUE(Read("CT_small.dcm", ct));
    EXPECT_EQ(ct.modality, QStringLiteral("CT"));
    EXPECT_DOUBLE_EQ(ct.rescaleIntercept, -1024);
}

TEST_F(PydicomFilesTest, DamagedAndForeignFilesFailWithoutCrashing)
{
    // Truncated files are refused before GDCM reads them, so is a grid of dose frames
    // without their number (GDCM would stop on an assertion); files without an image say
    // so; a 32-bit dose is refused from its header.
    const struct {
        const char *name;
        const char *error; // null: the "Could not read" dialog
    } cases[] = {
        {"MR_truncated.dcm", nullptr},
        {"rtplan_truncated.dcm", nullptr},
        {"no_meta.dcm", nullptr},
        {"rtplan.dcm", "Dicom error: no image data"},
        {"test-SR.dcm", "Dicom error: no image data"},
        {"rtdose_1frame.dcm", "Dicom error: wrong pixel format."},
    };
    for (const auto &c : cases) {
        m_dialogs.messages.clear();
        TDicomImageData data;
        EXPECT_FALSE(Read(c.name, data)) << c.name;
        if (c.error)
            EXPECT_STREQ(m_error, c.error) << c.name;
        else
            EXPECT_TRUE(m_dialogs.Saw(QStringLiteral("Could not read: "))) << c.name;
    }

    // Every file of the folder: both readers return, whatever the outcome.
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.dcm")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 40);
    int read = 0;
    for (const QString &name : files) {
        TDicomImageData data;
        std::memset(m_error, 0, sizeof m_error);
        read += ReadDicomHeader(m_folder + QLatin1Char('/') + name, data, m_error, 0) ? 1 : 0;
        TStudy study;
        TSeries series;
        TImageEntry image;
        ReadDicomTags(m_folder + QLatin1Char('/') + name, study, series, image);
    }
    EXPECT_GE(read, 13);
}

TEST_F(PydicomFilesTest, StructureCheckPassesWhatGdcmReadsWhole)
{
    const QStringList truncated = {QStringLiteral("MR_truncated.dcm"), QStringLiteral("rtplan_truncated.dcm")};
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.dcm")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const std::string path = QFile::encodeName(m_folder + QLatin1Char('/') + name).toStdString();
        std::ifstream in(path, std::ios::binary);
        const std::string reason = CheckDicomStructure(in);
        if (truncated.contains(name)) {
            EXPECT_FALSE(reason.empty()) << path;
            continue;
        }
        gdcm::Reader reader;
        reader.SetFileName(path.c_str());
        if (reader.Read()) { // no_meta.dcm and the like GDCM cannot read either
            EXPECT_EQ(reason, std::string()) << path;
        }
    }
}

} // namespace
