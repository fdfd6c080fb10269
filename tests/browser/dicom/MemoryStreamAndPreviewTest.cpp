#include "browser/dicom/DicomSeriesVolume.h"
#include "browser/dicom/SlicePreview.h"
#include "browser/dicom/TDicomImageData.h"
#include "browser/dicom/TMemoryStream.h"

#include "DialogRecorder.h"
#include "DicomTestFiles.h"
#include "QStringPrinter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemoryStreamTest, WritesUpToItsSizeAndRefusesMore)
{
    DialogRecorder dialogs;
    TMemoryStream stream;
    ASSERT_TRUE(stream.SetSize(0));
    EXPECT_EQ(stream.Write("", 0), 0);
    EXPECT_EQ(stream.Write("x", 1), -1);
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("Buffer overrun is about to happen in TMemoryStream! Data len is: 1, "
                                           "position is: 0, size allocated is: 0")));

    ASSERT_TRUE(stream.SetSize(6));
    EXPECT_EQ(stream.Write("abcd", 4), 0);
    EXPECT_EQ(stream.Write("ef", 2), 0);
    EXPECT_EQ(stream.mPosition, 6u);
    EXPECT_EQ(std::memcmp(stream.mData, "abcdef", 6), 0);
    EXPECT_EQ(stream.Write("g", 1), -1);
    EXPECT_EQ(stream.Write("g", ~uint64_t(0)), -1); // a count that would wrap the position
    EXPECT_EQ(stream.mPosition, 6u);

    ASSERT_TRUE(stream.SetSize(4)); // discards and rewinds
    EXPECT_EQ(stream.mPosition, 0u);
    EXPECT_EQ(std::memcmp(stream.mData, "\0\0\0\0", 4), 0);

    dialogs.messages.clear();
    EXPECT_FALSE(stream.SetSize(uint64_t(1) << 62));
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("Memory allocation failed!\nPlease restart the Application.")));
    EXPECT_EQ(stream.mData, nullptr);
    EXPECT_EQ(stream.mSize, 0u);
}

TEST(MemoryStreamTest, LoadFromFileKeepsAShortFilesTailZero)
{
    DialogRecorder dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();

    TMemoryStream stream;
    stream.LoadFromFile(path, 5);
    ASSERT_EQ(stream.mSize, 5u);
    EXPECT_EQ(std::memcmp(stream.mData, "abc\0\0", 5), 0);
    EXPECT_EQ(stream.mPosition, 0u);
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("Error reading data from file ") + path + QStringLiteral("!")));

    dialogs.messages.clear();
    stream.LoadFromFile(dir.filePath(QStringLiteral("missing.bin")), 5);
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("Can not open file")));
}

TDicomImageData PreviewRecord(uint16_t bits, uint16_t columns, uint16_t rows, const std::vector<int> &samples)
{
    TDicomImageData data;
    data.bitsAllocated = bits;
    data.columns = columns;
    data.rows = rows;
    data.allocatePixels(samples.size() * (bits == 16 ? 2 : 1));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bits == 16)
            data.pixels[i] = int16_t(samples[i]);
        else
            reinterpret_cast<uint8_t *>(data.pixels)[i] = uint8_t(samples[i]);
    }
    return data;
}

int Grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

TEST(SlicePreviewTest, MapsTheWindowOntoGreyLevels)
{
    // Unset window: centre 1000, width 4000, so low -1000 and high 3000.
    TDicomImageData data = PreviewRecord(16, 5, 1, {-2000, -1000, 1000, 3000, 3001});
    data.windowCenter = 0;
    data.windowWidth = 0;
    QImage image;
    RenderSlicePreview(data, image, 0);
    ASSERT_EQ(image.size(), QSize(5, 1));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ((std::vector<int>{Grey(image, 0, 0), Grey(image, 1, 0), Grey(image, 2, 0), Grey(image, 3, 0),
                                Grey(image, 4, 0)}),
              (std::vector<int>{0, 0, 127, 255, 255}));

    TDicomImageData eight = PreviewRecord(8, 2, 1, {0, 255});
    eight.windowCenter = 128;
    eight.windowWidth = 256;
    RenderSlicePreview(eight, image, 0);
    EXPECT_EQ(Grey(image, 0, 0), 0);
    EXPECT_EQ(Grey(image, 1, 0), 254);

    // Slice 2 starts at sample 2 x rows x columns.
    TDicomImageData slices = PreviewRecord(16, 2, 1, {-5000, -5000, -5000, -5000, 9000, 9000});
    RenderSlicePreview(slices, image, 2);
    EXPECT_EQ(Grey(image, 1, 0), 255);
}

TEST(SlicePreviewTest, UnusableRecordsNeverReadOutsideTheSamples)
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    TDicomImageData twelve = PreviewRecord(16, 2, 2, {1, 2, 3, 4});
    twelve.bitsAllocated = 12;
    RenderSlicePreview(twelve, image, 0);
    EXPECT_EQ(image.size(), QSize(3, 3)); // left as it was
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb());

    TDicomImageData empty;
    empty.bitsAllocated = 16;
    empty.columns = 4;
    empty.rows = 2;
    RenderSlicePreview(empty, image, 7);
    EXPECT_EQ(image.size(), QSize(4, 2));

    // A slice beyond the samples, and values that are no numbers, give a black picture.
    TDicomImageData small = PreviewRecord(16, 2, 2, {1, 2, 3, 4});
    small.windowWidth = std::numeric_limits<double>::quiet_NaN();
    for (const int slice : {1, -1, 1 << 30}) {
        RenderSlicePreview(small, image, slice);
        EXPECT_EQ(Grey(image, 1, 1), 0) << slice;
    }
    RenderSlicePreview(small, image, 0);
    EXPECT_EQ(Grey(image, 1, 1), int((4 + 1000) * 255.0 / 4000));
}

TEST(SeriesVolumeTest, StacksSlicesAndRefusesAMismatch)
{
    DialogRecorder dialogs;
    QTemporaryDir dir;
    QStringList files;
    std::vector<int16_t> expected;
    for (int i = 0; i < 3; ++i) {
        dicom_test::ImageSpec spec;
        spec.sample = [i](unsigned x, unsigned y, unsigned) { return int(x + y) * (i + 1) - 7; };
        spec.texts = {{{0x0028, 0x1052}, "-1"}};
        files << dir.filePath(QStringLiteral("slice%1.dcm").arg(i));
        ASSERT_TRUE(dicom_test::WriteImage(files.last(), spec));
        for (const int16_t v : dicom_test::ExpectedSamples(spec))
            expected.push_back(int16_t(v - 1));
    }
    TMemoryStream volume;
    TDicomImageData first;
    QString error;
    ASSERT_TRUE(ReadDicomSeriesVolume(files, volume, &first, &error)) << error.toStdString();
    ASSERT_EQ(volume.mSize, expected.size() * 2);
    EXPECT_EQ(volume.mPosition, volume.mSize);
    EXPECT_EQ(std::memcmp(volume.mData, expected.data(), volume.mSize), 0);
    EXPECT_EQ(first.columns, 16);
    EXPECT_EQ(first.pixels, nullptr);

    // A smaller and a larger slice: the larger one must not be decoded past its place.
    for (const unsigned columns : {8u, 32u}) {
        dicom_test::ImageSpec other;
        other.columns = columns;
        QStringList mixed = files;
        mixed.insert(1, dir.filePath(QStringLiteral("other%1.dcm").arg(columns)));
        ASSERT_TRUE(dicom_test::WriteImage(mixed[1], other));
        EXPECT_FALSE(ReadDicomSeriesVolume(mixed, volume, nullptr, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("other%1.dcm").arg(columns))) << error.toStdString();
        EXPECT_EQ(volume.mPosition, volume.mSize / 4); // only the first slice went in
    }
}

} // namespace
