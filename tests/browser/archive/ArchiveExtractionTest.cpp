#include "browser/archive/ArchiveExtraction.h"
#include "browser/archive/ExternalArchiver.h"
#include "browser/import/ImportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

namespace {

struct Entry {
    const char *name;
    const char *symlink = nullptr; // target of a link entry
    const char *hardlink = nullptr;
};

// Writes an archive (zip, or pax tar for links) holding the entries; files carry "x".
void WriteArchive(const QString &path, std::initializer_list<Entry> entries, bool tar)
{
    archive *writer = archive_write_new();
    if (tar)
        archive_write_set_format_pax_restricted(writer);
    else
        archive_write_set_format_zip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Entry &e : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name);
        archive_entry_set_perm(entry, 0644);
        if (e.symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.symlink);
            archive_entry_set_size(entry, 0);
        } else if (e.hardlink) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.hardlink);
            archive_entry_set_size(entry, 0);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, 1);
        }
        archive_write_header(writer, entry);
        if (!e.symlink && !e.hardlink)
            archive_write_data(writer, "x", 1);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

TEST(ArchiveExtraction, EntriesThatLeaveTheTargetRefuseTheWholeArchive)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        std::initializer_list<Entry> entries;
        bool tar;
        bool accepted;
    };
    const Case cases[] = {
        {"plain tree", {{"series/a.dcm"}, {"series/sub/b.dcm"}}, false, true},
        {"parent segment", {{"ok.dcm"}, {"../evil.txt"}}, false, false},
        {"parent segment inside", {{"a/../../evil.txt"}}, false, false},
        {"back-slash parent", {{"a\\..\\..\\evil.txt"}}, false, false},
        {"absolute", {{"/tmp/evil.txt"}}, false, false},
        {"drive letter", {{"C:/evil.txt"}}, false, false},
        // Series and projects need no links: every link refuses the archive, also one whose
        // text stays inside but that a chain of links leads outside.
        {"link inside", {{"a/b.dcm"}, {"a/l", "b.dcm"}}, true, false},
        {"chained links", {{"a", "."}, {"b", "a/.."}, {"b/x"}}, true, false},
        {"link leaving", {{"a/l", "../../etc"}}, true, false},
        {"absolute link", {{"l", "/etc/passwd"}}, true, false},
        {"hard link leaving", {{"h", nullptr, "../../etc/passwd"}}, true, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString archive = dir.filePath(QStringLiteral("case%1.%2").arg(++n).arg(c.tar ? "tar" : "zip"));
        WriteArchive(archive, c.entries, c.tar);
        EXPECT_EQ(CheckArchiveEntries(archive).isEmpty(), c.accepted)
            << c.what << ": " << CheckArchiveEntries(archive).toStdString();
    }
    QFile junk(dir.filePath(QStringLiteral("junk.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PK not really");
    junk.close();
    EXPECT_FALSE(CheckArchiveEntries(junk.fileName()).isEmpty());
}

TEST(ArchiveExtraction, RefusedArchiveWritesNothingAndArchiverFailureIsAFailure)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out/unpack"));
    const QString evil = dir.filePath(QStringLiteral("evil.zip"));
    WriteArchive(evil, {{"ok.dcm"}, {"../escaped.txt"}}, false);
    EXPECT_FALSE(ExtractArchiveSafely(evil, target, false).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/ok.dcm")));

    const QString good = dir.filePath(QStringLiteral("good.zip"));
    WriteArchive(good, {{"series/a.dcm"}}, false);
    EXPECT_EQ(ExtractArchiveSafely(good, target, false), QString());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/series/a.dcm")));

    // An encrypted archive: listed fine, but it cannot be unpacked without a password.
    const QString locked = dir.filePath(QStringLiteral("locked.zip"));
    QProcess sevenZip;
    sevenZip.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-psecret"), locked, good});
    ASSERT_TRUE(sevenZip.waitForFinished(30000));
    ASSERT_EQ(sevenZip.exitCode(), 0);
    EXPECT_FALSE(ExtractArchiveSafely(locked, dir.filePath(QStringLiteral("locked")), false).isEmpty());
}

// A ZIP whose central directory names another file than the entry itself: readers that go
// by the directory and readers that go by the entries would unpack different files.
TEST(ArchiveExtraction, ZipWhoseDirectoryDisagreesWithItsEntriesIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twofaced.zip"));
    WriteArchive(path, {{"series/aaaa.dcm"}}, false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The name stands once in the local header and once in the central directory: change
    // the second to a path of the same length.
    const int first = bytes.indexOf("series/aaaa.dcm");
    const int second = bytes.indexOf("series/aaaa.dcm", first + 1);
    ASSERT_GT(second, first);
    bytes.replace(second, 15, "seri/../../x.sh");
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_FALSE(CheckArchiveEntries(path).isEmpty());
    const QString target = dir.filePath(QStringLiteral("unpack"));
    EXPECT_FALSE(ExtractArchiveSafely(path, target, false).isEmpty());
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A directory name that is harmless but still another one is refused all the same.
    WriteArchive(path, {{"series/aaaa.dcm"}}, false);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    bytes = file.readAll();
    bytes.replace(bytes.indexOf("series/aaaa.dcm", bytes.indexOf("series/aaaa.dcm") + 1), 15, "series/bbbb.dcm");
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(CheckArchiveEntries(path), QStringLiteral("the archive's directory and its entries disagree"));
}

// The archiver's results: 0 done, 1 no archiver (nothing started), 2 failed or refused.
TEST(ExternalArchiver, UnzipChecksEntriesOverwritesAndReportsFailureApartFromAMissingArchiver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("projects folder"));
    QDir().mkpath(target);

    // Packed and unpacked with blanks in the paths; an existing file is overwritten.
    QDir().mkpath(dir.filePath(QStringLiteral("src dir")));
    QFile plan(dir.filePath(QStringLiteral("src dir/my plan.pr")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("new");
    plan.close();
    const QString packed = dir.filePath(QStringLiteral("packed project.zip"));
    ASSERT_EQ(ZipWith7za({plan.fileName()}, packed), kSevenZipDone);
    QFile old(target + QStringLiteral("/my plan.pr"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(UnzipWith7za(packed, target, false), kSevenZipDone);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("new"));
    old.close();

    // Entries that would leave the folder: refused before anything is written.
    const QString evil = dir.filePath(QStringLiteral("evil.zip"));
    WriteArchive(evil, {{"ok.dcm"}, {"../escaped.txt"}}, false);
    EXPECT_EQ(UnzipWith7za(evil, target, false), kSevenZipFailed);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/ok.dcm")));
    // No archive at all: the archiver fails.
    QFile junk(dir.filePath(QStringLiteral("junk.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("PK not really an archive");
    junk.close();
    EXPECT_EQ(UnzipWith7za(junk.fileName(), target, false), kSevenZipFailed);

    // Without an archiver on the search path: 1, and nothing is started.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    const bool beside = !SevenZipProgram().isEmpty(); // a 7za installed beside the program
    if (!beside) {
        EXPECT_EQ(UnzipWith7za(packed, target, false), kSevenZipMissing);
        EXPECT_EQ(ZipWith7za({plan.fileName()}, dir.filePath(QStringLiteral("none.zip"))), kSevenZipMissing);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.zip"))));
    }
    qputenv("PATH", path);
}

} // namespace
