// TFolderImport: imports a folder tree through TDicomImporter and carries the companion
// files of each folder (change files and CAD project files) into the study just imported.
//
// Walk: folder by folder, depth first, entries by name; a folder's own files are imported
// first, then the folder is finished (its companion files go to the study and series of
// the latest slice imported so far, which is never a slice of a later folder), then its
// sub-folders follow. Linked folders are not entered. Files named *.zip or *..  are
// passed over; *.exe files are counted but not read.
//
// Project files (suffixes in kProjectSuffixes) go to the study's "Projects" folder; an
// existing project of the same name raises one question per project and folder
// (overwrite, rename or skip). A project counts as imported when its ".pr" file is copied.
// GUI thread only; the hooks may run modal dialogs.
#pragma once

#include <QFileInfo>

#include <QString>
#include <QStringList>

#include <functional>

class TDicomImporter;

class TFolderImport
{
public:
    enum ProjectChoice { Overwrite = 0, Rename = 1, Skip = 2 };
    struct Hooks {
        std::function<void(double percent)> progress;
        // "Project <name> already exists": the user's choice.
        std::function<ProjectChoice(const QString &baseName)> askExistingProject;
        // The new project name; empty when cancelled.
        std::function<QString(const QString &proposal)> askNewProjectName;
    };

    TFolderImport(TDicomImporter &importer, Hooks hooks);

    // Imports the tree. filesDone grows by one per file (progress = filesDone / filesTotal);
    // on return it holds the number of new image rows. projects grows per project copied.
    void importFolderFiles(const QString &folder, double &filesDone, double filesTotal, int &projects, bool axialOnly);

    static const QStringList &projectSuffixes();

private:
    void importTree(const QString &folder, double &filesDone, double filesTotal, int &projects, bool axialOnly,
                    int depth);
    void finishFolder(const QStringList &files, int &projects);
    QString projectFolder() const;
    // A file offered to the DICOM import.
    static bool isCandidate(const QFileInfo &entry);

    TDicomImporter &m_importer;
    Hooks m_hooks;
    QStringList m_foldersSeen;
    int m_newRows = 0;
};

// Number of files below the folder (linked folders not entered).
int CountFilesBelow(const QString &folder);
