#include "browser/archive/FolderArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace folder_archive_test {

struct Listed {
    std::string name;
    int64_t size;
    int perm;
    std::string data;
    bool operator==(const Listed &other) const
    {
        return name == other.name && size == other.size && perm == other.perm && data == other.data;
    }
};

// The archive's entries as libarchive reads them back; false when it is no archive.
bool ReadBack(const QString &path, std::vector<Listed> &entries, int &filter)
{
    archive *reader = archive_read_new();
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    archive_read_support_format_empty(reader);
    bool ok = archive_read_open_filename(reader, QFile::encodeName(path).constData(), 65536) == ARCHIVE_OK;
    archive_entry *entry = nullptr;
    while (ok) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        ok = status == ARCHIVE_OK;
        if (!ok)
            break;
        std::string data(size_t(archive_entry_size(entry)), '\0');
        ok = archive_read_data(reader, data.data(), data.size()) == la_ssize_t(data.size());
        entries.push_back(
            {archive_entry_pathname(entry), archive_entry_size(entry), int(archive_entry_perm(entry)), data});
    }
    filter = archive_filter_code(reader, 0);
    archive_read_free(reader);
    return ok;
}

TEST(FolderArchive, EveryKindHoldsTheFolderFilesFlatInCaseFreeNameOrderWithProgress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("plan");
    QDir().mkpath(source + "/sub");
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/b.xml", "<plan/>"));
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/A.stl", QByteArray(3 << 20, 'x'))); // larger than one piece
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/c.bin", QByteArray()));
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/.hidden", "no"));
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/sub/inner.txt", "not archived"));
    const std::vector<Listed> expected = {
        {"A.stl", 3 << 20, 0644, std::string(3 << 20, 'x')}, {"b.xml", 7, 0644, "<plan/>"}, {"c.bin", 0, 0644, ""}};
    const std::pair<int, int> kinds[] = {{kFolderArchiveTar, ARCHIVE_FILTER_NONE},
                                         {kFolderArchiveTarGz, ARCHIVE_FILTER_GZIP},
                                         {kFolderArchiveZip, ARCHIVE_FILTER_NONE}};
    for (const auto &[kind, filter] : kinds) {
        SCOPED_TRACE(kind);
        const QString target = dir.filePath(QStringLiteral("export%1").arg(kind));
        std::vector<std::pair<int, int>> calls;
        ASSERT_TRUE(WriteFolderArchive(kind, source.toStdString(), target.toStdString(),
                                       [&](int done, int total) { calls.emplace_back(done, total); }));
        std::vector<Listed> entries;
        int readFilter = -1;
        ASSERT_TRUE(ReadBack(target, entries, readFilter));
        EXPECT_EQ(readFilter, filter);
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
        // An empty folder still gives an archive.
        QDir().mkpath(dir.filePath("empty"));
        ASSERT_TRUE(WriteFolderArchive(kind, dir.filePath("empty").toStdString(), (target + "e").toStdString(), {}));
        entries.clear();
        EXPECT_TRUE(ReadBack(target + "e", entries, readFilter));
        EXPECT_TRUE(entries.empty());
    }
    // Nothing but the archives beside them: no temporary file stays.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({"export0", "export0e", "export1", "export1e", "export2", "export2e"}));
}

TEST(FolderArchive, AFailureIsReportedAndLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("plan");
    QDir().mkpath(source);
    ASSERT_TRUE(praxolite::test::WriteAll(source + "/a.xml", "<a/>"));
    const QString target = dir.filePath("kept.tar.gz");
    ASSERT_TRUE(praxolite::test::WriteAll(target, "kept"));
    // Unknown kind, missing source, a target in a folder that does not exist.
    EXPECT_FALSE(WriteFolderArchive(3, source.toStdString(), target.toStdString(), {}));
    EXPECT_FALSE(WriteFolderArchive(1, dir.filePath("none").toStdString(), target.toStdString(), {}));
    EXPECT_FALSE(WriteFolderArchive(1, source.toStdString(), dir.filePath("none/x.tar.gz").toStdString(), {}));
    EXPECT_FALSE(WriteFolderArchive(1, source.toStdString(), std::string(), {}));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.tar.gz"}));

    // A file that cannot be read is left out and not counted (only without root's rights).
    if (geteuid() != 0) {
        ASSERT_TRUE(praxolite::test::WriteAll(source + "/locked.xml", "secret"));
        QFile::setPermissions(source + "/locked.xml", QFileDevice::Permissions());
        std::vector<std::pair<int, int>> calls;
        ASSERT_TRUE(WriteFolderArchive(0, source.toStdString(), target.toStdString(),
                                       [&](int done, int total) { calls.emplace_back(done, total); }));
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}}));
    }
}

} // namespace folder_archive_test
