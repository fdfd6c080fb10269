// TPreemptiveProjectSaver: keeps a recovery copy of the open planning project beside the
// project, in "<base folder>/Recovery/<name>/", so that work survives a crash. Each wizard
// step (save) writes the project set again: ".pr" (volume description, dates, bookmarks,
// the four templates), ".prinfo" (the raw voxels), ".stlinfo" (the 3D collection) and
// ".mobile" (volume description and compact implant list). The destructor removes the
// folder; a folder left behind by a crash is what the start-up's recovery offer finds.
//
// Every file of a write goes to a temporary beside its target first; only when all of
// them are whole do they replace the old ones (voxels, objects, summary, ".pr" last), so
// a recovery set on disk is always one complete set. A failed write is logged and leaves
// the previous set as it was.
//
// The name is reduced to a plain file name ("unsaved_project" for an empty, "." or ".."
// name), so the folder always lies inside "<base folder>/Recovery" and removing it never
// reaches the patient folder or another project's copy. GUI thread only; the writes run
// synchronously inside the caller.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TLayoutManager;
class TObject3DCollection;
class TRawData;

// What a recovery set is written from (each may be null: its keys are then left out).
struct TProjectSaverSources {
    TRawData *volume = nullptr;
    TObject3DCollection *items3D = nullptr;
    TLayoutManager *layouts = nullptr;
    QStringList templateNames;  // stored as "<folder><name>.3dv"
    QString templateFolder;     // ends with "/"
};

class TPreemptiveProjectSaver : public QObject
{
    Q_OBJECT
public:
    // Builds the paths, creates the folders (a failure is shown) and writes the set once.
    TPreemptiveProjectSaver(const QString &baseFolder, const QString &projectName, TProjectSaverSources sources,
                            QObject *parent = nullptr);
    // Removes the recovery folder with everything in it.
    ~TPreemptiveProjectSaver() override;

    // The wizard-step hook: writes the whole set again when ready (the layout type is not used).
    void save(int layoutType);
    // ".pr" and ".prinfo" together; false (logged) when they could not be written.
    bool saveProjectInfo();
    // ".stlinfo" and ".mobile" together.
    bool saveObjectInfo();

    // The folder name a project name becomes: trimmed, path separators and characters a
    // file name may not hold replaced by "_", "unsaved_project" when nothing usable is left.
    static QString RecoveryName(const QString &projectName);

    bool isReady() const { return m_ready; }
    const QString &folder() const { return m_folder; }
    const QString &name() const { return m_name; }
    const QString &prPath() const { return m_prPath; }
    const QString &prinfoPath() const { return m_prinfoPath; }
    const QString &stlinfoPath() const { return m_stlinfoPath; }
    const QString &mobilePath() const { return m_mobilePath; }
    const QString &baseFolder() const { return m_baseFolder; }

private:
    bool ensureFolder(const QString &folder);
    bool createFolders();
    bool writeSet(bool projectInfo, bool objectInfo);

    QString m_folder;
    QString m_name;
    QString m_prPath;
    QString m_prinfoPath;
    QString m_stlinfoPath;
    QString m_mobilePath;
    QString m_baseFolder;
    bool m_ready = false;
    TProjectSaverSources m_sources;
};
