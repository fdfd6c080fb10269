#include "browser/dicom/DicomReader.h"
#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/TDicomImageData.h"

#include "DialogRecorder.h"
#include "DicomTestFiles.h"
#include "QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using dicom_test::ExpectedSamples;
using dicom_test::ImageSpec;
using dicom_test::WriteImage;

std::vector<int16_t> Samples(const TDicomImageData &data, size_t count)
{
    return data.pixels ? std::vector<int16_t>(data.pixels, data.pixels + count) : std::vector<int16_t>();
}

class DicomReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the described image and reads it back with ReadDicomHeader.
    bool WriteAndRead(const ImageSpec &spec, TDicomImageData &data, int frameIndex = -1)
    {
        const QString path = Path(QStringLiteral("image%1.dcm").arg(m_count++));
        if (!WriteImage(path, spec))
            return false;
        std::memset(m_error, 0, sizeof m_error);
        return ReadDicomHeader(path, data, m_error, frameIndex);
    }

    QTemporaryDir m_dir;
    DialogRecorder m_dialogs;
    char m_error[kDicomErrorTextSize] = {};
    int m_count = 0;
};

TEST_F(DicomReaderTest, ReadsGeometryTextsAndSamplesOfSixteenBitImages)
{
    for (const bool isSigned : {true, false}) {
        ImageSpec spec;
        spec.isSigned = isSigned;
        spec.columns = 16;
        spec.rows = 12;
        spec.sample = [isSigned](unsigned x, unsigned y, unsigned) {
            return isSigned ? int(x * y) - 60 : int(x * y) * 300;
        };
        spec.texts = {{{0x0010, 0x0010}, "Doe^Jane"},  {{0x0008, 0x0060}, "CT"},
                      {{0x0008, 0x0020}, "20230415"},  {{0x0008, 0x0021}, "199912"},
                      {{0x0020, 0x4000}, "upper jaw"}, {{0x0020, 0x0013}, "7"},
                      {{0x0028, 0x0030}, "0.5\\0.25"}, {{0x0020, 0x0032}, "-5.5\\10\\2.5"}};
        TDicomImageData data;
        ASSERT_TRUE(WriteAndRead(spec, data)) << m_error;
        EXPECT_EQ(data.columns, 16);
        EXPECT_EQ(data.rows, 12);
        EXPECT_EQ(data.frames, 1);
        EXPECT_EQ(data.bitsAllocated, 16);
        EXPECT_EQ(data.samplesPerPixel, 1);
        EXPECT_EQ(Samples(data, 16 * 12), ExpectedSamples(spec));
        EXPECT_DOUBLE_EQ(data.position[0], -5.5);
        EXPECT_DOUBLE_EQ(data.position[2], 2.5);
        // Pixel Spacing is row spacing \ column spacing: x is the column spacing.
        EXPECT_DOUBLE_EQ(data.spacing[0], 0.25);
        EXPECT_DOUBLE_EQ(data.spacing[1], 0.5);
        EXPECT_DOUBLE_EQ(data.windowCenter, 1000);
        EXPECT_DOUBLE_EQ(data.windowWidth, 4000);
        EXPECT_EQ(data.patientName, QStringLiteral("Doe^Jane"));
        EXPECT_EQ(data.imageComments, QStringLiteral("upper jaw"));
        EXPECT_EQ(data.instanceNumber, QStringLiteral("7"));
        EXPECT_EQ(std::vector<int>(data.studyDate, data.studyDate + 3), (std::vector<int>{2023, 4, 15}));
        EXPECT_EQ(std::vector<int>(data.seriesDate, data.seriesDate + 3), (std::vector<int>{1999, 12, 1}));
        EXPECT_EQ(data.directionCosines[0], 1);
        EXPECT_EQ(data.directionCosines[4], 1);
    }
    EXPECT_TRUE(m_dialogs.messages.isEmpty());
}

TEST_F(DicomReaderTest, RescalesSamplesInPlace)
{
    const struct {
        const char *modality, *slope, *intercept;
        bool isSigned;
        int stored;
        int16_t expected;
    } cases[] = {
        {"CT", "1", "-1024", true, -1024, -2048},
        {"CT", "1", "0", true, 1234, 1234},
        {"CT", "0", "0", true, 1234, 1234},
        {"CT", "0", "100", true, 5, 105},
        {"PX", "1", "-1000", false, 500, -500},
        {"px", "1", "-1000", false, 40000, int16_t(39000 - 65536)},
        {"CT", "2", "0", true, 20000, int16_t(40000 - 65536)},
        {"CT", "0.5", "0.9", true, -3, 0}, // -1.5 -> -1, then -0.1 -> 0
    };
    for (const auto &c : cases) {
        ImageSpec spec;
        spec.isSigned = c.isSigned;
        spec.sample = [&c](unsigned, unsigned, unsigned) { return c.stored; };
        spec.texts = {{{0x0008, 0x0060}, c.modality}, {{0x0028, 0x1053}, c.slope}, {{0x0028, 0x1052}, c.intercept}};
        TDicomImageData data;
        ASSERT_TRUE(WriteAndRead(spec, data)) << m_error;
        const int16_t expected = c.expected;
        EXPECT_EQ(data.pixels[0], expected) << c.modality << " " << c.slope << " " << c.intercept << " " << c.stored;
        EXPECT_EQ(data.pixels[255], expected);
        EXPECT_DOUBLE_EQ(data.rescaleSlope, QString::fromLatin1(c.slope).toDouble());
    }
}

TEST_F(DicomReaderTest, MissingElementsKeepTheirDefaults)
{
    ImageSpec spec;
    spec.withPosition = false;
    spec.texts = {{{0x0008, 0x0060}, ""}, {{0x0008, 0x0020}, ""}, {{0x0028, 0x1051}, "350\\1500"}};
    TDicomImageData data;
    ASSERT_TRUE(WriteAndRead(spec, data)) << m_error;
    EXPECT_EQ(std::vector<double>(data.position, data.position + 3), (std::vector<double>{-10000, -10000, -10000}));
    EXPECT_EQ(data.modality, QString());
    EXPECT_DOUBLE_EQ(data.windowWidth, 350);
    EXPECT_DOUBLE_EQ(data.windowCenter, 1000);
    EXPECT_EQ(data.studyDate[0], 0);

    // A damaged position is logged and left at the default.
    spec.withPosition = true;
    spec.texts = {{{0x0020, 0x0032}, "1\\x\\3"}, {{0x0008, 0x0020}, "2023-04"}};
    ASSERT_TRUE(WriteAndRead(spec, data)) << m_error;
    EXPECT_DOUBLE_EQ(data.position[0], -10000);
    EXPECT_EQ(data.modality, QStringLiteral("CT"));
}

TEST_F(DicomReaderTest, ReadsOneFrameOrAllFramesOfAMultiFrameFile)
{
    ImageSpec spec;
    spec.frames = 6;
    spec.texts = {{{0x0028, 0x1052}, "-10"}};
    const std::vector<int16_t> all = ExpectedSamples(spec);
    const size_t frameSamples = 16 * 16;
    const auto rescaled = [](std::vector<int16_t> values) {
        for (int16_t &v : values)
            v = int16_t(v - 10);
        return values;
    };

    TDicomImageData data;
    ASSERT_TRUE(WriteAndRead(spec, data, 5)) << m_error;
    EXPECT_EQ(data.frames, 6);
    EXPECT_EQ(data.pixelStorage.size(), frameSamples * 2);
    EXPECT_EQ(Samples(data, frameSamples), rescaled(std::vector<int16_t>(all.begin() + 5 * frameSamples, all.end())));

    ASSERT_TRUE(WriteAndRead(spec, data, -1)) << m_error;
    EXPECT_EQ(data.pixelStorage.size(), all.size() * 2);
    EXPECT_EQ(Samples(data, all.size()), rescaled(all));

    // A frame beyond the file: the message, then a zero frame.
    ASSERT_TRUE(WriteAndRead(spec, data, 9)) << m_error;
    EXPECT_TRUE(m_dialogs.Saw(QStringLiteral("Can not read a frame!")));
    EXPECT_EQ(Samples(data, frameSamples), std::vector<int16_t>(frameSamples, -10));

    // A single-frame file is read whole whatever the index.
    ImageSpec single;
    ASSERT_TRUE(WriteAndRead(single, data, 3)) << m_error;
    EXPECT_EQ(Samples(data, frameSamples), ExpectedSamples(single));
}

TEST_F(DicomReaderTest, ReadsEveryTransferSyntaxToTheSameSamples)
{
    const char *const syntaxes[] = {
        "1.2.840.10008.1.2",      "1.2.840.10008.1.2.2",    "1.2.840.10008.1.2.1.99", "1.2.840.10008.1.2.5",
        "1.2.840.10008.1.2.4.70", "1.2.840.10008.1.2.4.80", "1.2.840.10008.1.2.4.90",
    };
    for (const bool isSigned : {true, false}) {
        for (const char *syntax : syntaxes) {
            ImageSpec spec;
            spec.isSigned = isSigned;
            spec.frames = 2;
            spec.transferSyntax = syntax;
            spec.sample = [isSigned](unsigned x, unsigned y, unsigned f) {
                return isSigned ? int(x * 37 + y * 11 + f) - 300 : int((x * 997 + y * 131 + f) % 4096);
            };
            TDicomImageData data;
            ASSERT_TRUE(WriteAndRead(spec, data)) << syntax << ": " << m_error;
            EXPECT_EQ(Samples(data, 2 * 16 * 16), ExpectedSamples(spec))
                << syntax << (isSigned ? " signed" : " unsigned");
        }
    }
    EXPECT_TRUE(m_dialogs.messages.isEmpty()) << m_dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DicomReaderTest, RefusesFilesItCannotUse)
{
    ImageSpec good;
    const QString goodPath = Path(QStringLiteral("good.dcm"));
    ASSERT_TRUE(WriteImage(goodPath, good));
    QFile goodFile(goodPath);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    const int pixelTag = bytes.lastIndexOf(QByteArray("\xE0\x7F\x10\x00", 4));
    ASSERT_GT(pixelTag, 0);

    const auto write = [this](const QString &name, const QByteArray &content) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return Path(name);
    };
    QByteArray hugeLength = bytes;
    hugeLength.replace(pixelTag + 8, 4, QByteArray("\xF0\xFF\xFF\xFF", 4));
    QByteArray hugeHeader = bytes; // the length of File Meta Information Version (OB)
    const int metaVersion = bytes.indexOf(QByteArray("\x02\x00\x01\x00OB", 6));
    ASSERT_GT(metaVersion, 0);
    hugeHeader.replace(metaVersion + 8, 4, QByteArray("\x00\x00\x00\x7F", 4));
    ImageSpec eightBit;
    eightBit.bitsAllocated = 8;
    eightBit.isSigned = false;
    const QString eightBitPath = Path(QStringLiteral("eight.dcm"));
    ASSERT_TRUE(WriteImage(eightBitPath, eightBit));

    const struct {
        QString path;
        const char *errorText; // null: a dialog instead
        const char *dialog;
    } cases[] = {
        {QString(), "Error: invalid filename: <empty string>", nullptr},
        {Path(QStringLiteral("missing.dcm")), nullptr, "Stream error:"},
        {write(QStringLiteral("text.dcm"), "This is not an image.\n"), nullptr, "Could not read: "},
        {write(QStringLiteral("empty.dcm"), QByteArray()), nullptr, "Could not read: "},
        {write(QStringLiteral("truncated.dcm"), bytes.left(bytes.size() - 100)), nullptr, "Could not read: "},
        {write(QStringLiteral("cut-header.dcm"), bytes.left(pixelTag + 6)), nullptr, "Could not read: "},
        {write(QStringLiteral("huge-length.dcm"), hugeLength), nullptr, "Could not read: "},
        {write(QStringLiteral("huge-header.dcm"), hugeHeader), nullptr, "Could not read: "},
        {eightBitPath, "Dicom error: wrong pixel format.", nullptr},
    };
    for (const auto &c : cases) {
        m_dialogs.messages.clear();
        std::memset(m_error, 0, sizeof m_error);
        TDicomImageData data;
        EXPECT_FALSE(ReadDicomHeader(c.path, data, m_error, -1)) << c.path.toStdString();
        EXPECT_EQ(data.pixels, nullptr);
        if (c.errorText) {
            EXPECT_STREQ(m_error, c.errorText) << c.path.toStdString();
            EXPECT_TRUE(m_dialogs.messages.isEmpty());
        } else {
            EXPECT_EQ(m_error[0], '\0');
            EXPECT_TRUE(m_dialogs.Saw(QLatin1String(c.dialog)))
                << c.path.toStdString() << " " << m_dialogs.messages.join(',').toStdString();
        }
        if (!c.path.isEmpty() && c.path != eightBitPath) {
            TStudy study;
            TSeries series;
            TImageEntry image;
            EXPECT_FALSE(ReadDicomTags(c.path, study, series, image)) << c.path.toStdString();
        }
    }
}

TEST_F(DicomReaderTest, ReadDicomTagsFillsTheDatabaseRecords)
{
    ImageSpec spec;
    spec.texts = {{{0x0020, 0x000E}, "1.2.3"},    {{0x0020, 0x0011}, "7"},        {{0x0020, 0x000D}, "9.8.7"},
                  {{0x0020, 0x0010}, "STUDY-ID"}, {{0x0010, 0x0010}, "Doe^John"}, {{0x0008, 0x103E}, "Head"},
                  {{0x0018, 0x0050}, "0.3"},      {{0x0020, 0x0013}, "12"},       {{0x0020, 0x4000}, "note"},
                  {{0x0008, 0x0021}, "20200102"}, {{0x0010, 0x0030}, "19800101"}};
    const QString path = Path(QStringLiteral("tags.dcm"));
    ASSERT_TRUE(WriteImage(path, spec));
    TStudy study;
    study.patient_address = QStringLiteral("kept");
    TSeries series;
    TImageEntry image;
    ASSERT_TRUE(ReadDicomTags(path, study, series, image));
    EXPECT_EQ(series.series_instance_UID, QStringLiteral("1.2.37"));
    EXPECT_EQ(study.study_instance_UID, QStringLiteral("9.8.7"));
    EXPECT_EQ(study.study_instance_UID_real, QStringLiteral("STUDY-ID"));
    EXPECT_EQ(study.patient_name, QStringLiteral("Doe^John"));
    EXPECT_EQ(study.patient_dob, QStringLiteral("19800101"));
    EXPECT_EQ(study.study_modalities, QStringLiteral("CT"));
    EXPECT_EQ(study.patient_address, QStringLiteral("kept"));
    EXPECT_EQ(series.series_description, QStringLiteral("Head"));
    EXPECT_EQ(series.series_thickness, QStringLiteral("0.3"));
    EXPECT_EQ(series.series_datetime, QStringLiteral("20200102"));
    EXPECT_EQ(image.image_instance_number, QStringLiteral("12"));
    EXPECT_EQ(image.image_comment, QStringLiteral("note"));
}

TEST(DicomImageDataTest, CopiesOwnTheirPixels)
{
    TDicomImageData copy;
    {
        TDicomImageData source;
        source.allocatePixels(8);
        source.pixels[1] = 42;
        source.pixels = source.pixels + 1; // an offset survives the copy
        source.patientName = QStringLiteral("P");
        copy = source;
        source.pixels[0] = 7;
        TDicomImageData moved(std::move(source));
        EXPECT_EQ(moved.pixels[0], 7);
    }
    ASSERT_NE(copy.pixels, nullptr);
    EXPECT_EQ(copy.pixels[0], 42);
    EXPECT_EQ(copy.pixelBytes(), 6u);
    EXPECT_EQ(copy.patientName, QStringLiteral("P"));
    EXPECT_EQ(copy.userBlock.size(), 48000);

    const TDicomImageData empty;
    const TDicomImageData emptyCopy(empty);
    EXPECT_EQ(emptyCopy.pixels, nullptr);
}

} // namespace
