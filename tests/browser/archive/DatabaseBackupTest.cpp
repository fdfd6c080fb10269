#include "browser/archive/DatabaseBackup.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace database_backup_test {

using praxolite::test::ReadAll;
using praxolite::test::WriteAll;

void WriteDatabase(const QString &folder, const QByteArray &mark)
{
    QDir().mkpath(folder + QStringLiteral("/Storage/1.2.3/4.5.6"));
    for (const QString &table : DatabaseTableFiles())
        ASSERT_TRUE(WriteAll(folder + QLatin1Char('/') + table, "<ROWDATA>" + mark + "</ROWDATA>"));
    ASSERT_TRUE(WriteAll(folder + QStringLiteral("/Storage/1.2.3/4.5.6/slice1.dcm"), "slice " + mark));
    ASSERT_TRUE(WriteAll(folder + QStringLiteral("/Storage/1.2.3/notes.txt"), "notes " + mark));
}

// A ZIP written by libarchive with the given entry names and contents.
void WriteZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto &item : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.first.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, item.second.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, item.second.constData(), item.second.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

TEST(DatabaseBackup, ArchiveNameFollowsTheDisplayFormat)
{
    const QDateTime when(QDate(2023, 10, 16), QTime(20, 9, 46));
    EXPECT_EQ(BackupArchivePath(QStringLiteral("/b"), when, QStringLiteral("dd/MM/yyyy - hh:mm:ss")),
              QStringLiteral("/b/database-backup-16_10_2023-20_09_46.zip"));
}

TEST(DatabaseBackup, ABackupRestoresTheSameFilesAndKeepsEveryReplacedDatabase)
{
    QTemporaryDir root;
    const QString database = root.filePath(QStringLiteral("DB"));
    WriteDatabase(database, "first");
    const QString archive = root.filePath(QStringLiteral("backup.zip"));
    ASSERT_EQ(WriteDatabaseBackup(database, archive), QString());
    QStringList names;
    ASSERT_TRUE(ListArchiveEntries(archive, names));
    EXPECT_TRUE(names.contains(QStringLiteral("xmlStudiesList.xml")));
    EXPECT_TRUE(names.contains(QStringLiteral("Storage/1.2.3/4.5.6/slice1.dcm")));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});

    // Changed since the back-up; restored twice.
    WriteDatabase(database, "second");
    for (const char *preserved : {"DB-original", "DB-original-2"}) {
        const RestoreOutcome outcome = RestoreDatabaseBackup(archive, database, nullptr);
        ASSERT_TRUE(outcome.restored) << outcome.reason.toStdString();
        EXPECT_EQ(outcome.preserved, root.filePath(QLatin1String(preserved)));
        EXPECT_EQ(ReadAll(database + QStringLiteral("/Storage/1.2.3/4.5.6/slice1.dcm")), QByteArray("slice first"));
        EXPECT_EQ(ReadAll(database + QStringLiteral("/xmlImagesList.xml")), QByteArray("<ROWDATA>first</ROWDATA>"));
    }
    EXPECT_EQ(ReadAll(root.filePath(QStringLiteral("DB-original/Storage/1.2.3/notes.txt"))),
              QByteArray("notes second"));
}

TEST(DatabaseBackup, BadArchivesLeaveTheDatabaseInUseUntouched)
{
    QTemporaryDir root;
    const QString database = root.filePath(QStringLiteral("DB"));
    WriteDatabase(database, "live");
    const QString hostile = root.filePath(QStringLiteral("hostile.zip"));
    WriteZip(hostile, {{"xmlStudiesList.xml", "x"}, {"xmlSeriesList.xml", "x"}, {"xmlImagesList.xml", "x"},
                       {"../escaped.txt", "x"}});
    const QString noDatabase = root.filePath(QStringLiteral("other.zip"));
    WriteZip(noDatabase, {{"xmlStudiesList.xml", "x"}, {"readme.txt", "x"}});
    const QString unreadable = root.filePath(QStringLiteral("unreadable.zip"));
    WriteZip(unreadable, {{"xmlStudiesList.xml", "x"}, {"xmlSeriesList.xml", "x"}, {"xmlImagesList.xml", "x"}});
    const QString damaged = root.filePath(QStringLiteral("damaged.zip"));
    ASSERT_TRUE(WriteAll(damaged, ReadAll(hostile).left(60)));

    struct Case {
        QString archive;
        bool notADatabase;
    } cases[] = {{hostile, false}, {noDatabase, true}, {unreadable, true}, {damaged, false},
                 {root.filePath(QStringLiteral("missing.zip")), false}};
    for (const Case &c : cases) {
        const RestoreOutcome outcome =
            RestoreDatabaseBackup(c.archive, database, [](const QString &folder) {
                return ReadAll(folder + QStringLiteral("/xmlStudiesList.xml")).startsWith("<ROWDATA>");
            });
        EXPECT_FALSE(outcome.restored) << c.archive.toStdString();
        EXPECT_EQ(outcome.notADatabase, c.notADatabase) << c.archive.toStdString();
        EXPECT_FALSE(outcome.reason.isEmpty());
        EXPECT_EQ(ReadAll(database + QStringLiteral("/Storage/1.2.3/4.5.6/slice1.dcm")), QByteArray("slice live"));
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("DB")})
            << c.archive.toStdString();
    }
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("escaped.txt"))));
}

TEST(DatabaseBackup, AFolderWithoutADatabaseOrAnUnwritableTargetGivesNoArchive)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("empty")));
    EXPECT_FALSE(WriteDatabaseBackup(root.filePath(QStringLiteral("empty")), root.filePath(QStringLiteral("a.zip")))
                     .isEmpty());
    const QString database = root.filePath(QStringLiteral("DB"));
    WriteDatabase(database, "x");
    // A file stands where the archive's folder would be.
    ASSERT_TRUE(WriteAll(root.filePath(QStringLiteral("plain")), "x"));
    EXPECT_FALSE(WriteDatabaseBackup(database, root.filePath(QStringLiteral("plain/a.zip"))).isEmpty());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

} // namespace database_backup_test
