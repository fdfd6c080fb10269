#include "fuzz/ImplantRecordCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Holds(const QByteArray &bytes)
{
    return implant_record_check::Holds(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

TEST(ImplantRecordFuzzInputs, KeptInputsHoldTheReaderProperty)
{
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QDir seeds(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/corpus/implant_record"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("implant-record-*")}, QDir::Files))
        files << folder.filePath(name);
    for (const QString &name : seeds.entryList(QDir::Files))
        files << seeds.filePath(name);
    ASSERT_GE(files.size(), 1);
    for (const QString &path : files)
        EXPECT_TRUE(Holds(ReadFile(path))) << path.toStdString();
}

TEST(ImplantRecordFuzzInputs, HostileNumbersNamesAndCountsAreBounded)
{
    // Each document breaks one thing a reader could trust; the property holds for all.
    const char *documents[] = {
        "<O><IMPLANT><DIAMETER len=3>nan</DIAMETER><LENGTH len=3>inf</LENGTH></IMPLANT></O>",
        "<O><IMPLANT><FILE_NAME len=2>..</FILE_NAME><GUID len=4>a/..</GUID></IMPLANT></O>",
        "<O><ORIGIN len=8>1 nan 3 </ORIGIN><REGISTRATION_MATRIX len=4>1 2 </REGISTRATION_MATRIX></O>",
        "<O><SAME_MANUFACTURER_IMPLANTS_COUNT len=10>2147483647</SAME_MANUFACTURER_IMPLANTS_COUNT></O>",
        "<O><SLEEVE_INFO><SLEEVE_ORIGINAL_NAME len=1>S</SLEEVE_ORIGINAL_NAME>"
        "<SLEEVE_DEXTERNAL len=4>-inf</SLEEVE_DEXTERNAL></SLEEVE_INFO></O>",
    };
    for (const char *document : documents)
        EXPECT_TRUE(Holds(QByteArray(document))) << document;

    // What the readers keep: a non-finite number leaves its field, a list count is bounded.
    CXml document;
    const QByteArray huge = documents[3];
    ASSERT_EQ(document.LoadFromBuffer(huge.constData(), huge.size()), 0);
    QStringList list;
    ASSERT_TRUE(implant_records::ReadSameManufacturerList(document, QStringLiteral("O::"), list));
    EXPECT_EQ(list.size(), 10000);
    EXPECT_EQ(implant_records::PlainName(QStringLiteral("../../x\\y.stl")), QStringLiteral("y.stl"));
    EXPECT_TRUE(implant_records::PlainName(QStringLiteral("a/..")).isEmpty());
}
