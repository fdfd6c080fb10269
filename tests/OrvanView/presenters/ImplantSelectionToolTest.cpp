// The implant and pin selection tool and the matching tool in the running workspace: mouse
// and key events go to the views as the user gives them.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TPin.h"
#include "OrvanView/objects/ImplantBoxes.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/tools/xImplantPinSelectedTool.h"
#include "OrvanView/tools/xImplantPinSelectionTool.h"
#include "OrvanView/tools/xImplantPinTool.h"
#include "OrvanView/tools/xMatchingTool.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <vtkActor2D.h>
#include <vtkBoxRepresentation.h>
#include <vtkBoxWidget2.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkTextActor.h>
#include <vtkTransform.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using namespace view_test;
using Point = std::array<double, 3>;

QPoint Local(xViewWidgetBase *view, double x, double y)
{
    return QPoint(int(std::lround(x)), view->height() - 1 - int(std::lround(y)));
}

void Mouse(xViewWidgetBase *view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

void Key(xViewWidgetBase *view, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
}

Point Origin(TItem3D *item)
{
    Point p{};
    item->GetOrigin(p.data());
    return p;
}

double Distance(const Point &a, const Point &b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class SelectionToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model = WritePartBox(folder.filePath(QStringLiteral("implant.stl")), 10);
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        form->layoutManager()->SetLayoutType(2, 1, true);
        form->layoutManager()->SetDesktopView(2, true);
        layout = form->layoutManager();
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
                if (!presenter->GetCurrentView() || !presenter->GetCurrentView()->isValid())
                    return false;
            return true;
        }));
        layout->UpdateVisiblePresenters();
        axial = layout->GetViewWidget(0);
        ASSERT_NE(axial, nullptr);
        axial->GetOrigin(centre.data());
        // The cross-hair tool comes first in the event chain; its lines cross where the
        // implants stand.
        form->toolManager()->SetCursorTool(nullptr);
    }
    void TearDown() override { CloseViewer(); }

    // An implant of the box model standing along z at the axial slice's centre moved by dx.
    TImplant *AddImplant(double dx, int type = kImplantObject)
    {
        auto *implant = dynamic_cast<TImplant *>(form->items3D()->AddObject(type, 0));
        EXPECT_NE(implant, nullptr);
        if (!implant)
            return nullptr;
        implant->SetModelFile(model);
        const double point[3] = {centre[0] + dx, centre[1], centre[2] - 5}, axis[3] = {0, 0, 1},
                     viewUp[3] = {0, 1, 0};
        implant->InitVtkHandle(point, axis, viewUp);
        implant->FinishCreation();
        return implant;
    }
    // Selects the item and starts a fresh selection tool, as the main window does.
    xImplantPinSelectionTool *SelectionTool(TItem3D *selected)
    {
        form->items3D()->SelectOnly(selected);
        form->SelectObject(selected, true);
        auto *tool = dynamic_cast<xImplantPinSelectionTool *>(form->toolManager()->GetModeTool());
        EXPECT_NE(tool, nullptr);
        for (xViewWidgetBase *view : Views())
            view->UpdateView(true); // the views report themselves to the new tool
        return tool;
    }
    std::vector<xViewWidgetBase *> Views() const
    {
        std::vector<xViewWidgetBase *> views;
        for (TPresenterWindow *presenter : layout->GetVisiblePresenters())
            if (presenter->GetCurrentView())
                views.push_back(presenter->GetCurrentView());
        return views;
    }
    QPoint At(xViewWidgetBase *view, const Point &world) const
    {
        double display[3];
        view->WorldToDisplay(world.data(), display);
        return Local(view, display[0], display[1]);
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{96, 96, 60, 0.4, 0.4, 0.5};
    QTemporaryDir folder;
    QString model;
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    xViewWidgetBase *axial = nullptr;
    Point centre{};
};

TEST_F(SelectionToolTest, PressingAnUnselectedHotSpotSelectsAndDragsItAsOneUndoableStep)
{
    TImplant *first = AddImplant(-15), *second = AddImplant(15);
    TImplant *deleted = AddImplant(0);
    ASSERT_TRUE(first && second && deleted);
    form->items3D()->DeleteItem(deleted, false); // kept for undo: no hot spot
    xImplantPinSelectionTool *tool = SelectionTool(first);
    ASSERT_NE(tool, nullptr);
    auto *selected = dynamic_cast<xImplantPinSelectedTool *>(tool->GetSelectedTool());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetItem(), first);
    ASSERT_EQ(tool->GetHotSpotCount(), 1);
    xImplantPinTool *hotSpot = tool->GetHotSpot(0);
    EXPECT_EQ(hotSpot->GetItem(), second);
    const xImplantPinTool::ViewProps *props = hotSpot->GetProps(axial);
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->picture.actor->GetVisibility());

    // Hovering the second implant's hot spot highlights it.
    const Point start = Origin(second);
    const QPoint press = At(axial, start);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, press);
    EXPECT_TRUE(hotSpot->IsHovered());
    // Pressing it selects it and drags it in the same gesture.
    const int steps = form->UndoStepCount();
    Mouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, press);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    selected = dynamic_cast<xImplantPinSelectedTool *>(tool->GetSelectedTool());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->GetItem(), second);
    ASSERT_EQ(tool->GetHotSpotCount(), 1); // now the first one's
    EXPECT_EQ(tool->GetHotSpot(0)->GetItem(), first);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, press + QPoint(12, 0));
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, press + QPoint(20, -6));
    Mouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, press + QPoint(20, -6));
    const Point moved = Origin(second);
    EXPECT_GT(Distance(start, moved), 1.0);
    double display[3];
    axial->WorldToDisplay(moved.data(), display);
    const QPoint end = Local(axial, display[0], display[1]);
    EXPECT_NEAR(end.x(), press.x() + 20, 1.5);
    EXPECT_NEAR(end.y(), press.y() - 6, 1.5);
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Move Object"));
    form->Undo();
    EXPECT_LT(Distance(Origin(second), start), 1e-6);
    form->Redo();
    EXPECT_LT(Distance(Origin(second), moved), 1e-6);
}

TEST_F(SelectionToolTest, MoveHandleOfTheSelectedImplantLocksAndSkipsTheCheckForAClick)
{
    TImplant *implant = AddImplant(0);
    ASSERT_NE(implant, nullptr);
    xImplantPinSelectionTool *tool = SelectionTool(implant);
    auto *selected = dynamic_cast<xImplantPinSelectedTool *>(tool->GetSelectedTool());
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(selected->GetProps(axial), nullptr);
    // Looking down the implant's axis in the axial view: no rotation handles.
    const QPoint handle = At(axial, Origin(implant));
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    EXPECT_EQ(selected->GetActiveHandle(), 0);
    EXPECT_FALSE(selected->AreRotationHandlesShown());
    EXPECT_EQ(form->GetHint(), QStringLiteral("Move Object"));
    // The white tint: a visible pixel of the move tint.
    vtkImageData *tint = selected->GetMoveTint();
    bool white = false;
    auto *pixels = static_cast<unsigned char *>(tint->GetScalarPointer());
    for (vtkIdType i = 0; pixels && i < tint->GetNumberOfPoints(); ++i)
        if (pixels[4 * i + 3] != 0) {
            white = pixels[4 * i] == 255 && pixels[4 * i + 1] == 255 && pixels[4 * i + 2] == 255 &&
                    pixels[4 * i + 3] <= 128;
            break;
        }
    EXPECT_TRUE(white);

    // A click without motion: one "Move Object" step, the implant stays.
    const Point before = Origin(implant);
    const int steps = form->UndoStepCount();
    Mouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
    Mouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, handle);
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
    EXPECT_LT(Distance(Origin(implant), before), 1e-9);

    // Locked: the handle can be dragged but the implant stays and no step is opened.
    implant->SetEnabled(0);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    Mouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, handle + QPoint(15, 0));
    Mouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, handle + QPoint(15, 0));
    EXPECT_LT(Distance(Origin(implant), before), 1e-9);
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
}

TEST_F(SelectionToolTest, KeysStepTheSelectedImplantAndADisabledOneIgnoresThem)
{
    TImplant *implant = AddImplant(0);
    ASSERT_NE(implant, nullptr);
    SelectionTool(implant);
    double up[3];
    implant->GetUpDirection(up);
    const double step = form->rawData()->MMToVoxels(0.25);
    struct Case {
        int key;
        const char *text;
        double along; // multiples of the step along the up direction
    };
    const Case cases[] = {{Qt::Key_W, "w", -1}, {Qt::Key_S, "s", 1}, {Qt::Key_Up, "", -1}, {Qt::Key_Down, "", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Point before = Origin(implant);
        Key(axial, c.key, QString::fromLatin1(c.text));
        const Point after = Origin(implant);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(after[std::size_t(i)] - before[std::size_t(i)], c.along * step * up[i], 1e-6);
    }
    // "q" then "e" turns and turns back; "q" then "c" does not come back.
    double axis[3], turned[3], back[3];
    implant->GetUpDirection(axis);
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    ASSERT_NE(coronal, nullptr);
    Key(coronal, Qt::Key_Q, QStringLiteral("q"));
    implant->GetUpDirection(turned);
    EXPECT_GT(std::fabs(turned[0] - axis[0]) + std::fabs(turned[1] - axis[1]) + std::fabs(turned[2] - axis[2]), 1e-4);
    Key(coronal, Qt::Key_E, QStringLiteral("e"));
    implant->GetUpDirection(back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], axis[i], 1e-9);
    // A setting written with a decimal comma is read as a number.
    WriteStringSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("StepValue"), QStringLiteral("0,5"));
    Point before = Origin(implant);
    Key(axial, Qt::Key_S, QStringLiteral("s"));
    EXPECT_NEAR(Distance(Origin(implant), before), form->rawData()->MMToVoxels(0.5), 1e-6);
    WriteStringSetting(QStringLiteral("ImplantStepTool"), QStringLiteral("StepValue"), QStringLiteral("0.25"));
    // Disabled: keys do nothing.
    implant->SetEnabled(0);
    before = Origin(implant);
    Key(axial, Qt::Key_W, QStringLiteral("w"));
    EXPECT_LT(Distance(Origin(implant), before), 1e-12);
}

TEST_F(SelectionToolTest, MatchingToolTranslatesTurnsAndMovesItsCentreWithHintsAndUndoSteps)
{
    model = WritePartBox(folder.filePath(QStringLiteral("long.stl")), 40);
    TImplant *implant = AddImplant(0);
    ASSERT_NE(implant, nullptr);
    TActiveToolManager *tools = form->toolManager();
    tools->SetActiveTool(0, nullptr);
    auto carrier = std::make_unique<QObject>();
    carrier->setProperty("Object3D", QVariant::fromValue(qint64(reinterpret_cast<quintptr>(implant))));
    ASSERT_TRUE(tools->SetActiveTool(9, &carrier));
    auto *tool = dynamic_cast<xMatchingTool *>(tools->GetModeTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetObject(), implant);
    for (xViewWidgetBase *view : Views())
        view->UpdateView(true);
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    ASSERT_NE(coronal, nullptr);
    const xMatchingTool::ViewProps *props = tool->GetProps(coronal);
    ASSERT_NE(props, nullptr);

    // The ring: size / 2 - 10 to size / 2 + 10 pixels around the rotation centre.
    const double size = implant->GetMaxExtent();
    EXPECT_NEAR(xMatchingTool::InnerRadius(), size / 2 - 10, 1e-4);
    EXPECT_NEAR(xMatchingTool::OuterRadius(), size / 2 + 10, 1e-4);
    Point c{};
    implant->GetRotationCenter(c.data());
    double cd[3];
    coronal->WorldToDisplay(c.data(), cd);
    double inner[3], outer[3];
    props->inner.geometry->GetPoint(0, inner);
    props->outer.geometry->GetPoint(25, outer);
    EXPECT_NEAR(std::hypot(inner[0] - cd[0], inner[1] - cd[1]), xMatchingTool::InnerRadius(), 1e-3);
    EXPECT_NEAR(std::hypot(outer[0] - cd[0], outer[1] - cd[1]), xMatchingTool::OuterRadius(), 1e-3);
    ASSERT_GT(xMatchingTool::InnerRadius(), tool->GetPickRadius()); // the handle lies inside the ring

    // Translate: the handle at the origin.
    const QPoint handle = At(coronal, Origin(implant));
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    EXPECT_EQ(tool->GetState(), 0);
    EXPECT_EQ(form->GetHint(), QStringLiteral("Translate object"));
    const Point start = Origin(implant);
    Mouse(coronal, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, handle + QPoint(15, 0));
    Mouse(coronal, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, handle + QPoint(15, 0));
    EXPECT_GT(Distance(Origin(implant), start), 1.0);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Move Object"));
    form->Undo();
    EXPECT_LT(Distance(Origin(implant), start), 1e-6);

    // Rotate: on the ring to the right of the centre, then a quarter turn upwards.
    for (xViewWidgetBase *view : Views())
        view->UpdateView(true);
    implant->GetRotationCenter(c.data());
    coronal->WorldToDisplay(c.data(), cd);
    const double middle = (xMatchingTool::InnerRadius() + xMatchingTool::OuterRadius()) / 2;
    const QPoint ring = Local(coronal, cd[0] + middle, cd[1]);
    double axisBefore[3], axisAfter[3];
    implant->GetUpDirection(axisBefore);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, ring);
    EXPECT_EQ(tool->GetState(), 1);
    EXPECT_EQ(form->GetHint(), QStringLiteral("Rotate object"));
    Mouse(coronal, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, ring);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Local(coronal, cd[0] + middle * 0.7, cd[1] + middle * 0.7));
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Local(coronal, cd[0], cd[1] + middle));
    EXPECT_TRUE(tool->GetAngleText()->GetVisibility());
    const QString angle = QString::fromUtf8(tool->GetAngleText()->GetInput());
    EXPECT_NEAR(std::fabs(angle.left(angle.size() - 1).toDouble()), 90.0, 2.0);
    Mouse(coronal, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Local(coronal, cd[0], cd[1] + middle));
    implant->GetUpDirection(axisAfter);
    EXPECT_LT(std::fabs(axisBefore[0] * axisAfter[0] + axisBefore[1] * axisAfter[1] + axisBefore[2] * axisAfter[2]), 0.1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Rotate Object"));

    // Ctrl on the centre handle: the rotation centre moves.
    const QPoint centreHandle = Local(coronal, cd[0], cd[1]);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, centreHandle, Qt::ControlModifier);
    EXPECT_EQ(tool->GetState(), 2);
    EXPECT_EQ(form->GetHint(), QStringLiteral("Move Rotation Center"));
    Mouse(coronal, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centreHandle, Qt::ControlModifier);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, centreHandle + QPoint(5, 5), Qt::ControlModifier);
    Mouse(coronal, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centreHandle + QPoint(5, 5));
    EXPECT_EQ(form->UndoText(), QStringLiteral("Move Center of Rotation"));
    tools->SetActiveTool(0, nullptr); // the tool takes its props out of the views
}

TEST_F(SelectionToolTest, BoxWidgetMovesTurnsAndScalesAToothInThe3DView)
{
    TImplant *tooth = AddImplant(0, kWaxupToothObject);
    ASSERT_NE(tooth, nullptr);
    ASSERT_EQ(tooth->GetObjectType(), kWaxupToothObject);
    TActiveToolManager *tools = form->toolManager();
    tools->SetActiveTool(0, nullptr);
    auto carrier = std::make_unique<QObject>();
    carrier->setProperty("Object3D", QVariant::fromValue(qint64(reinterpret_cast<quintptr>(tooth))));
    ASSERT_TRUE(tools->SetActiveTool(9, &carrier));
    auto *tool = dynamic_cast<xMatchingTool *>(tools->GetModeTool());
    ASSERT_NE(tool, nullptr);
    xViewWidgetBase *view3D = layout->GetViewWidget(3);
    ASSERT_NE(view3D, nullptr);
    view3D->UpdateView(true);
    vtkBoxWidget2 *box = tool->GetBoxWidget();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetEnabled());
    const xMatchingTool::ViewProps *props = tool->GetProps(view3D);
    ASSERT_NE(props, nullptr);
    EXPECT_FALSE(props->translatePicture.actor->GetVisibility()); // only the box in 3D

    // The box's transform goes to the tooth: scale, then turn, then position.
    vtkNew<vtkTransform> t;
    t->Translate(centre[0] + 4, centre[1] - 3, centre[2]);
    t->RotateZ(30);
    t->Scale(1.5, 1.5, 1.5);
    auto *representation = vtkBoxRepresentation::SafeDownCast(box->GetRepresentation());
    ASSERT_NE(representation, nullptr);
    representation->SetTransform(t);
    box->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    double scale[3];
    tooth->GetModelScale(scale);
    EXPECT_NEAR(scale[0], 1.5, 1e-3);
    const Point moved = Origin(tooth);
    EXPECT_NEAR(moved[0], centre[0] + 4, 1e-3);
    EXPECT_NEAR(moved[1], centre[1] - 3, 1e-3);

    // Destroying the 3D view drops the box and the view's props.
    tool->OnViewWidgetEvent(view3D, 3);
    EXPECT_EQ(tool->GetBoxWidget(), nullptr);
    EXPECT_EQ(tool->GetProps(view3D), nullptr);
}

TEST_F(SelectionToolTest, RotationHandleTurnsTheImplantAboutItsFarEndAsOneStep)
{
    TImplant *implant = AddImplant(0);
    ASSERT_NE(implant, nullptr);
    xImplantPinSelectionTool *tool = SelectionTool(implant);
    auto *selected = dynamic_cast<xImplantPinSelectedTool *>(tool->GetSelectedTool());
    ASSERT_NE(selected, nullptr);
    xViewWidgetBase *coronal = layout->GetViewWidget(1);
    ASSERT_NE(coronal, nullptr);
    ASSERT_NE(selected->GetProps(coronal), nullptr);
    // Seen from the side the axis is across the view: the rotation handles are offered.
    double first[3], second[3];
    selected->GetHandlePoints(coronal, first, second);
    const QPoint handle = At(coronal, {first[0], first[1], first[2]});
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    EXPECT_TRUE(selected->AreRotationHandlesShown());
    ASSERT_EQ(selected->GetActiveHandle(), 1);
    EXPECT_EQ(form->GetHint(), QStringLiteral("Rotate Object"));

    double pivot[3], axis[3];
    ASSERT_TRUE(implant->GetRotationPivot(pivot, 1));
    implant->GetUpDirection(axis);
    const int steps = form->UndoStepCount();
    Mouse(coronal, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, handle);
    Mouse(coronal, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, handle + QPoint(25, 0));
    EXPECT_TRUE(selected->GetProps(coronal)->marker->GetVisibility()); // the pivot marker
    Mouse(coronal, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, handle + QPoint(25, 0));
    EXPECT_FALSE(selected->GetProps(coronal)->marker->GetVisibility());
    double turnedPivot[3], turned[3];
    ASSERT_TRUE(implant->GetRotationPivot(turnedPivot, 1));
    implant->GetUpDirection(turned);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turnedPivot[i], pivot[i], 1e-6); // the far end stays
    EXPECT_LT(axis[0] * turned[0] + axis[1] * turned[1] + axis[2] * turned[2], std::cos(vtkMath::RadiansFromDegrees(2.0)));
    EXPECT_EQ(form->UndoStepCount(), steps + 1);
    EXPECT_EQ(form->UndoText(), QStringLiteral("Rotate Object"));
    form->Undo();
    implant->GetUpDirection(turned);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turned[i], axis[i], 1e-6);
}

TEST_F(SelectionToolTest, RightClicksOnHotSpotsAndHandlesOpenTheImplantsMenu)
{
    TImplant *first = AddImplant(-15), *second = AddImplant(15);
    ASSERT_TRUE(first && second);
    SelectionTool(first);
    int menus = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    closer.start();
    const QPoint spot = At(axial, Origin(second));
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, spot);
    Mouse(axial, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, spot);
    Mouse(axial, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, spot);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(second->IsDeleted()); // the menu closed without a choice
    // On the selected implant's move handle a right drag of a few pixels opens nothing; a
    // click does.
    const QPoint handle = At(axial, Origin(first));
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    Mouse(axial, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, handle);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, handle + QPoint(4, 0));
    Mouse(axial, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, handle + QPoint(4, 0));
    EXPECT_EQ(menus, 1);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, handle);
    Mouse(axial, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, handle);
    Mouse(axial, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, handle + QPoint(1, 0));
    EXPECT_EQ(menus, 2);
    EXPECT_FALSE(first->IsDeleted());
}

TEST_F(SelectionToolTest, InTheModelTeethLayoutTheSelectedToothGetsTheMatchingToolAndImplantsNoHotSpot)
{
    TImplant *implant = AddImplant(-20);
    TImplant *tooth = AddImplant(0, kWaxupToothObject), *other = AddImplant(20, kWaxupToothObject);
    ASSERT_TRUE(implant && tooth && other);
    layout->SetLayoutType(17, 1, false);
    ASSERT_EQ(layout->GetLayoutType(), 17);
    form->items3D()->SelectOnly(tooth);
    form->toolManager()->SetActiveTool(0, nullptr);
    ASSERT_TRUE(form->toolManager()->SetActiveTool(1, nullptr));
    auto *tool = dynamic_cast<xImplantPinSelectionTool *>(form->toolManager()->GetModeTool());
    ASSERT_NE(tool, nullptr);
    auto *matching = dynamic_cast<xMatchingTool *>(tool->GetSelectedTool());
    ASSERT_NE(matching, nullptr);
    EXPECT_EQ(matching->GetObject(), tooth);
    ASSERT_EQ(tool->GetHotSpotCount(), 1); // the other tooth; the implant gets none
    EXPECT_EQ(tool->GetHotSpot(0)->GetItem(), other);
}

} // namespace
