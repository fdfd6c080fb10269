#include "browser/archive/DatabaseBackup.h"

#include "browser/archive/ArchiveExtraction.h"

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

QString WriteFolderZip(const QString &folder, const QString &archive, const std::function<void(int, int)> &progress)
{
    const QDir root(folder);
    QStringList folders, files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            return QStringLiteral("The database holds a link: %1").arg(info.filePath());
        (info.isDir() ? folders : files) << root.relativeFilePath(info.filePath());
    }
    folders.sort();
    files.sort();

    std::unique_ptr<struct archive, int (*)(struct archive *)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(writer.get());
    // Deflate at level 5, the level 7za's ZIP uses by default.
    archive_write_set_format_option(writer.get(), "zip", "compression", "deflate");
    archive_write_set_format_option(writer.get(), "zip", "compression-level", "5");
    if (archive_write_open_filename(writer.get(), QFile::encodeName(archive).constData()) != ARCHIVE_OK)
        return QStringLiteral("The archive %1 cannot be created.").arg(archive);
    std::unique_ptr<struct archive_entry, void (*)(struct archive_entry *)> entry(archive_entry_new(),
                                                                                 archive_entry_free);
    const auto header = [&](const QString &name, const QFileInfo &info, bool isFolder) {
        archive_entry_clear(entry.get());
        const QByteArray utf8 = (isFolder ? name + QLatin1Char('/') : name).toUtf8();
        archive_entry_set_pathname_utf8(entry.get(), utf8.constData());
        archive_entry_set_filetype(entry.get(), isFolder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), isFolder ? 0755 : 0644);
        archive_entry_set_size(entry.get(), isFolder ? 0 : info.size());
        archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
        return archive_write_header(writer.get(), entry.get()) == ARCHIVE_OK;
    };
    for (const QString &name : qAsConst(folders)) {
        if (!header(name, QFileInfo(root.filePath(name)), true))
            return QStringLiteral("The archive cannot be written: %1").arg(QString::fromUtf8(archive_error_string(writer.get())));
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < files.size(); ++i) {
        const QString &name = files.at(i);
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 cannot be read.").arg(file.fileName());
        if (!header(name, QFileInfo(file), false))
            return QStringLiteral("The archive cannot be written: %1").arg(QString::fromUtf8(archive_error_string(writer.get())));
        qint64 left = file.size();
        while (left > 0) {
            const qint64 got = file.read(buffer.data(), std::min<qint64>(buffer.size(), left));
            if (got <= 0)
                return QStringLiteral("%1 cannot be read whole.").arg(file.fileName());
            if (archive_write_data(writer.get(), buffer.constData(), size_t(got)) != got)
                return QStringLiteral("The archive cannot be written: %1").arg(QString::fromUtf8(archive_error_string(writer.get())));
            left -= got;
        }
        if (progress)
            progress(i + 1, files.size());
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return QStringLiteral("The archive cannot be completed: %1").arg(QString::fromUtf8(archive_error_string(writer.get())));
    return QString();
}

QString WriteDatabaseBackup(const QString &databaseFolder, const QString &archive,
                            const std::function<void(int, int)> &progress)
{
    if (!HoldsDatabaseTables(databaseFolder))
        return QStringLiteral("The database folder %1 holds no database.").arg(databaseFolder);
    const QStringList expected = FilesBelow(databaseFolder);
    const QString partial = UniqueSibling(archive, QStringLiteral(".partial-"));
    const QString written = WriteFolderZip(databaseFolder, partial, progress);
    if (!written.isEmpty()) {
        QFile::remove(partial);
        return written;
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
