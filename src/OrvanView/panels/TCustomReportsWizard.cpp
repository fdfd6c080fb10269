#include "OrvanView/panels/TCustomReportsWizard.h"

#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/report/editor/ReportEditor.h"
#include "OrvanView/report/editor/TReportMainToolbar.h"
#include "OrvanView/report/editor/TTemplateEditor.h"
#include "OrvanView/report/images/TImageList.h"
#include "common/UserDataFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TCustomReportsWizard::TCustomReportsWizard(QWidget *workArea, QWidget *parent)
    : TBaseWizard(parent), m_workArea(workArea), m_imageList(new TImageList(this))
{
    setObjectName(QStringLiteral("TCustomReportsWizard"));
    const TPanelFrame frame = BuildPanelFrame(this, QStringLiteral("TCustomReportsWizard"), tr("Custom Reports"));
    m_templates = new QComboBox(frame.body);
    m_templates->setObjectName(QStringLiteral("templatesCmb"));
    frame.bodyLayout->addWidget(m_templates);
    frame.bodyLayout->addStretch(1);
    connect(m_templates, QOverload<int>::of(&QComboBox::activated), this, &TCustomReportsWizard::templateChosen);
}

TCustomReportsWizard::~TCustomReportsWizard() = default;

ReportEditor *TCustomReportsWizard::reportEditor() const
{
    return m_editor.data();
}

void TCustomReportsWizard::openEditor()
{
    m_editor = new ReportEditor(m_workArea);
    if (m_workArea)
        m_editor->setGeometry(0, 0, m_workArea->width(), m_workArea->height());
    m_editor->createEditor(m_imageList);
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (!editor)
        return;
    editor->setSplitterSizes();
    editor->repaintCurrentPage();
    editor->reportModified = false;
    if (TReportMainToolbar *toolbar = m_editor->toolbar()) {
        toolbar->UpdateTextIconStyle();
        connect(toolbar->settingsButton(), &QPushButton::clicked, editor, &TTemplateEditor::settingsBtnPressed);
    }
    editor->openViewerReport();
    editor->templatePath = editor->readLastUsedTemplate();
    editor->loadTemplateSlot(true);
    editor->repaintAllPages();
    connect(editor, &TTemplateEditor::updateTemplates, this, &TCustomReportsWizard::fillTemplateBox);
    fillTemplateBox(QFileInfo(editor->templatePath).fileName());
    m_editor->hide();
}

void TCustomReportsWizard::fillTemplateBox(const QString &current)
{
    const QSignalBlocker block(m_templates);
    m_templates->clear();
    const QFileInfoList files = QDir(TTemplateEditor::TemplatesFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        m_templates->addItem(file.fileName());
    m_templates->setCurrentIndex(m_templates->findText(current));
}

void TCustomReportsWizard::Activate()
{
    if (!m_workArea)
        return; // the main window is going
    if (!m_editor)
        openEditor();
    m_editor->show();
    if (TTemplateEditor *editor = TTemplateEditor::Instance)
        editor->repaintAllPages();
}

void TCustomReportsWizard::Deactivate()
{
    if (m_editor)
        m_editor->hide();
}

void TCustomReportsWizard::templateChosen(int index)
{
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (!editor || index < 0)
        return;
    if (editor->availTemplatesChanged(m_templates->itemText(index)) == -1) {
        // The user kept the open template: the box shows it again.
        const QSignalBlocker block(m_templates);
        m_templates->setCurrentIndex(m_templates->findText(QFileInfo(editor->templatePath).fileName()));
        return;
    }
    editor->storeLastUsedTemplate();
}

void TCustomReportsWizard::clearAll()
{
    TUpperToolbar::clearReportEditor();
    QFile::remove(GetUserDataFolder() + QStringLiteral("autosave.rpt"));
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (!editor)
        return;
    editor->openViewerReport();
    editor->templatePath = editor->readLastUsedTemplate();
    editor->loadTemplateSlot(true);
    editor->repaintAllPages();
}

TListItem *TCustomReportsWizard::reportImageAdded(const QString &imagePrefix)
{
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (!editor)
        return nullptr;
    TListItem *item = editor->addReportImage(imagePrefix);
    if (item) {
        item->setProperty("xml", item->key);
        item->setProperty("cspreview", 0);
        editor->autoPopulateTemplate(editor->reportDocument());
    }
    return item;
}
