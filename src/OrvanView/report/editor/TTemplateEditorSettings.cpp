// The template editor's report settings: "reports.ini", the "Report Settings" dialog, the
// page format fields and what the page writer and loader exchange with them.
#include "OrvanView/report/editor/TTemplateEditor.h"

#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"
#include "OrvanView/report/document/ReportDocument.h"
#include "OrvanView/report/document/ReportSettingsFile.h"
#include "OrvanView/report/editor/ReportHeaderInfo.h"
#include "OrvanView/report/editor/ReportSettingsForm.h"
#include "OrvanView/report/images/TImageList.h"
#include "OrvanView/report/pages/TPageTemplate.h"
#include "browser/kit/TSwitcher.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFileDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <utility>

namespace {

QString DisplayFormat()
{
    return QCoreApplication::translate("configureDlg", "dd/MM/yyyy");
}

// A length in millimetres or a resolution typed into a field; 0 when it is not a usable
// positive number.
double FieldNumber(const QLineEdit *field, double limit)
{
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0 && value <= limit ? value : 0;
}

QString Number6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void TTemplateEditor::buildSettingsDialog()
{
    m_form = std::make_unique<ReportSettingsForm>(SetupReportSettingsForm(m_settingsDialog));
    ReportSettingsForm &f = *m_form;
    // Printing runs from the report toolbar's print command; the dialog offers no Print
    // button of its own until printing is part of the editor.
    f.printButton->hide();
    connect(f.applyBtn, &QPushButton::clicked, this, &TTemplateEditor::configApplyPressed);
    connect(f.tabWidget, &QTabWidget::currentChanged, this, &TTemplateEditor::tabChanged);
    connect(f.changeLogoBtn, &QPushButton::clicked, this, &TTemplateEditor::changeLogoPressed);
    connect(f.backColorBtn, &QPushButton::clicked, this, &TTemplateEditor::backColorBtnPressed);
    connect(f.borderColorBtn, &QPushButton::clicked, this, &TTemplateEditor::borderColorBtnPressed);
    connect(f.fontColorBtn, &QPushButton::clicked, this, &TTemplateEditor::fontColorBtnPressed);
    connect(f.scoutColorBtn, &QPushButton::clicked, this, &TTemplateEditor::scoutColorBtnPressed);
    connect(f.color2DBtn, &QPushButton::clicked, this, &TTemplateEditor::color2DBtnPressed);
    connect(f.color3DBtn, &QPushButton::clicked, this, &TTemplateEditor::color3DBtnPressed);
    connect(f.gridSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &TTemplateEditor::gridChanged);
    connect(f.fontSize, QOverload<int>::of(&QSpinBox::valueChanged), this, &TTemplateEditor::fontSizeChanged);
    connect(f.scoutDensitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TTemplateEditor::scoutDensityValueChanged);
    connect(f.mmCB, &QRadioButton::clicked, this, &TTemplateEditor::mmClicked);
    connect(f.inchCB, &QRadioButton::clicked, this, &TTemplateEditor::inchClicked);
    connect(f.useManualCB, &QCheckBox::clicked, this, &TTemplateEditor::manualPrinterChangedSlot);
    connect(f.paperOrientationCB, QOverload<int>::of(&QComboBox::activated), this,
            [](int index) { report_settings::WriteInteger(report_settings::FilePath(), "PageOrientation", index); });
    f.mmCB->setChecked(true);
    for (QLineEdit *inch : {f.widthInch, f.heightInch, f.widthInch_2, f.heightInch_2})
        inch->hide();
    recalculatePageSizesToMM();
}

void TTemplateEditor::showLogoPreview()
{
    ReportSettingsForm &f = *m_form;
    f.logoLabel->clear();
    if (logoPath.isEmpty())
        return;
    QFile file(logoPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (64 << 20))
        return;
    const QImage image = report_document::DecodeBoundedImage(file.readAll());
    if (!image.isNull())
        f.logoLabel->setPixmap(QPixmap::fromImage(image));
}

void TTemplateEditor::loadDefaultIniSettings()
{
    ReportSettingsForm &f = *m_form;
    const report_settings::Values v = report_settings::Read(report_settings::FilePath());
    f.applyBtn->setText(QCoreApplication::translate("configureDlg", "Apply"));
    if (m_pages) {
        m_pages->showImageInfo = v.showImageInfo;
        m_pages->show2D = v.show2D;
        m_pages->show3D = v.show3D;
        m_pages->showTeethNumbers = v.showTeethNumbers;
        m_pages->scoutDensity = v.scoutDensity;
    }
    if (m_imageList) {
        m_imageList->setShow2DLibrary(v.show2DLibrary);
        m_imageList->setShow3DLibrary(v.show3DLibrary);
    }
    f.nameCB->setChecked(v.showHeaderName);
    f.dobCB->setChecked(v.showHeaderDOB);
    f.refPhyCB->setChecked(v.showHeaderRefPhy);
    f.institutionCB->setChecked(v.showHeaderInstitution);
    f.studyDateCB->setChecked(v.showHeaderStudyDate);
    f.studyCB->setChecked(v.showHeaderStudy);
    f.studyIDCB->setChecked(v.showHeaderStudyID);
    if (m_pages) {
        QFont font = m_pages->font();
        if (v.fontSize > 0)
            font.setPixelSize(v.fontSize);
        m_pages->setFont(font);
        m_pages->setGridSize(v.gridSize);
    }
    logoPath = v.logoImage;
    showLogoPreview();
    useManualSettings = v.useManualSettings;
    f.useManualCB->setChecked(v.useManualSettings);
    f.heightTxt->setText(v.manualPaperHeight);
    f.widthTxt->setText(v.manualPaperWidth);
    f.dpiTxt->setText(v.manualDPI);
    f.heightTxt_2->setText(v.printerPaperHeight);
    f.widthTxt_2->setText(v.printerPaperWidth);
    f.dpiTxt_2->setText(v.printerDPI);
    // An index beyond the list selects nothing.
    f.printerSelectCB->setCurrentIndex(v.printerName < f.printerSelectCB->count() ? v.printerName : -1);
    f.paperOrientationCB->setCurrentIndex(v.pageOrientation >= 0 && v.pageOrientation < 2 ? v.pageOrientation : 0);
    if (v.printAll)
        f.printAllPages->setChecked(true);
    else
        f.printRange->setChecked(true);
    f.printRangeMin->setValue(v.printRangeFrom);
    f.printRangeMax->setValue(v.printRangeTo);
    applyPageSettings();
}

void TTemplateEditor::saveReportSettings()
{
    ReportSettingsForm &f = *m_form;
    report_settings::Values v;
    if (m_pages) {
        v.showImageInfo = m_pages->showImageInfo;
        v.show2D = m_pages->show2D;
        v.show3D = m_pages->show3D;
        v.showTeethNumbers = m_pages->showTeethNumbers;
        v.scoutDensity = m_pages->scoutDensity;
        v.backColor = m_pages->backgroundColor;
        v.borderColor = m_pages->borderColor;
        v.fontColor = m_pages->fontColor;
        v.crossLabelColor = m_pages->scoutColor;
        v.fontSize = m_pages->fontSize;
        v.gridSize = m_pages->gridSize;
        v.object2DColor = m_pages->color2D;
        v.object3DColor = m_pages->color3D;
    }
    if (m_imageList) {
        v.show2DLibrary = m_imageList->show2DLibrary();
        v.show3DLibrary = m_imageList->show3DLibrary();
    }
    v.showHeaderName = f.nameCB->isChecked();
    v.showHeaderDOB = f.dobCB->isChecked();
    v.showHeaderRefPhy = f.refPhyCB->isChecked();
    v.showHeaderInstitution = f.institutionCB->isChecked();
    v.showHeaderStudyDate = f.studyDateCB->isChecked();
    v.showHeaderStudy = f.studyCB->isChecked();
    v.showHeaderStudyID = f.studyIDCB->isChecked();
    v.useManualSettings = f.useManualCB->isChecked();
    v.manualPaperHeight = f.heightTxt->text();
    v.manualPaperWidth = f.widthTxt->text();
    v.manualDPI = f.dpiTxt->text();
    v.printerPaperHeight = f.heightTxt_2->text();
    v.printerPaperWidth = f.widthTxt_2->text();
    v.printerDPI = f.dpiTxt_2->text();
    v.printerName = f.printerSelectCB->currentIndex();
    v.pageSizeName = f.curentPageSizeLbl->text();
    v.pageOrientation = f.paperOrientationCB->currentIndex();
    v.logoImage = logoPath;
    v.printAll = f.printAllPages->isChecked();
    v.printRangeFrom = f.printRangeMin->value();
    v.printRangeTo = f.printRangeMax->value();
    report_settings::Write(report_settings::FilePath(), v);
}

void TTemplateEditor::applyPageSettings()
{
    // The page format follows the manual fields when manual settings are on, else the
    // printer fields; a field that holds no usable number keeps the format as it is.
    ReportSettingsForm &f = *m_form;
    const bool manual = f.useManualCB->isChecked();
    const double width = FieldNumber(manual ? f.widthTxt : f.widthTxt_2, report_document::kMaxPaperTenthsMM / 10);
    const double height = FieldNumber(manual ? f.heightTxt : f.heightTxt_2, report_document::kMaxPaperTenthsMM / 10);
    const double dpi = FieldNumber(manual ? f.dpiTxt : f.dpiTxt_2, report_document::kMaxDpi);
    if (!m_pages || width == 0 || height == 0 || dpi == 0)
        return;
    const double widthRes = width / 25.4 * dpi, heightRes = height / 25.4 * dpi;
    if (widthRes > report_document::kMaxPrintPixels || heightRes > report_document::kMaxPrintPixels)
        return;
    m_pages->setPageFormat(widthRes, heightRes, width * 10, height * 10, int(dpi));
    m_pages->setPageSize(QSizeF(width, height));
}

void TTemplateEditor::settingsBtnPressed()
{
    ReportSettingsForm &f = *m_form;
    const report_settings::Values v = report_settings::Read(report_settings::FilePath());
    f.nameCB->setChecked(v.showHeaderName);
    f.dobCB->setChecked(v.showHeaderDOB);
    f.refPhyCB->setChecked(v.showHeaderRefPhy);
    f.institutionCB->setChecked(v.showHeaderInstitution);
    f.studyDateCB->setChecked(v.showHeaderStudyDate);
    f.studyCB->setChecked(v.showHeaderStudy);
    f.studyIDCB->setChecked(v.showHeaderStudyID);
    if (m_pages) {
        f.backColorBtn->setColor(m_pages->backgroundColor);
        f.borderColorBtn->setColor(m_pages->borderColor);
        f.fontColorBtn->setColor(m_pages->fontColor);
        f.scoutColorBtn->setColor(m_pages->scoutColor);
        f.color2DBtn->setColor(m_pages->color2D);
        f.color3DBtn->setColor(m_pages->color3D);
        const QSignalBlocker gridBlock(f.gridSize), fontBlock(f.fontSize), scoutBlock(f.scoutDensitySpinBox);
        f.gridSize->setValue(m_pages->gridSize);
        f.fontSize->setValue(m_pages->fontSize);
        f.imageInfoCB->setChecked(m_pages->showImageInfo);
        f.showTeethNumCB->setChecked(m_pages->showTeethNumbers);
        f.show3DCB->setChecked(m_pages->show3D);
        f.scoutDensitySpinBox->setValue(m_pages->scoutDensity);
    }
    f.useManualCB->setChecked(useManualSettings);
    f.useManualCBFrame->setEnabled(useManualSettings);
    f.heightTxt->setText(v.manualPaperHeight);
    f.widthTxt->setText(v.manualPaperWidth);
    f.dpiTxt->setText(v.manualDPI);
    f.color2DBtn->hide();
    f.color3DBtn->hide();
    f.curentPageSizeLbl->clear(); // no printer object: no page size name
    f.usePresetDimensionsCmb->clear();
    f.usePresetDimensionsCmb->setEnabled(false);

    f.nameTxt->setText(ReportHeaderInfo::PatientName);
    f.studyTxt->setText(ReportHeaderInfo::StudyName);
    const QDate born = QDate::fromString(ReportHeaderInfo::DateOfBirth, QStringLiteral("yyyyMMdd"));
    f.dobTxt->setText(born.isValid() ? born.toString(DisplayFormat()) : QString());
    const QDate studied = QDate::fromString(ReportHeaderInfo::StudyDate, QStringLiteral("yyyy/MM/dd"));
    f.studyDateTxt->setText(studied.isValid() ? studied.toString(DisplayFormat()) : QString());
    f.studyIdTxt->setText(ReportHeaderInfo::StudyID);
    f.institutionTxt->setText(ReportHeaderInfo::InstitutionName);
    f.refPhyTxt->setText(ReportHeaderInfo::ReferringPhysician);

    QString sheet;
    if (LoadAdjustedStyleSheet(QStringLiteral("settings_stylesheet.txt"), sheet))
        m_settingsDialog->setStyleSheet(sheet);
    m_settingsDialog->setFixedSize(ScaleToScreenWidth(650), ScaleToScreenHeight(650));
    RunModalDialog(*m_settingsDialog);
}

void TTemplateEditor::configApplyPressed()
{
    ReportSettingsForm &f = *m_form;
    f.printButton->hide();
    if (f.inchCB->isChecked())
        recalculatePageSizesToMM();
    QWidget *tab = f.tabWidget->currentWidget();
    if (tab == f.printerTab) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        applyPageSettings();
        saveReportSettings();
        if (templateEditMode)
            templateModified = true;
        UpdateWindowTitle();
        repaintCurrentPage();
        QApplication::restoreOverrideCursor();
    } else if (tab == f.headerTab) {
        const QDate born = QDate::fromString(f.dobTxt->text().trimmed(), DisplayFormat());
        const QDate studied = QDate::fromString(f.studyDateTxt->text().trimmed(), DisplayFormat());
        ReportHeaderInfo::PatientName = f.nameTxt->text();
        ReportHeaderInfo::DateOfBirth = born.isValid() ? born.toString(QStringLiteral("yyyyMMdd")) : QString();
        ReportHeaderInfo::ReferringPhysician = f.refPhyTxt->text();
        ReportHeaderInfo::InstitutionName = f.institutionTxt->text();
        ReportHeaderInfo::StudyDate = studied.isValid() ? studied.toString(QStringLiteral("yyyy/MM/dd")) : QString();
        ReportHeaderInfo::StudyName = f.studyTxt->text();
        ReportHeaderInfo::StudyID = f.studyIdTxt->text();
        reportModified = true;
        UpdateWindowTitle();
        repaintCurrentPage();
        saveReportSettings();
        repaintCurrentPage();
    } else if (tab == f.optionsTab) {
        const bool objects = f.show3DCB->isChecked();
        if (m_pages) {
            m_pages->setShow2D(objects);
            m_pages->setShow3D(objects);
            m_pages->setShowImageInfo(f.imageInfoCB->isChecked());
            m_pages->setShowTeethNumbers(f.showTeethNumCB->isChecked());
        }
        if (m_imageList) {
            m_imageList->setShow2DLibrary(objects);
            m_imageList->setShow3DLibrary(objects);
        }
        saveReportSettings();
        if (m_imageList)
            m_imageList->refreshAll();
        if (m_pages) {
            if (f.backColorBtn->color().isValid())
                m_pages->setBackgroundColor(f.backColorBtn->color());
            if (f.borderColorBtn->color().isValid())
                m_pages->setBorderColor(f.borderColorBtn->color());
            if (f.fontColorBtn->color().isValid())
                m_pages->setFontColor(f.fontColorBtn->color());
            if (f.scoutColorBtn->color().isValid())
                m_pages->setScoutColor(f.scoutColorBtn->color());
        }
        saveReportSettings();
        repaintCurrentPage();
    } else if (tab == f.logoTab) {
        saveReportSettings();
        repaintCurrentPage();
    }
}

void TTemplateEditor::tabChanged(int)
{
    showLogoPreview();
}

void TTemplateEditor::changeLogoPressed()
{
    QFileDialog dialog(m_settingsDialog, tr("Change Logo Image"), logoPath,
                       tr("Images (*.png *.bmp *.jpg *.jpeg)"));
    dialog.setObjectName(QStringLiteral("logoFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return; // a cancelled choice keeps the logo
    logoPath = dialog.selectedFiles().constFirst();
    showLogoPreview();
    if (m_pages)
        m_pages->setLogoImage(logoPath);
    saveReportSettings();
}

void TTemplateEditor::mmClicked(bool)
{
    ReportSettingsForm &f = *m_form;
    for (QLineEdit *field : {f.widthTxt, f.heightTxt, f.widthTxt_2, f.heightTxt_2})
        field->show();
    for (QLineEdit *field : {f.widthInch, f.heightInch, f.widthInch_2, f.heightInch_2})
        field->hide();
    recalculatePageSizesToMM();
}

void TTemplateEditor::inchClicked(bool)
{
    ReportSettingsForm &f = *m_form;
    for (QLineEdit *field : {f.widthTxt, f.heightTxt, f.widthTxt_2, f.heightTxt_2})
        field->hide();
    for (QLineEdit *field : {f.widthInch, f.heightInch, f.widthInch_2, f.heightInch_2})
        field->show();
    recalculatePageSizesToInch();
}

void TTemplateEditor::recalculatePageSizesToInch()
{
    ReportSettingsForm &f = *m_form;
    const std::pair<QLineEdit *, QLineEdit *> pairs[] = {
        {f.widthTxt, f.widthInch}, {f.heightTxt, f.heightInch}, {f.widthTxt_2, f.widthInch_2}, {f.heightTxt_2, f.heightInch_2}};
    for (const auto &pair : pairs) {
        const double mm = FieldNumber(pair.first, report_document::kMaxPaperTenthsMM);
        pair.second->setText(mm > 0 ? Number6(mm / 25.4) : QString());
    }
}

void TTemplateEditor::recalculatePageSizesToMM()
{
    ReportSettingsForm &f = *m_form;
    const std::pair<QLineEdit *, QLineEdit *> pairs[] = {
        {f.widthInch, f.widthTxt}, {f.heightInch, f.heightTxt}, {f.widthInch_2, f.widthTxt_2}, {f.heightInch_2, f.heightTxt_2}};
    for (const auto &pair : pairs) {
        const double inch = FieldNumber(pair.first, report_document::kMaxPaperTenthsMM);
        if (inch > 0)
            pair.second->setText(Number6(inch * 25.4));
    }
}

void TTemplateEditor::manualPrinterChangedSlot(bool checked)
{
    useManualSettings = checked;
    m_form->useManualCBFrame->setEnabled(checked);
}

void TTemplateEditor::reportCaptureDialogClicked(bool)
{
    saveReportSettings();
}

void TTemplateEditor::backColorBtnPressed()
{
    if (m_pages && m_form->backColorBtn->color().isValid())
        m_pages->setBackgroundColor(m_form->backColorBtn->color());
    saveReportSettings();
}

void TTemplateEditor::borderColorBtnPressed()
{
    if (m_pages && m_form->borderColorBtn->color().isValid())
        m_pages->setBorderColor(m_form->borderColorBtn->color());
    saveReportSettings();
}

void TTemplateEditor::fontColorBtnPressed()
{
    if (m_pages && m_form->fontColorBtn->color().isValid())
        m_pages->setFontColor(m_form->fontColorBtn->color());
    saveReportSettings();
}

void TTemplateEditor::scoutColorBtnPressed()
{
    if (m_pages && m_form->scoutColorBtn->color().isValid())
        m_pages->setScoutColor(m_form->scoutColorBtn->color());
    saveReportSettings();
}

void TTemplateEditor::color2DBtnPressed()
{
    const QColor colour = m_form->color2DBtn->color();
    if (m_pages && colour.isValid())
        m_pages->set2DColor(colour);
    if (m_imageList && colour.isValid()) {
        m_imageList->setObjectColours(colour, m_imageList->color3D());
        m_imageList->refreshAll();
    }
    repaintCurrentPage();
    saveReportSettings();
}

void TTemplateEditor::color3DBtnPressed()
{
    const QColor colour = m_form->color3DBtn->color();
    if (m_pages && colour.isValid())
        m_pages->set3DColor(colour);
    if (m_imageList && colour.isValid()) {
        m_imageList->setObjectColours(m_imageList->color2D(), colour);
        m_imageList->refreshAll();
    }
    repaintCurrentPage();
    saveReportSettings();
}

void TTemplateEditor::gridChanged(int value)
{
    if (m_pages)
        m_pages->setGridSize(value);
}

void TTemplateEditor::fontSizeChanged(int value)
{
    if (m_pages)
        m_pages->setFontSize(value, 1.0);
}

void TTemplateEditor::scoutDensityValueChanged(int value)
{
    if (m_pages)
        m_pages->setScoutDensity(value);
}

// --- what the page writer and loader exchange with the editor ---

void TTemplateEditor::fillStoredPageChoices(report_document::PageSettings &s) const
{
    const ReportSettingsForm &f = *m_form;
    if (m_imageList) {
        s.show2DLibrary = m_imageList->show2DLibrary();
        s.show3DLibrary = m_imageList->show3DLibrary();
    }
    s.printerIndex = f.printerSelectCB->currentIndex();
    s.pageSizeName = f.curentPageSizeLbl->text();
    s.orientation = f.paperOrientationCB->currentIndex();
    s.templateName = currentTemplateName();
}

void TTemplateEditor::applyStoredPageChoices(const report_document::PageSettings &s)
{
    ReportSettingsForm &f = *m_form;
    const QString dpi = QString::number(s.dpi);
    const QString width = Number6(s.widthMM / 10), height = Number6(s.heightMM / 10);
    f.dpiTxt_2->setText(dpi);
    f.widthTxt_2->setText(width);
    f.heightTxt_2->setText(height);
    f.dpiTxt->setText(dpi);
    f.widthTxt->setText(width);
    f.heightTxt->setText(height);
    if (s.printerIndex != -1)
        f.printerSelectCB->setCurrentIndex(s.printerIndex < f.printerSelectCB->count() ? s.printerIndex : -1);
    if (!s.pageSizeName.isEmpty())
        f.curentPageSizeLbl->setText(s.pageSizeName);
    if (s.orientation != -1)
        f.paperOrientationCB->setCurrentIndex(s.orientation);
    if (!s.templateName.isEmpty() && m_templateList) {
        const int found = m_templateList->findText(s.templateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) {
            m_templateList->setCurrentIndex(found);
        } else if (report_document::IsPlainFileName(s.templateName)) {
            // A name from a document becomes a path only inside the templates folder.
            templatePath = TemplatesFolder() + s.templateName;
            m_templateList->addItem(s.templateName, templatePath);
        }
    }
}

void TTemplateEditor::applyLibrarySwitches(bool show2D, bool show3D)
{
    if (!m_imageList)
        return;
    m_imageList->setShow2DLibrary(show2D);
    m_imageList->setShow3DLibrary(show3D);
}

void TTemplateEditor::applyObjectColours(const QColor &color2D, const QColor &color3D)
{
    if (m_imageList)
        m_imageList->setObjectColours(color2D, color3D);
}
