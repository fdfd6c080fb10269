#include "browser/loader/TLoader.h"

#include "browser/loader/LoaderVolumeBuilder.h"
#include "browser/loader/TDllLoader.h"
#include "browser/dicom/TMemoryStream.h"
#include "browser/database/DatabaseFolder.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/archive/ExternalArchiver.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <limits>
#include <new>

namespace {
namespace loader_detail {

TLoader *g_loader = nullptr;

QString Tr(const char *text)
{
    return QCoreApplication::translate("TLoader", text);
}

// Message boxes of the loader: no parent, a single OK button.
void Critical(const QString &title, const QString &text)
{
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}
void Warning(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

void SetTablesEnabled(bool enabled)
{
    for (QWidget *table : LoaderTableLinks().tables) {
        if (table)
            table->setEnabled(enabled);
    }
}

QString ApplicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Number of samples taken from n files with the slice step.
int TakenCount(int n, int step)
{
    return n <= 0 ? 0 : (n + step - 1) / step;
}

} // namespace loader_detail
} // namespace

using namespace loader_detail;

TLoader *ProcessLoader()
{
    return g_loader;
}
void SetProcessLoader(TLoader *loader)
{
    g_loader = loader;
}

TLoaderTableLinks &LoaderTableLinks()
{
    static TLoaderTableLinks links;
    return links;
}

TLoaderWindowLinks &LoaderWindowLinks()
{
    static TLoaderWindowLinks links;
    return links;
}

void ConnectLoaderProgress(QWidget *browser, QObject *splash)
{
    Q_UNUSED(browser);
    if (g_loader && splash)
        QObject::connect(g_loader, SIGNAL(updateProgress(QString, double)), splash,
                         SLOT(setValueSlot(QString, double)));
}

TLoader::TLoader() : viewer(std::make_unique<TDllLoader>()), projectDocument(std::make_unique<CXml>())
{
    openViewer = [this](QWidget *parent, int flags) { viewer->OpenViewer(parent, flags); };
}

TLoader::~TLoader()
{
    for (TMemoryStream *&stream : slotStreams) {
        delete stream;
        stream = nullptr;
    }
    currentStream = nullptr;
    if (g_loader == this)
        g_loader = nullptr;
}

void TLoader::ReadSettings()
{
    QSettings settings(GetUserDataFolder() + QStringLiteral("options.ini"), QSettings::IniFormat);
    maxSlices = settings.value(QStringLiteral("Volume/MaxSlices"), 800).toInt();
    xyReduction = settings.value(QStringLiteral("Volume/XYFusionReductionFactor"), 2).toInt();
    const int defaultWindow = settings.value(QStringLiteral("DefaultWindow"), -1).toInt();
    if (defaultWindow != -1) {
        useDefaultWindow = 1;
        windowWidth = defaultWindow;
        windowLevel = settings.value(QStringLiteral("DefaultLevel"), -1).toInt();
    }
}

bool TLoader::OpenFile(const QString &path)
{
    filePath = path;
    projectPath.clear();
    files.clear();
    mode = OpenFileWithoutVolume;
    return Load();
}

void TLoader::ReleaseCurrentStream()
{
    if (currentStream) {
        for (TMemoryStream *&stream : slotStreams) {
            if (stream == currentStream)
                stream = nullptr;
        }
        delete currentStream;
        currentStream = nullptr;
    }
    loading = false;
}

void TLoader::SetOneVoxelVolume()
{
    dims[0] = dims[1] = dims[2] = 1;
    spacing[0] = spacing[1] = spacing[2] = 1.0;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    std::copy(identity, identity + 9, orientation);
    slicePositions.assign(3, 0.0);
    m_oneVoxel = 0;
    voxels = &m_oneVoxel;
}

void TLoader::ClearStudyTexts()
{
    for (QString *text : {&patientName, &patientID, &studyInstanceUID, &studyDescription, &seriesDescription,
                          &modalityText, &seriesDate, &institutionName, &referringPhysician, &acquisitionText})
        text->clear();
}

void TLoader::TakeHeaderInfo(const TLoaderSlice &header, int step, int f)
{
    if (header.pixelSpacing[0] != 0)
        spacing[0] = header.pixelSpacing[0] * f;
    if (header.pixelSpacing[1] != 0)
        spacing[1] = header.pixelSpacing[1] * f;
    if (header.sliceSpacing != 0)
        spacing[2] = std::fabs(step * header.sliceSpacing);
    TakeStudyTexts(header);
}

void TLoader::TakeStudyTexts(const TLoaderSlice &header)
{
    patientName = header.patientName;
    patientID = header.patientID;
    studyInstanceUID = header.studyInstanceUID;
    studyDescription = header.studyDescription;
    const QString opened = LoaderTableLinks().openedSeriesText ? LoaderTableLinks().openedSeriesText() : QString();
    seriesDescription = opened.isEmpty() ? header.seriesDescription : opened;
    modalityText = QStringLiteral("Image Modality:") + header.modality;
    if (header.seriesDate[0] != 0)
        seriesDate =
            QStringLiteral("%1/%2/%3").arg(header.seriesDate[0]).arg(header.seriesDate[1]).arg(header.seriesDate[2]);
    institutionName = header.institutionName;
    referringPhysician = header.referringPhysician;
    acquisitionText.clear();
}

QString TLoader::BuildAcquisitionText(const TLoaderSlice &header) const
{
    QString text;
    if (header.tubeVoltage >= 0)
        text += QStringLiteral("%1kV ").arg(header.tubeVoltage, 2, 'f', 0);
    if (!header.tubeCurrent.isEmpty())
        text += header.tubeCurrent + QStringLiteral("mA ");
    bool isNumber = false;
    const double exposure = header.exposureTime.toDouble(&isNumber);
    if (isNumber)
        text += QStringLiteral("%1s").arg(exposure / 1000.0, 2, 'f', 2);
    if (header.doseAreaProduct >= 0)
        text += QLatin1Char('\n') + Tr("DAP") + QStringLiteral(" =%1dGy.cm²").arg(header.doseAreaProduct, 2, 'f', 0);
    return text;
}

void TLoader::EmitProgress(int index, int count)
{
    Q_EMIT updateProgress(Tr("3D - press ESC to abort"), double(index * 100 / std::max(count, 1)));
    QCoreApplication::processEvents();
}

bool TLoader::Fail()
{
    QApplication::restoreOverrideCursor();
    SetTablesEnabled(true);
    loading = false;
    return false;
}

bool TLoader::Load()
{
    abortRequested = 0;
    loading = true;
    // Every load starts from empty study texts: none of an earlier study may stand beside
    // this one's (a project reads no header of its own).
    ClearStudyTexts();
    SetTablesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const double initial[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    std::copy(initial, initial + 9, orientation);

    QWidget *parent = LoaderWindowLinks().window ? LoaderWindowLinks().window() : nullptr;
    if (!parent)
        parent = QApplication::activeWindow();

    if (slot >= 1 && slot <= 3) {
        delete slotStreams[slot - 1];
        slotStreams[slot - 1] = new TMemoryStream;
        currentStream = slotStreams[slot - 1];
    }
    const int n = files.size();
    const int step = (maxSlices > 0 && n > maxSlices) ? n / maxSlices + 1 : 1;
    const int f = slot == 1 ? 1 : std::max(1, xyReduction);
    m_multiFrame = TLoaderSlice();

    const bool ok = projectPath.isEmpty() ? LoadSeries(step, f) : LoadProject(step);
    if (!ok)
        return Fail();
    // A window width of 0 or less (some MR series carry one) is no window at all.
    if (windowWidth <= 0 && voxels && mode != OpenFileWithoutVolume)
        WindowFromData();
    return Finish(parent);
}

void TLoader::WindowFromData()
{
    const std::size_t count = std::size_t(std::max(dims[0], 0)) * std::size_t(std::max(dims[1], 0)) *
                              std::size_t(std::max(dims[2], 0));
    if (count == 0)
        return;
    const auto [low, high] = std::minmax_element(voxels, voxels + count);
    windowWidth = std::max(1, int(*high) - int(*low));
    windowLevel = (int(*high) + int(*low)) / 2;
}

bool TLoader::LoadProject(int step)
{
    projectDocument = std::make_unique<CXml>();
    const QString prPath = projectPath + QStringLiteral(".pr");
    if (projectDocument->LoadFromFile(prPath) != 0) {
        ShowExceptionMessage(Tr("Error loading project file: ") + prPath);
        return false;
    }
    // Every dimension must come from this project: a missing one would otherwise reuse
    // the previous load's value and misread the side file.
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        if (projectDocument->GetInt(QStringLiteral("DIM_%1").arg(i), value) != 0 || value <= 0) {
            ShowExceptionMessage(Tr("Error loading project file: ") + prPath + Tr(" (no volume size DIM_%1)").arg(i));
            return false;
        }
        dims[i] = value;
    }
    double offsets[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        projectDocument->GetDouble(QStringLiteral("MM_%1").arg(i), spacing[i]);
        projectDocument->GetDouble(QStringLiteral("OFFSET_%1").arg(i), offsets[i]);
    }
    auto *fresh = new TMemoryStream;
    for (TMemoryStream *&stream : slotStreams) {
        if (stream == currentStream)
            stream = fresh;
    }
    delete currentStream;
    currentStream = fresh;
    volumeBytes = qint64(dims[2]) * dims[1] * dims[0] * 2;

    const QString sidePath = projectPath + QStringLiteral(".prinfo");
    if (QFileInfo::exists(sidePath)) {
        if (volumeBytes > std::numeric_limits<int>::max()) {
            ShowExceptionMessage(Tr("Error loading project file: ") + prPath);
            return false;
        }
        int compressed = 0;
        projectDocument->GetInt("COMPRESSED_PROJECT", compressed);
        if (compressed != 0) {
            const QString extracted = sidePath + QStringLiteral(".in");
            QFile::remove(extracted);
            ShowExceptionMessage(QStringLiteral("Compressed project detected!"));
            if (UnzipWith7za(sidePath, QFileInfo(sidePath).absolutePath(), false) != 0) {
                ShowExceptionMessage(QStringLiteral("Error decompressing project file:") + extracted);
                return false;
            }
            currentStream->LoadFromFile(extracted, int(volumeBytes));
            QFile::remove(extracted);
        } else {
            currentStream->LoadFromFile(sidePath, int(volumeBytes));
        }
        if (!currentStream->mData || qint64(currentStream->mSize) < volumeBytes)
            return false; // the stream has shown why
    } else if (!ReadProjectSlices(step)) {
        return false;
    }

    voxels = reinterpret_cast<int16_t *>(currentStream->mData);
    slicePositions.assign(3 * std::size_t(dims[2]), 0.0);
    for (int k = 0; k < dims[2]; ++k) {
        slicePositions[std::size_t(k)] = offsets[0];
        slicePositions[std::size_t(dims[2] + k)] = offsets[1];
        slicePositions[std::size_t(2 * dims[2] + k)] = k * spacing[2] + offsets[2];
    }
    projectDocument->GetInt("WW", windowWidth);
    projectDocument->GetInt("WL", windowLevel);
    projectPath += QStringLiteral(".pr");
    files.clear();
    orientation[8] = 1; // a project opens with the identity orientation
    return true;
}

bool TLoader::ReadProjectSlices(int step)
{
    if (files.isEmpty()) {
        const QStringList study = LoaderTableLinks().currentStudy ? LoaderTableLinks().currentStudy() : QStringList();
        const QString seriesKey = LoaderTableLinks().firstSeriesKey ? LoaderTableLinks().firstSeriesKey() : QString();
        TStudyDatabase *database = LoaderWindowLinks().studyDatabase ? LoaderWindowLinks().studyDatabase() : nullptr;
        if (database && !study.isEmpty() && !seriesKey.isEmpty()) {
            const QString folder = DatabaseFolder() + QStringLiteral("/Storage/") + study.first() + QLatin1Char('/') +
                                   seriesKey + QLatin1Char('/');
            database->GetImageFileNames(study.first(), seriesKey, files, folder);
        }
    }
    if (files.isEmpty()) {
        Critical(Tr("Project Error"),
                 Tr("Project requires original series. Please use command prompt interface. Program will become "
                    "unstable"));
        return false;
    }
    const int n = files.size();
    TLoaderVolumeBuilder builder;
    for (int i = 0; i < n; i += step) {
        EmitProgress(i, n);
        TLoaderSlice slice;
        QString error;
        if (!readSlice(files.at(i), slice, error, TLoaderSliceTarget())) {
            Critical(QStringLiteral("Project Warning"),
                     Tr("Error opening file: ") + files.at(i) + Tr("! Please restart the application!\n") + error);
            return false;
        }
        if (i == 0) {
            TakeStudyTexts(slice); // the project's series names its identity
            bool allocated = false;
            try {
                allocated = currentStream->SetSize(quint64(volumeBytes));
            } catch (const std::exception &) {
                allocated = false;
            }
            if (!allocated) {
                Warning(Tr("Project Warning"), Tr("Error loading series - not enough memory! Please restart the "
                                                  "Application and try again."));
                return false;
            }
            builder.Start(reinterpret_cast<int16_t *>(currentStream->mData), std::size_t(volumeBytes / 2), dims[0],
                          dims[1]);
        }
        // The project fixes the size: a slice of another size, or one past the project's
        // slice count, is refused rather than written across its neighbours.
        const TLoaderVolumeBuilder::Result result =
            (slice.columns != dims[0] || slice.rows != dims[1] || builder.slices() >= dims[2])
                ? TLoaderVolumeBuilder::Result::BlockFull
                : builder.AddSlice(slice.pixels, slice.pixelBytes, slice.bitsAllocated, slice.columns, slice.rows, 1);
        if (result != TLoaderVolumeBuilder::Result::Added) {
            Critical(Tr("Project Error"), Tr("Error loading image to memory (1). Please contact technical support."));
            return false;
        }
    }
    return true;
}

TLoader::ReadAhead TLoader::ReadSeriesAhead(const TLoaderSlice &first, int step, int f,
                                            std::vector<TLoaderSlice> &slices)
{
    const int n = files.size();
    const int taken = TakenCount(n, step);
    const int columns = first.columns / f;
    const int rows = first.rows / f;
    if (taken < 2 || columns <= 0 || rows <= 0 || (first.bitsAllocated != 8 && first.bitsAllocated != 16))
        return ReadAhead::NotDone;
    const std::size_t sliceVoxels = std::size_t(columns) * std::size_t(rows);
    bool allocated = false;
    try {
        allocated = currentStream->SetSize(quint64(sliceVoxels) * quint64(taken) * 2);
    } catch (const std::exception &) {
        allocated = false;
    }
    if (!allocated)
        return ReadAhead::NotDone; // the loop reports it
    auto *volume = reinterpret_cast<int16_t *>(currentStream->mData);
    slices.assign(std::size_t(taken), TLoaderSlice());

    // Places a read slice in the volume; false when it does not fit there.
    const auto place = [&](int t, TLoaderSlice &slice) {
        int16_t *at = volume + std::size_t(t) * sliceVoxels;
        if (slice.columns / f != columns || slice.rows / f != rows || slice.frames > 1)
            return false;
        if (slice.pixels != at && !TLoaderVolumeBuilder::CopySlice(at, columns, rows, slice.pixels, slice.pixelBytes,
                                                                   slice.bitsAllocated, slice.columns, slice.rows, f))
            return false;
        slice.owner.reset(); // the samples are in the volume now
        slice.pixels = at;
        slice.pixelBytes = sliceVoxels * 2;
        return true;
    };
    slices[0] = first;
    if (!place(0, slices[0]))
        return ReadAhead::NotDone;

    std::atomic<int> next{1};
    std::atomic<int> done{1};
    std::atomic<bool> failed{false};
    std::atomic<bool> cancelled{false};
    const auto work = [&] {
        for (int t = next++; t < taken && !failed && !cancelled; t = next++) {
            TLoaderSlice slice;
            QString error;
            const TLoaderSliceTarget target =
                f == 1 ? TLoaderSliceTarget{volume + std::size_t(t) * sliceVoxels, sliceVoxels * 2}
                       : TLoaderSliceTarget();
            if (!readSlice(files.at(t * step), slice, error, target) || !place(t, slice))
                failed = true;
            else
                slices[std::size_t(t)] = std::move(slice);
            ++done;
        }
    };
    const int threadCount = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(work);
    // The GUI stays live meanwhile: progress, and Escape (abortRequested) stops the reading.
    int shown = -1;
    while (done < taken && !failed) {
        if (abortRequested)
            cancelled = true;
        if (cancelled)
            break;
        const int count = done;
        if (count != shown) {
            shown = count;
            Q_EMIT updateProgress(Tr("3D - press ESC to abort"), double((count - 1) * step * 100 / std::max(n, 1)));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::thread &thread : threads)
        thread.join();
    if (cancelled || abortRequested)
        return ReadAhead::Aborted;
    if (failed) {
        slices.clear();
        return ReadAhead::NotDone;
    }
    return ReadAhead::Placed;
}

bool TLoader::LoadSeries(int step, int f)
{
    const int n = files.size();
    TLoaderSlice first;
    if (n > 0) {
        QString error;
        if (!readSlice(files.first(), first, error, TLoaderSliceTarget())) {
            Critical(QStringLiteral("Warning"),
                     Tr("Error opening file: ") + files.first() + Tr("! Please restart the application!\n") + error);
            files.clear();
            return false;
        }
        if (first.frames >= 2)
            return LoadMultiFrame(first, f);
    } else if (mode != OpenFileWithoutVolume) {
        // Nothing to read: the volume record would still describe the previous load.
        Warning(Tr("Warning"), Tr("The series holds no images!"));
        return false;
    }

    // The files are read ahead on several threads, straight into their places in the
    // volume; the loop below then only checks them in order. Whatever the read-ahead could
    // not place (another size, an unreadable file) is read again here, one file after the
    // other, so that every message comes as it would without it.
    std::vector<TLoaderSlice> readAhead;
    const ReadAhead ahead = ReadSeriesAhead(first, step, f, readAhead);
    if (ahead == ReadAhead::Aborted) {
        Q_EMIT updateDiskSpace(ApplicationFolder());
        files.clear();
        return false;
    }
    const bool placed = ahead == ReadAhead::Placed;

    TLoaderVolumeBuilder builder;
    bool pixelSizeWarned = false;
    double lastSx = 1, lastSy = 1;
    double firstPosition[3] = {0, 0, 0};
    double lastPosition[3] = {-10000, -10000, -10000};
    for (int i = 0; i < n; i += step) {
        const int k = builder.slices();
        if (abortRequested) {
            Q_EMIT updateDiskSpace(ApplicationFolder());
            files.clear();
            return false;
        }
        EmitProgress(i, n);
        TLoaderSlice slice;
        QString error;
        if (placed) {
            slice = readAhead[std::size_t(k)];
        } else if (!readSlice(files.at(i), slice, error, TLoaderSliceTarget())) {
            Critical(QStringLiteral("Warning"),
                     Tr("Error opening file: ") + files.at(i) + Tr("! Please restart the application!\n") + error);
            files.clear();
            return false;
        }
        if (slice.bitsAllocated != 8 && slice.bitsAllocated != 16) {
            Critical(QStringLiteral("Warning"), Tr("Only 8bit and 16bit files supported!"));
            return false;
        }
        const int reducedColumns = slice.columns / f;
        const int reducedRows = slice.rows / f;
        const double sx = slice.pixelSpacing[0] != 0 ? slice.pixelSpacing[0] * f : lastSx;
        const double sy = slice.pixelSpacing[1] != 0 ? slice.pixelSpacing[1] * f : lastSy;
        lastSx = sx;
        lastSy = sy;

        if (k == 0) {
            const int taken = TakenCount(n, step);
            dims[0] = reducedColumns;
            dims[1] = reducedRows;
            dims[2] = taken;
            spacing[0] = spacing[1] = spacing[2] = 1;
            const quint64 bytes = quint64(dims[2]) * quint64(dims[1]) * quint64(dims[0]) * 2;
            bool allocated = placed; // the read-ahead made the volume already
            try {
                allocated = allocated || (dims[0] > 0 && dims[1] > 0 && currentStream->SetSize(bytes));
            } catch (const std::exception &) {
                files.clear();
                allocated = false;
            }
            if (!allocated) {
                Warning(Tr("Warning"), Tr("Error loading series - not enough memory! Please restart the Application "
                                          "and try again."));
                return false;
            }
            voxels = reinterpret_cast<int16_t *>(currentStream->mData);
            builder.Start(voxels, std::size_t(bytes / 2), dims[0], dims[1]);
            slicePositions.assign(3 * std::size_t(dims[2]), 0.0);
            std::copy(slice.rowCosines, slice.rowCosines + 3, orientation);
            std::copy(slice.columnCosines, slice.columnCosines + 3, orientation + 3);
            std::copy(slice.position, slice.position + 3, firstPosition);
            TakeHeaderInfo(slice, step, f);
            if (readAcquisition)
                readAcquisition(files.at(i), slice);
            acquisitionText = BuildAcquisitionText(slice);
        }
        if (!useDefaultWindow && (k == 0 || int(slice.windowWidth) > windowWidth)) {
            windowWidth = int(slice.windowWidth);
            windowLevel = int(slice.windowCentre);
        }
        if ((spacing[0] != sx || spacing[1] != sy) && !pixelSizeWarned) {
            pixelSizeWarned = true;
            Warning(Tr("Warning"), Tr("Images have different pixel size. Image might be scaled."));
            spacing[0] = sx;
            spacing[1] = sy;
        }
        if (reducedColumns != dims[0] || reducedRows != dims[1])
            Warning(Tr("Warning"), Tr("Images have different dimensions! Program may become unstable."));

        const TLoaderVolumeBuilder::Result result =
            placed ? (builder.AddPlacedSlice() ? TLoaderVolumeBuilder::Result::Added
                                               : TLoaderVolumeBuilder::Result::BlockFull)
                   : builder.AddSlice(slice.pixels, slice.pixelBytes, slice.bitsAllocated, slice.columns, slice.rows, f);
        if (result != TLoaderVolumeBuilder::Result::Added && result != TLoaderVolumeBuilder::Result::Resized) {
            Critical(Tr("Error!"), f == 1 ? Tr("Error loading image to memory (1). Please contact technical support.")
                                          : Tr("Error loading image to memory (2). Please contact technical support."));
            return false;
        }
        dims[0] = builder.columns();
        dims[1] = builder.rows();
        slicePositions[std::size_t(k)] = slice.position[0];
        slicePositions[std::size_t(k + dims[2])] = slice.position[1];
        slicePositions[std::size_t(k + 2 * dims[2])] = slice.position[2];
        std::copy(slice.position, slice.position + 3, lastPosition);
    }

    if (builder.slices() > 0) {
        if (lastPosition[0] == -10000 && lastPosition[1] == -10000) {
            for (int k = 0; k < dims[2]; ++k) {
                slicePositions[std::size_t(k)] = 0;
                slicePositions[std::size_t(k + dims[2])] = 0;
                slicePositions[std::size_t(k + 2 * dims[2])] = k * spacing[2];
            }
        } else {
            for (int i = 0; i < 3; ++i)
                orientation[6 + i] = lastPosition[i] - firstPosition[i];
            // The spacing between slices is what their positions say, never the header's
            // (GDCM reports 1 mm for every CT slice): the first-to-last distance over the
            // gaps between the slices taken, as ITK's series reader takes it. Each slice
            // keeps its own position.
            const double distance = std::sqrt(orientation[6] * orientation[6] + orientation[7] * orientation[7] +
                                              orientation[8] * orientation[8]);
            if (builder.slices() > 1 && distance > 1e-6)
                spacing[2] = distance / (builder.slices() - 1);
        }
    }
    return true;
}

bool TLoader::LoadMultiFrame(const TLoaderSlice &first, int f)
{
    // One file holds the whole volume. Its pixels must cover every frame before the
    // viewer reads them.
    const quint64 frameSamples = quint64(first.columns) * quint64(first.rows);
    const quint64 needed = frameSamples * quint64(first.frames) * 2;
    if (first.bitsAllocated != 16 || first.columns <= 0 || first.rows <= 0 || !first.pixels ||
        quint64(first.pixelBytes) < needed) {
        Critical(QStringLiteral("Warning"), Tr("Error opening file: ") + files.first() +
                                                Tr("! Please restart the application!\n") +
                                                Tr("The file holds fewer pixels than its frames need."));
        files.clear();
        return false;
    }
    m_multiFrame = first;
    dims[0] = first.columns / f;
    dims[1] = first.rows / f;
    dims[2] = first.frames;
    spacing[0] = spacing[1] = spacing[2] = 1;
    if (f == 1) {
        voxels = const_cast<int16_t *>(static_cast<const int16_t *>(first.pixels));
    } else {
        // Fusion slot: subsample into the slot's stream as the slice loop does.
        const quint64 bytes = quint64(dims[0]) * quint64(dims[1]) * quint64(dims[2]) * 2;
        if (dims[0] <= 0 || dims[1] <= 0 || !currentStream->SetSize(bytes))
            return false;
        TLoaderVolumeBuilder builder;
        builder.Start(reinterpret_cast<int16_t *>(currentStream->mData), std::size_t(bytes / 2), dims[0], dims[1]);
        const auto *frames = static_cast<const char *>(first.pixels);
        for (int k = 0; k < first.frames; ++k)
            builder.AddSlice(frames + k * frameSamples * 2, std::size_t(frameSamples * 2), 16, first.columns,
                             first.rows, f);
        voxels = reinterpret_cast<int16_t *>(currentStream->mData);
    }
    windowWidth = int(first.windowWidth);
    windowLevel = int(first.windowCentre);
    TakeHeaderInfo(first, 1, f);
    slicePositions.assign(3 * std::size_t(dims[2]), 0.0);
    std::copy(first.rowCosines, first.rowCosines + 3, orientation);
    std::copy(first.columnCosines, first.columnCosines + 3, orientation + 3);
    const double *x = first.rowCosines;
    const double *y = first.columnCosines;
    double normal[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length > 0) {
        for (double &c : normal)
            c /= length;
    }
    for (int i = 0; i < 3; ++i)
        orientation[6 + i] = -normal[i];
    for (int k = 0; k < dims[2]; ++k) {
        for (int i = 0; i < 3; ++i)
            slicePositions[std::size_t(i * dims[2] + k)] = first.position[i] - normal[i] * k * first.sliceSpacing;
    }
    return true;
}

bool TLoader::Finish(QWidget *parent)
{
    Q_EMIT updateProgress(Tr("Generating Volume"), 100);
    QApplication::restoreOverrideCursor();
    LogLine(QStringLiteral("Starting viewer"));
    int flags = 0;
    if (TStudyDatabase *database = LoaderWindowLinks().studyDatabase ? LoaderWindowLinks().studyDatabase() : nullptr)
        flags = database->flags();
    if (readOnly)
        flags += 128;
    if (openViewer)
        openViewer(parent, flags);
    Q_EMIT updateDiskSpace(ApplicationFolder());
    Q_EMIT updateProjectsTable();
    if (LoaderTableLinks().refreshStudy) {
        const QStringList study = LoaderTableLinks().currentStudy ? LoaderTableLinks().currentStudy() : QStringList();
        LoaderTableLinks().refreshStudy(study.value(0));
    }
    LogLine(QStringLiteral("After start viewer"));
    SetTablesEnabled(true);
    CloseOptionsIni();
    SetSettingsFolder(GetUserDataFolder());
    OpenOptionsIni();
    m_multiFrame = TLoaderSlice();
    return true;
}
