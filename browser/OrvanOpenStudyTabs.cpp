// The tabs of the selected study: projects, series, 3D objects, pictures and documents,
// with the study's files and their cloud state.
#include "browser/OrvanOpen.h"

#include "browser/loader/TDllLoader.h"
#include "browser/window/ProjectCollection.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/TFileTable.h"
#include "browser/window/TProjectsTable.h"
#include "browser/window/TSeriesTable.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QToolButton>

#include "common/ConfirmDialog.h"

namespace {
namespace study_tabs_detail {

TPreviewRenderer ViewerPreviewRenderer()
{
    return [](const QString &mesh, const QString &picture, int width, int height) {
        if (!g_renderSTLPreview)
            return false;
        return g_renderSTLPreview(QFile::encodeName(mesh).constData(), QFile::encodeName(picture).constData(), width,
                                  height) != 0;
    };
}

QIcon OpenerIcon(const char *name)
{
    return QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/orvan5-opener/") +
                 QLatin1String(name));
}

void SetRemoveLocked(std::vector<TGenericFile> &files, bool cloudMode)
{
    for (TGenericFile &file : files)
        file.remoteInfo.removeLocked = cloudMode ? 1 : 0;
}

} // namespace study_tabs_detail
} // namespace

using namespace study_tabs_detail;

void OrvanOpen::updateTables(QString studyId)
{
    LogLine(QStringLiteral("updateTables ") + studyId);
    currentStudyId = studyId;
    if (!studyId.isEmpty())
        updateProjectsTable(studyId);
    else if (projectsTable)
        projectsTable->clear();
    QCoreApplication::processEvents();
    if (seriesTable)
        seriesTable->updateTbl(studyId);
    updateDocumentsTable(studyId);
    updateObjectsTable(studyId);
    updateImagesTable(studyId);
    setTabCaption(5, tr("Notifications"));
}

void OrvanOpen::updateProjectsTable(QString study)
{
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const bool grid =
        openOpenIni() && openOpenIni()->value(QStringLiteral("MainSettings/SmallProjectFormat"), 0).toInt() == 1;
    if (gridFormatBtn && listFormatBtn) {
        const QSignalBlocker blockGrid(gridFormatBtn);
        const QSignalBlocker blockList(listFormatBtn);
        gridFormatBtn->setIcon(OpenerIcon(grid ? "ik_grid_select.png" : "ik_grid.png"));
        gridFormatBtn->setChecked(grid);
        listFormatBtn->setIcon(OpenerIcon(grid ? "ik_list.png" : "ik_list_select.png"));
        listFormatBtn->setChecked(!grid);
    }
    if (projectsTable)
        projectsTable->setLargeView(grid);
    if (!study.isEmpty())
        currentStudyId = study;
    const QList<TProject> projects = collectProjects(currentStudyId);
    if (projectsTable)
        projectsTable->setProjects(projects);
    setTabCaption(0, tr("Projects ") + QLatin1Char('(') + QString::number(projects.size()) + QLatin1Char(')'));
    positionSmallFormatBtn(-1);
    QApplication::restoreOverrideCursor();
}

void OrvanOpen::updateDocumentsTable(QString studyId)
{
    LogLine(QStringLiteral("update documents table"));
    if (!documentsTable)
        return;
    if (studyId.isEmpty()) {
        documentsTable->setFiles({}, true);
        return;
    }
    std::vector<TGenericFile> documents = ListStudyDocuments(DatabaseFolder(), studyId);
    mergeRemoteAndLocalFilesInfo(documents);
    if (cloudMode()) {
        std::vector<TGenericFile> remote = getRemoteFilesType(studyId, QStringLiteral("document"));
        SetDocumentIcons(remote);
        documents = MergeRemoteAndLocalFiles(remote, documents);
    }
    SetRemoveLocked(documents, cloudMode());
    documentsTable->setFiles(documents, false);
    setTabCaption(4, tr("Documents(") + QString::number(documents.size()) + QLatin1Char(')'));
}

void OrvanOpen::updateImagesTable(QString study)
{
    LogLine(QStringLiteral("update images table"));
    if (!imagesTable)
        return;
    if (study.isEmpty()) {
        imagesTable->setFiles({}, true);
        return;
    }
    std::vector<TGenericFile> pictures;
    for (const QString &path : ListStudySavedImages(DatabaseFolder(), study)) {
        TGenericFile picture;
        picture.name = QFileInfo(path).fileName();
        picture.path = path;
        picture.previewPath = path;
        picture.study = study;
        picture.remoteInfo = getRemoteInfo(study, picture.name, path);
        pictures.push_back(picture);
    }
    if (cloudMode()) {
        std::vector<TGenericFile> remote = getRemoteFilesType(study, QStringLiteral("image"));
        for (TGenericFile &file : remote)
            file.previewPath = file.path;
        pictures = MergeRemoteAndLocalFiles(remote, pictures);
    }
    SetRemoveLocked(pictures, cloudMode());
    imagesTable->setFiles(pictures, true);
    setTabCaption(3, tr("Pictures (") + QString::number(pictures.size()) + QLatin1Char(')'));
}

void OrvanOpen::updateObjectsTable(QString studyId)
{
    LogLine(QStringLiteral("update objects table"));
    if (!objectsTable)
        return;
    if (studyId.isEmpty()) {
        objectsTable->setFiles({}, true);
        return;
    }
    std::vector<TGenericFile> meshes = ListSTLFilesWithThumbnails(
        StudyStorageFolder(DatabaseFolder(), studyId) + QStringLiteral("Projects/"), ViewerPreviewRenderer());
    for (TGenericFile &mesh : meshes) {
        mesh.study = studyId;
        mesh.remote = false;
        mesh.remoteInfo = getRemoteInfo(studyId, mesh.name, mesh.path);
    }
    if (cloudMode())
        meshes = MergeRemoteAndLocalFiles(
            getRemoteFilesWithThumbsForType(studyId, QStringLiteral("stl"), QStringLiteral("thumb")), meshes);
    SetRemoveLocked(meshes, cloudMode());
    objectsTable->setFiles(meshes, true);
    setTabCaption(2, tr("3D Objects") + QLatin1Char('(') + QString::number(meshes.size()) + QLatin1Char(')'));
}

QList<TProject> OrvanOpen::collectProjects(QString study)
{
    TProjectCollectionContext context;
    context.databaseFolder = DatabaseFolder();
    context.cloudMode = cloudMode();
    context.hasLocalChanges = [this](const QString &s, const QString &name, const QString &path) {
        return hasProjectFileLocalChanges(s, name, path);
    };
    return CollectProjects(context, study);
}

QList<TStudyFile> OrvanOpen::getStudyFiles(QString studyId)
{
    return ListStudyFiles(DatabaseFolder(), studyId, ViewerPreviewRenderer());
}

QList<TStudyFile> OrvanOpen::getStudyChangedFiles(QString studyId)
{
    QList<TStudyFile> changed;
    for (const TStudyFile &file : getStudyFiles(studyId))
        if (hasProjectFileLocalChanges(studyId, file.name, file.path))
            changed.append(file);
    return changed;
}

QList<TStudyFile> OrvanOpen::getStudyUploadableFiles(QString studyId)
{
    // Without a remote record every changed file may be uploaded.
    return getStudyChangedFiles(studyId);
}

bool OrvanOpen::hasProjectFileLocalChanges(QString study, QString projectFile, QString localFilePath)
{
    Q_UNUSED(study);
    Q_UNUSED(projectFile);
    // The cached copy of the remote file comes from the cloud client; without it the file
    // has no remote record.
    return HasLocalChangesAgainstCache(localFilePath, QString());
}

TRemoteFileInfo OrvanOpen::getRemoteInfo(QString project, QString fileName, QString fileLocalPath)
{
    TRemoteFileInfo info;
    info.mine = 1; // not on the cloud
    info.localChanges = hasProjectFileLocalChanges(project, fileName, fileLocalPath) ? 1 : 0;
    return info;
}

std::vector<TGenericFile> OrvanOpen::getRemoteFilesType(QString, QString)
{
    return {};
}

std::vector<TGenericFile> OrvanOpen::getRemoteFilesWithThumbsForType(QString, QString, QString)
{
    return {};
}

void OrvanOpen::mergeRemoteAndLocalFilesInfo(std::vector<TGenericFile> &localFiles)
{
    for (TGenericFile &file : localFiles)
        file.remoteInfo = getRemoteInfo(file.study, file.name, file.path);
}
