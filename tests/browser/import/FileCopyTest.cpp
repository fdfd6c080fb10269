#include "browser/import/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace file_copy_test {

TEST(FileCopy, CopiesWholeAndNeverOverAnExistingFileNorLeavesATemporaryBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Larger than one plain read buffer, with no repeating pattern.
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    const QString source = dir.filePath("source.dcm");
    ASSERT_TRUE(praxolite::test::WriteAll(source, bytes));

    QString why;
    ASSERT_TRUE(CopyFileWhole(source, dir.filePath("copy.dcm"), why)) << why.toStdString();
    EXPECT_EQ(praxolite::test::ReadAll(dir.filePath("copy.dcm")), bytes);

    // The name is taken: refused, and the file there keeps its bytes.
    ASSERT_TRUE(praxolite::test::WriteAll(dir.filePath("taken.dcm"), "kept"));
    EXPECT_FALSE(CopyFileWhole(source, dir.filePath("taken.dcm"), why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(praxolite::test::ReadAll(dir.filePath("taken.dcm")), QByteArray("kept"));

    // No source, or a folder as source: refused, nothing written.
    EXPECT_FALSE(CopyFileWhole(dir.filePath("missing.dcm"), dir.filePath("m.dcm"), why));
    QDir(dir.path()).mkdir("folder");
    EXPECT_FALSE(CopyFileWhole(dir.filePath("folder"), dir.filePath("f.dcm"), why));
    // No room for a temporary file: the target folder does not exist.
    EXPECT_FALSE(CopyFileWhole(source, dir.filePath("absent/x.dcm"), why));

    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"copy.dcm", "source.dcm", "taken.dcm"})) << left.join(' ').toStdString();
}

} // namespace file_copy_test
