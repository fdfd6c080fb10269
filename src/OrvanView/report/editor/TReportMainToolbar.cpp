#include "OrvanView/report/editor/TReportMainToolbar.h"

#include "OrvanView/report/editor/TTemplateEditor.h"
#include "browser/kit/TSwitcher.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TReportMainToolbar::TReportMainToolbar(TTemplateEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("reportMainToolbar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    m_open = button(tr("Open"), "openReportBtn");
    m_save = button(tr("Save"), "saveReportBtn");
    m_settings = button(tr("Settings"), "settingsBtn");
    m_edit = new TSwitcher(this);
    m_edit->setObjectName(QStringLiteral("editTemplateSwitch"));
    m_edit->setText(tr("Edit template"));
    layout->addWidget(m_edit);
    layout->addStretch(1);
    m_previous = button(QStringLiteral("<"), "prevPageBtn");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_pageLabel);
    m_next = button(QStringLiteral(">"), "nextPageBtn");
    m_templateList = new QComboBox;
    m_templateList->setObjectName(QStringLiteral("templateList"));

    connect(m_open, &QPushButton::clicked, editor, &TTemplateEditor::loadReportSlot);
    connect(m_save, &QPushButton::clicked, editor, &TTemplateEditor::saveAsReportSlot);
    connect(m_edit, &QCheckBox::toggled, editor, &TTemplateEditor::editBtnPressed);
    connect(m_previous, &QPushButton::clicked, editor, &TTemplateEditor::prevPageBtnPressed);
    connect(m_next, &QPushButton::clicked, editor, &TTemplateEditor::nextPageBtnPressed);
    // The Settings button is connected by the reports panel (it opens the settings dialog).

    editor->setToolbarControls(m_pageLabel, m_templateList);
    editor->refreshTemplateList();
    editor->editBtnPressed(false);
}

TReportMainToolbar::~TReportMainToolbar()
{
    if (m_editor && m_editor->templateList() == m_templateList)
        m_editor->setToolbarControls(nullptr, nullptr);
    delete m_templateList;
}

void TReportMainToolbar::UpdateTextIconStyle()
{
    for (QPushButton *b : {m_open, m_save, m_settings, m_previous, m_next})
        b->setStyleSheet(QStringLiteral("color: white;"));
}

void TReportMainToolbar::editButtonSlt(bool checked)
{
    if (m_edit->isChecked() != checked)
        m_edit->setChecked(checked); // toggled reaches the editor
    else
        m_editor->editBtnPressed(checked);
}
