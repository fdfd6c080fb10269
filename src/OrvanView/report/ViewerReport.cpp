#include "OrvanView/report/ViewerReport.h"

#include "common/CXml.h"

namespace {
namespace viewer_report_detail {
ViewerReport *g_report = nullptr;
const char *const kInfoKeys[] = {"INFO::PATIENT_NAME", "INFO::PATIENT_ID", "INFO::PATIENT_DOB",
                                 "INFO::STUDY_NAME",   "INFO::STUDY_DATE", "INFO::INSTITUTION_NAME",
                                 "INFO::REF_PHYSICIAN"};
} // namespace viewer_report_detail
} // namespace

ViewerReport::ViewerReport() : m_document(std::make_unique<CXml>())
{}

ViewerReport::~ViewerReport()
{
    if (viewer_report_detail::g_report == this)
        viewer_report_detail::g_report = nullptr;
}

ViewerReport *ViewerReport::Instance()
{
    return viewer_report_detail::g_report;
}

void ViewerReport::SetInstance(ViewerReport *report)
{
    viewer_report_detail::g_report = report;
}

QStringList ViewerReport::GetInfo(int *commandLine) const
{
    QStringList texts;
    for (const char *key : viewer_report_detail::kInfoKeys) {
        QString text;
        m_document->GetString(key, text);
        texts << text;
    }
    if (commandLine)
        *commandLine = m_commandLine;
    return texts;
}

void ViewerReport::SetInfo(const QStringList &texts, int commandLine)
{
    int i = 0;
    for (const char *key : viewer_report_detail::kInfoKeys)
        m_document->SetString(QLatin1String(key), texts.value(i++));
    m_commandLine = commandLine;
}

void ViewerReport::Reset()
{
    int commandLine = 0;
    const QStringList info = GetInfo(&commandLine);
    m_document = std::make_unique<CXml>();
    m_imagePrefix.clear();
    m_objectPrefix.clear();
    SetInfo(info, commandLine);
}

QString ViewerReport::ImagePrefix() const
{
    return m_imagePrefix.isEmpty() ? QStringLiteral("IMAGES::") : m_imagePrefix;
}

QString ViewerReport::ObjectPrefix() const
{
    return m_objectPrefix.isEmpty() ? QStringLiteral("OBJECTS::") : m_objectPrefix;
}

void ViewerReport::SetPrefixes(const QString &images, const QString &objects)
{
    m_imagePrefix = images;
    m_objectPrefix = objects;
}
