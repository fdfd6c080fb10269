// The planning data handed to the reports: the patient lines of the viewer entry, the
// numbering of exported report tabs and the drill report sent to the cloud service.
#include "OrvanView/TMainForm.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/volume/TRawData.h"
#include "cloud/CloudClient.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QDir>
#include <QTemporaryFile>

#include <memory>

void TMainForm::SetPatientParameters(const QString &parameters)
{
    // The same "KEY=value" lines as the study hand-over (absent keys empty the fields).
    ParseStudyLines(parameters);
}

void TMainForm::AddReportTab(ReportExport &record, const QString &tabType)
{
    if (!record.document)
        return;
    CXml &document = *record.document;
    int n = 0;
    if (document.GetInt("TAB_COUNT", n) != 0 || n < 0)
        n = 0;
    document.SetInt("TAB_COUNT", n + 1);
    const QString tab = QStringLiteral("TAB_%1::").arg(n);
    record.imageKey = tab + QStringLiteral("IMAGES::");
    record.objectKey = tab + QStringLiteral("OBJECTS::");
    document.SetString(tab + QStringLiteral("TAB_TYPE"), tabType);
    document.SetInt(record.imageKey + QStringLiteral("IMAGE_COUNT"), 0);
    document.SetInt(record.objectKey + QStringLiteral("OBJECTS_COUNT"), 0);
}

bool TMainForm::ShowDrillReport()
{
    if (!m_client || !m_items3D)
        return false;
    // A file of its own (created exclusively, readable by this user only), kept until the
    // cloud client is done with it.
    auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/drillreport_XXXXXX.xml"));
    CXml report;
    m_items3D->SaveImplantSummary(report, QStringLiteral("COLLECTION_3D::"));
    if (!file->open() || !report.WriteTo(*file) || !file->flush()) {
        ShowWarning(tr("Drill report"), tr("The drill report could not be written."));
        return false;
    }
    file->close();
    const std::string path = QFile::encodeName(file->fileName()).toStdString();
    const std::string patient = m_rawData ? m_rawData->patientName.toUtf8().toStdString() : std::string();
    const ruz::RequestId request = m_client->AddDrillReport(path, patient);
    LogLine(QStringLiteral("Drill report sent: ") + file->fileName());
    m_client->SendRequest(request, [file](const ruz::ClientEvent &) mutable { file.reset(); });
    return true;
}
