// The template editor's documents: templates and reports read, written, chosen and
// questioned, the viewer report adopted, and the pages and imported pictures of a document.
#include "OrvanView/report/editor/TTemplateEditor.h"

#include "OrvanView/report/ViewerReport.h"
#include "OrvanView/report/document/ReportDocument.h"
#include "OrvanView/report/document/ReportSettingsFile.h"
#include "OrvanView/report/editor/ReportHeaderInfo.h"
#include "OrvanView/report/images/TImageList.h"
#include "OrvanView/report/pages/TPageData.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QMessageBox>

#include <limits>

namespace {

constexpr int kYes = QMessageBox::Yes;
constexpr int kNo = QMessageBox::No;
constexpr int kCancel = QMessageBox::Cancel;

QByteArray ObfuscationText()
{
    // Kept in the settings so that the text is not wired into every reader; the default is
    // the one the file format was written with.
    return report_settings::ReadText(report_settings::FilePath(), "ImportedImageObfuscation",
                                     QString::fromLatin1(report_document::ImportedImageObfuscationText()))
        .toLatin1();
}

} // namespace

QWidget *TTemplateEditor::messageParent()
{
    return window();
}

bool TTemplateEditor::writeDocument(const CXml &document, const QString &path, const QString &what)
{
    if (document.SaveToFile(path) == 1)
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Report Editor"),
                    tr("The %1 could not be written to %2.").arg(what, QDir::toNativeSeparators(path)), QMessageBox::Ok,
                    messageParent());
    RunModalDialog(box);
    return false;
}

QString TTemplateEditor::askSaveFile(const QString &caption, const QString &start, const QString &filter)
{
    QFileDialog dialog(this, caption, start, filter);
    dialog.setObjectName(QStringLiteral("reportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TTemplateEditor::selectTemplateEntry(const QString &text)
{
    if (!m_templateList)
        return;
    for (int i = 0; i < m_templateList->count(); ++i)
        if (m_templateList->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            m_templateList->setCurrentIndex(i);
            return;
        }
    m_templateList->setCurrentIndex(-1);
}

void TTemplateEditor::adoptReportDocument(std::unique_ptr<CXml> owned)
{
    // An own document that is replaced is released here; the viewer report's document is
    // never held by the editor.
    m_viewerReportOpen = !owned;
    m_ownedDocument = std::move(owned);
}

CXml *TTemplateEditor::reportDocument() const
{
    if (m_viewerReportOpen) {
        ViewerReport *viewer = ViewerReport::Instance();
        return viewer ? &viewer->Document() : nullptr;
    }
    return m_ownedDocument.get();
}

// --- the document skeleton ---

void TTemplateEditor::saveXML(CXml *xml, bool report)
{
    if (!xml || !m_pages)
        return;
    int stored = 0;
    xml->GetInt("PAGES", stored);
    // Every stored page subtree goes, whatever the count says.
    for (int n : report_document::NumberedChildren(xml, "PAGE_", std::numeric_limits<int>::max()))
        xml->DeleteTag(QStringLiteral("PAGE_%1").arg(n));
    xml->SetInt("PAGES", m_pages->savePages(*xml, report));
}

bool TTemplateEditor::loadXML(CXml *xml, bool report)
{
    if (!xml || !m_pages)
        return false;
    const QList<int> stored = report_document::StoredPages(*xml);
    m_pages->clearPages();
    bool sizeDiffers = false;
    for (int n : stored) {
        TPageData *page = m_pages->addPage(-1);
        m_pages->refreshAllPages();
        sizeDiffers = page->loadPage(*xml, report, n) == 1 || sizeDiffers;
    }
    if (!report)
        for (TPageData *page : m_pages->pages())
            page->markedForRemoval = page->autoCreated;
    m_pages->removeMarkedPages();
    UpdatePageCount();
    m_pages->refreshAllPages();
    UpdatePageCount();
    relinkStackItems();
    return sizeDiffers;
}

void TTemplateEditor::saveImportedImages(CXml *xml)
{
    if (!xml)
        return;
    report_document::WriteImportedImages(*xml, m_imageList ? m_imageList->importedPictures() : QList<QImage>(),
                                         ObfuscationText());
}

bool TTemplateEditor::loadImportedImages(CXml *xml)
{
    if (!xml)
        return false;
    QList<QImage> pictures;
    if (!report_document::ReadImportedImages(*xml, ObfuscationText(), pictures, nullptr))
        return false;
    if (m_imageList) {
        for (int k = 0; k < pictures.size(); ++k)
            m_imageList->addImported(pictures[k], k);
        m_imageList->refreshAll();
    }
    return true;
}

void TTemplateEditor::autoPopulateTemplate(CXml *xml)
{
    if (!m_pages || !xml)
        return;
    m_pages->setCurrentPage(0);
    TImageList *list = m_imageList;
    m_pages->autoPopulate(
        *xml, [list](const QString &type) { return list ? list->keyForType(type) : QString(); },
        [list] {
            if (!list)
                return;
            // Thumbnails lose their selected mark (stack images keep theirs) and redraw.
            for (TListItem *item : list->thumbnails()) {
                if (!item->stack)
                    item->selected = false;
                item->refresh();
            }
        });
}

// --- save questions, modes ---

TTemplateEditor::Answer TTemplateEditor::askReportQuestion()
{
    QMessageBox box(QMessageBox::Warning, tr("Report Editor"),
                    tr("Current report has been changed.\nSave current report?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, messageParent());
    box.setObjectName(QStringLiteral("reportQuestion"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    RunModalDialog(box);
    QAbstractButton *clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Save))
        return Answer::Save;
    if (clicked == box.button(QMessageBox::Discard))
        return Answer::Discard;
    return Answer::Cancel;
}

int TTemplateEditor::availTemplatesChanged(QString newText)
{
    int result = 0;
    if (templateModified && templateEditMode) {
        const int answer =
            ShowButtonsDialog(tr("Report Editor"), tr("Current template has been changed.\nSave current template?"),
                              {{kYes, tr("Save")}, {kNo, tr("Discard")}, {kCancel, tr("Cancel")}}, messageParent());
        if (answer == kCancel)
            return -1;
        if (answer == kYes) {
            if (!saveAsTemplateSlot())
                return -1;
            result = 1;
        }
        templateModified = false;
    }
    if (reportModified && !templateEditMode) {
        switch (askReportQuestion()) {
        case Answer::Cancel: return -1;
        case Answer::Save:
            if (!saveAsReportSlot())
                return -1;
            result = 1;
            break;
        case Answer::Discard: break;
        }
        reportModified = false;
    }
    if (!newText.isEmpty()) {
        // Template names come from the templates folder's list: a name that is not a plain
        // file name would leave the folder.
        if (!report_document::IsPlainFileName(newText)) {
            ShowWarning(tr("Report Editor"), tr("Not a template name: %1").arg(newText), messageParent());
            return -1;
        }
        const QString path = TemplatesFolder() + newText;
        if (!readTemplateFile(path))
            return -1;
        templatePath = path;
        report_settings::WriteText(report_settings::FilePath(), "LastUsedTemplate", templatePath);
        UpdateWindowTitle();
    }
    recalculatePageSizesToInch();
    reportModified = false;
    UpdateWindowTitle();
    return result;
}

void TTemplateEditor::editBtnPressed(bool checked)
{
    int result = 0;
    if (!checked)
        result = availTemplatesChanged(QString());
    templateEditMode = checked;
    settingsPageIndex = 0;
    if (m_pages)
        m_pages->setCurrentPage(0);
    UpdatePageCount();
    UpdateWindowTitle();
    if (!checked && reportDocument() && result == 1)
        autoPopulateTemplate(reportDocument());
    repaintCurrentPage();
}

// --- templates ---

bool TTemplateEditor::readTemplateFile(const QString &path)
{
    CXml document;
    const bool present = QFileInfo(path).isFile();
    QString reason;
    if (present && document.LoadFromFile(path) != 0)
        reason = tr("the file cannot be read");
    else
        report_document::WithinSizeLimits(document, &reason);
    if (!reason.isEmpty()) {
        ShowWarning(tr("Report Editor"),
                    tr("The template %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(path), reason),
                    messageParent());
        return false;
    }
    // A template that is not there gives one page with the defaults.
    loadDefaultIniSettings();
    templatePath = path;
    loadXML(&document, false);
    templateModified = false;
    UpdateWindowTitle();
    selectTemplateEntry(QFileInfo(path).completeBaseName());
    if (reportDocument() && m_pages) {
        // The template holds no images: the open report's image sets fill its items.
        m_pages->setCurrentPage(0);
        autoPopulateTemplate(reportDocument());
    }
    UpdatePageCount();
    if (!templatePath.isEmpty())
        saveReportSettings();
    recalculatePageSizesToInch();
    return true;
}

void TTemplateEditor::loadTemplateSlot(bool)
{
    if (templatePath.isEmpty()) {
        CXml empty;
        loadDefaultIniSettings();
        loadXML(&empty, false);
        templateModified = false;
        UpdatePageCount();
        UpdateWindowTitle();
        recalculatePageSizesToInch();
        return;
    }
    const QString path = templatePath;
    // The stored path is used only when it names a file inside the templates folder.
    const QFileInfo info(path);
    if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QDir(TemplatesFolder()).absolutePath()) ||
        !report_document::IsPlainFileName(info.fileName())) {
        templatePath.clear();
        loadTemplateSlot(false);
        return;
    }
    readTemplateFile(path);
}

bool TTemplateEditor::saveAsTemplateSlot()
{
    bool ok = false;
    const QString name = ShowTextInputDialog(messageParent(), tr("Save template"), tr("File name:"),
                                             currentTemplateName(), &ok);
    templatePath = ok ? name : QString();
    if (!ok)
        return false;
    if (!report_document::IsPlainFileName(name)) {
        ShowWarning(tr("Report Editor"), tr("Not a template name: %1").arg(name), messageParent());
        templatePath.clear();
        return false;
    }
    if (m_templateList) {
        m_templateList->addItem(name, TemplatesFolder() + name);
        m_templateList->setCurrentIndex(m_templateList->findText(name));
    }
    if (!saveTemplateSlot())
        return false;
    refreshTemplateList();
    templateModified = false;
    UpdateWindowTitle();
    return true;
}

bool TTemplateEditor::saveTemplateSlot()
{
    if (templatePath.isEmpty()) {
        const QString chosen = askSaveFile(QCoreApplication::translate("QObject", "Save template"), QString(),
                                           QCoreApplication::translate("QObject", "Templates (*.rmp)"));
        // Templates live in the templates folder: the chosen file's name is used there.
        templatePath = QFileInfo(chosen).fileName();
        if (templatePath.isEmpty())
            return false;
    }
    QString name = QFileInfo(templatePath).fileName();
    if (!report_document::IsPlainFileName(name))
        return false;
    QDir().mkpath(TemplatesFolder());
    const int current = m_pages ? m_pages->currentPage() : 0;
    CXml document;
    saveXML(&document, false);
    const QString target = TemplatesFolder() + name;
    const bool written = writeDocument(document, target, tr("template"));
    if (m_pages)
        m_pages->setCurrentPage(current);
    if (!written)
        return false;
    templatePath = target;
    UpdatePageCount();
    templateModified = false;
    UpdateWindowTitle();
    selectTemplateEntry(name);
    refreshTemplateList();
    return true;
}

void TTemplateEditor::refreshTemplateList()
{
    if (!m_templateList)
        return;
    const QString remembered = m_templateList->currentText();
    m_templateList->clear();
    const QFileInfoList files = QDir(TemplatesFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        m_templateList->addItem(file.fileName(), file.absoluteFilePath());
    selectTemplateEntry(remembered);
    Q_EMIT updateTemplates(remembered);
}

void TTemplateEditor::newTemplateBtnPressed()
{
    settingsPageIndex = 0;
    if (m_pages) {
        m_pages->setCurrentPage(0);
        m_pages->clearCurrentPage();
        while (m_pages->pages().size() > 1)
            m_pages->deletePage(m_pages->pages().size() - 1);
        m_pages->setCurrentPage(0);
    }
    templatePath.clear();
    if (m_templateList)
        m_templateList->setCurrentIndex(-1);
    templateModified = false;
    availTemplatesChanged(QString());
    UpdatePageCount();
    UpdateWindowTitle();
}

void TTemplateEditor::delTemplateBtnPressed()
{
    const QString path = templatePath;
    if (!QFile::remove(path)) {
        QMessageBox box(QMessageBox::Warning, tr("Error"), tr("Unable to remove template: ") + path, QMessageBox::Ok,
                        messageParent());
        RunModalDialog(box);
    }
    newTemplateBtnPressed();
    refreshTemplateList();
    templateModified = false;
    UpdatePageCount();
    UpdateWindowTitle();
}

QString TTemplateEditor::readLastUsedTemplate()
{
    templatePath = report_settings::ReadText(report_settings::FilePath(), "LastUsedTemplate");
    return templatePath;
}

void TTemplateEditor::storeLastUsedTemplate()
{
    report_settings::WriteText(report_settings::FilePath(), "LastUsedTemplate", templatePath);
}

// --- reports ---

void TTemplateEditor::loadReportSlot()
{
    const QString remembered = reportPath;
    if (reportModified && !templateEditMode && !reportPath.isEmpty()) {
        switch (askReportQuestion()) {
        case Answer::Cancel: return;
        case Answer::Save:
            if (!saveAsReportSlot())
                return;
            break;
        case Answer::Discard: break;
        }
    }
    QFileDialog dialog(this, tr("Open report"),
                       report_settings::ReadText(report_settings::FilePath(), "LoadReportPath"),
                       tr("Reports (*.rpt)"));
    dialog.setObjectName(QStringLiteral("reportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QString chosen;
    if (RunModalDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty()) {
        reportPath = remembered;
        return;
    }

    // Everything is read before anything of the open report is replaced.
    auto document = std::make_unique<CXml>();
    QList<QImage> pictures;
    QString reason;
    if (document->LoadFromFile(chosen) != 0)
        reason = tr("the file cannot be read");
    else if (report_document::WithinSizeLimits(*document, &reason))
        report_document::ReadImportedImages(*document, ObfuscationText(), pictures, &reason);
    if (!reason.isEmpty()) {
        ShowWarning(tr("Report Editor"),
                    tr("The report %1 cannot be opened: %2.").arg(QDir::toNativeSeparators(chosen), reason),
                    messageParent());
        return;
    }

    reportPath = chosen;
    UpdateWindowTitle();
    report_settings::WriteText(report_settings::FilePath(), "LoadReportPath", chosen);
    loadDefaultIniSettings();
    CXml *opened = document.get();
    adoptReportDocument(std::move(document));
    ReportHeaderInfo::SetTexts(report_document::ReadHeaderInfo(*opened));
    if (m_imageList) {
        m_imageList->clear();
        m_imageList->loadImageSets(*opened);
        for (int k = 0; k < pictures.size(); ++k)
            m_imageList->addImported(pictures[k], k);
        m_imageList->refreshAll();
    }
    loadXML(opened, true);
    settingsPageIndex = 0;
    if (m_pages)
        m_pages->setCurrentPage(0);
    UpdatePageCount();
    reportModified = false;
    templateModified = false;
    UpdateWindowTitle();
    recalculatePageSizesToInch();
    repaintCurrentPage();
}

bool TTemplateEditor::saveReportSlot(QString)
{
    if (reportPath.isEmpty()) {
        reportPath = askSaveFile(tr("Save report"), QString(), tr("Reports (*.rpt)"));
        if (reportPath.isEmpty())
            return false;
    }
    if (!reportDocument())
        adoptReportDocument(std::make_unique<CXml>());
    CXml &document = *reportDocument();
    report_document::WriteHeaderInfo(document, ReportHeaderInfo::Texts());
    saveImportedImages(&document);
    report_document::RemoveReportGeneratedObjects(document);
    saveXML(&document, true);
    if (!writeDocument(document, reportPath, tr("report")))
        return false; // the flags stay: the report is still unsaved
    reportModified = false;
    templateModified = false;
    UpdateWindowTitle();
    return true;
}

bool TTemplateEditor::saveAsReportSlot()
{
    const QString remembered = reportPath;
    const QString chosen = askSaveFile(tr("Save report"), reportPath, tr("Reports (*.rpt)"));
    if (chosen.isEmpty()) {
        reportPath = remembered;
        return false;
    }
    reportPath = chosen;
    if (!saveReportSlot()) {
        reportPath = remembered;
        UpdateWindowTitle();
        return false;
    }
    return true;
}

// --- the viewer report ---

void TTemplateEditor::openViewerReport()
{
    reportPath = GetUserDataFolder() + QStringLiteral("autosave.rpt");
    adoptReportDocument(nullptr);
    CXml *document = reportDocument();
    ReportHeaderInfo::SetTexts(document ? report_document::ReadHeaderInfo(*document) : QStringList());
    if (m_imageList) {
        m_imageList->clear();
        if (document)
            m_imageList->loadImageSets(*document);
    }
    if (document && !loadImportedImages(document))
        ShowWarning(tr("Report Editor"), tr("The imported images of the report cannot be read."), messageParent());
    settingsPageIndex = 0;
    if (m_pages)
        m_pages->setCurrentPage(0);
    UpdatePageCount();
    reportModified = false;
    templateModified = false;
    UpdateWindowTitle();
    recalculatePageSizesToInch();
}

TListItem *TTemplateEditor::addReportImage(const QString &imageSetName)
{
    reportPath = GetUserDataFolder() + QStringLiteral("autosave.rpt");
    adoptReportDocument(nullptr);
    TListItem *item = nullptr;
    if (m_imageList && reportDocument())
        item = m_imageList->addImageSet(*reportDocument(), imageSetName);
    recalculatePageSizesToInch();
    return item;
}
