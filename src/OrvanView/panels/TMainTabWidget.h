// TMainTabWidget: the left-hand panel of the planning window: the side tab bar on its
// left, on its right the wizard pane (a scrolling stack of planning panels above the step
// bar: previous step, next step, Back).
//
// Tabs (ids chosen by the main window) are paired with layout types; every panel is
// registered under one or more layout types, which double as page ids. Choosing a tab runs
// its action: by default it announces the first layout type paired with it (layoutChanged)
// and shows that page. A layout switch anywhere ends in wizardChanged, which shows the
// page of the new layout type and marks its tab. Showing a page deactivates the previous
// panel (when it differs) and then activates the new one. A submenu tab opens its entries
// in a popup beside it and shows the chosen entry's long text and icon while it is the
// marked tab. GUI thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class ITProceedWithWidget;
class QFrame;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TBaseWizard;
class TButton;
class TSideTabbar;

class TMainTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TMainTabWidget(QWidget *parent = nullptr);
    ~TMainTabWidget() override;

    // Registration.
    void AddTab(const QString &text, int tab, const QIcon &icon);
    void AddSubmenuTab(const QString &text, int tab, const QIcon &icon);
    void AddSubmenuEntry(int parentTab, const QString &shortText, const QString &longText, int entry,
                         const QIcon &icon);
    // A page registered again under another layout type keeps its first index.
    void AddWizardPage(QWidget *page, int layoutType);
    // Pairs the layout type with the tab; a tab without an action opens the first type
    // paired with it. The same pair again is kept once.
    void AddTabLayout(int tab, int layoutType);
    // The tab shows the page over the current layout (step bar: Back only).
    void AddTabPageOnly(int tab, int layoutType);
    void SetTabAction(int tab, std::function<void()> action);

    // Use.
    void ShowWizard(int tab, int layoutType);
    void UpdateStepButtons(int layoutType);
    void SelectTabOfLayout(int layoutType);
    // While owner lives and *member is not null at click time, the next button opens the
    // member's "Proceed with" choices instead of stepping on. Dropped by UpdateStepButtons.
    void SetNextButtonProceedWith(const QString &text, QObject *owner, ITProceedWithWidget *const *member);
    TBaseWizard *GetCurrentWizard() const;
    void DeactivateCurrentWizard();
    void SetButtonsEnabled(bool enabled);
    void DisableTabs();
    void EnableTabs();
    // A tab that cannot be used in this version stays disabled (EnableTabs keeps it so).
    void SetTabEnabled(int tab, bool enabled);
    bool IsWizardPaneVisible() const;
    void SetWizardPaneVisible(bool visible);
    // Off: the previous and next step buttons stay hidden (a window without a step flow
    // behind them); Back still serves the page-only tabs.
    void SetStepButtonsAvailable(bool available);

    // Inspection.
    QList<int> TabOrder() const;                // tabs with a side-bar button, top down
    QList<int> SubmenuEntries(int tab) const;   // entries in the order added
    TButton *TabButton(int tab) const;
    TSideTabbar *SideBar() const { return m_sideBar; }
    TSideTabbar *SubmenuBar(int tab) const;
    int CurrentButton() const { return m_currentButton; }
    int CurrentTab() const; // the tab of the current button, 0 when none
    QWidget *CurrentPage() const;
    QToolButton *prevButton() const { return m_prev; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *closeButton() const { return m_close; }
    int PairCount() const { return m_pairs.size(); }

public Q_SLOTS:
    void wizardChanged(int layoutType);

Q_SIGNALS:
    void layoutChanged(int layoutType);
    void prevButtonClicked();
    void nextButtonClicked();

private:
    void OnTabChanged(int buttonId);
    void OnTabDeselected(int buttonId);
    void OnNextClicked();
    void OnBackClicked();
    int TabOfButton(int buttonId) const;
    int ButtonToMark(int tab) const;
    void ShowStepButtons();

    TSideTabbar *m_sideBar;
    QFrame *m_pane;
    QScrollArea *m_scroll;
    QStackedWidget *m_stack;
    QFrame *m_stepBar;
    QToolButton *m_prev;
    QToolButton *m_next;
    QToolButton *m_close;

    QList<std::pair<int, int>> m_pairs; // (tab, layout type)
    QMap<int, std::function<void()>> m_tabActions;
    QMap<int, std::function<void()>> m_layoutActions;
    QMap<int, int> m_tabButtons;
    QMap<int, int> m_pages;
    QMap<int, std::shared_ptr<TSideTabbar>> m_submenuBars;
    QMap<int, QMap<int, int>> m_entryButtons;
    QMap<int, int> m_entryParents;
    QMap<int, QIcon> m_ownIcons;
    QMap<int, QString> m_ownTexts;
    QMap<int, QString> m_longTexts;
    QList<int> m_unavailable;
    int m_currentButton = 1;
    bool m_stepsAvailable = true;
    QPointer<QObject> m_proceedOwner;
    ITProceedWithWidget *const *m_proceedMember = nullptr;
};
