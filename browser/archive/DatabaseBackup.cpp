#include "browser/archive/DatabaseBackup.h"

#include "browser/archive/ArchiveExtraction.h"
#include "browser/archive/ExternalArchiver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {
namespace database_backup_detail {

QString UniqueSibling(const QString &path, const QString &tag)
{
    const QFileInfo info(path);
    for (;;) {
        const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() + tag +
                                  QString::number(QRandomGenerator::global()->generate(), 36);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Every file below the folder, relative to it.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    return files;
}

} // namespace database_backup_detail
} // namespace

using namespace database_backup_detail;

const QStringList &DatabaseTableFiles()
{
    static const QStringList names{QStringLiteral("xmlStudiesList.xml"), QStringLiteral("xmlSeriesList.xml"),
                                   QStringLiteral("xmlImagesList.xml")};
    return names;
}

bool HoldsDatabaseTables(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : DatabaseTableFiles()) {
        if (!QFileInfo(dir.filePath(name)).isFile())
            return false;
    }
    return true;
}

QString BackupArchivePath(const QString &backupFolder, const QDateTime &now, const QString &displayFormat)
{
    QString stamp = now.toString(displayFormat);
    stamp.replace(QLatin1Char('/'), QLatin1Char('_'));
    stamp.remove(QLatin1Char(' '));
    stamp.replace(QLatin1Char(':'), QLatin1Char('_'));
    return backupFolder + QStringLiteral("/database-backup-") + stamp + QStringLiteral(".zip");
}

bool ListArchiveEntries(const QString &archive, QStringList &names)
{
    names.clear();
    std::unique_ptr<struct archive, int (*)(struct archive *)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archive).constData(), 1 << 16) != ARCHIVE_OK)
        return false;
    struct archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return true;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return false;
        const char *name = archive_entry_pathname_utf8(entry);
        if (!name)
            name = archive_entry_pathname(entry);
        if (!name)
            return false;
        names << QString::fromUtf8(name);
        if (archive_read_data_skip(reader.get()) != ARCHIVE_OK)
            return false;
    }
}

QString WriteDatabaseBackup(const QString &databaseFolder, const QString &archive)
{
    const QDir database(databaseFolder);
    if (!HoldsDatabaseTables(databaseFolder))
        return QStringLiteral("The database folder %1 holds no database.").arg(databaseFolder);
    QStringList top;
    for (const QFileInfo &entry :
         database.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        top << entry.absoluteFilePath();
    const QStringList expected = FilesBelow(databaseFolder);

    // ".zip" at the end: the archiver chooses the format by the name.
    const QString partial = UniqueSibling(archive, QStringLiteral(".partial-")) + QStringLiteral(".zip");
    const int result = ZipWith7za(top, partial);
    if (result != kSevenZipDone) {
        QFile::remove(partial);
        return result == kSevenZipMissing ? QStringLiteral("The archive program 7za is missing.")
                                          : QStringLiteral("The archive program failed.");
    }
    QStringList listed;
    if (!ListArchiveEntries(partial, listed)) {
        QFile::remove(partial);
        return QStringLiteral("The written archive cannot be read back.");
    }
    const QSet<QString> inArchive(listed.begin(), listed.end());
    for (const QString &file : expected) {
        if (!inArchive.contains(file)) {
            QFile::remove(partial);
            return QStringLiteral("The written archive lacks %1.").arg(file);
        }
    }
    QFile::remove(archive);
    if (!QFile::rename(partial, archive)) {
        QFile::remove(partial);
        return QStringLiteral("The archive cannot be written as %1.").arg(archive);
    }
    return QString();
}

QString PreservedDatabaseName(const QString &folder)
{
    QString name = folder + QStringLiteral("-original");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + QStringLiteral("-original-") + QString::number(n);
    return name;
}

RestoreOutcome RestoreDatabaseBackup(const QString &archive, const QString &databaseFolder,
                                     const std::function<bool(const QString &)> &readable)
{
    RestoreOutcome outcome;
    QString folder = QDir::cleanPath(databaseFolder);
    const QString staging = UniqueSibling(folder, QStringLiteral(".restore-"));
    if (!QDir().mkpath(staging)) {
        outcome.reason = QStringLiteral("No folder can be made beside %1.").arg(folder);
        return outcome;
    }
    const auto giveUp = [&](const QString &reason) {
        QDir(staging).removeRecursively();
        outcome.reason = reason;
        return outcome;
    };
    const QString refused = ExtractArchiveSafely(archive, staging, true);
    if (!refused.isEmpty())
        return giveUp(refused);
    if (!HoldsDatabaseTables(staging) || (readable && !readable(staging))) {
        outcome.notADatabase = true;
        return giveUp(QStringLiteral("The archive holds no readable database."));
    }
    outcome.preserved = PreservedDatabaseName(folder);
    if (QFileInfo::exists(folder) && !QDir().rename(folder, outcome.preserved))
        return giveUp(QStringLiteral("The database folder cannot be renamed."));
    if (!QDir().rename(staging, folder)) {
        QDir().rename(outcome.preserved, folder);
        return giveUp(QStringLiteral("The restored database cannot be moved into place."));
    }
    outcome.restored = true;
    return outcome;
}
