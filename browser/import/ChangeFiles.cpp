#include "browser/import/ChangeFiles.h"

#include "browser/database/TSeries.h"
#include "browser/database/TStudy.h"
#include "browser/database/TStudyDatabase.h"

#include <QDate>
#include <QDomElement>
#include <QFileInfo>
#include <QSettings>

namespace {
namespace change_files_detail {

const char *const kStudyKeys[] = {"study_description", "patient_name",       "patient_id_num", "study_accession_no",
                                  "study_modalities",  "study_ref_phy_name", "patient_dob"};
const char *const kSeriesKeys[] = {"series_description", "series_modality", "series_comment", "body_part_examined",
                                   "protocol_name"};

QString NormalisedFolder(const QString &folder)
{
    QString normalised = folder + QLatin1Char('/');
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (normalised.contains(QLatin1String("//")))
        normalised.replace(QLatin1String("//"), QLatin1String("/"));
    return normalised;
}

} // namespace change_files_detail
} // namespace

using namespace change_files_detail;

void ApplyChangeFiles(TStudyDatabase &database, const QString &seriesFolder, const QString &studyId,
                      const QString &seriesId)
{
    const QString folder = NormalisedFolder(seriesFolder);
    const QString studyFile = folder + QStringLiteral("changesStudy.ini");
    if (QFileInfo(studyFile).isFile()) {
        QSettings ini(studyFile, QSettings::IniFormat);
        QDomElement row = database.FindStudyRow(studyId);
        if (!row.isNull()) {
            for (const char *key : kStudyKeys)
                row.setAttribute(QLatin1String(key), ini.value(QLatin1String(key)).toString());
            database.UpdateStudyRow(studyId, row);
        }
    }
    const QString seriesFile = folder + QStringLiteral("changesSeries.ini");
    if (QFileInfo(seriesFile).isFile()) {
        QSettings ini(seriesFile, QSettings::IniFormat);
        QDomElement row = database.FindSeriesRow(studyId, seriesId);
        if (!row.isNull()) {
            for (const char *key : kSeriesKeys)
                row.setAttribute(QLatin1String(key), ini.value(QLatin1String(key)).toString());
            database.UpdateSeriesRow(studyId, seriesId, row);
        }
    }
}

bool WriteStudyChangeFile(const QString &seriesFolder, const TStudy &study, const QString &birthDateDMY)
{
    QSettings ini(NormalisedFolder(seriesFolder) + QStringLiteral("changesStudy.ini"), QSettings::IniFormat);
    for (const char *key : kStudyKeys)
        ini.setValue(QLatin1String(key), study.value(QLatin1String(key)));
    const QDate date = QDate::fromString(birthDateDMY, QStringLiteral("d/M/yyyy"));
    ini.setValue(QStringLiteral("patient_dob"), date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString());
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool WriteSeriesChangeFile(const QString &seriesFolder, const TSeries &series)
{
    QSettings ini(NormalisedFolder(seriesFolder) + QStringLiteral("changesSeries.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("series_description"), series.series_description);
    ini.setValue(QStringLiteral("series_modality"), series.series_modality);
    ini.setValue(QStringLiteral("series_comment"), series.series_comment);
    ini.setValue(QStringLiteral("body_part_examined"), series.body_part_examined);
    ini.setValue(QStringLiteral("protocol_name"), series.protocol_name);
    ini.sync();
    return ini.status() == QSettings::NoError;
}
