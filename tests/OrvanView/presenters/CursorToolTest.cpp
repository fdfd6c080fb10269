// The cross-hair of the running main window: drawn in every 2D view and never in 3D,
// turned by its hot spots and moved by its line handles through real mouse events, and
// rebuilt by the display modes without stale props.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xCursorTool.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace view_test;

void CursorMouse(xViewWidgetBase *view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                 double x, double y)
{
    const QPoint at(int(std::lround(x)), view->height() - 1 - int(std::lround(y)));
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

int PropCount(xViewWidgetBase *view)
{
    return view->GetOverlayRenderer()->GetViewProps()->GetNumberOfItems();
}

class CursorToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        layout->SetLayoutType(2, 1, true);
        layout->SetDesktopView(2, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
        layout->UpdateVisiblePresenters();
    }
    void TearDown() override { CloseViewer(); }
    xCursorTool *Cursor() const { return dynamic_cast<xCursorTool *>(form->toolManager()->GetCursorTool()); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{96, 96, 60, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

TEST_F(CursorToolTest, CrossHairInEvery2DViewAndNeverIn3D)
{
    xCursorTool *cursor = Cursor();
    ASSERT_NE(cursor, nullptr); // the layout arrangement built it
    for (int type : {0, 1, 2}) {
        const xCursorTool::ViewItems *items = cursor->GetItems(layout->GetViewWidget(type));
        ASSERT_NE(items, nullptr) << type;
        EXPECT_TRUE(items->full);
        for (const auto &line : items->mainLines) {
            EXPECT_TRUE(line.actor->GetVisibility()) << type;
            EXPECT_EQ(line.geometry->GetNumberOfLines(), 2) << type; // normal mode: two end stubs
        }
        int shownSpots = 0;
        for (const auto &spot : items->hotSpots)
            shownSpots += spot->GetVisibility();
        EXPECT_EQ(shownSpots, 4) << type;
    }
    EXPECT_EQ(cursor->GetItems(layout->GetViewWidget(3)), nullptr);

    // Small mode rebuilds the tool: four pieces per line and no stale props.
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    const int props = PropCount(axial);
    form->controls()->GetCoordinateSystem()->SetDisplayMode(3);
    form->SetupViewControls();
    layout->UpdateVisiblePresenters();
    cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetDisplayMode(), 3);
    ASSERT_NE(cursor->GetItems(axial), nullptr);
    EXPECT_EQ(cursor->GetItems(axial)->mainLines[0].geometry->GetNumberOfLines(), 4);
    EXPECT_EQ(PropCount(axial), props);

    // Without a cursor tool the views keep their own interaction.
    form->toolManager()->SetCursorTool(nullptr);
    EXPECT_EQ(PropCount(axial), props - 2 - 2 - 2 - 9 - 4 - 4 - 1);
}

TEST_F(CursorToolTest, HotSpotTurnsThePlanesWithFeedbackAndTheReleaseLeavesNoProps)
{
    xCursorTool *cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    const xCursorTool::ViewItems *items = cursor->GetItems(axial);
    ASSERT_NE(items, nullptr);
    const double x = items->hotSpotCentres[0], y = items->hotSpotCentres[1];
    double before[3];
    coronal->GetNormal(before);

    CursorMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, x + 1, y);
    EXPECT_EQ(cursor->GetHoverKind(), 1);
    EXPECT_EQ(cursor->GetHoverIndex(), 0);
    // A press and release without motion changes nothing.
    CursorMouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x + 1, y);
    CursorMouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x + 1, y);
    double after[3];
    coronal->GetNormal(after);
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(after[a], before[a]);

    // Dragging the hot spot round the centre turns the other planes and shows the sector.
    double centre[3], centreWorld[3];
    axial->GetOrigin(centreWorld);
    axial->WorldToDisplay(centreWorld, centre);
    CursorMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, x + 1, y);
    CursorMouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x + 1, y);
    const double radius = std::hypot(x - centre[0], y - centre[1]);
    const double start = std::atan2(y - centre[1], x - centre[0]);
    for (int step = 1; step <= 3; ++step) {
        const double angle = start + step * 0.1;
        CursorMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centre[0] + radius * std::cos(angle),
                    centre[1] + radius * std::sin(angle));
    }
    ASSERT_NE(cursor->GetSectorActor(), nullptr);
    EXPECT_TRUE(axial->GetMainRenderer()->HasViewProp(cursor->GetSectorActor()));
    EXPECT_GE(cursor->GetSector()->GetNumberOfPolys(), 1);
    coronal->GetNormal(after);
    double dot = 0;
    for (int a = 0; a < 3; ++a)
        dot += before[a] * after[a];
    EXPECT_LT(dot, 0.999); // turned
    CursorMouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre[0], centre[1] + radius);
    EXPECT_EQ(cursor->GetSectorActor(), nullptr);
    vtkPropCollection *props = axial->GetMainRenderer()->GetViewProps();
    for (int i = 0; i < props->GetNumberOfItems(); ++i)
        EXPECT_EQ(vtkTextActor::SafeDownCast(props->GetItemAsObject(i)), nullptr) << "angle label left behind";
}

TEST_F(CursorToolTest, LineHandleMovesThePlaneAndLeavesNoFeedback)
{
    xCursorTool *cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    xViewWidgetBase *axial = layout->GetViewWidget(0);
    const xCursorTool::ViewItems *items = cursor->GetItems(axial);
    ASSERT_NE(items, nullptr);
    const double x = items->handleCentres[0], y = items->handleCentres[1];
    double before[3][3];
    for (int type = 0; type < 3; ++type)
        layout->GetViewWidget(type)->GetOrigin(before[type]);
    const int props = axial->GetMainRenderer()->GetViewProps()->GetNumberOfItems();

    CursorMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, x, y);
    EXPECT_EQ(cursor->GetHoverKind(), 2);
    CursorMouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
    CursorMouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x + 25, y + 25);
    CursorMouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x + 25, y + 25);
    double moved = 0;
    for (int type = 1; type < 3; ++type) {
        double after[3];
        layout->GetViewWidget(type)->GetOrigin(after);
        moved += std::hypot(after[0] - before[type][0], after[1] - before[type][1]);
    }
    EXPECT_GT(moved, 1.0);
    double axialAfter[3];
    axial->GetOrigin(axialAfter);
    EXPECT_NEAR(axialAfter[2], before[0][2], 1e-9); // the axial slice itself stays
    EXPECT_EQ(axial->GetMainRenderer()->GetViewProps()->GetNumberOfItems(), props);
}

TEST(CursorToolGeometry, LinesSectorsAndAngleLabels)
{
    const double a[2] = {0, 0}, b[2] = {400, 0}, c[2] = {200, 0};
    EXPECT_EQ(xCursorTool::MainLineSegments(a, b, c, 0).size(), 4u); // two stubs
    EXPECT_EQ(xCursorTool::MainLineSegments(a, b, c, 2).size(), 2u); // the whole line
    EXPECT_EQ(xCursorTool::MainLineSegments(a, b, c, 1).size(), 2u); // hidden draws like full
    const auto small = xCursorTool::MainLineSegments(a, b, c, 3);
    ASSERT_EQ(small.size(), 8u);
    EXPECT_DOUBLE_EQ(small[1][0], 80);
    EXPECT_DOUBLE_EQ(small[4][0], 180);
    EXPECT_DOUBLE_EQ(small[5][0], 140);

    const double centre[3] = {0, 0, 0}, start[3] = {1, 0, 0};
    const double oneDegree[3] = {std::cos(M_PI / 180), std::sin(M_PI / 180), 0};
    EXPECT_EQ(xCursorTool::BuildSector(centre, start, oneDegree, 5)->GetNumberOfPolys(), 1);
    const double right[3] = {0, 1, 0};
    vtkSmartPointer<vtkPolyData> quarter = xCursorTool::BuildSector(centre, start, right, 5);
    EXPECT_EQ(quarter->GetNumberOfPolys(), 45);
    double last[3];
    quarter->GetPoint(quarter->GetNumberOfPoints() - 1, last);
    EXPECT_NEAR(last[1], 10.0, 1e-9); // radius 2a
    EXPECT_EQ(xCursorTool::AngleText(90.0), QStringLiteral("90.0") + QChar(0xB0));
    EXPECT_EQ(xCursorTool::AngleText(-5.26), QStringLiteral("5.3") + QChar(0xB0));

    // The hot-spot picture and its capture radius follow the device pixel ratio.
    const double plain = xCursorTool(nullptr).GetHotSpotRadius();
    ASSERT_GT(plain, 10.0); // H01.png, about 24 to 32 pixels
    QVTKWidgetCAD::SetDesktopPixelRatio(2.0);
    const double sharp = xCursorTool(nullptr).GetHotSpotRadius();
    QVTKWidgetCAD::SetDesktopPixelRatio(1.0);
    EXPECT_NEAR(sharp, 2 * plain, 1.0);
}

} // namespace
