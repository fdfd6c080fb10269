// TTemplateEditor: the report editor's template and report logic, one per process (reached
// through TTemplateEditor::Instance). It owns the page canvas, keeps the current template
// (".rmp", a layout) and report (".rpt", layout with content) with their modified flags,
// switches between report mode and template edit mode, and carries out the commands of the
// report toolbar and the reports panel: choose, load, save, save as, new and delete
// templates; load, save and save as reports; adopt the viewer report; the report settings
// ("reports.ini") and their dialog.
//
// Documents: a report document is either the viewer report's (never released here) or one
// the editor created on a load or a save (released when replaced or with the editor).
// Loads read into a fresh document and only replace the open one when everything was read;
// saves are atomic and report failure, keeping the modified flags.
//
// GUI thread only; dialogs run through the program's modal seam.
#pragma once

#include "OrvanView/report/pages/PageTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CXml;
class QComboBox;
class QDialog;
class QLabel;
class QSplitter;
class TImage;
class TImageList;
class TListItem;
class TPageData;
class TPageTemplate;
struct ReportSettingsForm;

namespace report_document {
struct PageSettings;
}

class TTemplateEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TTemplateEditor(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TTemplateEditor() override;

    static TTemplateEditor *Instance;

    void setupEditor(TImageList *imageList);
    void setSplitterSizes();
    void refreshTemplateList();
    void openViewerReport();
    TListItem *addReportImage(const QString &imageSetName);
    QString readLastUsedTemplate();
    void storeLastUsedTemplate();
    QString currentTemplateName() const;
    void removeImageFromPages(TListItem *item);
    void relinkStackItems();
    void pagesChanged();
    void UpdatePageCount();
    void UpdateWindowTitle();
    void saveReportSettings();
    void applyPageSettings();

    // The toolbar hands over its page counter and its (never shown) template list.
    void setToolbarControls(QLabel *pageLabel, QComboBox *templateList);
    QComboBox *templateList() const { return m_templateList; }
    QLabel *pageLabel() const { return m_pageLabel; }

    // What the page writer stores of the editor's choices and what the loader gives back.
    void fillStoredPageChoices(report_document::PageSettings &settings) const;
    void applyStoredPageChoices(const report_document::PageSettings &settings);
    void applyLibrarySwitches(bool show2D, bool show3D);
    void applyObjectColours(const QColor &color2D, const QColor &color3D);

    TPageTemplate *pageTemplate() const { return m_pages; }
    TImageList *imageList() const;
    // The open report's document: the viewer report's (looked up anew, so a cleared or
    // replaced viewer report is never reached through an old pointer), one the editor
    // created, or null.
    CXml *reportDocument() const;
    QDialog *settingsDialog() const { return m_settingsDialog; }
    ReportSettingsForm &settingsForm() const { return *m_form; }
    // The folder of the templates: the user data folder and "templates/".
    static QString TemplatesFolder();

    QString templatePath;
    QString reportPath;
    QString logoPath;
    bool reportModified = false;
    bool templateModified = false;
    bool templateEditMode = false;
    int settingsPageIndex = 0;
    bool useManualSettings = false;

Q_SIGNALS:
    void updateTemplates(QString text);

public Q_SLOTS:
    void saveXML(CXml *xml, bool report);
    bool loadXML(CXml *xml, bool report);
    void saveImportedImages(CXml *xml);
    bool loadImportedImages(CXml *xml);
    bool saveTemplateSlot();
    bool saveAsTemplateSlot();
    bool saveReportSlot(QString oldname = QString());
    bool saveAsReportSlot();
    void loadReportSlot();
    void autoPopulateTemplate(CXml *xml);
    void loadTemplateSlot(bool atEditorLoad = false);
    void editBtnPressed(bool checked);
    void configApplyPressed();
    void tabChanged(int index);
    void changeLogoPressed();
    int availTemplatesChanged(QString newText);
    void mmClicked(bool);
    void inchClicked(bool);
    void recalculatePageSizesToMM();
    void recalculatePageSizesToInch();
    void settingsBtnPressed();
    void imageBtnPressed();
    void commentBtnPressed();
    void headerBtnPressed();
    void csBtnPressed();
    void logoBtnPressed();
    void deleteLastBtnPressed();
    void clearBtnPressed();
    void backColorBtnPressed();
    void borderColorBtnPressed();
    void fontColorBtnPressed();
    void scoutColorBtnPressed();
    void color2DBtnPressed();
    void color3DBtnPressed();
    void gridChanged(int value);
    void fontSizeChanged(int value);
    void deletedItem(PageItemType type);
    void loadReportBtnPressed();
    void repaintCurrentPage();
    void repaintAllPages();
    double getPixelsFromMM(TImage *img, double mm);
    double getMMFromPixels(TImage *img, double pixels);
    int getNumberOfPages();
    int getCurrentPageNumber();
    TPageMode getCurrentPageMode();
    void updateButtons(bool header, bool comment, bool foot, bool logo, bool cross);
    void nextPageBtnPressed();
    void prevPageBtnPressed();
    TPageData *newPageBtnPressed(int page = -1);
    void newPageSlot(TPageData *newPage);
    void delPageBtnPressed();
    void delTemplateBtnPressed();
    void newTemplateBtnPressed();
    void splitterMovedSlot(int pos, int index);
    void manualPrinterChangedSlot(bool checked);
    void scoutDensityValueChanged(int value);
    void loadDefaultIniSettings();
    void reportCaptureDialogClicked(bool checked);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Answer { Save, Discard, Cancel };
    Answer askReportQuestion();
    // Reads the template file into the pages; false (pages kept) when a file that is there
    // cannot be read whole.
    bool readTemplateFile(const QString &path);
    // Makes the viewer report (null) or a document the editor created the open report.
    void adoptReportDocument(std::unique_ptr<CXml> owned);
    bool writeDocument(const CXml &document, const QString &path, const QString &what);
    QString askSaveFile(const QString &caption, const QString &start, const QString &filter);
    void selectTemplateEntry(const QString &text);
    void buildSettingsDialog();
    void showLogoPreview();
    QWidget *messageParent();

    QPointer<TImageList> m_imageList; // the reports panel's; it may go first
    QWidget *m_container = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_templateList = nullptr;
    std::unique_ptr<ReportSettingsForm> m_form;
    QSplitter *m_splitter = nullptr;
    TPageTemplate *m_pages = nullptr;
    bool m_viewerReportOpen = false;
    std::unique_ptr<CXml> m_ownedDocument; // the open report when the editor created it
    QDialog *m_settingsDialog = nullptr;
    QWidget *m_mainLowerHost = nullptr;
};
