#include "OrvanView/chrome/TUpperToolbar.h"

#include "OrvanView/report/ViewerReport.h"
#include "common/FontSubstitutions.h"
#include "common/SimpleLogger.h"

#include <QToolButton>

TUpperToolbar::TUpperToolbar(const QString &title, const QString &subtitle, int moduleFlags, QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("upperToolbar"));
    InstallFontSubstitutions(); // the Windows font names of the toolbar and panels
    setMovable(true);
    LogLine((moduleFlags & 1) ? QStringLiteral("CD viewer") : QStringLiteral("Regular viewer"));
    m_save = AddButton(QStringLiteral("saveButton"), tr("Save"));
    m_undo = AddButton(QStringLiteral("undoButton"), tr("Undo"));
    m_redo = AddButton(QStringLiteral("redoButton"), tr("Redo"));
    m_layout = AddButton(QStringLiteral("layoutButton"), tr("Layout"));
    m_tutorial = AddButton(QStringLiteral("tutorialButton"), tr("Tutorial"));
    m_caption = new QLabel(title + subtitle, this);
    m_caption->setObjectName(QStringLiteral("headerCaptionLabel"));
    addWidget(m_caption);
    m_hint = new THintWidget(parent);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents); // the view under it keeps the mouse
    m_hint->hide();
    connect(this, &QToolBar::orientationChanged, this, [this] { Q_EMIT toolbarMovedSignal(); });
}

QToolButton *TUpperToolbar::AddButton(const QString &name, const QString &text)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    addWidget(button);
    return button;
}

void TUpperToolbar::SetCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void TUpperToolbar::MoveHintInto(QWidget *window)
{
    if (!m_hint || !window)
        return;
    if (m_hint->parentWidget() != window)
        m_hint->setParent(window);
    m_hint->setVisible(m_hintWanted);
    m_hint->Place();
}

void TUpperToolbar::SetHintVisible(bool visible)
{
    m_hintWanted = visible;
    if (m_hint)
        m_hint->setVisible(visible);
}

void TUpperToolbar::SetHintText(const QString &text)
{
    if (!m_hint)
        return;
    m_hint->SetHint(text); // hidden panels still take hints
}

QString TUpperToolbar::HintText() const
{
    return m_hint ? m_hint->Hint() : QString();
}

void TUpperToolbar::clearReportEditor()
{
    if (ViewerReport *report = ViewerReport::Instance())
        report->Reset();
}
