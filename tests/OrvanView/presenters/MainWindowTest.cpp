#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/THelpSystem.h"
#include "OrvanView/chrome/TTeethView.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/panels/TSideTabbar.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/scene/TUndoObject.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "browser/window/WidgetKit.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>


#include <gtest/gtest.h>

#include <map>

namespace {

void OpenSettings()
{
    SetSettingsFolder(GetUserDataFolder());
    OpenOptionsIni();
}

// ---------------------------------------------------------------- side tabs

struct TabCase {
    const char *name;
    int flags;
    std::map<QString, int> custom;
    QList<int> tabs;
    QList<int> segmentationEntries;
};

TEST(MainWindowTabs, FollowTheModuleFlagsAndCustomSettings)
{
    OpenSettings();
    const TabCase cases[] = {
        {"plain", 0, {}, {1, 2, 4, 5, 6, 7, 8, 11}, {}},
        {"reports", 8, {}, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
        {"guide", 2, {}, {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19}, {}},
        {"segmentation workspace", 16, {{"CAD_MODULE_ON", 1}, {"SEGMENTATION_MODULE", 1}}, {1, 2, 3}, {}},
        {"orthodontics", 0, {{"ORTHODONTICS_MODULE", 1}}, {1, 2, 4, 5, 6, 7, 8, 11, 23}, {17, 25, 24}},
        {"all segmentation", 0, {{"SEGMENTATION_MODULE", 1}}, {1, 2, 4, 5, 6, 7, 8, 11, 23}, {25, 16, 24}},
        {"STL only beats CAD", 0, {{"STL_MODE_ONLY", 1}, {"CAD_MODULE_ON", 1}}, {1, 2, 4, 5, 6, 7, 8, 11, 20}, {}},
        {"CAD", 0, {{"CAD_MODULE_ON", 1}}, {1, 2, 4, 5, 6, 7, 8, 11, 13, 14, 15}, {}},
    };
    for (const TabCase &c : cases) {
        for (const char *key : {"STL_SEGMENTATION_MODULE", "ORTHODONTICS_MODULE", "SEGMENTATION_MODULE",
                                "STL_MODE_ONLY", "CAD_MODULE_ON"})
            WriteIntSetting(QStringLiteral("Custom"), QLatin1String(key), 0);
        for (const auto &entry : c.custom)
            WriteIntSetting(QStringLiteral("Custom"), entry.first, entry.second);
        WriteIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 1);
        TMainForm form(nullptr, c.flags);
        EXPECT_EQ(form.sideTabs()->TabOrder(), c.tabs) << c.name;
        EXPECT_EQ(form.sideTabs()->SubmenuEntries(23), c.segmentationEntries) << c.name;
        EXPECT_EQ(ReadIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 1), 0) << c.name;
        EXPECT_EQ(ReadIntSetting(QStringLiteral("Custom"), QStringLiteral("STL_MODE_ONLY"), 0), 0) << c.name;
        // The form's generated parts carry their names.
        EXPECT_EQ(form.objectName(), QStringLiteral("TfrmMainFormClass"));
        EXPECT_EQ(form.formUi().viewArea->objectName(), QStringLiteral("pnlParent"));
        EXPECT_EQ(form.TemplateNames(), (QStringList{QStringLiteral("X-Ray"), QStringLiteral("Bones"),
                                                     QStringLiteral("Soft Tissues"), QStringLiteral("Teeth")}));
    }
}

TEST(MainWindowTabs, MeshOnlyDataHidesTheVoiTabAndOpensNoPlanningSteps)
{
    OpenSettings();
    for (const char *key : {"STL_SEGMENTATION_MODULE", "ORTHODONTICS_MODULE", "SEGMENTATION_MODULE", "STL_MODE_ONLY",
                            "CAD_MODULE_ON"})
        WriteIntSetting(QStringLiteral("Custom"), QLatin1String(key), 0);
    SetViewerVolumeKind(2);
    TMainForm form(nullptr, 0);
    SetViewerVolumeKind(1);
    EXPECT_EQ(form.sideTabs()->TabOrder(), QList<int>{1});
    EXPECT_TRUE(form.sideTabs()->TabButton(1)->isHidden());
}

TEST(MainWindowTabs, ScreenScalingNeedsATallScreen)
{
    OpenSettings();
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), 1);
    const std::pair<int, int> screens[] = {{1080, 0}, {1619, 0}, {1620, 1}, {2160, 1}};
    for (const auto &[height, expected] : screens) {
        OverridePrimaryScreenSize(QSize(1920, height));
        TMainForm form(nullptr, 0);
        EXPECT_EQ(ScreenScalingSwitch(), expected) << height;
    }
    OverridePrimaryScreenSize(QSize());
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("AdjustForResolution"), 0);
    SetScreenScalingSwitch(0);
}

// ---------------------------------------------------------------- planning undo

// An object whose state is one number; snapshots in ten slots as the scene objects keep.
class Counter : public TUndoObject
{
public:
    int SaveUndoState(int created) override
    {
        TUndoObject::SaveUndoState(created);
        slots[GetUndoSlot()] = value;
        return GetUndoSlot();
    }
    int RestoreUndoState(int slot) override
    {
        if (slot < 0 || slot >= 10)
            return 0;
        value = slots[slot];
        return 1;
    }
    int value = 0;
    int slots[10] = {};
};

class PlanningUndoTest : public ::testing::Test
{
protected:
    void Step(Counter &object, int to, const QString &text)
    {
        const int index = form.StartUndoOperation(&object, text);
        object.value = to;
        ASSERT_EQ(form.EndUndoOperation(index), 1);
    }
    QString UndoTip() const { return form.upperToolbar()->undoButton()->toolTip(); }
    QString RedoTip() const { return form.upperToolbar()->redoButton()->toolTip(); }

    TMainForm form{nullptr, 0};
};

TEST_F(PlanningUndoTest, ElevenStepsKeepTheLastTen)
{
    EXPECT_EQ(UndoTip(), QStringLiteral("Nothing to Undo"));
    EXPECT_EQ(RedoTip(), QStringLiteral("Nothing to Redo"));
    EXPECT_FALSE(form.upperToolbar()->undoButton()->isEnabled());
    EXPECT_EQ(form.Undo(), 0);

    // Each object keeps ten snapshot slots: one object per step.
    Counter counters[11];
    for (int i = 0; i < 11; ++i)
        Step(counters[i], i + 1, QStringLiteral("Step %1").arg(i + 1));
    EXPECT_EQ(form.UndoStepCount(), 10);
    EXPECT_EQ(form.UndoIndex(), 9);
    EXPECT_EQ(UndoTip(), QStringLiteral("Undo Step 11"));
    EXPECT_TRUE(form.upperToolbar()->undoButton()->isEnabled());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(form.Undo(), 1);
    EXPECT_EQ(form.Undo(), 0);
    EXPECT_EQ(counters[0].value, 1); // step 1 was dropped
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(counters[i].value, 0) << i;
    EXPECT_EQ(RedoTip(), QStringLiteral("Redo Step 2"));

    // A new step after undoing drops the redo tail.
    form.Redo();
    form.Redo();
    EXPECT_EQ(counters[2].value, 3);
    Counter fresh;
    Step(fresh, 50, QStringLiteral("Fresh"));
    // The full list first loses its oldest step, then the redo tail goes.
    EXPECT_EQ(form.UndoStepCount(), 2);
    EXPECT_EQ(form.UndoText(), QStringLiteral("Fresh"));
    EXPECT_EQ(RedoTip(), QStringLiteral("Nothing to Redo"));
    EXPECT_FALSE(form.upperToolbar()->redoButton()->isEnabled());

    // The toolbar buttons drive the same list.
    form.upperToolbar()->undoButton()->click();
    EXPECT_EQ(fresh.value, 0);
    form.upperToolbar()->redoButton()->click();
    EXPECT_EQ(fresh.value, 50);
}

TEST_F(PlanningUndoTest, OpenStepsSecondClosesAndBadIndices)
{
    ModalBoxRecorder recorder;
    Counter counter;
    Step(counter, 1, QStringLiteral("One"));
    const int open = form.StartUndoOperation(&counter, QStringLiteral("Open"));
    counter.value = 2;
    EXPECT_EQ(form.Undo(), 1);
    EXPECT_EQ(counter.value, 1);
    form.Redo(); // the open step has no end snapshot
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Wrong Redo index!")));
    EXPECT_EQ(form.UndoIndex(), 0);

    EXPECT_EQ(form.EndUndoOperation(open), 1);
    EXPECT_EQ(form.EndUndoOperation(open), 0); // already closed: logged, nothing changes
    EXPECT_EQ(form.EndUndoOperation(7), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Wrong EndUndoOperation index!")));
    EXPECT_EQ(form.EndUndoOperation(-1), 0);
}

// ---------------------------------------------------------------- layouts and desktop

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
    }
    void TearDown() override { view_test::CloseViewer(); }
    // The desktop at a fixed size (the window's layout gives it its size otherwise).
    void Desktop(int width, int height) { layout->desktop()->setFixedSize(width, height); }
    QRect At(int index) const { return layout->GetPresenters().at(index)->geometry(); }
    void UndoStep(Counter &object, int to, const QString &text)
    {
        const int index = form->StartUndoOperation(&object, text);
        object.value = to;
        ASSERT_EQ(form->EndUndoOperation(index), 1);
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{64, 64, 40, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

TEST_F(LayoutTest, FirstLayoutIsTheTrimStepIn3DFullScreen)
{
    EXPECT_EQ(layout->layoutType(), 12);
    EXPECT_EQ(layout->desktopView(), 4);
    EXPECT_EQ(form->sideTabs()->CurrentTab(), 1);
    EXPECT_EQ(form->sideTabs()->CurrentPage()->objectName(), QStringLiteral("TImageWizard"));
    const QList<TPresenterWindow *> windows = layout->GetPresenters();
    ASSERT_EQ(windows.size(), 5);
    EXPECT_EQ(layout->GetVisiblePresenters(), QList<TPresenterWindow *>{windows.at(3)});
    EXPECT_NE(layout->GetVolume(), nullptr);
    // A tab switches the layout; the help follows.
    form->sideTabs()->TabButton(8)->click();
    EXPECT_EQ(layout->layoutType(), 8);
    EXPECT_EQ(layout->desktopView(), 2); // view 10 needs a panoramic curve
    form->upperToolbar()->tutorialButton()->click();
    EXPECT_EQ(form->helpSystem()->CurrentKey(), QStringLiteral("_IMPLANT_LAYOUT"));
    EXPECT_TRUE(form->helpSystem()->IsShown());
    // Without a panoramic curve the nerve step asks for one and opens the curve step.
    form->sideTabs()->TabButton(6)->click();
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Please draw Pano before creating the nerve.")));
    EXPECT_EQ(layout->layoutType(), 15);
    EXPECT_EQ(layout->desktopView(), 20);
    EXPECT_FALSE(form->upperToolbar()->layoutButton()->isEnabled()); // drawing the curve
}

namespace {

// A planning panel that records the hooks the workspace sends it.
class RecordingPanel : public TBaseWizard
{
public:
    void Activate() override { calls << QStringLiteral("Activate"); }
    void Deactivate() override { calls << QStringLiteral("Deactivate"); }
    void ObjectsChanged() override { calls << QStringLiteral("ObjectsChanged"); }
    void ObjectRemoved(TObject3D *object) override
    {
        calls << QStringLiteral("ObjectRemoved");
        removedWasDeleted = object && object->IsDeleted();
    }
    QStringList calls;
    bool removedWasDeleted = false;
};

} // namespace

TEST_F(LayoutTest, TheChartKeepsANewImplantAwayFromTheSelectedOneUnlessAToothMarkerStandsThere)
{
    TTeethView chart(0);
    chart.UpdateTeeth();
    QGraphicsView view(&chart);
    view.resize(400, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy added(&chart, &TTeethView::addObject);
    // The white centre of the shipped mask of tooth 21.
    const TTeethView::ToothEntry &tooth = chart.Teeth()[8];
    const QPoint centre = view.mapFromScene(tooth.position + QPointF(tooth.maskSize.width() / 2.0,
                                                                       tooth.maskSize.height() / 2.0));
    TObject3D *implant = form->items3D()->AddObject(kImplantObject, 0);
    ASSERT_NE(implant, nullptr);
    implant->SetSelected(1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Please select a different position for the new implant")));
    EXPECT_EQ(added.size(), 0);

    TObject3D *marker = form->items3D()->AddObject(kToothMarkerObject, 0);
    ASSERT_NE(marker, nullptr);
    marker->SetName(QStringLiteral("21"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(1, 0));
    ASSERT_EQ(added.size(), 1); // a planned tooth: the implant goes there
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("21"));
    EXPECT_FALSE(implant->IsSelected()); // the selected implant is let go first
}

TEST_F(LayoutTest, PanelsHearTheirActivationAndSceneChangesThroughTheTabs)
{
    auto *panel = new RecordingPanel;
    form->sideTabs()->AddWizardPage(panel, 8); // the implant step's panel
    form->sideTabs()->TabButton(8)->click();
    EXPECT_EQ(form->sideTabs()->CurrentPage(), panel);
    EXPECT_EQ(panel->calls, (QStringList{"Activate", "Activate"})); // switch and tab action each show it
    panel->calls.clear();
    form->NotifyPanelsObjectChanged(nullptr);
    EXPECT_EQ(panel->calls, QStringList{"ObjectsChanged"});
    TObject3D *pin = form->items3D()->AddObject(kPinObject, 0);
    ASSERT_NE(pin, nullptr);
    panel->calls.clear();
    form->items3D()->DeleteItem(pin, false); // kept in the collection, marked deleted
    EXPECT_EQ(panel->calls, (QStringList{"ObjectsChanged", "ObjectRemoved"}));
    EXPECT_TRUE(panel->removedWasDeleted);
    panel->calls.clear();
    form->sideTabs()->TabButton(1)->click();
    EXPECT_EQ(panel->calls, QStringList{"Deactivate"});
    EXPECT_FALSE(form->sideTabs()->prevButton()->isEnabled()); // the first step
    // Every tab button stands inside the side bar, within reach of the mouse.
    TSideTabbar *bar = form->sideTabs()->SideBar();
    for (int tab : form->sideTabs()->TabOrder()) {
        TButton *button = form->sideTabs()->TabButton(tab);
        const QRect inBar(button->mapTo(bar, QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible()) << tab;
        EXPECT_TRUE(inBar.top() >= 0 && inBar.bottom() < bar->height() && inBar.left() >= 0 &&
                    inBar.left() < bar->width())
            << tab;
    }
    // The previous and next buttons walk the planning steps.
    EXPECT_FALSE(form->sideTabs()->nextButton()->isHidden());
    EXPECT_FALSE(form->sideTabs()->prevButton()->isHidden());
}

TEST_F(LayoutTest, DesktopViewsPlaceTheirWindows)
{
    Desktop(1000, 600);
    layout->SetDesktopView(1, true);
    EXPECT_EQ(At(0), QRect(4, 0, 497, 600));
    EXPECT_EQ(At(1), QRect(503, 0, 497, 299));
    EXPECT_EQ(At(2), QRect(503, 301, 497, 299));
    EXPECT_EQ(At(3), QRect(13000, 13000, 100, 100));
    EXPECT_TRUE(layout->GetPresenters().at(3)->isVisible()); // parked, still shown
    EXPECT_EQ(layout->GetPresenterWindow(3, false), nullptr);
    EXPECT_EQ(layout->GetPresenterWindow(3, true), layout->GetPresenters().at(3));
    EXPECT_EQ(layout->GetPresenterWindow(5, false), nullptr);
    EXPECT_EQ(layout->GetPresenterWindow(5, true), layout->GetPresenters().at(1));

    layout->SetDesktopView(3, true);
    EXPECT_EQ(At(0), QRect(668, 0, 332, 198));
    EXPECT_EQ(At(1), QRect(668, 200, 332, 198));
    EXPECT_EQ(At(2), QRect(668, 400, 332, 200));
    EXPECT_EQ(At(3), QRect(4, 0, 662, 600));

    layout->SetDesktopView(15, true);
    EXPECT_EQ(At(1), QRect(404, 0, 596, 300));
    EXPECT_EQ(At(4), QRect(404, 300, 596, 301));
    EXPECT_EQ(At(3), QRect(4, 0, 398, 600));
    EXPECT_EQ(layout->GetPresenterWindow(5, false), layout->GetPresenters().at(1)); // retyped

    // The same view again draws nothing.
    const int draws = layout->drawCount();
    layout->SetDesktopView(15, true);
    EXPECT_EQ(layout->drawCount(), draws);

    // Full screen of the 3D window parks nothing; of the axial window it parks the 3D one.
    layout->ToggleFullscreen(layout->GetPresenters().at(3));
    EXPECT_EQ(layout->desktopView(), 4);
    EXPECT_EQ(At(3), QRect(4, 0, 996, 600));
    layout->ToggleFullscreen(layout->GetPresenters().at(3));
    EXPECT_EQ(layout->desktopView(), 15);
    layout->SetDesktopView(6, true);
    EXPECT_EQ(At(0), QRect(4, 0, 996, 600));
    EXPECT_EQ(At(3), QRect(13000, 13000, 100, 100));

    // A tiny desktop gives empty windows, not negative sizes.
    Desktop(3, 2);
    layout->SetDesktopView(1, true);
    EXPECT_EQ(At(1).width(), 0);
    EXPECT_GE(At(1).height(), 0);
}

TEST_F(LayoutTest, PanoramicViewsNeedACurveAndKeepTheirGrid)
{
    Desktop(1000, 600);
    layout->SetDesktopView(12, true);
    EXPECT_EQ(layout->desktopView(), 2);
    layout->SetDesktopView(9, true); // the cross-section full screen needs no curve
    EXPECT_EQ(layout->desktopView(), 9);

    TObject3D *curve = form->items3D()->AddObject(kCPRCurveObject, 0);
    ASSERT_NE(curve, nullptr);
    WriteIntSetting(QStringLiteral("CROSS_DEFAULTS"), QStringLiteral("_3D_CROSS_AXIALROW"), 3);
    WriteIntSetting(QStringLiteral("CROSS_DEFAULTS"), QStringLiteral("_3D_CROSS_AXIALCOL"), 2);
    layout->SetDesktopView(10, true);
    EXPECT_EQ(layout->desktopView(), 10);
    auto *cross = qobject_cast<TPresenterWindow2D *>(layout->GetPresenterWindow(5, false));
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->GetRows(), 3);
    EXPECT_EQ(cross->GetColumns(), 2);
    EXPECT_EQ(cross->GetViewCount(), 6);
    EXPECT_EQ(layout->crossSectionRows(), 3);

    layout->SetDesktopView(14, true); // always five by one
    EXPECT_EQ(layout->GetPresenters().at(1)->GetViewCount(), 5);
    layout->SetDesktopView(12, true);
    EXPECT_EQ(layout->desktopView(), 12);
    EXPECT_EQ(ReadIntSetting(QStringLiteral("CROSS_DEFAULTS"), QStringLiteral("_3D_CROSS_AXIALROW"), 0), 3);
}

TEST_F(LayoutTest, EachWindowDrawsAtMostOncePerSwitch)
{
    for (int type : {2, 29, 17, 8, 13, 12, 9, 2}) {
        layout->SetLayoutType(type, 1, true);
        int drawn = 0;
        for (auto it = layout->drawsOfLastSwitch().begin(); it != layout->drawsOfLastSwitch().end(); ++it) {
            EXPECT_LE(it.value(), 1) << "layout " << type;
            ++drawn;
        }
        EXPECT_GE(drawn, 1) << "layout " << type;
    }
    // Redraw 0 draws nothing after the first switch.
    layout->SetLayoutType(11, 0, true);
    EXPECT_TRUE(layout->drawsOfLastSwitch().isEmpty());
}

TEST_F(LayoutTest, CADLayoutsHideTheVolumeAndGiveItBack)
{
    layout->SetDesktopView(2, true);
    xVolumeVTK *volume = layout->GetVolume();
    ASSERT_NE(volume, nullptr);
    int window = 0, level = 0;
    volume->GetWindowLevel(window, level);
    ASSERT_GT(window, 0);
    EXPECT_EQ(volume->IsVisible(), 1);

    layout->SetLayoutType(38, 1, true); // bone segmentation
    EXPECT_TRUE(xOrvanCAD::Instance()->IsCADActive());
    EXPECT_EQ(xOrvanCAD::Instance()->GetCADType(), 4);
    EXPECT_EQ(layout->desktopView(), 4);
    EXPECT_EQ(volume->IsVisible(), 0);
    volume->SetWindowLevel(window / 2, level + 100);

    // Another CAD type replaces the context; the same type re-enters it with tool 0.
    layout->SetLayoutType(39, 1, true);
    EXPECT_EQ(xOrvanCAD::Instance()->GetCADType(), 5);
    layout->SetLayoutType(40, 1, true);
    EXPECT_EQ(xOrvanCAD::Instance()->GetCurrentToolId(), 0);

    layout->SetLayoutType(2, 1, true);
    EXPECT_FALSE(xOrvanCAD::Instance()->IsCADActive());
    EXPECT_EQ(volume->IsVisible(), 1);
    int window2 = 0, level2 = 0;
    volume->GetWindowLevel(window2, level2);
    EXPECT_EQ(window2, window);
    EXPECT_EQ(level2, level);
    EXPECT_FALSE(recorder.Contains(QStringLiteral("Save CAD Project?"))); // not a reconstruction

    // Leaving a reconstruction asks; No leaves without saving.
    layout->SetLayoutType(47, 1, true);
    layout->SetLayoutType(2, 1, true);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Save CAD Project?")));
    EXPECT_FALSE(xOrvanCAD::Instance()->IsCADActive());
}

TEST_F(LayoutTest, AYesWhoseSaveDidNotHappenAsksAgain)
{
    layout->SetLayoutType(47, 1, true); // a reconstruction
    form->projectName.clear();
    form->projectFolder = praxolite::test::HomeFolder() + QStringLiteral("/project/");
    QDir().mkpath(form->projectFolder);
    QStringList seen;
    {
        // Yes, then the name dialog is cancelled; after the notice, No.
        ScopedModalResponder responder([&](QDialog &dialog) {
            auto *text = dialog.findChild<QLabel *>(QStringLiteral("errorLbl"));
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            seen << (text ? text->text() : box ? box->text() : dialog.windowTitle());
            switch (seen.size()) {
            case 1: ClickDialogButton(dialog, QStringLiteral("okButton")); break;
            case 2: dialog.reject(); break;
            case 3: dialog.accept(); break;
            default: ClickDialogButton(dialog, QStringLiteral("cancelButton")); break;
            }
        });
        layout->SetLayoutType(2, 1, true);
    }
    ASSERT_EQ(seen.size(), 4) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen.at(0), QStringLiteral("Do you want to save the changes before exiting the CAD module?"));
    EXPECT_EQ(seen.at(2), QStringLiteral("The project was not saved."));
    EXPECT_EQ(seen.at(3), seen.at(0));
    EXPECT_FALSE(xOrvanCAD::Instance()->IsCADActive());
    EXPECT_TRUE(QDir(form->projectFolder).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing written
}

TEST_F(LayoutTest, ASwitchClearsTheUndoListAndClosingStoresTheWindowState)
{
    auto *item = form->items3D()->AddObject(kPinObject, 0);
    ASSERT_NE(item, nullptr);
    form->EndUndoOperation(form->StartUndoOperation(item, QStringLiteral("Move Object")));
    ASSERT_EQ(form->UndoStepCount(), 1);
    layout->SetLayoutType(2, 1, true);
    EXPECT_EQ(form->UndoStepCount(), 0);

    const QString data = GetUserDataFolder();
    QDir().mkpath(data + QStringLiteral("/tmp/inner"));
    QFile(data + QStringLiteral("/tmp/inner/file")).open(QIODevice::WriteOnly);
    QFile::remove(data + QStringLiteral("/state_viewer.xlb"));
    TearDown();
    EXPECT_EQ(ViewerMainForm(), nullptr);
    EXPECT_FALSE(QDir(data + QStringLiteral("/tmp")).exists());
    QFile state(data + QStringLiteral("/state_viewer.xlb"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QByteArray::fromBase64(state.readAll()).isEmpty());
    SetUp(); // the fixture's own tear-down closes this one
}

TEST_F(LayoutTest, ADestroyedObjectLeavesTheUndoList)
{
    Counter kept;
    auto gone = std::make_unique<Counter>();
    UndoStep(kept, 1, QStringLiteral("a"));
    UndoStep(*gone, 1, QStringLiteral("b"));
    UndoStep(kept, 2, QStringLiteral("c"));
    UndoStep(*gone, 2, QStringLiteral("d"));
    UndoStep(kept, 3, QStringLiteral("e"));
    form->Undo();
    form->Undo(); // index 2: "c"; "d" and "e" are the redo tail
    ASSERT_EQ(form->UndoIndex(), 2);
    gone.reset(); // its steps "b" (before the index) and "d" (after it) go
    EXPECT_EQ(form->UndoStepCount(), 3);
    EXPECT_EQ(form->UndoIndex(), 1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("c"));
    EXPECT_EQ(form->RedoText(), QStringLiteral("e"));
    form->ClearUndoStack();
    EXPECT_EQ(form->UndoIndex(), -1);
    EXPECT_EQ(form->upperToolbar()->undoButton()->toolTip(), QStringLiteral("Nothing to Undo"));
}

TEST_F(LayoutTest, TheCADHistoryTakesOverWhileADocumentIsActive)
{
    Counter counter;
    UndoStep(counter, 1, QStringLiteral("Move"));
    xOrvanCAD::Instance()->StartCADModule(form, 0, nullptr);
    form->UpdateUndoInformation();
    EXPECT_EQ(form->upperToolbar()->undoButton()->toolTip(), QStringLiteral("Nothing to Undo")); // the CAD history is empty
    EXPECT_EQ(form->Undo(), 1);                               // the planning list is untouched
    EXPECT_EQ(counter.value, 1);
    {
        Counter gone;
        UndoStep(gone, 3, QStringLiteral("Gone"));
    }
    EXPECT_EQ(form->UndoStepCount(), 1); // a destroyed object leaves the list meanwhile too
    xOrvanCAD::Instance()->StopCADModule();
    form->UpdateUndoInformation();
    EXPECT_EQ(form->upperToolbar()->undoButton()->toolTip(), QStringLiteral("Undo Move"));
}

} // namespace
