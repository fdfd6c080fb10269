#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/DicomStructureCheck.h"
#include "browser/dicom/TDicomImageData.h"

#include "DialogRecorder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

TEST(DicomStructureCheckTest, RefusesDamagedStructures)
{
    // An explicit little-endian data set after a 128-byte preamble and "DICM".
    const auto file = [](const std::string &dataSet) {
        return std::string(128, '\0') + "DICM" + std::string("\x02\x00\x10\x00UI\x14\x00", 8) + "1.2.840.10008.1.2.1" +
               std::string(1, '\0') + dataSet;
    };
    const auto element = [](const char *tag, const char *vr, const std::string &value) {
        const uint16_t length = uint16_t(value.size());
        return std::string(tag, 4) + vr + std::string(1, char(length & 0xFF)) + std::string(1, char(length >> 8)) +
               value;
    };
    const std::string name = element("\x10\x00\x10\x00", "PN", "Doe^Jo");
    const std::string undefinedSequence = std::string("\x08\x00\x15\x11SQ\x00\x00\xFF\xFF\xFF\xFF", 12);
    const std::string item = std::string("\xFE\xFF\x00\xE0\x0E\x00\x00\x00", 8) + name; // 14 bytes
    const std::string sequenceEnd = std::string("\xFE\xFF\xDD\xE0\x00\x00\x00\x00", 8);
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += undefinedSequence + std::string("\xFE\xFF\x00\xE0\xFF\xFF\xFF\xFF", 8);

    const struct {
        std::string bytes;
        bool holds;
    } cases[] = {
        {file(name), true},
        {file(name + "\0\0\0"), true},
        // Zero padding after the last element, of any length, is no element.
        {file(name + std::string("\0\0\0\0", 4)), true},
        {file(name + std::string(1000, '\0')), true},
        {file(name + std::string(20, '\0') + "x"), false},
        {file(name + std::string("\0\0\0\0\0\0\0\0", 8) + name), false},
        {file(name.substr(0, name.size() - 1)), false},
        {file(undefinedSequence + item + sequenceEnd), true},
        {file(undefinedSequence + item), false},
        {file(item), false},
        {file(name + std::string("\x10\x00\x20\x00XX\x04\x00"
                                 "abcd",
                                 12)),
         false},
        {file(deep), false},
        // Encapsulated pixel data under a native transfer syntax.
        {file(std::string("\xE0\x7F\x10\x00OB\x00\x00\xFF\xFF\xFF\xFF", 12) + sequenceEnd), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::istringstream in(cases[i].bytes);
        EXPECT_EQ(CheckDicomStructure(in).empty(), cases[i].holds) << "case " << i << ": " << CheckDicomStructure(in);
        EXPECT_EQ(in.tellg(), 0) << "case " << i;
    }
}

TEST(FuzzRegressionsTest, KeptInputsAreRefusedCleanly)
{
    DialogRecorder dialogs;
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QStringList names = folder.entryList({QStringLiteral("dicom-*")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TDicomImageData data;
        char error[kDicomErrorTextSize] = {};
        const bool read = ReadDicomHeaderFromMemory(bytes.constData(), size_t(bytes.size()), name, data, error, -1);
        TStudy study;
        TSeries series;
        TImageEntry image;
        ReadDicomTagsFromMemory(bytes.constData(), size_t(bytes.size()), name, study, series, image);
        if (name.startsWith(QLatin1String("dicom-refused-"))) {
            EXPECT_FALSE(read) << name.toStdString();
            std::istringstream in(bytes.toStdString());
            EXPECT_FALSE(CheckDicomStructure(in).empty()) << name.toStdString();
        }
    }
}

} // namespace
