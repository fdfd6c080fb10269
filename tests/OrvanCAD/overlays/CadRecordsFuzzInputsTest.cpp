#include "fuzz/CadRecordsCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(CadRecordsFuzzInputsTest, KeptInputsHoldTheReaderProperty)
{
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QDir seeds(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/corpus/cad_records"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("cad-records-*")}, QDir::Files))
        files << folder.filePath(name);
    for (const QString &name : seeds.entryList(QDir::Files))
        files << seeds.filePath(name);
    ASSERT_GE(files.size(), 6);
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(cad_records_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                             static_cast<size_t>(bytes.size())))
            << path.toStdString();
    }
}

} // namespace
