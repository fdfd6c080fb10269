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
        m_document->GetLocal8BitString(key, text);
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
        m_document->SetString(key, texts.value(i++).toLocal8Bit().constData());
    m_commandLine = commandLine;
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
