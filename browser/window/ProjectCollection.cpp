#include "browser/window/ProjectCollection.h"

#include "browser/window/StudyFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <vector>

QList<TProject> CollectProjects(const TProjectCollectionContext &context, const QString &study)
{
    QList<TProject> projects;
    ListStudyProjects(StudyStorageFolder(context.databaseFolder, study), projects);
    for (TProject &project : projects) {
        project.remoteOnly = false;
        project.mine = true; // no remote project in the cached list
        project.downloaded = true;
        project.downloading = false;
        project.editable = true;
        project.uploadedByMe = true;
        project.uploadedFlag = true;
        project.editableAsPro = false;
        project.owner = context.userName;
        const QString mobile =
            project.folder + QLatin1Char('/') + project.fileName.chopped(3) + QStringLiteral(".mobile");
        project.mobilePath = QFileInfo::exists(mobile) ? mobile : QString();
        project.inCloud = false;
        project.uploading = false;
        const QString localPath = project.folder + QLatin1Char('/') + project.fileName;
        const QString archive = project.name + QStringLiteral(".zip");
        project.localChanges = context.hasLocalChanges ? context.hasLocalChanges(study, archive, localPath)
                                                       : HasLocalChangesAgainstCache(localPath, QString());
    }
    for (TProject &project : projects)
        project.cloudMode = context.cloudMode;
    return projects;
}

QList<TProject> SortedCopy(const QList<TProject> &projects,
                           const std::function<bool(const TProject &, const TProject &)> &before)
{
    std::vector<TProject> copy(projects.begin(), projects.end());
    if (copy.size() < 5000)
        std::sort(copy.begin(), copy.end(), before);
    else
        tbb::parallel_sort(copy.begin(), copy.end(), before);
    return QList<TProject>(copy.begin(), copy.end());
}

TProject NewestProject(const QList<TProject> &projects)
{
    return SortedCopy(projects, [](const TProject &a, const TProject &b) { return a.date < b.date; }).last();
}

QString ProjectStatusText(const TProject &project)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("TProjectTableItem", text); };
    if (project.uploading)
        return tr("Uploading");
    if (project.downloading)
        return tr("Downloading");
    if (project.remoteOnly || !project.downloaded)
        return tr("Ready for download");
    if (project.localChanges && project.editable)
        return tr("Ready for upload");
    if (project.uploadedByMe)
        return project.uploadedFlag ? tr("Uploaded") : tr("Updated");
    return tr("Downloaded");
}
