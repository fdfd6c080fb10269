#include "browser/import/DicomImporter.h"

#include "browser/database/FileNameUtilities.h"
#include "browser/import/FileCopy.h"
#include "browser/dicom/DicomReader.h"
#include "browser/dicom/TDicomImageData.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <cstdlib>

namespace {
namespace dicom_importer_detail {

class ScopedTimer
{
public:
    explicit ScopedTimer(int64_t &total) : m_total(total), m_start(std::chrono::steady_clock::now()) {}
    ~ScopedTimer()
    {
        m_total +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    int64_t &m_total;
    std::chrono::steady_clock::time_point m_start;
};

QString Tr(const char *text)
{
    return QCoreApplication::translate("OrvanOpen", text);
}

// The rights added to what the import creates: the owner's only.
constexpr QFile::Permissions kOwnerFolderRights =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kOwnerFileRights =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

void ShowPermissionError(const QString &text)
{
    QMessageBox::critical(nullptr, Tr("File permissions error"), text);
}

// Names compared for the "same patient" test: "^" separates name parts in DICOM.
QString ComparableName(QString name)
{
    name.replace(QLatin1Char('^'), QLatin1Char(' '));
    return name.simplified();
}

QString ImageKey(const QString &study, const QString &series, const QString &file)
{
    return study + QChar(0x1F) + series + QChar(0x1F) + file;
}

bool IsAxial(const double cosines[6])
{
    // row y, row z, column x, column z (row x and column y are not tested)
    return cosines[1] == 0 && cosines[2] == 0 && cosines[3] == 0 && cosines[5] == 0;
}

void AddStudyRow(TStudyDatabase &db, const TStudy &study)
{
    TRowValues values;
    for (const char *name :
         {"study_instance_UID", "study_instance_UID_real", "patient_name", "study_ref_phy_name", "study_modalities",
          "patient_id_num", "patient_dob", "patient_address", "patient_sex", "study_description", "study_datetime",
          "study_accession_no", "study_code", "study_inst_name", "study_comment", "images_count"})
        AddFieldValue(QLatin1String(name), study.value(QLatin1String(name)), values);
    db.AddStudyRow(values);
}

void AddSeriesRow(TStudyDatabase &db, const QString &studyId, const QString &seriesId, const TSeries &series)
{
    TRowValues values;
    AddFieldValue(QStringLiteral("study_instance_UID"), studyId, values);
    AddFieldValue(QStringLiteral("series_instance_UID"), seriesId, values);
    AddFieldValue(QStringLiteral("series_instance_UID_real"), series.series_instance_UID_real, values);
    AddFieldValue(QStringLiteral("series_type"), series.series_type, values);
    AddFieldValue(QStringLiteral("series_description"), series.series_description, values);
    AddFieldValue(QStringLiteral("series_code"), QString(), values);
    AddFieldValue(QStringLiteral("series_datetime"), series.series_datetime, values);
    AddFieldValue(QStringLiteral("series_modality"), series.series_modality, values);
    AddFieldValue(QStringLiteral("series_thickness"), series.series_thickness, values);
    AddFieldValue(QStringLiteral("series_spacing"), series.series_spacing, values);
    AddFieldValue(QStringLiteral("images_count"), series.images_count, values);
    AddFieldValue(QStringLiteral("project_filename"), series.project_filename, values);
    AddFieldValue(QStringLiteral("body_part_examined"), series.body_part_examined, values);
    AddFieldValue(QStringLiteral("protocol_name"), series.protocol_name, values);
    AddFieldValue(QStringLiteral("series_comment"), series.series_comment, values);
    db.AddSeriesRow(values);
}

void AddImageRow(TStudyDatabase &db, const QString &studyId, const QString &seriesId, const TImageEntry &image)
{
    TRowValues values;
    AddFieldValue(QStringLiteral("study_instance_UID"), studyId, values);
    AddFieldValue(QStringLiteral("series_instance_UID"), seriesId, values);
    AddFieldValue(QStringLiteral("image_filename"), image.image_filename, values);
    AddFieldValue(QStringLiteral("image_instance_number"), image.image_instance_number, values);
    AddFieldValue(QStringLiteral("image_type"), image.image_type, values);
    AddFieldValue(QStringLiteral("image_comment"), image.image_comment, values);
    AddFieldValue(QStringLiteral("image_datetime"), image.image_datetime, values);
    db.AddImageRow(values);
}

} // namespace dicom_importer_detail
} // namespace

using namespace dicom_importer_detail;

QString SafeStudyFolderName(const QString &studyId)
{
    static const QRegularExpression safeSegment(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (studyId != QLatin1String(".") && studyId != QLatin1String("..") && safeSegment.match(studyId).hasMatch())
        return studyId;
    const QString safe = MakeSafeFileName(studyId, 64);
    return safe.isEmpty() ? QStringLiteral("unknown") : safe;
}

QString SeriesStorageFolder(const QString &root, const QString &studyId, const QString &seriesId)
{
    QString folder = root + QStringLiteral("/Storage/") + studyId + QLatin1Char('/') + seriesId + QLatin1Char('/');
    while (folder.contains(QLatin1String("//")))
        folder.replace(QLatin1String("//"), QLatin1String("/"));
    return folder;
}

// The file's bytes: mapped where possible, else read; the file stays open while mapped.
struct TDicomImporter::FileBytes {
    QFile file;
    const char *data = nullptr;
    qint64 size = 0;
    QByteArray copy;

    bool open(const QString &path)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        size = file.size();
        if (size > 0)
            data = reinterpret_cast<const char *>(file.map(0, size));
        if (!data) {
            copy = file.readAll();
            data = copy.constData();
            size = copy.size();
        }
        return true;
    }
};

TDicomImporter::TDicomImporter(TStudyDatabase *database_, const QString &databaseFolder_)
    : database(database_), databaseFolder(databaseFolder_)
{}

TDicomImporter::ImportBatch::ImportBatch(TDicomImporter &importer) : m_importer(importer)
{
    m_importer.m_batchImageKeys.clear();
    m_importer.m_storedImages.clear();
    m_importer.m_batchDatabase = m_importer.database;
    if (!m_importer.database)
        return;
    const QDomElement rows = m_importer.database->imagesDocument()
                                 .documentElement()
                                 .elementsByTagName(QStringLiteral("ROWDATA"))
                                 .item(0)
                                 .toElement();
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        m_importer.m_batchImageKeys.insert(ImageKey(row.attribute(QStringLiteral("study_instance_UID")),
                                                    row.attribute(QStringLiteral("series_instance_UID")),
                                                    row.attribute(QStringLiteral("image_filename"))));
}

TDicomImporter::ImportBatch::~ImportBatch()
{
    m_importer.m_readAhead.clear();
    m_importer.m_batchDatabase = nullptr;
    m_importer.m_batchImageKeys.clear();
    m_importer.m_storedImages.clear();
    m_importer.m_openSeries.clear();
}

bool TDicomImporter::imageKnown(TStudyDatabase &db, const QString &study, const QString &series,
                                const QString &file) const
{
    if (&db == m_batchDatabase)
        return m_batchImageKeys.contains(ImageKey(study, series, file));
    return db.ImageExists(study, series, file);
}

TDicomImporter::FileRead TDicomImporter::ReadFileForImport(const QString &absolute, bool axialOnly)
{
    // Read from the path: the readers copy the file into their thread's kept buffer, which
    // costs less than mapping each file (unmapping stops every thread of the process).
    FileRead read;
    read.axialOnly = axialOnly;
    TDicomMessageCollector messages; // what the reader says is the caller's to report
    bool ok = true;
    if (axialOnly) {
        TDicomImageData header;
        char errorText[kDicomErrorTextSize + 24] = {};
        ok = ReadDicomHeader(absolute, header, errorText, 0);
        if (!ok) {
            read.reason = errorText[0] ? QString::fromLatin1(errorText) : QString();
        } else if (!IsAxial(header.directionCosines)) {
            read.reason = Tr("not an axial slice");
            read.notAxial = true;
            return read;
        }
    }
    if (ok && !ReadDicomTags(absolute, read.study, read.series, read.image))
        ok = false;
    read.messages = messages.take();
    if (!ok) {
        if (!read.messages.isEmpty())
            read.reason = read.messages;
        if (read.reason.isEmpty())
            read.reason = Tr("not a DICOM image");
        return read;
    }
    read.ok = true;
    return read;
}

void TDicomImporter::readAhead(const QStringList &paths, bool axialOnly)
{
    // Each file's header is read once, on several threads; addDicomFile then takes it.
    ScopedTimer timer(timings.readNs);
    std::vector<FileRead> results(size_t(paths.size()));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < paths.size(); i = next++)
            results[size_t(i)] = ReadFileForImport(QFileInfo(paths.at(i)).absoluteFilePath(), axialOnly);
    };
    const int threadCount = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount && i < paths.size(); ++i)
        threads.emplace_back(work);
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < paths.size(); ++i)
        m_readAhead.insert(QFileInfo(paths.at(i)).absoluteFilePath(), results[size_t(i)]);
}

bool TDicomImporter::readDicomFileForImport(const QString &path, TSeries &series, TStudy &study, TImageEntry &image,
                                            bool axialOnly, bool &multiFrame)
{
    return readFile(path, series, study, image, axialOnly, multiFrame);
}

bool TDicomImporter::readFile(const QString &path, TSeries &series, TStudy &study, TImageEntry &image, bool axialOnly,
                              bool &multiFrame)
{
    multiFrame = false;
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    // The index file of a disc names the images; it is never an image itself.
    if (info.fileName().contains(QLatin1String("dicomdir"), Qt::CaseInsensitive)) {
        lastReason = Tr("the index of a disc (DICOMDIR)");
        return false;
    }

    FileRead read;
    {
        ScopedTimer timer(timings.readNs);
        const auto ahead = m_readAhead.find(absolute);
        if (ahead != m_readAhead.end() && ahead->axialOnly == axialOnly) {
            read = *ahead;
            m_readAhead.erase(ahead);
        } else {
            read = ReadFileForImport(absolute, axialOnly);
        }
    }
    if (!read.ok) {
        lastReason = read.reason;
        if (!read.notAxial)
            ReportReadProblem(read.messages);
        return false;
    }
    study = read.study;
    series = read.series;
    image = read.image;

    const int frames = series.framesCount.trimmed().toInt();
    if (frames >= 2) {
        multiFrame = true;
        study.images_count = QString::number(frames);
        series.images_count = QString::number(frames);
    }

    chooseOwningStudy(study);
    study.patient_name.replace(QLatin1Char('^'), QLatin1String("  "));
    study.study_instance_UID = SafeStudyFolderName(study.study_instance_UID);
    series.study_instance_UID = study.study_instance_UID;
    series.series_instance_UID =
        MakeSeriesKey(series.series_modality, series.series_description, series.series_instance_UID);
    image.image_filename = MakeShortFileName(info.fileName());
    return true;
}

void TDicomImporter::ReportReadProblem(const QString &text)
{
    // Inside the caller's collection the reason goes into its summary; otherwise the
    // reader's own dialog shows it, as for a single file.
    if (text.isEmpty() || collectRefusals)
        return;
    ShowExceptionMessage(text);
}

void TDicomImporter::chooseOwningStudy(TStudy &study)
{
    if (commandLineMode) {
        if (!currentStudyId.isEmpty())
            study.study_instance_UID = currentStudyId;
    } else if (selectedStudy) {
        TStudy selected;
        if (selectedStudy(selected) && !selected.study_instance_UID.isEmpty()) {
            // Join the selected patient only when the file does not say it belongs to
            // another one: a study of its own, or another patient's ID or name, keep it out.
            const bool samePatientId = study.patient_id_num.trimmed().isEmpty() ||
                                       study.patient_id_num.trimmed() == selected.patient_id_num.trimmed();
            const bool sameName = study.patient_name.trimmed().isEmpty() ||
                                  ComparableName(study.patient_name) == ComparableName(selected.patient_name);
            const bool noOwnStudy = study.study_instance_UID.trimmed().isEmpty();
            const bool doubleScan = !doubleScanText.isEmpty();
            const bool joins = samePatientId && (doubleScan ? (sameName || !study.patient_id_num.trimmed().isEmpty())
                                                            : (noOwnStudy && sameName));
            if (joins) {
                study.study_instance_UID = selected.study_instance_UID;
                if (selected.patient_dob.size() > 5)
                    study.patient_dob = selected.patient_dob;
                if (selected.patient_name.size() > 1)
                    study.patient_name = selected.patient_name;
                study.study_description = selected.study_description;
            }
        }
    }
    if (study.study_instance_UID.isEmpty()) {
        if (study.patient_name.isEmpty())
            study.patient_name = Tr("Unknown-patient");
        study.study_instance_UID = study.patient_name + Tr("-unknown-ID-") + QString::number(unknownPatientCounter);
        study.study_instance_UID.replace(QLatin1Char(' '), QLatin1Char('_'));
    }
}

bool TDicomImporter::addDicomFile(const QString &path, int seriesSuffix, TStudyDatabase *target, bool copyIntoStorage,
                                  bool axialOnly, const QString &storageRoot)
{
    const bool added = addFile(path, seriesSuffix, target, copyIntoStorage, axialOnly, storageRoot);
    if (!added && collectRefusals)
        refusals.append({path, lastReason, lastOutcome});
    return added;
}

bool TDicomImporter::addFile(const QString &path, int seriesSuffix, TStudyDatabase *target, bool copyIntoStorage,
                             bool axialOnly, const QString &storageRoot)
{
    lastOutcome = Outcome::Refused;
    lastReason.clear();
    if (!m_batchDatabase)
        m_storedImages.clear(); // outside a batch the storage may have changed since
    TStudyDatabase *db = target ? target : database;
    if (!db)
        return false;
    TStudy study;
    TSeries series;
    TImageEntry image;
    if (db->flags() & TStudyDatabase::DiscDatabase) {
        std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));
        study.study_code = QString::number(std::rand());
    }
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("BMP")) {
        lastReason = Tr("a picture, not a DICOM image");
        return false;
    }
    bool multiFrame = false;
    if (!readFile(path, series, study, image, axialOnly, multiFrame))
        return false;

    series.series_instance_UID += QString::number(seriesSuffix);
    if (!doubleScanText.isEmpty()) {
        // The scan name is typed by the user and becomes part of a folder name.
        series.series_instance_UID += MakeSafeFileName(doubleScanText, 32);
        series.series_description = doubleScanText;
    }
    const QString studyId = study.study_instance_UID;
    const QString seriesId = series.series_instance_UID;
    const QString root = storageRoot.isEmpty() ? databaseFolder : storageRoot;
    const QString folder = SeriesStorageFolder(root, studyId, seriesId);

    FileBytes bytes;
    if (image.sop_instance_UID.isEmpty())
        bytes.open(QFileInfo(path).absoluteFilePath()); // compared byte for byte below
    bool imageIsNew = false;
    {
        ScopedTimer timer(timings.databaseNs);
        // "Already known" is the image's identity (its SOP Instance UID) among the
        // series' stored files, never its stored name: two files of one name are two
        // images, and one image under two names is one.
        imageIsNew = copyIntoStorage ? !storedImageKnown(folder, image.sop_instance_UID, bytes.data, bytes.size)
                                     : !imageKnown(*db, studyId, seriesId, image.image_filename);
        if (copyIntoStorage) {
            lastImportFolder = folder;
            lastImportStudyId = studyId;
            lastImportSeriesId = seriesId;
        }
    }
    if (!imageIsNew) {
        lastOutcome = Outcome::Known;
        lastReason = Tr("already in the database");
        refreshKnownStudy(*db, study);
        return false;
    }
    if (copyIntoStorage) {
        // The slice is on disk, whole, before any row names it.
        image.image_filename = uniqueStoredName(*db, studyId, seriesId, folder, image.image_filename);
        QString why;
        if (!writeIntoStorage(QFileInfo(path).absoluteFilePath(), folder, image.image_filename, why)) {
            lastOutcome = Outcome::WriteFailed;
            lastReason = why;
            return false;
        }
        rememberStoredImage(folder, image.sop_instance_UID, image.image_filename);
        lastImportStudyId = studyId;
        lastImportSeriesId = seriesId;
        lastImportPatientName = study.patient_name;
        lastImportFolder = folder;
    }

    {
        ScopedTimer timer(timings.databaseNs);
        // The rows of the series before this one are complete: they are saved now, so an
        // import that is stopped loses at most one series' rows (found again on disk).
        if (db == database && saveAfterEachSeries && !m_openSeries.isEmpty() &&
            m_openSeries != studyId + QLatin1Char('/') + seriesId)
            saveDatabase();
        m_openSeries = studyId + QLatin1Char('/') + seriesId;
        if (db->StudyExists(studyId))
            refreshKnownStudy(*db, study);
        else
            AddStudyRow(*db, study);
        if (!db->SeriesExists(studyId, seriesId))
            AddSeriesRow(*db, studyId, seriesId, series);
        if (!multiFrame) {
            db->IncrementStudyImageCount(studyId);
            db->IncrementSeriesImageCount(studyId, seriesId);
        }
        AddImageRow(*db, studyId, seriesId, image);
        if (db == m_batchDatabase)
            m_batchImageKeys.insert(ImageKey(studyId, seriesId, image.image_filename));
    }
    lastOutcome = Outcome::Added;
    return true;
}

void TDicomImporter::saveDatabase()
{
    if (database)
        database->Save(databaseFolder);
    m_openSeries.clear();
}

void TDicomImporter::refreshKnownStudy(TStudyDatabase &db, const TStudy &study)
{
    QDomElement row = db.FindStudyRow(study.study_instance_UID);
    if (row.isNull())
        return;
    row.setAttribute(QStringLiteral("study_ref_phy_name"), study.study_ref_phy_name);
    row.setAttribute(QStringLiteral("study_modalities"), study.study_modalities);
    row.setAttribute(QStringLiteral("patient_id_num"), study.patient_id_num);
    row.setAttribute(QStringLiteral("patient_dob"), study.patient_dob);
    row.setAttribute(QStringLiteral("study_datetime"), study.study_datetime);
    row.setAttribute(QStringLiteral("patient_sex"), study.patient_sex);
    row.setAttribute(QStringLiteral("patient_name"), study.patient_name);
    row.setAttribute(QStringLiteral("import_date"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    db.UpdateStudyRow(study.study_instance_UID, row);
}

const QSet<QString> &TDicomImporter::storedImages(const QString &folder)
{
    auto found = m_storedImages.find(folder);
    if (found != m_storedImages.end())
        return *found;
    QSet<QString> &identities = m_storedImages[folder];
    TDicomMessageCollector quiet; // a stray file in storage is no message for this import
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (file.suffix() == QLatin1String("ini"))
            continue;
        TStudy study;
        TSeries series;
        TImageEntry image;
        if (ReadDicomTags(file.absoluteFilePath(), study, series, image) && !image.sop_instance_UID.isEmpty())
            identities.insert(image.sop_instance_UID);
    }
    return identities;
}

bool TDicomImporter::storedImageKnown(const QString &folder, const QString &sopInstanceUid, const char *bytes,
                                      qint64 size)
{
    if (!sopInstanceUid.isEmpty())
        return storedImages(folder).contains(sopInstanceUid);
    // Without an identity only the same bytes make the same image.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (file.size() != size)
            continue;
        QFile stored(file.absoluteFilePath());
        if (stored.open(QIODevice::ReadOnly) && stored.readAll() == QByteArray::fromRawData(bytes, int(size)))
            return true;
    }
    return false;
}

void TDicomImporter::rememberStoredImage(const QString &folder, const QString &sopInstanceUid, const QString &)
{
    if (!sopInstanceUid.isEmpty() && m_storedImages.contains(folder))
        m_storedImages[folder].insert(sopInstanceUid);
}

QString TDicomImporter::uniqueStoredName(TStudyDatabase &db, const QString &studyId, const QString &seriesId,
                                         const QString &folder, const QString &name)
{
    // The usual name when it is free; otherwise the same with a counter before the
    // extension ("IM_0001.dcm", "IM_0001_2.dcm", ...).
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int counter = 2; QFileInfo::exists(folder + candidate) || imageKnown(db, studyId, seriesId, candidate);
         ++counter)
        candidate = stem + QLatin1Char('_') + QString::number(counter) + extension;
    return candidate;
}

bool TDicomImporter::writeIntoStorage(const QString &sourcePath, const QString &folder, const QString &fileName,
                                      QString &why)
{
    ScopedTimer timer(timings.copyNs);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        why = Tr("the storage folder cannot be made: ") + QDir::toNativeSeparators(folder);
        return false;
    }
    QFile::setPermissions(folder, QFile::permissions(folder) | kOwnerFolderRights);
    if (!QFileInfo(folder).isWritable()) {
        const QString text = Tr("Imported read only directory:") + folder +
                             Tr("\nPermission change failed! Only manual removal of this directory will be possible!");
        if (collectRefusals) {
            why = text;
            return false;
        }
        ShowPermissionError(text);
    }
    // Copied under a temporary name and renamed when whole: a stopped import leaves no half
    // slice under a slice's name (the next import sets the temporary file aside). The
    // kernel copies (sharing the blocks where the file system allows).
    const QString destination = folder + fileName;
    QString problem;
    if (!CopyFileWhole(sourcePath, destination, problem)) {
        why = Tr("cannot be written into the storage: ") + problem;
        return false;
    }
    QFile::setPermissions(destination, QFile::permissions(destination) | kOwnerFileRights);
    if (!QFileInfo(destination).isWritable()) {
        ShowPermissionError(Tr("Imported read only file:") + sourcePath +
                            Tr("\nPermission change failed! Only manual removal of this file will be possible!"));
    }
    return true;
}
