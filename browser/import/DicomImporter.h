// TDicomImporter: brings single DICOM files into a study database and its storage tree.
//
// For each file it reads the identifying elements once from memory (the same bytes are
// then written into storage, so a file is read from disk once), decides the owning study
// and series, adds or refreshes the study row, adds the series and image rows and writes
// the file to <root>/Storage/<study id>/<series id>/<image file name>.
//
// Identity: a file is filed under its own Study Instance UID. A study chosen in the
// browser (selectedStudy) is joined only by files that carry no study identity of their
// own (or, for a double scan, by files of the same patient), so importing while a patient
// is selected never files another patient's images there. Every text that becomes a path
// segment (study id, series id, image file name) passes the storage's safe-name rule.
// Created folders and files get the owner's write right added (copies from read-only media
// stay deletable); nothing is made writable for group or others.
//
// Keeps the "last import" state the folder import and the command line read, and the time
// spent reading, writing files and updating the database (for measurements). Files are
// mapped into memory rather than copied where the system allows it. Inside a batch
// (ImportBatch) the image keys of the target database are held in a hash set, so looking a
// file up does not walk every image row of the database; nothing else may edit that
// database while the batch lasts.
// GUI thread only (the DICOM reader's messages are modal).
#pragma once

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

class TDicomImporter
{
public:
    explicit TDicomImporter(TStudyDatabase *database = nullptr, const QString &databaseFolder = QString());

    // Window state the import reads.
    TStudyDatabase *database = nullptr; // the default target database
    QString databaseFolder;             // the default storage root
    bool commandLineMode = false;
    QString currentStudyId; // command line: the study every file joins
    // Interactive use: fills the record of the study selected in the studies list and
    // returns true, or returns false when none is selected.
    std::function<bool(TStudy &)> selectedStudy;
    QString doubleScanText; // scan name of a double-scan import (empty otherwise)
    bool doubleScanFlag = false;
    int unknownPatientCounter = 0;

    // The study, series, patient and storage folder of the latest file copied into storage.
    QString lastImportStudyId;
    QString lastImportSeriesId;
    QString lastImportPatientName;
    QString lastImportFolder;

    // Time spent so far, in nanoseconds.
    struct Timings {
        int64_t readNs = 0;     // reading the file and its elements
        int64_t copyNs = 0;     // creating folders and writing the copy
        int64_t databaseNs = 0; // lookups and row updates in memory
    };
    Timings timings;

    // Fills the records from the file; false when the file is not taken (unreadable, a
    // DICOMDIR, not axial when axialOnly). multiFrame tells a file of 2 or more frames.
    bool readDicomFileForImport(const QString &path, TSeries &series, TStudy &study, TImageEntry &image, bool axialOnly,
                                bool &multiFrame);

    // Adds one file; true exactly when a new image row was added. target null: the default
    // database; storageRoot empty: the default root. Copying into storage, the slice is
    // written whole under a name no other file of its series has (a counter added when
    // needed) before its row is added, and it counts as known when its SOP Instance UID is
    // among those of the series' stored files (or, without one, when its bytes are). With
    // saveAfterEachSeries the default database is saved whenever a file opens another
    // series than the file before it.
    bool addDicomFile(const QString &path, int seriesSuffix, TStudyDatabase *target = nullptr,
                      bool copyIntoStorage = true, bool axialOnly = false, const QString &storageRoot = QString());

    // What became of the last file added, and why when it was not added.
    enum class Outcome { Added, Known, Refused, WriteFailed };
    Outcome lastOutcome = Outcome::Refused;
    QString lastReason;
    // With collectRefusals, a file that is not added is not reported by a dialog of its own:
    // it joins refusals (path, why) for the caller's summary.
    bool collectRefusals = false;
    struct Refusal {
        QString path;
        QString reason;
        Outcome outcome;
    };
    QList<Refusal> refusals;
    bool saveAfterEachSeries = true;
    // Saves the default database into the default folder.
    void saveDatabase();

    // Reads the headers of these files now, on several threads; addDicomFile then takes
    // each file's header from here instead of reading it again (once). Inside a batch.
    void readAhead(const QStringList &paths, bool axialOnly);

    // Lookups through a key set built once from the database's image rows; ends with the
    // object. Only for the default database.
    class ImportBatch
    {
    public:
        explicit ImportBatch(TDicomImporter &importer);
        ~ImportBatch();
        ImportBatch(const ImportBatch &) = delete;
        ImportBatch &operator=(const ImportBatch &) = delete;

    private:
        TDicomImporter &m_importer;
    };

private:
    struct FileBytes;
    // One file's header as the import reads it. Thread-safe.
    struct FileRead {
        bool ok = false;
        bool axialOnly = false;
        bool notAxial = false;
        TStudy study;
        TSeries series;
        TImageEntry image;
        QString reason;   // why it is not taken
        QString messages; // what the reader said
    };
    static FileRead ReadFileForImport(const QString &absolute, bool axialOnly);
    bool imageKnown(TStudyDatabase &db, const QString &study, const QString &series, const QString &file) const;
    bool readFile(const QString &path, TSeries &series, TStudy &study, TImageEntry &image, bool axialOnly,
                  bool &multiFrame);
    bool addFile(const QString &path, int seriesSuffix, TStudyDatabase *target, bool copyIntoStorage, bool axialOnly,
                 const QString &storageRoot);
    void chooseOwningStudy(TStudy &study);
    void ReportReadProblem(const QString &text);
    void refreshKnownStudy(TStudyDatabase &db, const TStudy &study);
    const QSet<QString> &storedImages(const QString &folder);
    bool storedImageKnown(const QString &folder, const QString &sopInstanceUid, const char *bytes, qint64 size);
    void rememberStoredImage(const QString &folder, const QString &sopInstanceUid, const QString &fileName);
    QString uniqueStoredName(TStudyDatabase &db, const QString &studyId, const QString &seriesId, const QString &folder,
                             const QString &name);
    bool writeIntoStorage(const QString &sourcePath, const QString &folder, const QString &fileName, QString &why);

    TStudyDatabase *m_batchDatabase = nullptr;
    QSet<QString> m_batchImageKeys;
    QHash<QString, QSet<QString>> m_storedImages; // series folder -> SOP Instance UIDs stored
    QString m_openSeries;                          // "study/series" of the last file added
    QHash<QString, FileRead> m_readAhead;          // absolute path -> header read ahead
};

// The storage folder name of a study identifier: the identifier itself when it is a safe
// path segment (letters, digits, ".", "_", "-"; not "." or ".."), else its safe file name
// (MakeSafeFileName, 64 characters); "unknown" when nothing remains.
QString SafeStudyFolderName(const QString &studyId);

// <root>/Storage/<study id>/<series id>/, with single "/".
QString SeriesStorageFolder(const QString &root, const QString &studyId, const QString &seriesId);
