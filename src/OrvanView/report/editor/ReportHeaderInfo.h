// ReportHeaderInfo: the eight process-wide texts the report header prints, in the order of
// the report's "INFO::" block: patient name, patient id, date of birth ("yyyyMMdd"), study
// name, study date ("yyyy/MM/dd"), study id, institution name, referring physician. Read and
// written by the template editor, edited in its settings dialog. GUI thread.
#pragma once

#include <QString>
#include <QStringList>

class ReportHeaderInfo
{
public:
    static QString PatientName;
    static QString PatientID;
    static QString DateOfBirth;
    static QString StudyName;
    static QString StudyDate;
    static QString StudyID;
    static QString InstitutionName;
    static QString ReferringPhysician;

    static QStringList Texts();
    // Missing entries become empty texts.
    static void SetTexts(const QStringList &texts);
};
