// The CAD view style driven by Qt mouse, wheel and key events on the views: slice
// navigation by click and wheel, window and level with Ctrl held, zoom or rotation with
// the right button by scheme.
#include "CADVolumeFixture.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xCursorWidget.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <gtest/gtest.h>

namespace {

class InteractorStyleTest : public CADVolumeFixture
{
protected:
    void SetUp() override { Start(Uniform(41, 0.5, 800)); }
    static void Mouse(QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
    static void Key(QWidget *view, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(view, &event);
    }
};

TEST_F(InteractorStyleTest, ClickInASliceMovesTheCentreAndTheWheelStepsOneVoxel)
{
    auto *view = qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(3));
    ASSERT_TRUE(view && view->isVisible());
    view->ForceRender();
    const QPoint at(view->width() / 2 + 20, view->height() / 2 - 10);
    double expected[3];
    const double ratio = view->devicePixelRatioF();
    view->DisplayToSlicePlane(int(at.x() * ratio), int((view->height() - at.y() - 1) * ratio), expected);
    const double zBefore = Record()->GetFirstItemPoint()[2];

    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    std::array<double, 3> centre = Record()->GetFirstItemPoint();
    EXPECT_NEAR(centre[0], expected[0], 0.5);
    EXPECT_NEAR(centre[1], expected[1], 0.5);
    EXPECT_DOUBLE_EQ(centre[2], zBefore); // on the slice: the slice itself stays

    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    centre = Record()->GetFirstItemPoint();
    EXPECT_NEAR(std::abs(centre[2] - zBefore), 0.5, 1e-9); // one voxel
}

TEST_F(InteractorStyleTest, CtrlDragInASliceChangesWindowAndLevel)
{
    auto *view = qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(1));
    ASSERT_NE(view, nullptr);
    const double window = view->GetWindow(), level = view->GetLevel();
    const std::array<double, 3> centre = Record()->GetFirstItemPoint();
    const QPoint at(view->width() / 2, view->height() / 2);
    Key(view, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    auto *cursor = dynamic_cast<xCursorWidget *>(xInputMode::Get()->GetCursorWidgetRef().get());
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->IsContrastActive(view));
    Mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(view, QEvent::MouseMove, at + QPoint(10, 0), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(view, QEvent::MouseButtonRelease, at + QPoint(10, 0), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    Key(view, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_NE(view->GetWindow(), window);
    EXPECT_DOUBLE_EQ(view->GetLevel(), level);        // a sideways drag changes the window only
    EXPECT_EQ(Record()->GetFirstItemPoint(), centre); // no navigation meanwhile
    // The other slice views keep theirs.
    EXPECT_DOUBLE_EQ(qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(2))->GetWindow(), window);
}

TEST_F(InteractorStyleTest, RightDragZoomsOrRotatesBySchemeIn3D)
{
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    ASSERT_TRUE(view && view->isVisible());
    vtkCamera *camera = view->GetCamera();
    const QPoint at(view->width() / 2, view->height() / 2);
    auto drag = [&] {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        for (int i = 1; i <= 5; ++i)
            Mouse(view, QEvent::MouseMove, at + QPoint(4 * i, 6 * i), Qt::NoButton, Qt::RightButton);
        Mouse(view, QEvent::MouseButtonRelease, at + QPoint(20, 30), Qt::RightButton, Qt::NoButton);
    };
    double direction[3], after[3];
    camera->GetDirectionOfProjection(direction);
    const double scale = camera->GetParallelScale();
    drag();
    EXPECT_NE(camera->GetParallelScale(), scale);
    camera->GetDirectionOfProjection(after);
    EXPECT_NEAR(after[0], direction[0], 1e-9);

    xInputMode::Get()->Set3DViewInteractionMode(1);
    drag();
    camera->GetDirectionOfProjection(after);
    EXPECT_GT(std::abs(after[0] - direction[0]) + std::abs(after[1] - direction[1]), 1e-3);
}

} // namespace
