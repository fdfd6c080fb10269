// What the browser's tables and rows reach of the browser window, the loader and the cloud
// client, and the process-wide pointers to the one studies, series and projects table.
//
// The tables live below the browser window in the library order, so the window fills
// these hooks when it builds its tables (InstallBrowserTableHooks); an unset hook reads as
// "no window": not logged in, no disc mode, no loader, nothing opened or sent. Each table
// registers itself in BrowserTables() when it is made and the slot is free, and leaves it
// when destroyed. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSettings;
class QWidget;
class TStudy;
class TStudiesTable;
class TSeriesTable;
class TProjectsTable;

struct TBrowserTableHooks {
    // --- browser window ---
    std::function<bool()> isCloudSessionOpen;
    std::function<bool()> isDiscMode;
    std::function<QString()> databaseFolder; // ends with "/"
    std::function<QString()> currentStudyKey;
    std::function<bool()> cloudMode; // the toolbar's cloud switch
    std::function<QWidget *()> window;
    std::function<QSettings *()> browserSettings; // "OrvanOpen.ini"
    std::function<void(const QString &title)> setToolbarTitle;
    std::function<void(const QString &text)> setSeriesCountText;
    std::function<void(const QString &folder)> openPathInExplorer;
    std::function<void(const QString &action, TStudy *study)> cdMenuPressed;
    std::function<void(const QString &study, const QString &series)> openExplorerSeries;
    std::function<void(const QString &study, const QString &series)> openZipSeries;
    std::function<void(const QString &study)> patientArchive;
    std::function<void(const TStudy &study)> addFilesForStudy;
    std::function<void(const QString &line)> log;
    std::function<void(const QString &key)> setCurrentStudyKey;
    std::function<void(int tab)> positionSmallFormatBtn;
    // The new-patient form: true when accepted, with the four texts (date as "yyyyMMdd").
    std::function<bool(QString &name, QString &surname, QString &dateOfBirth, QString &notes)> newPatientForm;
    // The kinds of the cloud client's queued or running requests (7, 8, 21: file transfers).
    std::function<std::vector<int>()> pendingRequestKinds;

    // --- loader ---
    std::function<bool()> loaderExists;
    std::function<int()> loadMode;
    std::function<void(int mode)> setLoadMode;
    std::function<void(const QString &folder)> setProjectFolder;
    std::function<void()> clearFileList;
    // Sets the file list, an empty project file, both start options 0 and runs the load
    // (returns after the viewer has closed). The load mode stays as it is.
    std::function<void(const QStringList &files)> loadFiles;
    std::function<void()> requestAbort;

    // --- cloud client ---
    std::function<void(const QString &project, const QString &owner)> setProjectOwner;
    std::function<void(const QString &project, const QString &file, bool editable)> setEditableAsPro;
    std::function<void(const QString &type, const QString &data)> sendUserEvent;
};

TBrowserTableHooks &BrowserTableHooks();

struct TBrowserTables {
    TStudiesTable *studies = nullptr;
    TSeriesTable *series = nullptr;
    TProjectsTable *projects = nullptr;
};

TBrowserTables &BrowserTables();

// Convenience readers of the hooks with their "no window" defaults.
bool TablesCloudSessionOpen();
bool TablesDiscMode();
QString TablesDatabaseFolder();
QSettings *TablesBrowserSettings();
void TablesLog(const QString &line);
// The "AlwaysFindSubseries" value of "OrvanOpen.ini" (no group), default "0".
QString AlwaysFindSubseriesText();
