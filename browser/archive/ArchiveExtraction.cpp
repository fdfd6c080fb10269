#include "browser/archive/ArchiveExtraction.h"

#include "browser/archive/ExternalArchiver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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

// Resolves the segments inside the target; false when they climb above it.
bool StaysInside(const QStringList &segments)
{
    int depth = 0;
    for (const QString &segment : segments) {
        if (segment == QLatin1String(".."))
            --depth;
        else if (segment != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

QString EntryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *name = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(name);
    return QString();
}

QString CheckEntry(archive_entry *entry)
{
    const QString name = EntryName(entry);
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    const QStringList segments = Segments(name);
    if (IsAbsolute(name) || segments.contains(QStringLiteral("..")) || segments.isEmpty())
        return name;
    if (const char *hardlink = archive_entry_hardlink(entry)) {
        const QString target = QString::fromUtf8(hardlink);
        if (IsAbsolute(target) || Segments(target).contains(QStringLiteral("..")))
            return name + QStringLiteral(" -> ") + target;
    }
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
        const char *link = archive_entry_symlink(entry);
        const QString target = link ? QString::fromUtf8(link) : QString();
        // The link's target is read relative to the folder that holds the link.
        QStringList resolved = segments.mid(0, segments.size() - 1) + Segments(target);
        if (target.isEmpty() || IsAbsolute(target) || !StaysInside(resolved))
            return name + QStringLiteral(" -> ") + target;
    } else if (type != AE_IFREG && type != AE_IFDIR && type != 0) {
        return name;
    }
    return QString();
}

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

} // namespace archive_extraction_detail
} // namespace

using namespace archive_extraction_detail;

QString CheckArchiveEntries(const QString &archive)
{
    std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_all(reader.get());
    archive_read_support_filter_all(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archive).constData(), 1 << 16) != ARCHIVE_OK)
        return QStringLiteral("the archive cannot be read: ") + QString::fromUtf8(archive_error_string(reader.get()));
    archive_entry *entry = nullptr;
    int entries = 0;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return QStringLiteral("the archive cannot be read: ") +
                   QString::fromUtf8(archive_error_string(reader.get()));
        const QString problem = CheckEntry(entry);
        if (!problem.isEmpty())
            return QStringLiteral("entry leaves the target folder: ") + problem;
        ++entries;
        archive_read_data_skip(reader.get());
    }
    if (entries == 0)
        return QStringLiteral("the archive is empty");
    return QString();
}

QString ExtractArchiveSafely(const QString &archive, const QString &folder, bool showProgress)
{
    const QString problem = CheckArchiveEntries(archive);
    if (!problem.isEmpty())
        return problem;
    if (SevenZipProgram().isEmpty())
        return QStringLiteral("the archiver 7za was not found");
    QDir().mkpath(folder);
    const int code = UnzipWith7za(archive, folder, showProgress);
    if (code != 0)
        return QStringLiteral("7za failed with exit code %1").arg(code);
    const QString link = FindEscapingLink(folder);
    if (!link.isEmpty())
        return QStringLiteral("unpacked link leaves the target folder: ") + link;
    return QString();
}
