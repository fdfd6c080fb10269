// The tabs of the selected study: projects, series, 3D objects, pictures and documents,
// with the study's files and their cloud state.
#include "browser/OrvanOpen.h"
#include "cloud/CloudClient.h"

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
    manageSeenNotifications(); // the thread shown keeps its count of unseen messages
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
    // A changed file goes up unless the cloud holds it and does not let it be edited.
    QList<TStudyFile> uploadable;
    const ruz::Client *client = cloudClient();
    for (const TStudyFile &file : getStudyChangedFiles(studyId)) {
        const ruz::ProjectFile remote = client ? client->FindProjectFile(studyId.toStdString(), file.name.toStdString())
                                               : ruz::ProjectFile();
        if (remote.name.empty() || remote.editable)
            uploadable.append(file);
    }
    return uploadable;
}

bool OrvanOpen::hasProjectFileLocalChanges(QString study, QString projectFile, QString localFilePath)
{
    // Against the client's cached copy of the remote file; a file the cached remote list
    // lacks has no copy, so a local file counts as changed.
    const ruz::Client *client = cloudClient();
    QString cachePath;
    if (client && !client->FindProjectFile(study.toStdString(), projectFile.toStdString()).name.empty())
        cachePath = QString::fromStdString(client->ProjectFileCachePath(study.toStdString(), projectFile.toStdString()));
    return HasLocalChangesAgainstCache(localFilePath, cachePath);
}

TRemoteFileInfo OrvanOpen::getRemoteInfo(QString project, QString fileName, QString fileLocalPath)
{
    TRemoteFileInfo info;
    info.mine = 1; // not on the cloud
    if (const ruz::Client *client = cloudClient()) {
        const std::string study = project.toStdString(), name = fileName.toStdString();
        info.downloaded = client->IsProjectFileCached(study, name) ? 1 : 0;
        info.downloading = client->IsProjectFileDownloadPending(study, name) ? 1 : 0;
        info.uploading = client->IsProjectFileUploadPending(study, name) ? 1 : 0;
        const ruz::ProjectFile remote = client->FindProjectFile(study, name);
        info.onCloud = remote.changeDate.year != 0 ? 1 : 0;
        if (info.onCloud) {
            info.mine = remote.mine ? 1 : 0;
            info.uploadedByMe = remote.uploadedBy.username == client->GetUser().username ? 1 : 0;
            info.showAsUploaded = remote.uploadedByMe ? 1 : 0;
        }
    }
    info.localChanges = hasProjectFileLocalChanges(project, fileName, fileLocalPath) ? 1 : 0;
    return info;
}

namespace {
namespace remote_files_detail {

// The part of a file name before its first "." (empty for a name that starts with one).
QString BaseName(const std::string &name)
{
    return QString::fromStdString(name).section(QLatin1Char('.'), 0, 0);
}

std::vector<ruz::ProjectFile> FilesOfType(const ruz::Project &project, const QString &type)
{
    std::vector<ruz::ProjectFile> kept;
    for (const ruz::ProjectFile &file : project.files)
        if (QString::fromStdString(file.type) == type)
            kept.push_back(file);
    return kept;
}

} // namespace remote_files_detail
} // namespace

QString OrvanOpen::cachedProjectFile(const QString &study, const std::string &name) const
{
    const ruz::Client *client = cloudClient();
    const QString path =
        client ? QString::fromStdString(client->ProjectFileCachePath(study.toStdString(), name)) : QString();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

std::vector<TGenericFile> OrvanOpen::getRemoteFilesType(QString study, QString type)
{
    std::vector<TGenericFile> files;
    const ruz::Client *client = cloudClient();
    if (!client || client->GetLocalIntParam(study.toStdString(), "deleted") == 1)
        return files; // a cloud patient removed from this workstation lists nothing
    for (const ruz::ProjectFile &remote :
         remote_files_detail::FilesOfType(client->FindProject(study.toStdString()), type)) {
        TGenericFile file;
        file.name = QString::fromStdString(remote.name);
        file.remote = true;
        file.path = cachedProjectFile(study, remote.name);
        file.study = study;
        file.remoteInfo = getRemoteInfo(study, file.name, QString());
        files.push_back(file);
    }
    return files;
}

std::vector<TGenericFile> OrvanOpen::getRemoteFilesWithThumbsForType(QString study, QString type, QString thumbType)
{
    std::vector<TGenericFile> files;
    const ruz::Client *client = cloudClient();
    if (!client || client->GetLocalIntParam(study.toStdString(), "deleted") == 1)
        return files;
    const ruz::Project project = client->FindProject(study.toStdString());
    const std::vector<ruz::ProjectFile> previews = remote_files_detail::FilesOfType(project, thumbType);
    for (const ruz::ProjectFile &remote : remote_files_detail::FilesOfType(project, type)) {
        // The first preview with the same part before the first "."; none: not listed.
        const QString base = remote_files_detail::BaseName(remote.name);
        const auto preview = std::find_if(previews.begin(), previews.end(), [&](const ruz::ProjectFile &candidate) {
            return remote_files_detail::BaseName(candidate.name) == base;
        });
        if (preview == previews.end())
            continue;
        TGenericFile file;
        file.name = QString::fromStdString(remote.name);
        file.remote = true;
        file.path = cachedProjectFile(study, remote.name);
        file.previewPath = cachedProjectFile(study, preview->name);
        file.study = study;
        file.remoteInfo = getRemoteInfo(study, file.name, file.path);
        files.push_back(file);
    }
    return files;
}

void OrvanOpen::mergeRemoteAndLocalFilesInfo(std::vector<TGenericFile> &localFiles)
{
    for (TGenericFile &file : localFiles) {
        file.remote = false;
        file.remoteInfo = getRemoteInfo(file.study, file.name, file.path);
    }
}
