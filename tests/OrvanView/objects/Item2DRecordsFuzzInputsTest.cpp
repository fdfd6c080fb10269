#include "fuzz/Item2DRecordsCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray ReadItems2DInput(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Items2DHold(const QByteArray &bytes)
{
    return item2d_record_check::Holds(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

TEST(Item2DRecordsFuzzInputs, KeptInputsHoldTheReaderProperty)
{
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QDir seeds(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/corpus/items2d"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("items2d-*")}, QDir::Files))
        files << folder.filePath(name);
    for (const QString &name : seeds.entryList(QDir::Files))
        files << seeds.filePath(name);
    ASSERT_GE(files.size(), 1);
    for (const QString &path : files)
        EXPECT_TRUE(Items2DHold(ReadItems2DInput(path))) << path.toStdString();
}

TEST(Item2DRecordsFuzzInputs, CountsBeyondTheKindOrThePointsPresentRefuseTheRecord)
{
    const QByteArray seed =
        ReadItems2DInput(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/corpus/items2d/collection-and-shape.pr"));
    CXml document;
    ASSERT_EQ(document.LoadFromBuffer(seed.constData(), seed.size()), 0);
    // A distance with a non-finite point, an angle claiming 9 points, a region claiming
    // 2^31 - 1: all three refused, nothing allocated for the counts.
    const auto summary = item2d_records::ReadCollection(document, QStringLiteral("COLLECTION_2D::"));
    EXPECT_EQ(summary.records, 3);
    EXPECT_EQ(summary.items, 3);
    EXPECT_EQ(summary.refused, 3);
    std::vector<item2d_records::Point> shape;
    ASSERT_TRUE(item2d_records::ReadShapePoints(document, 500, shape));
    ASSERT_EQ(shape.size(), 2u);
    EXPECT_EQ(shape[1][0], 1.0);
    EXPECT_EQ(shape[1][1], 0.25);
    EXPECT_FALSE(item2d_records::ReadShapePoints(document, 1, shape));
    EXPECT_TRUE(shape.empty());
}
