// Importing a library archive (ZIP) into the library folder: "<library>/<archive base name>".
//
// The archive comes from the user: it is checked and unpacked by ExtractArchiveSafely into
// a fresh folder beside the target, and only a whole, clean result is moved into the target
// (files of the same names are replaced, others stay). A refused or damaged archive leaves
// the library as it was and says why.
#include "OrvanView/library/TSTLLibraryBaseViewer.h"

#include "browser/archive/ArchiveExtraction.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
namespace library_import_detail {

// Moves every file below from into the same place below to; empty on success, else why.
QString MoveTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(from).relativeFilePath(info.filePath());
        if (info.isSymLink())
            return QStringLiteral("unexpected link: ") + relative;
        if (info.isDir()) {
            if (!QDir().mkpath(to + QLatin1Char('/') + relative))
                return QStringLiteral("cannot create ") + relative;
        } else {
            files << relative;
        }
    }
    for (const QString &relative : qAsConst(files)) {
        const QString target = to + QLatin1Char('/') + relative;
        const QFileInfo existing(target);
        if (existing.isDir() && !existing.isSymLink())
            return QStringLiteral("a folder has the name of ") + relative;
        if (existing.exists() || existing.isSymLink())
            QFile::remove(target);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
            !QFile::rename(from + QLatin1Char('/') + relative, target))
            return QStringLiteral("cannot place ") + relative;
    }
    return QString();
}

} // namespace library_import_detail
} // namespace

using namespace library_import_detail;

void TSTLLibraryBaseViewer::ImportLocalLibrary()
{
    const QString last = ReadStringSetting(QStringLiteral("STLLibraryLastSelected"), QStringLiteral("LastFolderImported"),
                                           QString());
    QFileDialog chooser(nullptr, tr("Select file"), last, QStringLiteral("ZIP (*.zip)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    if (RunModalDialog(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString archive = chooser.selectedFiles().first();
    if (archive.isEmpty())
        return;
    WriteStringSetting(QStringLiteral("STLLibraryLastSelected"), QStringLiteral("LastFolderImported"),
                       QFileInfo(archive).absoluteFilePath());
    const QString problem = ImportLibraryArchive(archive);
    if (!problem.isEmpty())
        ShowQuestionDialog(tr("The library could not be imported: %1").arg(problem), tr("Warning"), false, this);
}

QString TSTLLibraryBaseViewer::ImportLibraryArchive(const QString &archive)
{
    const QString baseName = QFileInfo(archive).baseName();
    QString problem;
    if (baseName.isEmpty() || baseName.startsWith(QLatin1Char('.'))) {
        problem = tr("the archive's name gives no library folder");
    } else {
        QDir().mkpath(m_libraryFolder);
        QTemporaryDir unpacked(m_libraryFolder + QLatin1Char('/') + QLatin1String(STLLibraryV2::kImportFolderPrefix) +
                               QStringLiteral("XXXXXX"));
        if (!unpacked.isValid()) {
            problem = tr("no room to unpack it in %1").arg(m_libraryFolder);
        } else {
            problem = ExtractArchiveSafely(archive, unpacked.path(), true);
            if (problem.isEmpty()) {
                const QString target = m_libraryFolder + QLatin1Char('/') + baseName;
                QDir().mkdir(target);
                problem = MoveTree(unpacked.path(), target);
            }
        }
    }
    ReloadKeepingSelection();
    return problem;
}
