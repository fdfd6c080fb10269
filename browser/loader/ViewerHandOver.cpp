#include "browser/loader/ViewerHandOver.h"

#include "OrvanView/OrvanViewApi.h"
#include "OrvanView/ViewerHandOverText.h"
#include "browser/loader/TLoader.h"
#include "browser/database/DatabaseFolder.h"
#include "browser/database/FileNameUtilities.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
namespace viewer_hand_over_detail {
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
} // namespace viewer_hand_over_detail
} // namespace

using namespace viewer_hand_over_detail;

bool IsDoubleScanSeries(const QString &seriesDescription)
{
    return seriesDescription.contains(QLatin1String("Anatomy DICOM")) ||
           seriesDescription.contains(QLatin1String("Upper jaw")) ||
           seriesDescription.contains(QLatin1String("Lower jaw"));
}

int WithDoubleScanBit(int flags, const TLoader &loader, bool browserDoublescan)
{
    flags &= ~viewer_flags::kDoubleScan;
    if ((IsDoubleScanSeries(loader.seriesDescription) && loader.projectPath.isEmpty()) || browserDoublescan)
        flags |= viewer_flags::kDoubleScan;
    return flags;
}

QString StudyPatientName(const TLoader &loader, const TStudyRowTexts &row)
{
    if (!row.patientName.isEmpty())
        return row.patientName;
    if (!loader.patientName.isEmpty())
        return loader.patientName;
    if (!loader.patientID.isEmpty())
        return loader.patientID;
    return QCoreApplication::translate("TDllLoader", "Unknown");
}

QString BuildStudyLines(const TLoader &loader, const TStudyRowTexts &row)
{
    return viewer_text::JoinStudyLines({
        {QStringLiteral("PATIENT_NAME"), StudyPatientName(loader, row)},
        {QStringLiteral("PATIENT_ID"), loader.patientID},
        {QStringLiteral("PATIENT_STUDY_ID"), MakeFolderName(row.patientName, loader.studyInstanceUID)},
        {QStringLiteral("PATIENT_DOB"), row.dateOfBirth},
        {QStringLiteral("PATIENT_REF"), loader.referringPhysician},
        {QStringLiteral("PATIENT_INST"), loader.institutionName},
        {QStringLiteral("PATIENT_STUDY_DESCR"), loader.studyDescription},
        {QStringLiteral("PATIENT_STUDY_DATE"), loader.seriesDate},
        {QStringLiteral("PATIENT_SERIES_DESCR"), loader.seriesDescription},
        {QStringLiteral("MODALITY"), loader.modalityText},
        {QStringLiteral("PATIENT_STUDY_UID"), loader.studyInstanceUID},
        {QStringLiteral("DICOM_FILE_STUDY_UID"), loader.studyInstanceUID},
        {QStringLiteral("IS_COMMAND_LINE"), QString::number(loader.isCommandLine)},
    });
}

QString BuildPatientBlock(const TLoader &loader, const TStudyRowTexts &row)
{
    const QString id =
        loader.patientID.size() <= 20 ? loader.patientID : loader.patientID.mid(1, 17) + QStringLiteral("...");
    return QStringList{OneLine(StudyPatientName(loader, row)), OneLine(id), OneLine(row.dateOfBirth),
                       OneLine(loader.referringPhysician)}
        .join(QLatin1Char('\n'));
}

QString BuildSeriesBlock(const TLoader &loader, bool browserDoublescan)
{
    if (browserDoublescan || IsDoubleScanSeries(loader.seriesDescription))
        return loader.seriesDescription.isEmpty() ? QStringLiteral("doublescan") : loader.seriesDescription;
    return QStringList{OneLine(loader.studyDescription), OneLine(loader.seriesDate), loader.acquisitionText}.join(
        QLatin1Char('\n'));
}

QString MakeConversionName(const QString &projectFolder, QString &convertedPath)
{
    QString name = QStringLiteral("[convert");
    while (QFileInfo::exists(projectFolder + name + QStringLiteral("].pr")))
        name += QLatin1Char('_');
    convertedPath = projectFolder + name + QStringLiteral("].pr");
    return name + QLatin1Char(']');
}

QString HandOverProjectFolder(const TLoader &loader, const TStudyRowTexts &row)
{
    if (loader.mode == TLoader::OpenFileWithoutVolume)
        return DatabaseFolder() + QStringLiteral("/Storage/") + row.key + QStringLiteral("/Projects/");
    return loader.studyFolder;
}
