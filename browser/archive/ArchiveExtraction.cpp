#include "browser/archive/ArchiveExtraction.h"

#include "browser/archive/ExternalArchiver.h"
#include "browser/archive/ZipDirectoryCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {
namespace archive_extraction_detail {

// Splits on both separators, so a name written on Windows is judged as Windows reads it.
QStringList Segments(const QString &path)
{
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool IsAbsolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) ||
           (path.size() >= 2 && path.at(1) == QLatin1Char(':'));
}

QString EntryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *name = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(name);
    return QString();
}

// Archives of series and projects hold files and folders only: a link of any kind (one
// link can make another, or a later entry, lead outside) or a device refuses the archive,
// as do absolute names and ".." segments.
QString CheckEntry(archive_entry *entry)
{
    const QString name = EntryName(entry);
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    const QStringList segments = Segments(name);
    if (IsAbsolute(name) || segments.contains(QStringLiteral("..")) || segments.isEmpty())
        return QStringLiteral("entry leaves the target folder: ") + name;
    if (archive_entry_hardlink(entry))
        return QStringLiteral("entry is a link: ") + name + QStringLiteral(" -> ") +
               QString::fromUtf8(archive_entry_hardlink(entry));
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
        const char *link = archive_entry_symlink(entry);
        return QStringLiteral("entry is a link: ") + name + QStringLiteral(" -> ") +
               (link ? QString::fromUtf8(link) : QString());
    }
    if (type != AE_IFREG && type != AE_IFDIR && type != 0)
        return QStringLiteral("entry is neither file nor folder: ") + name;
    return QString();
}

using Reader = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

enum class View { Any, ZipEntries, ZipDirectory };

// A reader of the archive; a ZIP is read by its entries as they follow each other, or by
// its central directory.
Reader OpenReader(const QString &archive, View view, QString &problem)
{
    Reader reader(archive_read_new(), &archive_read_free);
    if (view == View::ZipEntries) {
        archive_read_support_format_zip_streamable(reader.get());
    } else if (view == View::ZipDirectory) {
        archive_read_support_format_zip_seekable(reader.get());
    } else {
        archive_read_support_format_all(reader.get());
        archive_read_support_filter_all(reader.get());
    }
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archive).constData(), 1 << 16) != ARCHIVE_OK) {
        problem =
            QStringLiteral("the archive cannot be read: ") + QString::fromUtf8(archive_error_string(reader.get()));
        return Reader(nullptr, &archive_read_free);
    }
    return reader;
}

// The names of the entries as one view sees them; false when the view cannot read them.
bool EntryNames(const QString &archive, View view, QStringList &names)
{
    QString problem;
    Reader reader = OpenReader(archive, view, problem);
    if (!reader)
        return false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        names << EntryName(entry);
        archive_read_data_skip(reader.get());
    }
    return status == ARCHIVE_EOF;
}

} // namespace archive_extraction_detail
} // namespace

// A link below the folder whose resolved target lies outside it.
QString FindEscapingLink(const QString &folder)
{
    const QString root = QDir(folder).canonicalPath() + QLatin1Char('/');
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            continue;
        const QString target = QFileInfo(info.symLinkTarget()).absoluteFilePath();
        if (!(target + QLatin1Char('/')).startsWith(root))
            return info.filePath();
    }
    return QString();
}

using namespace archive_extraction_detail;

QString CheckArchiveEntries(const QString &archive)
{
    QString problem;
    Reader reader = OpenReader(archive, View::Any, problem);
    if (!reader)
        return problem;
    archive_entry *entry = nullptr;
    int entries = 0;
    bool zip = false;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return QStringLiteral("the archive cannot be read: ") +
                   QString::fromUtf8(archive_error_string(reader.get()));
        zip = (archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
        problem = CheckEntry(entry);
        if (!problem.isEmpty())
            return problem;
        ++entries;
        archive_read_data_skip(reader.get());
    }
    if (entries == 0)
        return QStringLiteral("the archive is empty");
    if (zip) {
        // A ZIP lists its entries twice (before each entry and in its directory): readers
        // that take one list or the other must find the same files.
        problem = CheckZipDirectory(archive);
        if (!problem.isEmpty())
            return problem;
        QStringList local, directory;
        if (!EntryNames(archive, View::ZipEntries, local) || !EntryNames(archive, View::ZipDirectory, directory) ||
            local != directory)
            return QStringLiteral("the archive's directory and its entries disagree");
    }
    return QString();
}

namespace {
namespace archive_extraction_detail {

// Unpacks with libarchive's own guards (no "..", no absolute names, never writing through
// a link) into the folder; empty on success, else why.
QString UnpackWithLibarchive(const QString &archive, const QString &folder, bool showProgress)
{
    QString problem;
    Reader reader = OpenReader(archive, View::Any, problem);
    if (!reader)
        return problem;
    std::unique_ptr<struct archive, decltype(&archive_write_free)> disk(archive_write_disk_new(), &archive_write_free);
    // The names were checked relative; they are written below the folder's real path (no
    // link in it), with libarchive refusing ".." and any link on the way.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_NO_OVERWRITE | ARCHIVE_EXTRACT_TIME);
    std::unique_ptr<QProgressDialog> progress;
    if (showProgress) {
        progress =
            std::make_unique<QProgressDialog>(QCoreApplication::translate("TLoader", "Unzipping..."), QString(), 0, 0);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(500);
    }
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty())
        return QStringLiteral("the folder to unpack into is missing: ") + folder;
    const QByteArray root = QFile::encodeName(canonical) + '/';
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            return QString();
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return QStringLiteral("the archive cannot be read: ") +
                   QString::fromUtf8(archive_error_string(reader.get()));
        problem = CheckEntry(entry);
        if (!problem.isEmpty())
            return problem;
        const QByteArray name = QFile::encodeName(EntryName(entry));
        archive_entry_set_pathname(entry, (root + name).constData());
        archive_entry_set_perm(entry, archive_entry_filetype(entry) == AE_IFDIR ? 0755 : 0644);
        if (archive_write_header(disk.get(), entry) != ARCHIVE_OK)
            return QStringLiteral("cannot unpack ") + EntryName(entry) + QStringLiteral(": ") +
                   QString::fromUtf8(archive_error_string(disk.get()));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int copied = ARCHIVE_OK;
        while ((copied = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (archive_write_data_block(disk.get(), block, size, offset) != ARCHIVE_OK)
                return QStringLiteral("cannot unpack ") + EntryName(entry) + QStringLiteral(": ") +
                       QString::fromUtf8(archive_error_string(disk.get()));
        }
        if (copied != ARCHIVE_EOF)
            return QStringLiteral("the archive cannot be read: ") +
                   QString::fromUtf8(archive_error_string(reader.get()));
        if (archive_write_finish_entry(disk.get()) != ARCHIVE_OK)
            return QStringLiteral("cannot unpack ") + EntryName(entry) + QStringLiteral(": ") +
                   QString::fromUtf8(archive_error_string(disk.get()));
        if (progress)
            QCoreApplication::processEvents();
    }
}

} // namespace archive_extraction_detail
} // namespace

// Whether libarchive knows the archive's format at all (it may still find it damaged).
bool LibarchiveReadsFormat(const QString &archive)
{
    QString problem;
    Reader reader = OpenReader(archive, View::Any, problem);
    if (!reader)
        return false;
    archive_entry *entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    return status == ARCHIVE_OK || status == ARCHIVE_WARN || status == ARCHIVE_EOF || archive_format(reader.get()) != 0;
}

QString ExtractArchiveSafely(const QString &archive, const QString &folder, bool showProgress)
{
    QDir().mkpath(folder);
    QString problem;
    if (LibarchiveReadsFormat(archive)) {
        // Checked whole before anything is written, then unpacked by the same reader.
        problem = CheckArchiveEntries(archive);
        if (problem.isEmpty())
            problem = UnpackWithLibarchive(archive, folder, showProgress);
    } else {
        // A format libarchive does not know: only 7za reads it, into our own folder.
        if (SevenZipProgram().isEmpty())
            return QStringLiteral("the archive cannot be read and the archiver 7za was not found");
        if (UnzipWith7za(archive, folder, showProgress) != kSevenZipDone)
            problem = QStringLiteral("7za could not unpack it");
    }
    if (!problem.isEmpty())
        return problem;
    const QString link = FindEscapingLink(folder);
    if (!link.isEmpty())
        return QStringLiteral("unpacked link leaves the target folder: ") + link;
    return QString();
}
