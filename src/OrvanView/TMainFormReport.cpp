// The main window's side of the viewer report: opening its tab sets.
#include "OrvanView/TMainForm.h"

#include "OrvanView/panels/TCustomReportsWizard.h"
#include "OrvanView/report/ViewerReport.h"
#include "common/CXml.h"

void TMainForm::OpenReportImageSet(ViewerReport *report, const QString &setType)
{
    if (!report)
        return;
    CXml &document = report->Document();
    int t = 0;
    if (document.GetInt("TAB_COUNT", t) != 0 || t < 0)
        t = 0;
    document.SetInt("TAB_COUNT", t + 1);
    const QString tab = QStringLiteral("TAB_%1::").arg(t);
    report->SetPrefixes(tab + QStringLiteral("IMAGES::"), tab + QStringLiteral("OBJECTS::"));
    document.SetString(tab + QStringLiteral("TAB_TYPE"), setType);
    document.SetInt(report->ImagePrefix() + QStringLiteral("IMAGE_COUNT"), 0);
    document.SetInt(report->ObjectPrefix() + QStringLiteral("OBJECTS_COUNT"), 0);
}

void TMainForm::ReportImageAdded(const QString &imagePrefix)
{
    // Until the reports panel was first shown there is no editor: the picture waits in the
    // viewer report, which the editor reads when it opens.
    if (m_reportsPanel)
        m_reportsPanel->reportImageAdded(imagePrefix);
}
