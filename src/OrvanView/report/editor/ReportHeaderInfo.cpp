#include "OrvanView/report/editor/ReportHeaderInfo.h"

QString ReportHeaderInfo::PatientName;
QString ReportHeaderInfo::PatientID;
QString ReportHeaderInfo::DateOfBirth;
QString ReportHeaderInfo::StudyName;
QString ReportHeaderInfo::StudyDate;
QString ReportHeaderInfo::StudyID;
QString ReportHeaderInfo::InstitutionName;
QString ReportHeaderInfo::ReferringPhysician;

QStringList ReportHeaderInfo::Texts()
{
    return {PatientName, PatientID, DateOfBirth, StudyName, StudyDate, StudyID, InstitutionName, ReferringPhysician};
}

void ReportHeaderInfo::SetTexts(const QStringList &texts)
{
    QString *fields[] = {&PatientName, &PatientID,  &DateOfBirth,     &StudyName,
                         &StudyDate,   &StudyID,    &InstitutionName, &ReferringPhysician};
    int i = 0;
    for (QString *field : fields)
        *field = texts.value(i++);
}
