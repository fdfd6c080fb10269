// TImplantReportAdvanced: the implant report, a fixed-layout landscape PDF composed by code
// from two key-path documents (the settings dialog's entries and the planning data with its
// captured pictures) and the layout file: a first page with patient, exam and planning
// information and four views, the planning overview with the implant table, planning
// scheme pages, one page per implant and a page per three fixation pins. The pages are
// rendered as pictures at 180 dots per inch on 297 x 210 mm into a private temporary PDF,
// which the user then saves under a name of their choice. One object serves one report;
// it is the translation context of the report's texts. GUI thread only.
#pragma once

#include "OrvanView/report/implant/ImplantReportEntry.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CXml;
class QPrinter;
class QProgressBar;
class QWidget;
class TImplantReportItem;
class TImplantReportPage;

// The texts and switches of one report, read from the settings document and
// "implantSettings.ini".
struct ImplantReportSettings {
    QString patientName, projectName, clinicianName, dateOfBirth;
    QString drugTherapy, generalHealth, description, examDate;
    int numberOfImages = 0;
    QString sliceThickness, implantType;
    int numberOfImplants = 0;
    QString immediateLoading, typeOfGuide, typeOfFixation;
    int flapless = 0, boneRegeneration = 0, sinusGraft = 0, nasalGraft = 0;
    QString fontColour, lastModified;
};

class TImplantReportAdvanced : public QObject
{
    Q_OBJECT
public:
    TImplantReportAdvanced();
    ~TImplantReportAdvanced() override;

    // Resolution (dots per inch) and paper size (mm) of the writer.
    void SetPrinterPage(int dpi, double widthMM, double heightMM);
    // The seven sizes, in printer pixels, at which the planning pictures are captured:
    // the overview's panoramic picture, two fixed sizes, the implant page's 3D and tangent
    // views, the first page's views and the scheme pages' picture.
    std::array<QSizeF, 7> GetCaptureSizes();

    // The settings dialog's base font size (points; every text size is a multiple of it),
    // its progress bar (may be null), the parent of the dialogs and the layout file.
    void SetBaseFontSize(int size) { m_baseFontSize = size; }
    void SetProgressBar(QProgressBar *bar);
    void SetDialogParent(QWidget *parent);
    void SetLayoutFile(const QString &path) { m_layoutFile = path; }

    // Builds the pages from the two documents, writes the PDF and runs the save dialog.
    // Returns whether the report was saved; nothing happens for an empty path.
    bool Generate(const QString &settingsPath, const QString &dataPath);

    const std::vector<std::unique_ptr<TImplantReportPage>> &Pages() const { return m_pages; }
    const ImplantReportSettings &Settings() const { return m_settings; }
    // Where the last report was saved (empty until one was).
    QString SavedPath() const { return m_savedPath; }

Q_SIGNALS:
    // The pages are written: the settings dialog can close.
    void settingsDialogDone();

private:
    QRectF FindLayoutRect(int layoutPage, const QString &slot) const;
    void ReadSettings();
    void LoadLogo();
    void ReadImplants();
    void ReadPins();
    void BuildReport();
    TImplantReportPage *NewPage();
    void AddFirstPage();
    void AddFirstPageSection(TImplantReportPage *page, const QRectF &slot, const QString &title,
                             const QString &labels, const QString &values);
    void AddPlanningOverviewPages();
    void AddPlanningSchemePage(int start, bool pins, bool texts);
    void AddImplantPages();
    void AddImplantPage(const ImplantReportEntry &entry);
    void AddPinPages();
    void AddImplantTableHeader(TImplantReportPage *page, double y, bool sleeveTopHeight);
    void AddImplantRow(TImplantReportPage *page, int colourIndex, const ImplantReportEntry &entry, double y,
                       bool sleeveTopHeight);
    void AddPinTableHeader(TImplantReportPage *page, double y);
    void AddPinRow(TImplantReportPage *page, const ImplantReportEntry &entry, double y);
    void NumberPages();
    bool WriteToPdf();
    bool RenderPages(const QString &path);
    bool SaveLoop(const QString &temporaryPath);

    TImplantReportItem *AddText(TImplantReportPage *page, int kind, const QRectF &rect, const QString &text,
                                double size, int alignment);
    TImplantReportItem *AddPicture(TImplantReportPage *page, int kind, const QRectF &rect, const QString &key);
    QPixmap DataPicture(const QString &key) const;
    QColor FontColour() const;
    QString Sleeve(const ImplantReportEntry &entry) const;

    std::unique_ptr<QPrinter> m_printer;
    std::vector<std::unique_ptr<TImplantReportPage>> m_pages;
    std::vector<std::unique_ptr<ImplantReportEntry>> m_implants;
    std::vector<std::unique_ptr<ImplantReportEntry>> m_pins;
    // The lists in report order (the entries stay owned above).
    std::vector<ImplantReportEntry *> m_implantOrder;
    std::vector<ImplantReportEntry *> m_pinOrder;
    CXml *m_data = nullptr;     // during Generate
    CXml *m_settingsDoc = nullptr; // during Generate
    ImplantReportSettings m_settings;
    QPixmap m_logo;
    QPixmap m_cpr;
    int m_baseFontSize = 10;
    int m_type = 0;
    QPointer<QProgressBar> m_progress;
    QPointer<QWidget> m_dialogParent;
    QString m_layoutFile;
    QString m_savedPath;
};
