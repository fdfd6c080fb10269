// Project and series actions of the browser window: opening through the loader, deleting a
// local project, extracting a downloaded project archive, opening study files and the
// free-space display.
#include "browser/OrvanOpen.h"

#include "browser/archive/ArchiveExtraction.h"

#include "browser/archive/ExternalArchiver.h"
#include "browser/loader/TLoader.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TStudiesTable.h"
#include "cloud/CloudClient.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStorageInfo>
#include <QUrl>

namespace {
namespace project_actions_detail {

// The side files of a project document, in the order they are removed or copied.
const char *const kCompanionSuffixes[] = {".prinfo", ".mobile", ".stlinfo", ".pxpr", ".pxbd", ".bspr",
                                          ".bsbd",   ".tspr",   ".tsbd",    ".mpr",  ".mbd"};

} // namespace project_actions_detail
} // namespace

using namespace project_actions_detail;

void OrvanOpen::projectPressed(QString text, QString dir, TProjectActions action)
{
    const QString studyFolder = currentStudyId;
    switch (action) {
    case CancelProjectUpload:
        if (cloudClient())
            cloudClient()->CancelUpload(studyFolder.toStdString(), (text + QStringLiteral(".zip")).toStdString());
        return;
    case UploadProject: {
        TStudy study = studiesTable ? studiesTable->studyRecord(studyFolder) : TStudy();
        if (study.study_instance_UID.isEmpty())
            study.study_instance_UID = studyFolder;
        uploadProjectToCloud(study, text, dir);
        return;
    }
    case DownloadProject:
        downloadProjectFromCloud(text);
        return;
    default:
        break;
    }

    const QString prefix = dir + QLatin1Char('/');
    switch (action) {
    case OpenProject: {
        m_lastProjectOpened = false;
        const QString projectFile = prefix + text + QStringLiteral(".pr");
        // A project that so far exists only in the cloud comes out of the client's cache.
        if (!QFileInfo::exists(projectFile) && !bringRemoteProjectHere(text))
            return;
        TLoader *loader = ProcessLoader();
        if (!loader)
            return;
        loader->readOnly = 0;
        loader->editableWithStart = 0;
        const ruz::ProjectFile remote =
            cloudClient() ? cloudClient()->FindProjectFile(studyFolder.toStdString(),
                                                           (text + QStringLiteral(".zip")).toStdString())
                          : ruz::ProjectFile();
        if (!remote.name.empty()) {
            loader->editableWithStart = remote.editableWithStart || remote.editableAsPro ? 1 : 0;
            if (!remote.editable) {
                ShowQuestionDialog(tr("Project is read-only and changes cannot be uploaded."),
                                   tr("Project is read-only"), false, this);
                loader->readOnly = 1;
            }
        }
        QString descriptor;
        if (!ensureProjectLibraries(projectCheckSource(text, projectFile, descriptor)))
            return; // the user stopped the libraries' download
        loader->files.clear();
        loader->mode = TLoader::OpenVolume;
        loader->isCommandLine = 0;
        loader->slot = 1;
        loader->projectPath = prefix + text;
        loader->projectSourceText = descriptor;
        loader->studyFolder = prefix;
        LogLine(QStringLiteral("open project ") + projectFile);
        m_lastProjectOpened = loader->Load();
        break;
    }
    case DeleteProject: {
        const QString fileName = text.trimmed();
        if (ShowQuestionDialog(tr("Delete: ") + fileName + QStringLiteral("?"), tr("Remove file"), true, this, true) ==
            QMessageBox::Yes) {
            if (!QFile::remove(prefix + fileName)) {
                ShowQuestionDialog(tr("Unable to delete: ") + fileName + QStringLiteral("!"), tr("Error"), false, this);
            } else {
                const QString base = fileName.endsWith(QLatin1String(".pr")) ? fileName.chopped(3) : fileName;
                for (const char *suffix : kCompanionSuffixes)
                    QFile::remove(prefix + base + QLatin1String(suffix));
            }
        }
        updateProjectsTable(QString());
        updateStudyStatus(studyFolder);
        break;
    }
    case RefreshProjects:
        updateProjectsTable(QString());
        updateStudyStatus(studyFolder);
        break;
    case ShareProject:
        shareProjectPressed(text, dir);
        break;
    case ShareProjectWithThirdParty:
        shareProjectWithThirdParty(text, dir);
        break;
    default:
        break;
    }
    getDiskFreeSpaceInGB(QCoreApplication::applicationDirPath());
}

void OrvanOpen::extractProjectArchive(QString studyFolder, QString archivePath)
{
    const QString study = StudyStorageFolder(DatabaseFolder(), studyFolder);
    const QString target = study + QStringLiteral("Projects/");
    QDir().mkpath(target);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The archive may come from another user: every entry is checked, it is unpacked into a
    // private folder of the study, and its files move in only when all of it unpacked.
    QTemporaryDir unpack(study + QStringLiteral(".unpack-XXXXXX"));
    const QString why = unpack.isValid() ? ExtractArchiveSafely(archivePath, unpack.path(), false)
                                         : QStringLiteral("no private folder in ") + study;
    if (!why.isEmpty()) {
        LogLine(QStringLiteral("project archive refused: ") + archivePath + QStringLiteral(": ") + why);
    } else {
        const QDir unpacked(unpack.path());
        for (const QString &entry :
             unpacked.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString to = target + entry;
            if (QFileInfo(to).isDir() && !QFileInfo(to).isSymLink())
                QDir(to).removeRecursively();
            else
                QFile::remove(to);
            if (!QFile::rename(unpacked.filePath(entry), to))
                LogLine(QStringLiteral("could not place ") + to);
        }
    }
    updateProjectsTable(QString());
    QApplication::restoreOverrideCursor();
}

void OrvanOpen::openSeriesPressed(QString studyId, QString seriesId)
{
    TLoader *loader = ProcessLoader();
    if (!loader || !studyDatabase())
        return;
    const QString studyFolder = StudyStorageFolder(DatabaseFolder(), studyId);
    QStringList files;
    studyDatabase()->GetImageFileNames(studyId, seriesId, files, studyFolder + seriesId + QLatin1Char('/'));
    loader->readOnly = 0;
    loader->mode = TLoader::OpenVolume;
    loader->isCommandLine = 0;
    loader->slot = 1;
    loader->projectPath.clear();
    loader->projectSourceText.clear();
    loader->files = files;
    loader->studyFolder = studyFolder + QStringLiteral("Projects/");
    QDir().mkpath(loader->studyFolder);
    LogLine(QStringLiteral("open series ") + studyId + QStringLiteral(" / ") + seriesId);
    loader->Load();
    getDiskFreeSpaceInGB(QCoreApplication::applicationDirPath());
}

void OrvanOpen::openFilePressed(TGenericFile file)
{
    const QString path = file.localPath.isEmpty() ? file.path : file.localPath;
    if (!path.isEmpty() && QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OrvanOpen::getDiskFreeSpaceInGB(QString folder)
{
    const QStorageInfo storage(DatabaseFolder().isEmpty() ? folder : DatabaseFolder());
    if (!freeSpaceLabel)
        return;
    if (!storage.isValid()) {
        freeSpaceLabel->clear();
        return;
    }
    freeSpaceLabel->setText(
        tr("Free space: %1 GB").arg(double(storage.bytesAvailable()) / (1024.0 * 1024.0 * 1024.0), 0, 'f', 1));
}
