#include "browser/import/StorageAdoption.h"

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"
#include "browser/dicom/DicomReader.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {
namespace storage_adoption_detail {

// The study folders that hold other files than series.
bool IsSeriesFolder(const QString &name)
{
    return name != QLatin1String("Projects") && name != QLatin1String("Documents") &&
           name != QLatin1String("SavedImages");
}

QString RowKey(const QString &study, const QString &series, const QString &file)
{
    return study + QChar(0x1F) + series + QChar(0x1F) + file;
}

QSet<QString> NamedImages(const TStudyDatabase &database)
{
    QSet<QString> named;
    const QDomElement rows =
        database.imagesDocument().documentElement().elementsByTagName(QStringLiteral("ROWDATA")).item(0).toElement();
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        named.insert(RowKey(row.attribute(QStringLiteral("study_instance_UID")),
                            row.attribute(QStringLiteral("series_instance_UID")),
                            row.attribute(QStringLiteral("image_filename"))));
    return named;
}

// Moves a file below <database>/Incomplete/<study>/<series>/ under a free name; the new path,
// or empty when it could not be moved (it then stays where it was).
QString SetAside(const QString &databaseFolder, const QString &study, const QString &series, const QFileInfo &file)
{
    const QString folder = databaseFolder + QStringLiteral("/Incomplete/") + study + QLatin1Char('/') + series;
    QDir().mkpath(folder);
    // Unfinished copies are hidden files; set aside they are shown.
    QString name = file.fileName();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    QString target = folder + QLatin1Char('/') + name;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + QLatin1Char('/') + name + QLatin1Char('_') + QString::number(n);
    return QFile::rename(file.absoluteFilePath(), target) ? target : QString();
}

struct Header {
    TStudy study;
    TSeries series;
    TImageEntry image;
};

bool ReadHeader(const QString &path, Header &header)
{
    return ReadDicomTags(path, header.study, header.series, header.image);
}

void AddRows(TStudyDatabase &database, const QString &study, const QString &series, const QString &fileName,
             Header header)
{
    const bool multiFrame = header.series.framesCount.trimmed().toInt() >= 2;
    if (!database.StudyExists(study)) {
        header.study.patient_name.replace(QLatin1Char('^'), QLatin1String("  "));
        header.study.study_instance_UID = study;
        header.study.images_count = multiFrame ? header.series.framesCount.trimmed() : QStringLiteral("0");
        TRowValues values;
        for (const char *name : {"study_instance_UID", "study_instance_UID_real", "patient_name", "study_ref_phy_name",
                                 "study_modalities", "patient_id_num", "patient_dob", "patient_sex",
                                 "study_description", "study_datetime", "study_inst_name", "images_count"})
            AddFieldValue(QLatin1String(name), header.study.value(QLatin1String(name)), values);
        database.AddStudyRow(values);
    }
    if (!database.SeriesExists(study, series)) {
        TRowValues values;
        AddFieldValue(QStringLiteral("study_instance_UID"), study, values);
        AddFieldValue(QStringLiteral("series_instance_UID"), series, values);
        AddFieldValue(QStringLiteral("series_description"), header.series.series_description, values);
        AddFieldValue(QStringLiteral("series_datetime"), header.series.series_datetime, values);
        AddFieldValue(QStringLiteral("series_modality"), header.series.series_modality, values);
        AddFieldValue(QStringLiteral("series_thickness"), header.series.series_thickness, values);
        AddFieldValue(QStringLiteral("series_spacing"), header.series.series_spacing, values);
        AddFieldValue(QStringLiteral("images_count"),
                      multiFrame ? header.series.framesCount.trimmed() : QStringLiteral("0"), values);
        database.AddSeriesRow(values);
    }
    if (!multiFrame) {
        database.IncrementStudyImageCount(study);
        database.IncrementSeriesImageCount(study, series);
    }
    TRowValues values;
    AddFieldValue(QStringLiteral("study_instance_UID"), study, values);
    AddFieldValue(QStringLiteral("series_instance_UID"), series, values);
    AddFieldValue(QStringLiteral("image_filename"), fileName, values);
    AddFieldValue(QStringLiteral("image_instance_number"), header.image.image_instance_number, values);
    AddFieldValue(QStringLiteral("image_comment"), header.image.image_comment, values);
    database.AddImageRow(values);
}

} // namespace storage_adoption_detail
} // namespace

using namespace storage_adoption_detail;

TStorageAdoption AdoptStorageOrphans(TStudyDatabase &database, const QString &databaseFolder)
{
    TStorageAdoption result;
    if (!database.unreadableFiles().isEmpty()) {
        result.skipped = true;
        return result;
    }
    const QSet<QString> named = NamedImages(database);
    TDicomMessageCollector quiet; // what the files say goes to the log, not into dialogs
    const QDir storage(databaseFolder + QStringLiteral("/Storage"));
    for (const QFileInfo &studyFolder : storage.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString study = studyFolder.fileName();
        for (const QFileInfo &seriesFolder :
             QDir(studyFolder.absoluteFilePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString series = seriesFolder.fileName();
            if (!IsSeriesFolder(series))
                continue;
            const QFileInfoList files =
                QDir(seriesFolder.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            QFileInfoList orphans;
            for (const QFileInfo &file : files)
                if (file.suffix() != QLatin1String("ini") && !named.contains(RowKey(study, series, file.fileName())))
                    orphans << file;
            if (orphans.isEmpty())
                continue;
            // The identities the series holds already: an orphan of one of them is a copy.
            QSet<QString> identities;
            for (const QFileInfo &file : files) {
                Header header;
                if (named.contains(RowKey(study, series, file.fileName())) &&
                    ReadHeader(file.absoluteFilePath(), header))
                    identities.insert(header.image.sop_instance_UID);
            }
            for (const QFileInfo &file : orphans) {
                // A hidden file is a copy that was never renamed to its slice's name: unfinished
                // however whole it reads.
                Header header;
                const bool unfinished = file.fileName().startsWith(QLatin1Char('.'));
                const bool whole = !unfinished && ReadHeader(file.absoluteFilePath(), header);
                const QString identity = header.image.sop_instance_UID;
                if (whole && (identity.isEmpty() || !identities.contains(identity))) {
                    AddRows(database, study, series, file.fileName(), header);
                    if (!identity.isEmpty())
                        identities.insert(identity);
                    ++result.adopted;
                    LogLine(QStringLiteral("Storage: adopted ") + file.absoluteFilePath());
                    continue;
                }
                const QString moved = SetAside(databaseFolder, study, series, file);
                LogLine(QStringLiteral("Storage: set aside ") + file.absoluteFilePath() +
                        (moved.isEmpty() ? QStringLiteral(" (could not be moved)") : QStringLiteral(" to ") + moved));
                if (!moved.isEmpty())
                    result.setAside << moved;
            }
        }
    }
    quiet.take();
    return result;
}
