// TLoader: the browser's one loader of series and projects.
//
// A caller fills the request fields (files or projectPath, studyFolder, projectSourceText,
// slot, readOnly) and calls Load, which reads the volume (the series' DICOM files, a
// multi-frame file, or the project's ".prinfo" side file, raw or compressed) into the
// slot's memory stream, collects the study texts, opens the viewer through the entry
// table (TDllLoader::OpenViewer) and returns after the viewer has closed. Progress is
// signalled per file; Escape (abortRequested) stops a series load. Failures show their
// message, restore the cursor, re-enable the tables and return false.
//
// GUI thread only; one instance for the process (SetProcessLoader), never destroyed
// while the program runs.
#pragma once

#include "browser/loader/LoaderSlice.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CXml;
class TDllLoader;
class TMemoryStream;
class TStudyDatabase;
class QWidget;

// What the loader needs of the browser's tables; filled by whoever builds them. Unset
// parts read as "no table" (no current row, no series rows).
struct TLoaderTableLinks {
    std::vector<QWidget *> tables; // disabled while a load runs
    // The current study row: key, patient name, date of birth (empty when none).
    std::function<QStringList()> currentStudy;
    // The key of the first row of the series table.
    std::function<QString()> firstSeriesKey;
    // The series text of the row whose open button started the load; empty when none.
    std::function<QString()> openedSeriesText;
    // Refreshes the objects table, images table and study status of a study.
    std::function<void(const QString &studyKey)> refreshStudy;
};

// What the loader and the viewer hand-over need of the process-wide browser window; set by
// the window side when it registers the window. Unset parts read as "no window".
struct TLoaderWindowLinks {
    // The browser window (the viewer's parent), or null.
    std::function<QWidget *()> window;
    // The study database the window works on, or null.
    std::function<TStudyDatabase *()> studyDatabase;
    // Whether the window that opens the viewer (or else the browser window) asked for a
    // double scan.
    std::function<bool(QWidget *opener)> doubleScan;
};

class TLoader : public QObject
{
    Q_OBJECT
public:
    enum Mode { OpenVolume = 1, OpenFileWithoutVolume = 2, ConvertSeries = 3 };

    TLoader();
    ~TLoader() override;

    // "Volume/MaxSlices" (800), "Volume/XYFusionReductionFactor" (2), "DefaultWindow" and
    // "DefaultLevel" (general section) of "options.ini" in the user data folder.
    void ReadSettings();
    // Runs the request; true when the viewer was started. Returns after it has closed.
    bool Load();
    // Opens a file without a volume (mode 2).
    bool OpenFile(const QString &path);
    // Copies spacing and study texts from a header record (slice step, in-plane factor).
    void TakeHeaderInfo(const TLoaderSlice &header, int step, int f);
    // Copies only the study texts of a header record.
    void TakeStudyTexts(const TLoaderSlice &header);
    // Frees the current stream and empties its slot (the viewer's completion callback).
    void ReleaseCurrentStream();

    // The one-voxel area the hand-over uses for a file opened without a volume.
    int16_t *oneVoxel() { return &m_oneVoxel; }
    // Overwrites the volume record with the one-voxel volume (mode 2 hand-over).
    void SetOneVoxelVolume();

    std::unique_ptr<TDllLoader> viewer;
    QString convertedProjectPath;
    QString filePath;
    QString projectPath;
    QString projectSourceText;
    QString studyFolder;
    int isCommandLine = 0;
    int mode = OpenVolume;
    int16_t *voxels = nullptr;
    qint64 volumeBytes = 0;
    std::unique_ptr<CXml> projectDocument;
    int useDefaultWindow = 0;
    int readOnly = 0;
    int editableWithStart = 0; // a cloud project that may be edited with a fresh start
    std::vector<double> slicePositions; // all x, then all y, then all z
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    double spacing[3] = {1, 1, 1};
    int dims[3] = {0, 0, 0};
    int windowWidth = 0;
    int windowLevel = 0;
    int maxSlices = 800;
    int xyReduction = 2;
    TMemoryStream *slotStreams[3] = {nullptr, nullptr, nullptr};
    TMemoryStream *currentStream = nullptr;
    QStringList files;
    int slot = 1;
    int abortRequested = 0;
    bool loading = false;

    QString patientName;
    QString patientID;
    QString studyInstanceUID;
    QString studyDescription;
    QString seriesDescription;
    QString modalityText;
    QString seriesDate;
    QString institutionName;
    QString referringPhysician;
    QString acquisitionText;

    // The header reader (the DICOM reader unless a test replaces it).
    TLoaderSliceReader readSlice = &ReadLoaderSlice;
    // Adds the first file's acquisition values (DICOM unless a test replaces it).
    std::function<bool(const QString &path, TLoaderSlice &slice)> readAcquisition = &ReadLoaderAcquisition;
    // How the viewer is opened (TDllLoader::OpenViewer unless a test replaces it).
    std::function<void(QWidget *parent, int flags)> openViewer;

Q_SIGNALS:
    void updateProgress(QString text, double percent);
    void updateDiskSpace(QString folder);
    void updateProjectsTable();

private:
    bool LoadProject(int step);
    enum class ReadAhead { NotDone, Placed, Aborted };
    // Reads the slices of a series on several threads into their places in the volume
    // (allocated here); Placed when every slice was read and fits, with their headers.
    ReadAhead ReadSeriesAhead(const TLoaderSlice &first, int step, int f, std::vector<TLoaderSlice> &slices);
    bool LoadSeries(int step, int f);
    bool LoadMultiFrame(const TLoaderSlice &first, int f);
    bool ReadProjectSlices(int step);
    bool Fail();
    void ClearStudyTexts();
    // The window over the volume's whole range of values.
    void WindowFromData();
    bool Finish(QWidget *parent);
    void EmitProgress(int index, int count);
    QString BuildAcquisitionText(const TLoaderSlice &header) const;

    int16_t m_oneVoxel = 0;
    TLoaderSlice m_multiFrame; // keeps a multi-frame file's pixels until Load returns
};

// The process-wide loader (null before the browser creates it).
TLoader *ProcessLoader();
void SetProcessLoader(TLoader *loader);

// The table links the loader uses.
TLoaderTableLinks &LoaderTableLinks();
// The window links the loader and the viewer hand-over use.
TLoaderWindowLinks &LoaderWindowLinks();

// Connects the loader's progress to a splash's setValueSlot(QString, double).
void ConnectLoaderProgress(QWidget *browser, QObject *splash);
