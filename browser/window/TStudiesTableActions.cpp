// The studies table's study opening, study edit with its change file, and saved images.
#include "browser/database/TStudyDatabase.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/TEditStudyDialog.h"
#include "browser/window/TSeriesTable.h"
#include "browser/window/TStudiesTable.h"
#include "browser/window/WidgetKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {
namespace studies_actions_detail {

QString StudyStoragePathOf(const QString &root, const QString &tail)
{
    QString path = root + QStringLiteral("/Storage/") + tail;
    path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// The series a double click opens: the one with the most images (the first on ties),
// the saved pictures excluded.
QString SeriesToOpen(const TStudyDatabase *database, const QString &studyKey)
{
    if (!database)
        return QString();
    QList<TSeries> series;
    database->GetSeries(studyKey, QStringLiteral("*"), series);
    QString best;
    long long bestCount = -1;
    for (const TSeries &entry : series) {
        if (entry.series_instance_UID == QLatin1String("SavedImages"))
            continue;
        const long long count = entry.images_count.toLongLong();
        if (count > bestCount) {
            bestCount = count;
            best = entry.series_instance_UID;
        }
    }
    return best;
}

} // namespace studies_actions_detail
} // namespace

using namespace studies_actions_detail;

void TStudiesTable::openCurrentStudy()
{
    const int row = currentRow();
    QTableWidgetItem *keyItem = row >= 0 ? item(row, 0) : nullptr;
    if (!keyItem)
        return;
    const QString studyKey = keyItem->text();
    const QString seriesKey = SeriesToOpen(mDatabase, studyKey);
    if (seriesKey.isEmpty())
        return;
    const TBrowserTableHooks &hooks = BrowserTableHooks();
    const QString root = TablesDatabaseFolder();
    const QString projects = StudyStoragePathOf(root, studyKey + QStringLiteral("/Projects/"));
    if (AlwaysFindSubseriesText() == QLatin1String("1")) {
        if (hooks.setProjectFolder)
            hooks.setProjectFolder(projects);
        Q_EMIT callSubSeries(studyKey, seriesKey);
        return;
    }
    QStringList names;
    mDatabase->GetImageFileNames(studyKey, seriesKey, names, QString());
    QStringList files;
    for (const QString &name : names)
        files << StudyStoragePathOf(root, studyKey + QLatin1Char('/') + seriesKey + QLatin1Char('/') + name);
    if (!hooks.loaderExists || !hooks.loaderExists())
        return;
    if (hooks.setProjectFolder)
        hooks.setProjectFolder(projects);
    if (hooks.setLoadMode)
        hooks.setLoadMode(1);
    if (hooks.loadFiles)
        hooks.loadFiles(files);
}

void TStudiesTable::editSelected(TStudy *study)
{
    TEditStudyDialog dialog;
    if (!study)
        return;
    dialog.values[0] = study->study_instance_UID;
    dialog.values[1] = study->patient_name;
    dialog.values[2] = study->patient_id_num;
    dialog.values[3] = study->study_accession_no;
    dialog.values[4] = study->study_description;
    dialog.values[5] = study->study_modalities;
    dialog.values[6] = study->study_ref_phy_name;
    dialog.setDateOfBirth(study->patient_dob);
    if (dialog.execute() == QDialog::Accepted) {
        const QString key = dialog.values[0];
        const QString dob = dialog.dateOfBirth();
        if (mDatabase) {
            QDomElement row = mDatabase->FindStudyRow(key);
            if (!row.isNull()) {
                row.setAttribute(QStringLiteral("study_description"), dialog.values[4]);
                row.setAttribute(QStringLiteral("patient_name"), dialog.values[1]);
                row.setAttribute(QStringLiteral("patient_id_num"), dialog.values[2]);
                row.setAttribute(QStringLiteral("study_accession_no"), dialog.values[3]);
                row.setAttribute(QStringLiteral("study_modalities"), dialog.values[5]);
                row.setAttribute(QStringLiteral("study_ref_phy_name"), dialog.values[6]);
                row.setAttribute(QStringLiteral("patient_dob"), dob);
                mDatabase->UpdateStudyRow(key, row);
            }
            mDatabase->Save(TablesDatabaseFolder());
        }
        study->study_instance_UID = dialog.values[0];
        study->patient_name = dialog.values[1];
        study->patient_id_num = dialog.values[2];
        study->study_accession_no = dialog.values[3];
        study->study_description = dialog.values[4];
        study->study_modalities = dialog.values[5];
        study->study_ref_phy_name = dialog.values[6];
        study->patient_dob = dob;
        for (TStudy &shown : mStudies)
            if (shown.study_instance_UID == study->study_instance_UID)
                shown = *study;
        if (BrowserTableHooks().setToolbarTitle)
            BrowserTableHooks().setToolbarTitle(study->patient_name);
        if (TSeriesTable *series = BrowserTables().series) {
            series->fillFromDatabase(key);
            if (!series->seriesList().isEmpty()) {
                const QString file = StudyStoragePathOf(
                    TablesDatabaseFolder(), key + QLatin1Char('/') + series->seriesList().first().series_instance_UID +
                                                QStringLiteral("/changesStudy.ini"));
                QSettings changes(file, QSettings::IniFormat);
                changes.setValue(QStringLiteral("study_description"), dialog.values[4]);
                changes.setValue(QStringLiteral("patient_name"), dialog.values[1]);
                changes.setValue(QStringLiteral("patient_id_num"), dialog.values[2]);
                changes.setValue(QStringLiteral("study_accession_no"), dialog.values[3]);
                changes.setValue(QStringLiteral("study_modalities"), dialog.values[5]);
                changes.setValue(QStringLiteral("study_ref_phy_name"), dialog.values[6]);
                changes.setValue(QStringLiteral("patient_dob"), dob);
                changes.sync();
            }
        }
    }
    Q_EMIT patientDataChangedSignal(study->study_instance_UID);
}

bool TStudiesTable::addSavedImage(const QString &file, const QString &studyKey, const QString &seriesKey,
                                  TStudyDatabase *database, bool copyFile, bool refresh, const QString &storageRoot)
{
    QString name = QFileInfo(file).fileName();
    const QString root = storageRoot.isEmpty() ? TablesDatabaseFolder() : storageRoot;
    const QString folder =
        root + QStringLiteral("/Storage/") + studyKey + QLatin1Char('/') + seriesKey + QLatin1Char('/');
    if (!database) {
        int i = 0;
        while (QFileInfo::exists(folder + QString::number(i) + name))
            ++i;
        name = QString::number(i) + name;
        database = mDatabase;
    }
    if (!database)
        return true;
    const bool seriesKnown = database->SeriesExists(studyKey, seriesKey);
    const bool imageKnown = database->ImageExists(studyKey, seriesKey, name);
    if (!seriesKnown) {
        TRowValues values;
        AddFieldValue(QStringLiteral("study_instance_UID"), studyKey, values);
        AddFieldValue(QStringLiteral("study_instance_UID_real"), studyKey, values);
        AddFieldValue(QStringLiteral("series_instance_UID"), seriesKey, values);
        AddFieldValue(QStringLiteral("series_type"), QString(), values);
        AddFieldValue(QStringLiteral("series_description"), tr("Saved images"), values);
        for (const char *field :
             {"series_code", "series_datetime", "series_modality", "series_thickness", "series_spacing", "images_count",
              "project_filename", "body_part_examined", "protocol_name", "series_comment"})
            AddFieldValue(QLatin1String(field), QString(), values);
        database->AddSeriesRow(values);
    }
    if (!imageKnown) {
        database->IncrementStudyImageCount(studyKey);
        database->IncrementSeriesImageCount(studyKey, seriesKey);
        TRowValues values;
        AddFieldValue(QStringLiteral("study_instance_UID"), studyKey, values);
        AddFieldValue(QStringLiteral("series_instance_UID"), seriesKey, values);
        AddFieldValue(QStringLiteral("image_filename"), name, values);
        AddFieldValue(QStringLiteral("image_instance_number"), QString(), values);
        AddFieldValue(QStringLiteral("image_type"), QStringLiteral("bmp"), values);
        AddFieldValue(QStringLiteral("image_comment"), QStringLiteral("screenshot"), values);
        AddFieldValue(QStringLiteral("image_datetime"), QString(), values);
        database->AddImageRow(values);
        if (copyFile) {
            QDir().mkpath(folder);
            const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::WriteGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            QFile::setPermissions(folder, all);
            if (!QFileInfo(folder).isWritable())
                ShowMessageBox(this, QMessageBox::Critical, tr("File permissions error"),
                               tr("Imported read only directory:") + folder +
                                   tr("\nPermission change failed! Only manual removal of this directory will "
                                      "be possible!"));
            const QString target = folder + name;
            QFile::copy(file, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                              QFile::WriteOther);
            if (!QFileInfo(target).isWritable())
                ShowMessageBox(this, QMessageBox::Critical, tr("File permissions error"),
                               tr("Imported read only file:") + file +
                                   tr("\nPermission change failed! Only manual removal of this file will be "
                                      "possible!"));
        }
    }
    if (refresh) {
        if (mDatabase)
            mDatabase->Save(TablesDatabaseFolder());
        fillFromDatabase();
        if (TSeriesTable *series = BrowserTables().series)
            series->fillFromDatabase(studyKey);
        Q_EMIT selected(studyKey);
    }
    return true;
}

void ListSavedImages(const QString &studyKey, QStringList &files)
{
    const QDir folder(TablesDatabaseFolder() + QStringLiteral("/Storage/") + studyKey +
                      QStringLiteral("/SavedImages/"));
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                             QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        const QString suffix = entry.suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg"))
            files << entry.absoluteFilePath();
    }
}
