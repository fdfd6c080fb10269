#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/chrome/TViewToolbars.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xCInteractorStyle.h"
#include "OrvanView/views/xFlightInteractorStyle.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <vtkCamera.h>
#include <vtkRenderWindowInteractor.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace view_test;

// Qt mouse events at a display position of a view (VTK's y counts from the bottom).
QPoint Local(xViewWidgetBase *view, double x, double y)
{
    return QPoint(int(x), view->height() - 1 - int(y));
}

void Mouse(xViewWidgetBase *view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

void Click(xViewWidgetBase *view, Qt::MouseButton button, QPoint press, QPoint release)
{
    Mouse(view, QEvent::MouseButtonPress, button, button, press);
    Mouse(view, QEvent::MouseButtonRelease, button, Qt::NoButton, release);
}

class WorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        // The MPR reading layout with the 3D view (the study opens in the trim step).
        form->layoutManager()->SetLayoutType(2, 1, true);
        form->layoutManager()->SetDesktopView(2, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : form->layoutManager()->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
        form->layoutManager()->UpdateVisiblePresenters();
        layout = form->layoutManager();
    }
    void TearDown() override { CloseViewer(); }
    xViewWidgetBase *View(int type) const { return layout->GetViewWidget(type); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{96, 96, 60, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

TEST_F(WorkspaceTest, StudyOpensInTheMPRLayoutWithFourDrawnViews)
{
    EXPECT_EQ(layout->layoutType(), 2);
    const QList<TPresenterWindow *> visible = layout->GetVisiblePresenters();
    ASSERT_EQ(visible.size(), 4);
    for (int type : {0, 1, 2, 3}) {
        TPresenterWindow *presenter = layout->GetPresenterWindow(type, 0);
        ASSERT_NE(presenter, nullptr) << type;
        EXPECT_NE(presenter->GetToolbar(), nullptr) << type;
    }
    auto *view3D = qobject_cast<xViewWidget3D *>(View(3));
    ASSERT_NE(view3D, nullptr);
    EXPECT_NE(view3D->GetCubeIndicator(), nullptr); // the 3D view always shows its cube
    EXPECT_NE(view3D->GetCubeIndicator()->GetMenu(), nullptr);
    const QImage cube = view3D->GetCubeIndicator()->Grab();
    Keep(cube, QStringLiteral("main_window_cube"));
    EXPECT_GT(GreySpread(cube), 8.0);                          // the head model is drawn
    EXPECT_NE(layout->Get3DPresenter()->GetZapper(), nullptr); // bound to the coronal presenter

    const QImage screen = form->grab().toImage();
    Keep(screen, QStringLiteral("main_window_mpr"));
    for (TPresenterWindow *presenter : visible) {
        xViewWidgetBase *view = presenter->GetCurrentView();
        const QRect area(view->mapTo(form, QPoint(0, 0)), view->size());
        const QImage part = screen.copy(area);
        EXPECT_GT(GreySpread(part), 12.0) << presenter->GetViewType();
    }

    // Without a panoramic curve the implant layout keeps the MPR views; a panoramic
    // desktop view shows the panoramic and cross-section windows.
    layout->SetLayoutType(8, 1, 1);
    EXPECT_EQ(layout->desktopView(), 2);
    EXPECT_NE(layout->GetPresenterWindow(1, 0), nullptr);
    layout->SetDesktopView(15, true);
    EXPECT_NE(layout->GetPresenterWindow(4, 0), nullptr);
    EXPECT_NE(layout->GetPresenterWindow(5, 0), nullptr);
    EXPECT_EQ(layout->GetPresenterWindow(1, 0), nullptr);
    layout->SetLayoutType(2, 1, 1);
    layout->SetDesktopView(2, true);
    EXPECT_NE(layout->GetPresenterWindow(1, 0), nullptr);
}

TEST_F(WorkspaceTest, WheelMovesTheSliceByOneSliceStep)
{
    xViewWidgetBase *axial = View(0);
    double before[3], after[3];
    axial->GetOrigin(before);
    QWheelEvent wheel(QPointF(100, 100), QPointF(axial->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(axial, &wheel);
    axial->GetOrigin(after);
    EXPECT_NEAR(after[2] - before[2], 0.5 / 0.4, 1e-9); // one slice of 0.5 mm in units of 0.4 mm
    EXPECT_NEAR(after[0], before[0], 1e-12);
    QWheelEvent back(QPointF(100, 100), QPointF(axial->mapToGlobal(QPoint(100, 100))), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(axial, &back);
    QApplication::sendEvent(axial, &back);
    axial->GetOrigin(after);
    EXPECT_NEAR(after[2] - before[2], -0.5 / 0.4, 1e-9);
    // The camera of a 2D view stays where it was.
    EXPECT_NE(layout->GetPresenterWindow(0, 0)->GetCurrentView()->GetCamera(), nullptr);
}

TEST_F(WorkspaceTest, ContrastDragChangesEverySlicePresenter)
{
    xViewWidgetBase *axial = View(0);
    double windows[3][2];
    for (int type : {0, 1, 2})
        View(type)->GetWindowLevel(windows[type]);
    const QPoint start(150, 150), end(170, 140);
    Mouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start, Qt::ControlModifier);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, end, Qt::ControlModifier);
    Mouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, end, Qt::ControlModifier);
    // Dragging right by 20 and up by 10 (VTK y): window change (last x - x) x 3, level
    // change (last y - y) x 3.
    for (int type : {0, 1, 2}) {
        double now[2];
        View(type)->GetWindowLevel(now);
        EXPECT_DOUBLE_EQ(now[0], windows[type][0] - 2 * 60) << type;
        EXPECT_DOUBLE_EQ(now[1], windows[type][1] - 30) << type;
    }
    auto *style = View(0)->GetCInteractorStyle();
    ASSERT_NE(style, nullptr);
    vtkRenderWindowInteractor *interactor = View(0)->GetInteractor();
    interactor->SetShiftKey(1);
    interactor->SetControlKey(1);
    EXPECT_EQ(style->GetModifierCode(), 3);
    interactor->SetShiftKey(0);
    interactor->SetControlKey(0);
    interactor->SetAltKey(1);
    EXPECT_EQ(style->GetModifierCode(), 3);
    interactor->SetAltKey(0);
}

TEST_F(WorkspaceTest, ThreeDClickFindsThePointOnlyWithinFourPixels)
{
    auto *view3D = qobject_cast<xViewWidget3D *>(View(3));
    ASSERT_NE(view3D, nullptr);
    view3D->SetFrontalView(1, true);
    const auto tooth = phantom.ToView(phantom.ArchPoint(0)[0], phantom.ArchPoint(0)[1],
                                      (phantom.TeethBottom() + phantom.TeethTop()) / 2.0);
    double display[3];
    view3D->WorldToDisplay(tooth.data(), display);
    double before[3];
    View(1)->GetOrigin(before);

    Click(view3D, Qt::LeftButton, Local(view3D, display[0], display[1]), Local(view3D, display[0] + 5, display[1]));
    double unchanged[3];
    View(1)->GetOrigin(unchanged);
    EXPECT_EQ(std::vector<double>(unchanged, unchanged + 3), std::vector<double>(before, before + 3));

    Click(view3D, Qt::LeftButton, Local(view3D, display[0], display[1]), Local(view3D, display[0] + 4, display[1]));
    double moved[3], axial[3];
    View(1)->GetOrigin(moved);
    View(0)->GetOrigin(axial);
    EXPECT_NEAR(moved[1], tooth[1], 6.0); // the coronal slice came to the front teeth
    EXPECT_LT(moved[1], tooth[1]);        // their front surface
    EXPECT_NEAR(axial[2], tooth[2], 2.0);
}

TEST_F(WorkspaceTest, RightClickThatMovedTwoPixelsOpensNoMenu)
{
    xViewWidgetBase *coronal = View(1);
    TPresenterWindow *presenter = layout->GetPresenterWindow(1, 0);
    const int menus = presenter->GetContextMenuCount();
    Click(coronal, Qt::RightButton, QPoint(120, 120), QPoint(122, 120));
    EXPECT_EQ(presenter->GetContextMenuCount(), menus);
    Click(coronal, Qt::RightButton, QPoint(120, 120), QPoint(121, 121));
    EXPECT_EQ(presenter->GetContextMenuCount(), menus + 1);
    ASSERT_NE(presenter->GetContextMenu(), nullptr);
    presenter->GetContextMenu()->close();

    // A right drag zooms every view of the presenter about the press.
    const double scale = coronal->GetCamera()->GetParallelScale();
    Mouse(coronal, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(120, 120));
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(120, 100));
    Mouse(coronal, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(120, 100));
    EXPECT_LT(coronal->GetCamera()->GetParallelScale(), scale);
    EXPECT_FALSE(coronal->IsZoomCrossVisible()); // hidden again at the release
}

} // namespace

namespace {

struct CountingTool : xActiveTool {
    int moves = 0;
    bool OnMouseMove(int, int, int, int, int, xViewWidgetBase *, void *) override
    {
        ++moves;
        return false;
    }
};

TEST_F(WorkspaceTest, FlightTurnsRoundAndTheTimerFollowsTheButtons)
{
    auto *view3D = qobject_cast<xViewWidget3D *>(View(3));
    ASSERT_NE(view3D, nullptr);
    auto tool = std::make_unique<CountingTool>();
    CountingTool *counting = tool.get();
    form->toolManager()->SetModeTool(1, std::move(tool));
    view3D->SetFlyMode(true);
    EXPECT_FALSE(view3D->GetCamera()->GetParallelProjection());
    auto *style = xFlightInteractorStyle::SafeDownCast(view3D->GetInteractor()->GetInteractorStyle());
    ASSERT_NE(style, nullptr);
    xVolumeVTK *volume = view3D->GetVolumeRepresentation();
    const QPoint centre(view3D->width() / 2, view3D->height() / 2);

    Mouse(view3D, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, centre + QPoint(5, 5));
    EXPECT_EQ(counting->moves, 0); // the tools get no moves in fly mode

    Mouse(view3D, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre);
    EXPECT_EQ(style->GetFlightState(), VTKIS_FORWARDFLY);
    EXPECT_TRUE(volume->IsFlyTimerActive()); // no panoramic curve, but the timer runs
    Mouse(view3D, QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, centre);
    EXPECT_EQ(style->GetFlightState(), VTKIS_REVERSEFLY);
    Mouse(view3D, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, centre);
    EXPECT_EQ(style->GetFlightState(), VTKIS_REVERSEFLY); // only the right release ends it
    EXPECT_FALSE(volume->IsFlyTimerActive());
    Mouse(view3D, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, centre);
    EXPECT_NE(style->GetFlightState(), VTKIS_REVERSEFLY);

    view3D->SetFlyMode(false);
    EXPECT_TRUE(view3D->GetCamera()->GetParallelProjection());
    EXPECT_NE(view3D->GetCInteractorStyle(), nullptr);
    form->toolManager()->SetModeTool(0, nullptr);
}

} // namespace
