// The files of a study in the local storage tree, as the browser's tabs list them:
// <database folder>/Storage/<study id>/ holds Documents/ (pdf, zip), SavedImages/ (png,
// bmp, jpg) and Projects/ (".pr" project documents with side files, ".stl" meshes each with
// its preview "<mesh path>..png").
//
// Folder listings use QDir name filters (case-insensitive), sorted by name ignoring case;
// suffix checks that follow are as each function says. Paths are returned as the platform
// spells them. Missing folders give empty lists. Stateless; GUI thread (preview rendering
// may create widgets of the viewer).
#pragma once

#include "browser/window/TGenericFile.h"
#include "browser/window/TProject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// <database folder>/Storage/<study id>/ (the database folder ends with "/").
QString StudyStorageFolder(const QString &databaseFolder, const QString &studyId);

// The icon of a document row: PDF, ZIP or a generic file icon, by the path's suffix in any case.
QString DocumentIconPath(const QString &path);
// Sets each entry's preview to its document icon; paths are left as they are.
void SetDocumentIcons(std::vector<TGenericFile> &files);

// Documents/ entries "*.pdf" that are files and "*.zip" entries (a folder named like a ZIP
// archive is taken too), each with its icon and the study id.
std::vector<TGenericFile> ListStudyDocuments(const QString &databaseFolder, const QString &studyId);

// Absolute paths of the SavedImages/ files whose suffix is png, bmp or jpg in any case.
QStringList ListStudySavedImages(const QString &databaseFolder, const QString &studyId);

// Renders a mesh's preview picture (mesh path, picture path, width, height); true when saved.
using TPreviewRenderer =
    std::function<bool(const QString &meshPath, const QString &picturePath, int width, int height)>;

// The folder's "*.stl" files whose suffix is exactly "stl", each with the preview
// "<mesh path>..png"; a missing preview is rendered (500 x 500) when a renderer is given.
std::vector<TGenericFile> ListSTLFilesWithThumbnails(const QString &folder, const TPreviewRenderer &renderer);

// Appends one local project per "*.pr" file of the folder whose suffix is exactly "pr";
// returns their file names.
QStringList ScanProjectFiles(const QString &folder, QList<TProject> &projects);
// Scans <study folder>/Projects when it is a folder.
void ListStudyProjects(const QString &studyFolder, QList<TProject> &projects);

// The remote entries in their order, then each local entry whose name no entry listed so
// far carries (exact comparison); a local entry that matches gives its path to the match's
// localPath instead.
std::vector<TGenericFile> MergeRemoteAndLocalFiles(const std::vector<TGenericFile> &remote,
                                                   const std::vector<TGenericFile> &local);

// Every transferable file of the study: documents, pictures, meshes, then projects (a
// project travels as "<name>.zip").
QList<TStudyFile> ListStudyFiles(const QString &databaseFolder, const QString &studyId,
                                 const TPreviewRenderer &renderer);

// Whether a local file differs from the copy last exchanged with the cloud. cachePath is the
// path of the remote file's cached copy, empty when the file is not in the remote list:
// false without local file; true without remote record; else true exactly when the cached
// copy exists and is older than the local file.
bool HasLocalChangesAgainstCache(const QString &localPath, const QString &cachePath);
