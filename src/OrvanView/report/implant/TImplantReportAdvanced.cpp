// The report object: its inputs (settings, entries, logo), the capture sizes and the order
// of generation. The pages are composed in ImplantReportPages.cpp and written in
// ImplantReportOutput.cpp.
#include "OrvanView/report/implant/TImplantReportAdvanced.h"

#include "OrvanView/report/implant/ImplantReportLayout.h"
#include "OrvanView/report/implant/TImplantReportPage.h"
#include "common/CXml.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QProgressBar>
#include <QSettings>

#include <algorithm>

TImplantReportAdvanced::TImplantReportAdvanced()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_layoutFile(DefaultImplantReportLayoutPath())
{
}

TImplantReportAdvanced::~TImplantReportAdvanced() = default;

void TImplantReportAdvanced::SetPrinterPage(int dpi, double widthMM, double heightMM)
{
    m_printer->setResolution(dpi);
    m_printer->setPageSize(QPageSize(QSizeF(widthMM, heightMM), QPageSize::Millimeter));
    m_printer->setPageOrientation(QPageLayout::Portrait);
}

void TImplantReportAdvanced::SetProgressBar(QProgressBar *bar)
{
    m_progress = bar;
}

void TImplantReportAdvanced::SetDialogParent(QWidget *parent)
{
    m_dialogParent = parent;
}

QRectF TImplantReportAdvanced::FindLayoutRect(int layoutPage, const QString &slot) const
{
    return ::FindLayoutRect(m_layoutFile, layoutPage, slot);
}

std::array<QSizeF, 7> TImplantReportAdvanced::GetCaptureSizes()
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    SetPrinterPage(180, 297, 210);
    const QSizeF page = m_printer->paperRect(QPrinter::DevicePixel).size();
    const double w = page.width(), h = page.height();
    const auto slotSize = [&](int layoutPage, const char *slot) {
        const QRectF r = FindLayoutRect(layoutPage, QLatin1String(slot));
        return QSizeF(r.width() * w / 100, r.height() * h / 100);
    };
    return {slotSize(1, "AXIAL"),         QSizeF(0.193 * w, 0.37 * h), QSizeF(0.29 * w, 0.255 * h),
            slotSize(3, "3D"),            slotSize(3, "SCREEN_CAPTURE"), slotSize(0, "SCOUT"),
            slotSize(2, "CPR")};
}

bool TImplantReportAdvanced::Generate(const QString &settingsPath, const QString &dataPath)
{
    if (settingsPath.isEmpty() || dataPath.isEmpty())
        return false;
    // A document that cannot be read stays empty: every field keeps its default.
    CXml settings, data;
    if (settings.LoadFromFile(settingsPath) != 0)
        settings.Clear();
    if (data.LoadFromFile(dataPath) != 0)
        data.Clear();
    m_settingsDoc = &settings;
    m_data = &data;
    ReadSettings();
    m_cpr = QPixmap();
    if (data.TagExists("CPR_IMAGE"))
        m_data->GetPixmap("CPR_IMAGE", m_cpr);
    bool saved = false;
    BuildReport();
    saved = WriteToPdf();
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_settingsDoc = nullptr;
    m_data = nullptr;
    return saved;
}

void TImplantReportAdvanced::ReadSettings()
{
    m_settings = ImplantReportSettings();
    ImplantReportSettings &s = m_settings;
    {
        const QSettings ini(GetUserDataFolder() + QStringLiteral("implantSettings.ini"), QSettings::IniFormat);
        s.patientName = ini.value(QStringLiteral("PatientName")).toString();
        s.projectName = ini.value(QStringLiteral("ProjectName")).toString();
        s.clinicianName = ini.value(QStringLiteral("DoctorName")).toString();
    }
    const CXml &doc = *m_settingsDoc;
    const auto text = [&doc](const char *key, QString &out) { doc.GetLocal8BitString(key, out); };
    text("DOB", s.dateOfBirth);
    text("DrugTherapy", s.drugTherapy);
    text("GeneralHealth", s.generalHealth);
    text("Description", s.description);
    text("ExamDate", s.examDate);
    doc.GetInt("NumberOfImages", s.numberOfImages);
    text("SliceThickness", s.sliceThickness);
    text("ImplantType", s.implantType);
    doc.GetInt("NoOfImplants", s.numberOfImplants);
    int loading = 0;
    doc.GetInt("ImmediateLoading", loading);
    s.immediateLoading = loading == 1   ? tr("No")
                         : loading == 2 ? tr("To be evaluated during the surgery")
                                        : tr("Yes");
    text("TypeOfGuide", s.typeOfGuide);
    text("TypeOfFixation", s.typeOfFixation);
    doc.GetInt("IsFlaplessSurgery", s.flapless);
    doc.GetInt("IsBoneRegeneration", s.boneRegeneration);
    doc.GetInt("IsSinusGraft", s.sinusGraft);
    doc.GetInt("IsNasalGraft", s.nasalGraft);
    text("FontColor", s.fontColour);
    text("LastModified", s.lastModified);
}

void TImplantReportAdvanced::LoadLogo()
{
    const QString path = ReadStringSetting(QStringLiteral("ReportLogo"), QStringLiteral("ReportLogoFile"),
                                           QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/implantReportLogo.png"));
    m_logo = QPixmap();
    if (!path.isEmpty())
        m_logo.load(path);
}

void TImplantReportAdvanced::ReadImplants()
{
    const int count = PresentEntryCount(*m_data, QStringLiteral("IMPLANT"));
    for (int i = 0; i < count; ++i)
        m_implants.push_back(std::make_unique<ImplantReportEntry>(ReadImplantEntry(*m_data, i, m_settings.implantType)));
}

void TImplantReportAdvanced::ReadPins()
{
    const int count = PresentEntryCount(*m_data, QStringLiteral("PIN"));
    for (int i = 0; i < count; ++i)
        m_pins.push_back(std::make_unique<ImplantReportEntry>(ReadPinEntry(*m_data, i)));
}

void TImplantReportAdvanced::BuildReport()
{
    LoadLogo();
    WriteIntSetting(QStringLiteral("ReportLogo"), QStringLiteral("BaseFontSize"), m_baseFontSize);
    WriteStringSetting(QStringLiteral("ReportLogo"), QStringLiteral("DefaultDoctorName"), m_settings.clinicianName);
    WriteStringSetting(QStringLiteral("ReportLogo"), QStringLiteral("DefaultPatientName"), m_settings.patientName);
    m_type = 0;
    m_data->GetInt("TYPE", m_type);

    const size_t firstImplant = m_implants.size(), firstPin = m_pins.size();
    ReadImplants();
    ReadPins();
    m_implantOrder.clear();
    m_pinOrder.clear();
    for (size_t i = firstImplant; i < m_implants.size(); ++i)
        m_implantOrder.push_back(m_implants[i].get());
    for (size_t i = firstPin; i < m_pins.size(); ++i)
        m_pinOrder.push_back(m_pins[i].get());

    AddFirstPage();
    AddPlanningOverviewPages();

    OrderPins(m_pinOrder, m_type);
    if (m_type == -1)
        std::reverse(m_implantOrder.begin(), m_implantOrder.end());
    const int implants = static_cast<int>(m_implantOrder.size()), pins = static_cast<int>(m_pinOrder.size());
    for (int start = 0; start < implants; start += 4)
        AddPlanningSchemePage(start, false, true);
    for (int start = 0; start < implants; start += 4)
        AddPlanningSchemePage(start, false, false);
    for (int start = 0; start < pins; start += 4)
        AddPlanningSchemePage(start, true, false);
    if (m_type == -1)
        std::reverse(m_implantOrder.begin(), m_implantOrder.end());

    AddImplantPages();
    AddPinPages();
    if (m_progress)
        m_progress->setValue(90);
}
