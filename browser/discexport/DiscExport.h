// TDiscExport: writes one study as a self-contained export folder, for a folder the user
// keeps or a disc that is burnt from it. The folder holds the study's own study database
// and storage (its DICOM slices with their change files, projects, scans, saved pictures and
// documents), the browser's settings and model libraries, the component libraries its
// projects' implants need, and a launch script ("start.sh") that starts the installed
// program on the folder in disc mode; a README says that the program must be installed.
// The program and system libraries are not copied, and the logs (which name patients) only
// when asked for.
//
// The DICOM slices are filed anew through the importer into the export's own database
// (every file joins the exported study), so the export lists exactly what it holds. Files
// are copied without replacing anything. One export at a time per object; GUI thread (the
// importer may show messages).
#pragma once

#include "browser/database/TStudy.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TStudyDatabase;

struct TDiscExportRequest {
    TStudy study;
    // The study's files: its storage folder, or the command line's folder of listed files.
    QString studySource;
    // Interactive: "<description>_<patient>_<id>" (cleaned); CommandLine: "<id>";
    // CommandLineBurn: "cdDest", an old one deleted first.
    enum class Naming { Interactive, CommandLine, CommandLineBurn };
    Naming naming = Naming::Interactive;
    bool includeLogs = false;
    QString userDataFolder; // settings, model libraries, templates, logs (ends with "/")
    QString settingsFolder; // "stldb" component libraries and "icon.png" (ends with "/")
};

class TDiscExport
{
public:
    std::function<void(const QString &text, int percent)> progress;
    std::function<void(const QString &line)> log;
    // Files a saved picture (not a report) of the study into the export's database and
    // storage (storage root given); without it the picture is copied to "SavedImages".
    std::function<void(const QString &file, const QString &studyId, TStudyDatabase &database, const QString &root)>
        addSavedImage;
    // The study of the latest slice filed (read and written like the browser's own).
    QString lastImportStudyId;
    QString lastImportSeriesId;
    // Why build returned -1 after a folder could not be made.
    QString errorText;
    // Time the last copyStudy spent filing slices, in nanoseconds: reading headers, copying
    // files, database rows (for measurements).
    int64_t sliceReadNs = 0, sliceCopyNs = 0, sliceDatabaseNs = 0;

    // Builds the export in the folder target names (it must exist); target then names the
    // export folder (empty when nothing was made). 1 when made, -1 when it stopped.
    int build(const TDiscExportRequest &request, QString &target);
    // Copies one study's files into the export's bin folder and files them in the database;
    // false when studyId is empty (the slices are filed all the same).
    bool copyStudy(const QString &source, const QString &targetBin, TStudyDatabase &database, const QString &studyId);

    // The interactive folder name of a study (cleaned for every file system).
    static QString FolderName(const TStudy &study);
    // path, or path + "_2", "_3", ... whichever does not exist yet.
    static QString UniqueFolder(const QString &path);
    // The launch script and the README written beside "bin".
    static QByteArray LaunchScript();
    static QByteArray Readme();

private:
    void report(const QString &text, int percent);
    void writeLine(const QString &line);
    void copyUserFiles(const TDiscExportRequest &request, const QString &bin);
    void copyComponentLibraries(const TDiscExportRequest &request, const QString &bin);
};
