#include "browser/archive/FolderArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
namespace folder_archive_detail {

struct WriterFree {
    void operator()(archive *writer) const { archive_write_free(writer); }
};
using Writer = std::unique_ptr<archive, WriterFree>;

struct EntryFree {
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using Entry = std::unique_ptr<archive_entry, EntryFree>;

bool SetUp(archive *writer, int kind)
{
    switch (kind) {
    case kFolderArchiveTar:
        return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
    case kFolderArchiveTarGz:
        return archive_write_add_filter_gzip(writer) == ARCHIVE_OK &&
               archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
    case kFolderArchiveZip:
        return archive_write_set_format_zip(writer) == ARCHIVE_OK;
    default:
        return false;
    }
}

// One file's entry and data, read and written in pieces.
bool WriteFile(archive *writer, QFile &file)
{
    const qint64 size = file.size();
    const Entry entry(archive_entry_new());
    if (!entry)
        return false;
    archive_entry_set_pathname_utf8(entry.get(), QFileInfo(file.fileName()).fileName().toUtf8().constData());
    archive_entry_set_size(entry.get(), size);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
        return false;
    std::vector<char> buffer(size_t(std::min<qint64>(std::max<qint64>(size, 1), qint64(1) << 20)));
    qint64 left = size;
    while (left > 0) {
        const qint64 got = file.read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
        if (got <= 0)
            return false; // unreadable, or shorter than listed: the entry would lie
        if (archive_write_data(writer, buffer.data(), size_t(got)) != got)
            return false;
        left -= got;
    }
    return true;
}

} // namespace folder_archive_detail
} // namespace

using namespace folder_archive_detail;

bool WriteFolderArchive(int kind, const std::string &sourceFolder, const std::string &archivePath,
                        const std::function<void(int, int)> &progress)
{
    if (archivePath.empty() || kind < kFolderArchiveTar || kind > kFolderArchiveZip)
        return false;
    const QString target = QString::fromStdString(archivePath);
    const QDir source(QString::fromStdString(sourceFolder));
    if (!source.exists())
        return false;

    // The files to write: regular, readable, in the folder's own listing order.
    QStringList files;
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        QFile probe(entry.absoluteFilePath());
        if (entry.isFile() && probe.open(QIODevice::ReadOnly))
            files << entry.absoluteFilePath();
    }

    // Under a temporary name beside the target until the archive is complete.
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    temporary.close();
    const Writer writer(archive_write_new());
    if (!writer || !SetUp(writer.get(), kind) ||
        archive_write_open_filename(writer.get(), QFile::encodeName(temporary.fileName()).constData()) != ARCHIVE_OK)
        return false;
    const int total = int(files.size());
    int written = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue; // gone since it was listed
        if (!WriteFile(writer.get(), file))
            return false;
        if (progress)
            progress(written, total);
        ++written;
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return false;
    // A temporary file is private to its owner; the archive is an ordinary file.
    QFile::setPermissions(temporary.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Renamed over the target in one step (the temporary file is then gone).
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}
