// The side tab bar, its submenu popup and the side tab controller with its step bar,
// driven by clicks as the main window wires them (a layout switch ends in wizardChanged).
#include "OrvanCAD/steppanels/ITProceedWithWidget.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/panels/TSideTabbar.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList g_log;

// A panel that records its hooks and whether it was the shown page at that moment.
class ProbeWizard : public TBaseWizard
{
public:
    explicit ProbeWizard(const QString &name) { setObjectName(name); }
    void Activate() override { g_log << objectName() + (Shown() ? QStringLiteral("+") : QStringLiteral("+hidden")); }
    void Deactivate() override { g_log << objectName() + QStringLiteral("-"); }
    void ObjectsChanged() override { g_log << objectName() + QStringLiteral("~"); }

private:
    bool Shown() const
    {
        auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
        return stack && stack->currentWidget() == this;
    }
};

class Controller : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        tabs.AddTab(QStringLiteral("A"), 1, QIcon());
        tabs.AddTab(QStringLiteral("B"), 2, QIcon());
        tabs.AddSubmenuTab(QStringLiteral("Seg"), 23, QIcon());
        tabs.AddSubmenuEntry(23, QStringLiteral("Crown"), QStringLiteral("Crown Segmentation"), 17, QIcon());
        tabs.AddSubmenuEntry(23, QStringLiteral("Tooth"), QStringLiteral("Tooth Segmentation"), 25, QIcon());
        tabs.AddTab(QStringLiteral("List"), 11, QIcon());
        tabs.AddWizardPage(a, 10);
        tabs.AddWizardPage(b, 20);
        tabs.AddWizardPage(b, 21);
        tabs.AddWizardPage(crown, 66);
        tabs.AddWizardPage(list, 28);
        tabs.AddTabLayout(1, 10);
        tabs.AddTabLayout(2, 20);
        tabs.AddTabLayout(2, 21);
        tabs.AddTabLayout(17, 66);
        tabs.AddTabPageOnly(11, 28);
        // The main window's layout switch ends in wizardChanged.
        QObject::connect(&tabs, &TMainTabWidget::layoutChanged, &tabs, [this](int type) {
            layouts << type;
            tabs.wizardChanged(type);
        });
        tabs.resize(420, 600);
        tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    }

    void Click(int tab) { tabs.TabButton(tab)->click(); }

    TMainTabWidget tabs;
    ProbeWizard *a = new ProbeWizard(QStringLiteral("A"));
    ProbeWizard *b = new ProbeWizard(QStringLiteral("B"));
    ProbeWizard *crown = new ProbeWizard(QStringLiteral("Crown"));
    ProbeWizard *list = new ProbeWizard(QStringLiteral("List"));
    QList<int> layouts;
};

} // namespace

TEST_F(Controller, ATabClickAnnouncesItsLayoutAndSwitchesPanelsInOrder)
{
    Click(2);
    EXPECT_EQ(layouts, QList<int>{20});
    EXPECT_EQ(tabs.CurrentPage(), b);
    // The layout switch and the action each show the page: Activate twice, tolerated.
    EXPECT_EQ(g_log, (QStringList{"A-", "B+", "B+"}));
    EXPECT_EQ(tabs.SideBar()->CheckedId(), 2);

    g_log.clear();
    tabs.wizardChanged(21); // the second layout of tab 2: same page, same tab
    EXPECT_EQ(g_log, QStringList{"B+"});
    EXPECT_EQ(tabs.CurrentTab(), 2);

    g_log.clear();
    tabs.wizardChanged(10); // a switch started elsewhere
    EXPECT_EQ(g_log, (QStringList{"B-", "A+"}));
    EXPECT_EQ(tabs.CurrentTab(), 1);
    EXPECT_EQ(tabs.GetCurrentWizard(), a);
    tabs.DeactivateCurrentWizard();
    EXPECT_EQ(g_log.last(), QStringLiteral("A-"));

    // A tab that has an action keeps it when more layouts are paired with it.
    int own = 0;
    tabs.SetTabAction(1, [&own] { ++own; });
    tabs.AddTabLayout(1, 12);
    layouts.clear();
    Click(1);
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(layouts.isEmpty());
}

TEST_F(Controller, SubmenuEntriesShowOnTheirTabWhileItIsMarked)
{
    praxolite::test::AllowModalDialogs answered; // every popup below is answered
    Click(1);
    QToolButton *segmentation = tabs.TabButton(23);
    {
        // Dismissed: the marked tab stays and nothing runs.
        ScopedModalResponder responder([](QDialog &popup) { popup.reject(); });
        g_log.clear();
        Click(23);
        EXPECT_TRUE(g_log.isEmpty());
        EXPECT_EQ(tabs.SideBar()->CheckedId(), 1);
        EXPECT_EQ(segmentation->text(), QStringLiteral("Seg"));
    }
    {
        ScopedModalResponder responder([](QDialog &popup) {
            auto *bar = popup.findChild<TSideTabbar *>();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->IsSubmenuBar());
            EXPECT_EQ(bar->CheckedId(), -1); // every popup starts unmarked
            bar->GetButton(1)->click();
        });
        Click(23);
    }
    EXPECT_EQ(segmentation->text(), QStringLiteral("Crown Segmentation"));
    EXPECT_EQ(tabs.CurrentPage(), crown);
    EXPECT_EQ(layouts.last(), 66);
    EXPECT_EQ(tabs.SideBar()->CheckedId(), 3);
    EXPECT_EQ(tabs.SubmenuBar(23)->parent(), nullptr); // kept for the next popup
    {
        ScopedModalResponder responder([](QDialog &popup) { popup.reject(); });
        Click(23); // dismissed after an earlier choice: still marked, text kept
        EXPECT_EQ(tabs.SideBar()->CheckedId(), 3);
    }
    Click(2);
    EXPECT_EQ(segmentation->text(), QStringLiteral("Seg"));
    EXPECT_EQ(tabs.SubmenuEntries(23), (QList<int>{17, 25}));
}

TEST_F(Controller, StepButtonsFollowTheLayoutAndThePageOnlyTab)
{
    struct StepCase {
        int layout;
        const char *next;
        const char *prev;
        bool prevShown, prevEnabled, nextEnabled;
    };
    const StepCase cases[] = {
        {18, "Apply", "Cancel", true, true, true},
        {30, "Apply", nullptr, false, true, true},
        {37, "Apply", nullptr, false, true, true},
        {35, "Finish", "Previous step", true, true, true},
        {36, "Apply Changes", "Discard Changes", true, true, true},
        {67, "Finish", nullptr, false, true, true},
        {12, "Next step", "Previous step", true, false, true},
        {27, "Next step", "Previous step", true, true, false},
        {15, "Next step", "Previous step", true, true, false}, // no panoramic curve here
        {8, "Next step", "Previous step", true, true, true},
    };
    for (const StepCase &c : cases) {
        tabs.UpdateStepButtons(c.layout);
        EXPECT_EQ(tabs.nextButton()->text(), QLatin1String(c.next)) << c.layout;
        EXPECT_EQ(tabs.nextButton()->isEnabled(), c.nextEnabled) << c.layout;
        EXPECT_EQ(tabs.prevButton()->isVisible(), c.prevShown) << c.layout;
        if (c.prev) {
            EXPECT_EQ(tabs.prevButton()->text(), QLatin1String(c.prev)) << c.layout;
            EXPECT_EQ(tabs.prevButton()->isEnabled(), c.prevEnabled) << c.layout;
        }
    }
    QSignalSpy next(&tabs, &TMainTabWidget::nextButtonClicked);
    QSignalSpy prev(&tabs, &TMainTabWidget::prevButtonClicked);
    tabs.UpdateStepButtons(8);
    tabs.nextButton()->click();
    tabs.prevButton()->click();
    EXPECT_EQ(next.size(), 1);
    EXPECT_EQ(prev.size(), 1);

    layouts.clear();
    Click(11); // page only: no layout switch, Back instead of the step buttons
    EXPECT_TRUE(layouts.isEmpty());
    EXPECT_EQ(tabs.CurrentPage(), list);
    EXPECT_FALSE(tabs.nextButton()->isVisible());
    EXPECT_FALSE(tabs.prevButton()->isVisible());
    EXPECT_TRUE(tabs.closeButton()->isVisible());
    tabs.closeButton()->click();
    EXPECT_TRUE(tabs.nextButton()->isVisible());
    EXPECT_FALSE(tabs.closeButton()->isVisible());

    tabs.SetStepButtonsAvailable(false);
    tabs.UpdateStepButtons(8);
    EXPECT_FALSE(tabs.prevButton()->isVisible());
    EXPECT_FALSE(tabs.nextButton()->isVisible());
    Click(11);
    tabs.closeButton()->click(); // Back still works
    EXPECT_EQ(tabs.CurrentPage(), list);
    EXPECT_FALSE(tabs.nextButton()->isVisible());
    tabs.SetStepButtonsAvailable(true);
    EXPECT_TRUE(tabs.nextButton()->isVisible());

    tabs.SetWizardPaneVisible(false);
    EXPECT_FALSE(tabs.IsWizardPaneVisible());
    EXPECT_EQ(tabs.width(), 120);
    tabs.SetWizardPaneVisible(true);
    EXPECT_EQ(tabs.width(), 420);
    tabs.DisableTabs();
    EXPECT_FALSE(tabs.TabButton(2)->isEnabled());
    tabs.SetTabEnabled(2, false);
    tabs.EnableTabs();
    EXPECT_TRUE(tabs.TabButton(1)->isEnabled());
    EXPECT_FALSE(tabs.TabButton(2)->isEnabled()); // unavailable in this version
}

TEST_F(Controller, ProceedWithTakesTheNextClickOnlyWhileItsPanelLives)
{
    struct Proceed : ITProceedWithWidget {
        QWidget *anchor = nullptr;
        void ShowProceedWith(QWidget *at) override { anchor = at; }
    } proceed;
    QSignalSpy next(&tabs, &TMainTabWidget::nextButtonClicked);
    auto owner = std::make_unique<QObject>();
    ITProceedWithWidget *member = &proceed;
    tabs.SetNextButtonProceedWith(QStringLiteral("Proceed with"), owner.get(), &member);
    EXPECT_EQ(tabs.nextButton()->text(), QStringLiteral("Proceed with"));
    tabs.nextButton()->click();
    EXPECT_EQ(proceed.anchor, tabs.nextButton());
    EXPECT_EQ(next.size(), 0);
    member = nullptr; // the panel cleared its pointer
    tabs.nextButton()->click();
    EXPECT_EQ(next.size(), 1);
    member = &proceed;
    owner.reset(); // the panel is gone: its member is never read again
    tabs.nextButton()->click();
    EXPECT_EQ(next.size(), 2);
    auto again = std::make_unique<QObject>();
    tabs.SetNextButtonProceedWith(QStringLiteral("Proceed with"), again.get(), &member);
    tabs.UpdateStepButtons(8); // drops the reference
    tabs.nextButton()->click();
    EXPECT_EQ(next.size(), 3);
}

TEST_F(Controller, APairRegisteredAgainIsKeptOnce)
{
    const int pairs = tabs.PairCount();
    for (int opening = 0; opening < 3; ++opening)
        tabs.AddTabLayout(9, 70);
    EXPECT_EQ(tabs.PairCount(), pairs + 1);
    tabs.SelectTabOfLayout(70); // tab 9 has no button: nothing is marked
    tabs.SelectTabOfLayout(21);
    EXPECT_EQ(tabs.SideBar()->CheckedId(), 2);
    tabs.wizardChanged(99); // no page and no action: nothing happens
    EXPECT_EQ(tabs.CurrentTab(), 2);
}

TEST(SideTabbar, ExpandsWhenAllButtonsFitAndNeverScrollsByTheWheel)
{
    QWidget window;
    auto *bar = new TSideTabbar(false, &window);
    for (const char *text : {"1", "2", "3", "4"})
        bar->AddButton(QLatin1String(text), QIcon());
    window.resize(200, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->setFixedHeight(55 * 3);
    QApplication::processEvents();
    bar->UpdateExpansion();
    EXPECT_FALSE(bar->IsExpanded());
    EXPECT_EQ(bar->GetButton(1)->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_FALSE(bar->GetButton(1)->property("expandedToolbarButton").toBool());
    bar->setFixedHeight(55 * 3 + 1);
    QApplication::processEvents();
    bar->UpdateExpansion();
    EXPECT_TRUE(bar->IsExpanded());
    EXPECT_TRUE(bar->GetButton(4)->property("expandedToolbarButton").toBool());
    EXPECT_TRUE(bar->GetButton(4)->property("toolbarButton").toBool());
    EXPECT_FALSE(bar->GetButton(4)->property("toolbarButtonSub").toBool());

    auto *scroll = bar->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    bar->setFixedHeight(60);
    QApplication::processEvents();
    const int before = scroll->verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(10, 10), scroll->viewport()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before);

    QWidget single;
    auto *one = new TSideTabbar(true, &single);
    one->AddButton(QStringLiteral("only"), QIcon());
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    one->setFixedHeight(30);
    QApplication::processEvents();
    one->UpdateExpansion();
    EXPECT_TRUE(one->IsExpanded());
    EXPECT_TRUE(one->GetButton(1)->property("toolbarButtonSub").toBool());
}

TEST(SideTabbar, MarksOneButtonAndReportsClicksAndDeselections)
{
    TSideTabbar bar(false);
    for (const char *text : {"1", "2", "3"})
        bar.AddButton(QLatin1String(text), QIcon());
    EXPECT_EQ(bar.GetButtonCount(), 3);
    QSignalSpy changed(&bar, &TSideTabbar::tabChanged);
    QSignalSpy deselected(&bar, &TSideTabbar::tabDeselected);
    bar.CheckButton(1);
    bar.CheckButton(2);
    EXPECT_EQ(changed.size(), 0);
    ASSERT_EQ(deselected.size(), 1);
    EXPECT_EQ(deselected.at(0).at(0).toInt(), 1);
    bar.CheckButton(42); // no such button: the mark stays
    EXPECT_EQ(bar.CheckedId(), 2);
    bar.GetButton(2)->click(); // the marked button again: its action reruns
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    bar.UncheckAll();
    EXPECT_EQ(bar.CheckedId(), -1);
    bar.DisableAll();
    EXPECT_FALSE(bar.GetButton(3)->isEnabled());
    bar.EnableAll();
    EXPECT_TRUE(bar.GetButton(3)->isEnabled());
}

TEST(SideTabbar, MeshOnlyDataHidesTheVoiButtonButKeepsItsId)
{
    SetViewerVolumeKind(2);
    TSideTabbar bar(false);
    const int voi = bar.AddButton(QStringLiteral("VOI Settings"), QIcon());
    const int next = bar.AddButton(QStringLiteral("STL Edit"), QIcon());
    SetViewerVolumeKind(1);
    EXPECT_EQ(voi, 1);
    EXPECT_EQ(next, 2);
    EXPECT_TRUE(bar.GetButton(1)->isHidden());
    EXPECT_EQ(bar.GetButton(1)->height(), 10);
    EXPECT_FALSE(bar.GetButton(2)->isHidden());
}

TEST(SideTabbarSubmenu, AnEmptyBarReturnsAtOnceAndAReleaseOutsideDismisses)
{
    praxolite::test::AllowModalDialogs answered;
    QWidget window;
    auto *tab = new QToolButton(&window);
    tab->resize(120, 60);
    window.show();
    TSideTabbar empty(true);
    TSideTabbarSubmenu popup(tab);
    EXPECT_EQ(popup.Exec(&empty, false, 0), -1);

    TSideTabbar bar(true);
    bar.AddButton(QStringLiteral("Crown"), QIcon());
    bar.AddButton(QStringLiteral("Tooth"), QIcon());
    int inside = -2;
    ScopedModalResponder responder([&inside](QDialog &shown) {
        EXPECT_EQ(shown.height(), 60 * 2 + 5);
        QTest::mouseRelease(&shown, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
        inside = shown.isVisible() ? 1 : 0;
        QTest::mouseRelease(&shown, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    });
    TSideTabbarSubmenu second(tab);
    EXPECT_EQ(second.Exec(&bar, true, 0), -1);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(bar.parent(), nullptr);
}
