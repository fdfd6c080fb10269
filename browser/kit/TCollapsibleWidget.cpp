#include "browser/kit/TCollapsibleWidget.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kContentProperty = "collapsableWidgetContent";
} // namespace

TCollapsibleWidget::TCollapsibleWidget(QWidget *parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    auto *header = new QWidget(this);
    m_headerLayout = new QHBoxLayout(header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(9);
    m_mainLayout->addWidget(header);
}

TCollapsibleWidget::~TCollapsibleWidget() = default;

void TCollapsibleWidget::AddToolButton(const QString &text)
{
    if (m_headerButtons.isEmpty()) {
        auto *button = new QToolButton(this);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_headerLayout->addWidget(button);
        registerHeaderButton(button);
    }
    m_headerButtons.first()->setText(text);
}

void TCollapsibleWidget::registerHeaderButton(QAbstractButton *button)
{
    button->setCheckable(true);
    connect(button, &QAbstractButton::clicked, this, [this] { toggle(); });
    m_headerButtons.append(button);
}

void TCollapsibleWidget::setContentWidget(QWidget *widget)
{
    if (!m_content) {
        auto *frame = new QFrame(this);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(9, 9, 9, 9);
        layout->setSpacing(9);
        frame->setProperty(kContentProperty, true);
        m_mainLayout->addWidget(frame);
        m_content = frame;
        // Shown only while expanded.
        if (!m_expanded) {
            m_mainLayout->removeWidget(frame);
            frame->hide();
        }
    }
    if (QLayout *layout = m_content->layout())
        layout->addWidget(widget);
    else
        widget->setParent(m_content);
}

void TCollapsibleWidget::expand()
{
    m_expanded = true;
    applyState();
    finishStateChange();
}

void TCollapsibleWidget::collapse()
{
    m_expanded = false;
    applyState();
    finishStateChange();
}

void TCollapsibleWidget::toggle()
{
    if (m_expanded)
        collapse();
    else
        expand();
}

void TCollapsibleWidget::applyState()
{
    if (!m_content)
        return;
    m_mainLayout->removeWidget(m_content);
    if (m_expanded)
        m_mainLayout->addWidget(m_content);
    m_content->setVisible(m_expanded);
}

void TCollapsibleWidget::finishStateChange()
{
    if (m_headerButtons.size() == 1)
        m_headerButtons.first()->setChecked(m_expanded);
    if (m_expanded)
        Q_EMIT expanded();
    else
        Q_EMIT collapsed();
    Q_EMIT toggled(m_expanded);
}

void TCollapsibleWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_headerButtons.isEmpty() || !m_content) {
        if (m_headerButtons.isEmpty()) {
            if (auto *button = findChild<QToolButton *>())
                registerHeaderButton(button);
        }
        if (!m_content) {
            if (auto *frame = findChild<QFrame *>()) {
                frame->setProperty(kContentProperty, true);
                frame->style()->unpolish(frame);
                frame->style()->polish(frame);
                m_content = frame;
            }
        }
    }
    applyState();
    finishStateChange();
}

TExclusiveCollapsibleContainerWidget::TExclusiveCollapsibleContainerWidget(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(9);
}

TExclusiveCollapsibleContainerWidget::~TExclusiveCollapsibleContainerWidget() = default;

void TExclusiveCollapsibleContainerWidget::addWidget(TCollapsibleWidget *section)
{
    section->setParent(this);
    m_layout->addWidget(section);
}

void TExclusiveCollapsibleContainerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_sections.clear();
    const auto children = findChildren<TCollapsibleWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (TCollapsibleWidget *section : children) {
        m_sections.append(section);
        // One connection per section: the handler would be the same on every show.
        disconnect(section, &TCollapsibleWidget::toggled, this, nullptr);
        connect(section, &TCollapsibleWidget::toggled, this,
                [this, section](bool showing) { sectionToggled(section, showing); });
        if (section->isExpanded())
            m_current = section;
    }
    // The sections were shown (and reported their state) before this handler was
    // connected: sections opened before the first show leave only the last one open.
    const QPointer<TCollapsibleWidget> open = m_current;
    for (const QPointer<TCollapsibleWidget> &section : qAsConst(m_sections)) {
        if (section && section != open && section->isExpanded())
            section->collapse();
    }
    m_current = open;
}

void TExclusiveCollapsibleContainerWidget::sectionToggled(TCollapsibleWidget *section, bool showing)
{
    if (!showing) {
        m_current = nullptr;
        return;
    }
    for (const QPointer<TCollapsibleWidget> &other : qAsConst(m_sections)) {
        if (other && other != section)
            other->collapse();
    }
    m_current = section;
}
