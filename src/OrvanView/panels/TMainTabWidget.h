// TMainTabWidget: the side-tab controller of the planning main window: a column of tab
// buttons (one per planning step, some with a submenu) beside a page stack holding the
// wizard panel of each layout type.
//
// A tab is linked to layout types: choosing it emits layoutChanged with its first linked
// type (or runs its choice handler instead), and switching to any linked type selects the
// tab and shows that type's page. A page-only tab shows its page without a layout switch.
// GUI thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class TMainTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TMainTabWidget(QWidget *parent = nullptr);

    void AddTab(int tab, const QString &title, const QString &iconFile);
    void AddSubmenuTab(int tab, const QString &title, const QString &iconFile);
    void AddSubmenuEntry(int tab, int entry, const QString &longTitle, const QString &shortTitle,
                         const QString &iconFile);
    void AddWizardPage(QWidget *page, const QList<int> &layoutTypes);
    void LinkTabToLayout(int tab, int layoutType);
    // A page-only link: choosing the tab shows the page of the layout type without a switch.
    void SetTabDefaultLayout(int tab, int layoutType);
    void SetTabHandler(int tab, std::function<void()> handler);
    void SetTabEnabled(int tab, bool enabled);
    // Every tab button disabled.
    void LockTabs();
    void SetButtonsEnabled(bool enabled);
    void SetPaneExpanded(bool expanded);
    bool IsPaneExpanded() const { return m_expanded; }

    // Tab numbers with a button, in the order they were added.
    QList<int> TabOrder() const { return m_order; }
    QList<int> SubmenuEntries(int tab) const;
    QToolButton *TabButton(int tab) const { return m_buttons.value(tab); }
    QMenu *SubmenuOf(int tab) const { return m_menus.value(tab); }
    int CurrentTab() const { return m_currentTab; }
    QWidget *CurrentPage() const;
    QWidget *PageOf(int layoutType) const { return m_pages.value(layoutType); }
    // Chooses the tab (or submenu entry) as a click on it does.
    void ChooseTab(int tab);

public Q_SLOTS:
    // The layout type changed: select its tab and show its page.
    void wizardChanged(int layoutType);

Q_SIGNALS:
    void layoutChanged(int layoutType);
    void prevButtonClicked();
    void nextButtonClicked();

private:
    QToolButton *MakeButton(int tab, const QString &title, const QString &iconFile);
    void SelectTab(int tab);

    QVBoxLayout *m_buttonColumn;
    QStackedWidget *m_stack;
    QButtonGroup *m_group;
    QList<int> m_order;
    QHash<int, QToolButton *> m_buttons;
    QHash<int, QMenu *> m_menus;
    QMap<int, QList<int>> m_submenuEntries;
    QHash<int, QList<int>> m_links;       // tab -> layout types
    QHash<int, int> m_tabOfLayout;         // layout type -> tab
    QHash<int, int> m_pageOnly;            // tab -> layout type of its page
    QHash<int, QWidget *> m_pages;         // layout type -> page
    QHash<int, std::function<void()>> m_handlers;
    int m_currentTab = -1;
    bool m_expanded = true;
};
