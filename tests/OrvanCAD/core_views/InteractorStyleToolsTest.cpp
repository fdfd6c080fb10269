// What the CAD view style hands the tools and the camera listeners: the pointer hook while
// a button rests, enter and leave, nothing while the view's updates are suspended, camera
// start and end notices, the click callback, the rotation centre of the reconstruction
// scheme and the pointer step of a wheel zoom.
#include "CADVolumeFixture.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xToolTable.h"
#include "OrvanCAD/core/xWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

using praxolite::test::WaitFor;

// A tool that records what it is given; it uses left presses in slice views.
struct RecordingTool : xWidget {
    static RecordingTool *last;
    int hooks = 0, enters = 0, leaves = 0, moves = 0;
    RecordingTool() { last = this; }
    ~RecordingTool() override { last = nullptr; }
    bool OnPointerHook(int, int, int, xViewWidget *) override { return ++hooks, false; }
    void OnEnter(xViewWidget *) override { ++enters; }
    void OnLeave(xViewWidget *) override { ++leaves; }
    bool OnMouseMove(int, int, int, xViewWidget *) override { return ++moves, false; }
    bool OnLeftButtonDown(int, int, int, xViewWidget *view) override
    {
        m_leftPressed = true;
        return !view->Is3DView();
    }
};
RecordingTool *RecordingTool::last = nullptr;

struct CameraLog : IxActiveCameraEvent {
    std::vector<char> notices;
    void OnActiveCameraStart(IxActiveCameraEvent *, xViewWidget *) override { notices.push_back('S'); }
    void OnActiveCameraEnd(IxActiveCameraEvent *, xViewWidget *) override { notices.push_back('E'); }
};

constexpr int kTool = 6;

class InteractorStyleToolsTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        xToolTable::RegisterFactory(kTool, [](const xToolArguments &) { return std::make_unique<RecordingTool>(); });
        Start(Uniform(41, 0.5, 800));
        xInputMode::Get()->xActiveCameraEventSource::Add(&cameraLog);
    }
    void TearDown() override
    {
        if (xInputMode::Get())
            xInputMode::Get()->xActiveCameraEventSource::Remove(&cameraLog);
        CADVolumeFixture::TearDown();
        xToolTable::UnregisterFactory(kTool);
    }
    static RecordingTool *StartRecordingTool()
    {
        xInputMode::Get()->StartTool(kTool, nullptr, false, nullptr);
        return RecordingTool::last;
    }
    static void Mouse(QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    static void Drag(QWidget *view, QPoint from, Qt::MouseButton button, QPoint by)
    {
        Mouse(view, QEvent::MouseButtonPress, from, button, button);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, from + by * i / 4, Qt::NoButton, button);
        Mouse(view, QEvent::MouseButtonRelease, from + by, button, Qt::NoButton);
    }
    static void Wheel(QWidget *view, QPoint at, int delta)
    {
        QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
    }
    CameraLog cameraLog;
};

TEST_F(InteractorStyleToolsTest, ARestingPressFeedsThePointerHookAndEnterLeaveReachTheTool)
{
    RecordingTool *tool = StartRecordingTool();
    ASSERT_NE(tool, nullptr);
    auto *view = xViewLayout::Get()->GetView(3);
    const QPoint at(view->width() / 2 + 40, view->height() / 2 + 30);
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return tool->hooks >= 2; }, 10000));
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const int afterRelease = tool->hooks;
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(tool->hooks, afterRelease); // no button held: the timer rests

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(view, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(tool->enters, 1);
    EXPECT_EQ(tool->leaves, 1);
}

TEST_F(InteractorStyleToolsTest, SuspendedViewsGiveTheToolsNothingButStillMoveTheCamera)
{
    RecordingTool *tool = StartRecordingTool();
    ASSERT_NE(tool, nullptr);
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    const QPoint at(view->width() / 2, view->height() / 2);
    view->SetRenderSuppressed(true);
    ASSERT_TRUE(view->IsUpdateSuspended());
    const double scale = view->GetCamera()->GetParallelScale();
    Mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Drag(view, at, Qt::RightButton, QPoint(10, 40));
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &ctrl);
    EXPECT_EQ(tool->moves, 0);
    EXPECT_NE(view->GetCamera()->GetParallelScale(), scale);
    view->SetRenderSuppressed(false);
    Mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(tool->moves, 1);
}

TEST_F(InteractorStyleToolsTest, CameraDragsAreAnnouncedAndADraggedClickCallsTheDocument)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    const QPoint at(view->width() / 2, view->height() / 2);
    std::vector<int> clicks;
    document->SetClickCallback([&](int code) { clicks.push_back(code); });

    cameraLog.notices.clear();
    Drag(view, at, Qt::LeftButton, QPoint(30, 0)); // a rotation
    ASSERT_FALSE(cameraLog.notices.empty());
    const auto start = std::find(cameraLog.notices.begin(), cameraLog.notices.end(), 'S');
    ASSERT_NE(start, cameraLog.notices.end());
    EXPECT_NE(std::find(start, cameraLog.notices.end(), 'E'), cameraLog.notices.end()); // ended after it began
    EXPECT_EQ(clicks, std::vector<int>{0}); // a click after a drag does not navigate

    // A plain click navigates instead.
    clicks.clear();
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(clicks.empty());

    // 2D views of the reconstruction scheme hand every left click to the document.
    xInputMode::Get()->Set2DViewInteractionMode(1);
    auto *slice = xViewLayout::Get()->GetView(2);
    const QPoint inSlice(slice->width() / 2 + 30, slice->height() / 2 + 20);
    Mouse(slice, QEvent::MouseButtonPress, inSlice, Qt::LeftButton, Qt::LeftButton);
    Mouse(slice, QEvent::MouseButtonRelease, inSlice, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST_F(InteractorStyleToolsTest, MiddleClickSetsTheRotationCentreWithAMarkerInReconstructionViews)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    xInputMode::Get()->Set3DViewInteractionMode(1);
    // A sphere in the middle of the volume to pick.
    const double centre[3] = {10, 10, 10};
    AddSphere(view, 1, centre, 6, 8);
    view->SetViewOrientation(4, false);
    view->GetMainRenderer()->ResetCamera();
    view->ForceRender();
    const QPoint at(view->width() / 2 + 25, view->height() / 2 - 15);
    double focalBefore[3];
    view->GetCamera()->GetFocalPoint(focalBefore);
    Mouse(view, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
    double focal[3];
    view->GetCamera()->GetFocalPoint(focal);
    EXPECT_GT(std::abs(focal[0] - focalBefore[0]) + std::abs(focal[1] - focalBefore[1]) +
                  std::abs(focal[2] - focalBefore[2]),
              1.0); // re-centred on the picked point of the volume
    ASSERT_NE(view->GetMarkerActor(), nullptr);
    EXPECT_TRUE(view->GetMarkerActor()->GetVisibility());
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(view->GetMarkerActor()->GetVisibility());
}

TEST_F(InteractorStyleToolsTest, WheelZoomKeepsThePointUnderThePointerStepAndMovesThePointer)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    const QPoint at(view->width() / 2 + 100, view->height() / 2);
    QCursor::setPos(view->mapToGlobal(at));
    ASSERT_TRUE(WaitFor([&] { return QCursor::pos() == view->mapToGlobal(at); }, 10000));
    const double scale = view->GetCamera()->GetParallelScale();
    Wheel(view, at, 120);
    EXPECT_NEAR(view->GetCamera()->GetParallelScale(), scale / 1.21, scale * 1e-6);
    // Five pixels towards the centre (to the left here).
    EXPECT_TRUE(WaitFor([&] { return QCursor::pos() == view->mapToGlobal(at) + QPoint(-5, 0); }, 10000));
}

} // namespace

namespace {

TEST_F(InteractorStyleToolsTest, AMiddleClickInAReconstructionSliceNavigatesWithinFivePixels)
{
    xInputMode::Get()->Set2DViewInteractionMode(1);
    auto *view = qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(3));
    ASSERT_TRUE(view && view->isVisible());
    view->ForceRender();
    const std::array<double, 3> before = Record()->GetFirstItemPoint();
    const auto click = [&](QPoint at, QPoint moved) {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
        Mouse(view, QEvent::MouseButtonRelease, at + moved, Qt::MiddleButton, Qt::NoButton);
    };
    const QPoint at(view->width() / 2 + 60, view->height() / 2 + 40);
    click(at, QPoint(5, 0));
    EXPECT_EQ(Record()->GetFirstItemPoint(), before);
    click(at, QPoint(4, 4));
    const std::array<double, 3> after = Record()->GetFirstItemPoint();
    EXPECT_NE(after, before);
    EXPECT_DOUBLE_EQ(after[2], before[2]); // on the slice
}

} // namespace
