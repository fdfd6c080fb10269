#include "browser/window/StudyFiles.h"

#include "browser/window/ProjectCollection.h"
#include "common/CXml.h"
#include "common/SimpleLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
namespace study_files_detail {

QFileInfoList ListByFilters(const QString &folder, const QStringList &filters)
{
    // The default entry filter and order of QDir: files and folders, by name ignoring case.
    QDir dir(folder);
    dir.setNameFilters(filters);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryInfoList();
}

QString OpenerIcon(const char *name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/orvan5-opener/") +
           QLatin1String(name);
}

} // namespace study_files_detail
} // namespace

using namespace study_files_detail;

QString StudyStorageFolder(const QString &databaseFolder, const QString &studyId)
{
    QString folder = databaseFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Storage/") + studyId + QLatin1Char('/');
}

QString DocumentIconPath(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String("pdf")))
        return OpenerIcon("pdf-icon.png");
    if (lower.endsWith(QLatin1String("zip")))
        return OpenerIcon("zip3.png");
    return OpenerIcon("file.png");
}

void SetDocumentIcons(std::vector<TGenericFile> &files)
{
    for (TGenericFile &file : files)
        file.previewPath = DocumentIconPath(file.path);
}

std::vector<TGenericFile> ListStudyDocuments(const QString &databaseFolder, const QString &studyId)
{
    std::vector<TGenericFile> documents;
    const QString folder = StudyStorageFolder(databaseFolder, studyId) + QStringLiteral("Documents/");
    for (const QFileInfo &info : ListByFilters(folder, {QStringLiteral("*.pdf"), QStringLiteral("*.zip")})) {
        const QString suffix = info.suffix().toLower();
        if (!((!info.isDir() && suffix == QLatin1String("pdf")) || suffix == QLatin1String("zip")))
            continue;
        TGenericFile file;
        file.name = info.fileName();
        file.path = info.absoluteFilePath();
        file.previewPath = DocumentIconPath(file.path);
        file.study = studyId;
        documents.push_back(file);
    }
    return documents;
}

QStringList ListStudySavedImages(const QString &databaseFolder, const QString &studyId)
{
    QStringList paths;
    const QString folder = StudyStorageFolder(databaseFolder, studyId) + QStringLiteral("SavedImages/");
    const QStringList filters{QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg")};
    for (const QFileInfo &info : ListByFilters(folder, filters)) {
        const QString suffix = info.suffix().toLower();
        if (info.isFile() &&
            (suffix == QLatin1String("png") || suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg")))
            paths << info.absoluteFilePath();
    }
    return paths;
}

std::vector<TGenericFile> ListSTLFilesWithThumbnails(const QString &folder, const TPreviewRenderer &renderer)
{
    std::vector<TGenericFile> meshes;
    for (const QFileInfo &info : ListByFilters(folder, {QStringLiteral("*.stl")})) {
        if (info.isDir() || info.suffix() != QLatin1String("stl"))
            continue;
        const QString preview = QStringLiteral("%1.%2").arg(info.absoluteFilePath(), QStringLiteral(".png"));
        if (QFileInfo::exists(preview))
            LogLine(QStringLiteral("STL preview: thumbnail already exists, no new file created: ") +
                    QFileInfo(preview).fileName());
        else if (renderer)
            renderer(info.absoluteFilePath(), preview, 500, 500);
        TGenericFile mesh;
        mesh.name = info.fileName();
        mesh.path = info.absoluteFilePath();
        mesh.previewPath = preview;
        meshes.push_back(mesh);
    }
    LogLine(QStringLiteral("STL preview create: end"));
    return meshes;
}

QStringList ScanProjectFiles(const QString &folder, QList<TProject> &projects)
{
    QStringList names;
    for (const QFileInfo &info : ListByFilters(folder, {QStringLiteral("*.pr")})) {
        if (info.isDir() || info.suffix() != QLatin1String("pr"))
            continue;
        names << info.fileName();
        TProject project;
        CXml document;
        if (document.LoadFromFile(info.absoluteFilePath()) == 0 && document.TagExists("DESCRIPTION"))
            document.GetString("DESCRIPTION", project.description);
        project.name = info.fileName().section(QLatin1Char('.'), 0, 0);
        project.date = info.lastModified();
        project.folder = folder;
        project.downloaded = true;
        project.editable = true;
        project.fileName = info.fileName();
        projects.append(project);
    }
    return names;
}

void ListStudyProjects(const QString &studyFolder, QList<TProject> &projects)
{
    QString folder = QStringLiteral("%1/%2").arg(studyFolder, QStringLiteral("Projects"));
    while (folder.contains(QLatin1String("//")))
        folder.replace(QLatin1String("//"), QLatin1String("/"));
    if (QFileInfo(folder).isDir())
        ScanProjectFiles(folder, projects);
}

std::vector<TGenericFile> MergeRemoteAndLocalFiles(const std::vector<TGenericFile> &remote,
                                                   const std::vector<TGenericFile> &local)
{
    std::vector<TGenericFile> merged = remote;
    for (const TGenericFile &file : local) {
        auto match = std::find_if(merged.begin(), merged.end(),
                                  [&](const TGenericFile &entry) { return entry.name == file.name; });
        if (match != merged.end())
            match->localPath = file.path;
        else
            merged.push_back(file);
    }
    return merged;
}

QList<TStudyFile> ListStudyFiles(const QString &databaseFolder, const QString &studyId,
                                 const TPreviewRenderer &renderer)
{
    const QString studyFolder = StudyStorageFolder(databaseFolder, studyId);
    QList<TStudyFile> files;
    for (const TGenericFile &document : ListStudyDocuments(databaseFolder, studyId))
        files.append({document.path, document.name, QStringLiteral("document")});
    for (const QString &picture : ListStudySavedImages(databaseFolder, studyId))
        files.append({picture, QFileInfo(picture).fileName(), QStringLiteral("image")});
    for (const TGenericFile &mesh : ListSTLFilesWithThumbnails(studyFolder + QStringLiteral("Projects/"), renderer))
        files.append({mesh.path, mesh.name, QStringLiteral("stl")});
    QList<TProject> projects;
    ListStudyProjects(studyFolder, projects);
    for (const TProject &project : projects)
        files.append({project.folder + QLatin1Char('/') + project.fileName, project.name + QStringLiteral(".zip"),
                      QStringLiteral("project")});
    return files;
}

bool HasLocalChangesAgainstCache(const QString &localPath, const QString &cachePath)
{
    const QFileInfo local(localPath);
    if (!local.exists())
        return false;
    if (cachePath.isEmpty())
        return true;
    const QFileInfo cached(cachePath);
    if (cached.exists())
        return cached.lastModified() < local.lastModified();
    return false;
}
