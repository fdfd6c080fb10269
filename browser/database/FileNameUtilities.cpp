#include "browser/database/FileNameUtilities.h"

#include "common/SimpleLogger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

namespace {
namespace file_name_utilities_detail {

bool CopyTree(const QString &source, const QString &destination, const QString *excludedFolder)
{
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(destination);
    RemoveFileChecked(to, QString());
    if (!QDir().mkpath(to))
        return false;

    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString sourcePath = from + QLatin1Char('/') + entry.fileName();
        const QString destinationPath = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            // Linked folders are not followed: a link to an ancestor would never end.
            if (!CopyTree(sourcePath, destinationPath, excludedFolder))
                return false;
        } else if (entry.isFile()) {
            if (excludedFolder && entry.path() == *excludedFolder)
                continue;
            if (!QFile::copy(sourcePath, destinationPath))
                return false;
        }
    }
    return true;
}

void ShowDeleteFailure(const QString &path)
{
    const QString text =
        QStringLiteral("Unable to remove the following file: ") + path +
        QStringLiteral("\n\nPlease check file permissions (e.g. is this file read only?)\n\nAborting.");
    LogLine(QStringLiteral("File delete failed: ") + path);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QThread::currentThread() == qApp->thread())
        QMessageBox::critical(nullptr, QStringLiteral("File delete failed"), text);
}

} // namespace file_name_utilities_detail
} // namespace

using namespace file_name_utilities_detail;

QString MakeSafeFileName(const QString &text, int maximumLength)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString safe = text;
    safe.replace(QLatin1Char('.'), QLatin1Char('_'));
    safe.remove(unsafe);
    const int maximum = qMax(0, maximumLength);
    if (safe.size() > maximum)
        safe = safe.right(maximum);
    return safe;
}

QString MakeShortFileName(const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // A name taken from an archive or a list may carry folder parts: they must not
    // become path segments of the storage folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.size() > 32)
        name = name.right(32);
    if (name.size() > 4 && name.at(name.size() - 4) == QLatin1Char('_'))
        name[name.size() - 4] = QLatin1Char('.');
    return name;
}

QString MakeSeriesKey(const QString &a, const QString &b, const QString &c)
{
    return MakeSafeFileName(a, 3) + QLatin1Char('_') + MakeSafeFileName(b, 10) + QLatin1Char('_') +
           MakeSafeFileName(c, 22);
}

QString MakeFolderName(const QString &a, const QString &b)
{
    return (MakeSafeFileName(a, 40) + QLatin1Char('_') + MakeSafeFileName(b, 10)).left(50);
}

bool CopyFolder(const QString &source, const QString &destination)
{
    return CopyTree(source, destination, nullptr);
}

bool CopyFolderExcept(const QString &source, const QString &destination, const QString &excludedFolder)
{
    return CopyTree(source, destination, &excludedFolder);
}

QString RemoveFileChecked(const QString &folder, const QString &report)
{
    QString result = report;
    QDir dir(folder);
    // Hidden and system entries are listed too: a leftover dot file would otherwise keep
    // the folder alive while the result reports success.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const QFile::Permissions writable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir() && !entry.isSymLink()) {
            // Only the owner's rights are added, and only on what is being deleted.
            QFile::setPermissions(path, QFile::permissions(path) | writable);
            if (!RemoveFileChecked(path, QString()).isEmpty())
                result += path + QLatin1Char('\n');
            continue;
        }
        // Files and links (a link is removed, never the tree it points to).
        if (!entry.isSymLink())
            QFile::setPermissions(path, QFile::permissions(path) | writable);
        if (!QFile::remove(path)) {
            ShowDeleteFailure(path);
            return path;
        }
    }
    if (QFileInfo(folder).isDir())
        dir.rmdir(dir.absolutePath());
    return result;
}
