#include "OrvanView/panels/TMainTabWidget.h"

#include "common/ScreenScaling.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace tabs_detail {

QIcon IconOf(const QString &file)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/") + file;
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

} // namespace tabs_detail
} // namespace

TMainTabWidget::TMainTabWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainTabWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QWidget(this);
    m_buttonColumn = new QVBoxLayout(column);
    m_buttonColumn->setContentsMargins(0, 0, 0, 0);
    m_buttonColumn->setSpacing(2);
    m_buttonColumn->addStretch(1);
    m_stack = new QStackedWidget(this);
    row->addWidget(column);
    row->addWidget(m_stack, 1);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    SetPaneExpanded(true);
}

QToolButton *TMainTabWidget::MakeButton(int tab, const QString &title, const QString &iconFile)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("tab%1").arg(tab));
    button->setText(title);
    button->setIcon(tabs_detail::IconOf(iconFile));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_buttonColumn->insertWidget(m_buttonColumn->count() - 1, button);
    m_group->addButton(button);
    m_buttons.insert(tab, button);
    m_order.append(tab);
    return button;
}

void TMainTabWidget::AddTab(int tab, const QString &title, const QString &iconFile)
{
    QToolButton *button = MakeButton(tab, title, iconFile);
    connect(button, &QToolButton::clicked, this, [this, tab] { ChooseTab(tab); });
}

void TMainTabWidget::AddSubmenuTab(int tab, const QString &title, const QString &iconFile)
{
    QToolButton *button = MakeButton(tab, title, iconFile);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_menus.insert(tab, menu);
}

void TMainTabWidget::AddSubmenuEntry(int tab, int entry, const QString &longTitle, const QString &shortTitle,
                                     const QString &iconFile)
{
    QMenu *menu = m_menus.value(tab);
    if (!menu)
        return;
    QAction *action = menu->addAction(tabs_detail::IconOf(iconFile), longTitle);
    action->setObjectName(QStringLiteral("entry%1").arg(entry));
    action->setData(shortTitle);
    connect(action, &QAction::triggered, this, [this, entry] { ChooseTab(entry); });
    m_submenuEntries[tab].append(entry);
    m_tabOfLayout.insert(-entry - 1000, tab); // entry -> its submenu tab
}

QList<int> TMainTabWidget::SubmenuEntries(int tab) const
{
    return m_submenuEntries.value(tab);
}

void TMainTabWidget::AddWizardPage(QWidget *page, const QList<int> &layoutTypes)
{
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    for (int type : layoutTypes)
        m_pages.insert(type, page);
}

void TMainTabWidget::LinkTabToLayout(int tab, int layoutType)
{
    m_links[tab].append(layoutType);
    m_tabOfLayout.insert(layoutType, tab);
}

void TMainTabWidget::SetTabDefaultLayout(int tab, int layoutType)
{
    m_pageOnly.insert(tab, layoutType);
}

void TMainTabWidget::SetTabHandler(int tab, std::function<void()> handler)
{
    m_handlers.insert(tab, std::move(handler));
}

void TMainTabWidget::SetTabEnabled(int tab, bool enabled)
{
    if (QToolButton *button = m_buttons.value(tab))
        button->setEnabled(enabled);
}

void TMainTabWidget::LockTabs()
{
    for (QToolButton *button : qAsConst(m_buttons))
        button->setEnabled(false);
}

void TMainTabWidget::SetButtonsEnabled(bool)
{
    // The step buttons (Next, Back) come with the wizard step flow; nothing to enable yet.
}

void TMainTabWidget::SetPaneExpanded(bool expanded)
{
    m_expanded = expanded;
    setFixedWidth(ScaleToScreenWidth(expanded ? 420 : 120));
    m_stack->setVisible(expanded);
}

QWidget *TMainTabWidget::CurrentPage() const
{
    return m_stack->currentWidget();
}

void TMainTabWidget::SelectTab(int tab)
{
    m_currentTab = tab;
    int buttonTab = tab;
    if (!m_buttons.contains(tab))
        buttonTab = m_tabOfLayout.value(-tab - 1000, tab);
    if (QToolButton *button = m_buttons.value(buttonTab))
        button->setChecked(true);
}

void TMainTabWidget::ChooseTab(int tab)
{
    if (auto handler = m_handlers.value(tab)) {
        handler();
        return;
    }
    if (m_pageOnly.contains(tab)) {
        SelectTab(tab);
        if (QWidget *page = m_pages.value(m_pageOnly.value(tab)))
            m_stack->setCurrentWidget(page);
        return;
    }
    const QList<int> links = m_links.value(tab);
    if (links.isEmpty())
        return;
    SelectTab(tab);
    if (QWidget *page = m_pages.value(links.first()))
        m_stack->setCurrentWidget(page);
    Q_EMIT layoutChanged(links.first());
}

void TMainTabWidget::wizardChanged(int layoutType)
{
    if (m_tabOfLayout.contains(layoutType))
        SelectTab(m_tabOfLayout.value(layoutType));
    if (QWidget *page = m_pages.value(layoutType))
        m_stack->setCurrentWidget(page);
}
