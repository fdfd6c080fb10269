// Measurements placed, previewed, dragged and labelled in the CAD views through the real
// event road: the measurement tool (id 110) started through the input mode, Qt mouse
// events on the views.
#include "../core_views/CADVolumeFixture.h"

#include "OrvanCAD/core/QVTKWidgetCAD.h"
#include "OrvanCAD/core/TCADObjectType.h"
#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xObject.h"
#include "OrvanCAD/measure/xMeasurementCollection.h"
#include "OrvanCAD/measure/xMeasurementWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>

namespace {

class MeasurementTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        xMeasurementCollection::Register();
        Start(Uniform(41, 0.5, 800));
        view = qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(3));
        ASSERT_TRUE(view && view->isVisible());
        view->ForceRender();
    }

    // Starts a measurement of type as the toolbar does; the newest measurement.
    xMeasurementWidget *Begin(int type)
    {
        xObject argument({{QStringLiteral("Type"), QVariant(type)}});
        if (xInputMode::Get()->GetCurrentToolId() != ToolCollection)
            xInputMode::Get()->StartTool(ToolCollection, &argument, false, nullptr);
        else
            Collection()->AddTool(1, &argument);
        return Collection()->GetCount() ? Collection()->GetWidget(Collection()->GetCount() - 1) : nullptr;
    }
    static xMeasurementCollection *Collection()
    {
        return dynamic_cast<xMeasurementCollection *>(xInputMode::Get()->GetToolCollection(true));
    }

    // A point at pixels (dx, dy) from the view's centre, away from the slice lines.
    QPoint At(int dx, int dy) const { return QPoint(view->width() / 2 + dx, view->height() / 2 + dy); }
    // The world point on the slice under a widget position.
    std::array<double, 3> World(QPoint at) const
    {
        const double ratio = view->devicePixelRatioF();
        double world[3];
        view->DisplayToSlicePlane(int(at.x() * ratio), int((view->height() - at.y() - 1) * ratio), world);
        return {world[0], world[1], world[2]};
    }
    // The VTK display position of a widget position.
    std::array<int, 2> Display(QPoint at) const
    {
        const double ratio = view->devicePixelRatioF();
        return {int(at.x() * ratio), int((view->height() - at.y() - 1) * ratio)};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Mouse(QEvent::MouseMove, at, Qt::NoButton, held); }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Move(at);
        Mouse(QEvent::MouseButtonPress, at, button, button);
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
    }
    static double Distance(const std::array<double, 3> &a, const std::array<double, 3> &b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    static QString Mm(double value, const char *unit = " mm") { return QString::number(value, 'f', 1) + unit; }
    static QString Input(vtkTextActor *label) { return label ? QString::fromUtf8(label->GetInput()) : QString(); }

    x2DViewWidget *view = nullptr;
};

TEST_F(MeasurementTest, RulerIsPlacedWithAPreviewAndLabelledWithItsLength)
{
    xMeasurementWidget *ruler = Begin(CADMeasureRuler);
    ASSERT_NE(ruler, nullptr);
    EXPECT_FALSE(ruler->IsShownIn(view)); // nothing before the first press
    const QPoint a = At(-120, 80), b = At(90, -70), c = At(60, -100);
    Click(a);
    ASSERT_TRUE(ruler->IsShownIn(view));
    EXPECT_EQ(ruler->GetCount(), 1);

    // The preview follows the pointer: the second tick and arrowhead sit on it.
    Move(c);
    EXPECT_TRUE(ruler->IsPreviewActive());
    ASSERT_EQ(ruler->GetPointsData()->GetNumberOfPoints(), 2);
    EXPECT_EQ(ruler->GetText(), Mm(Distance(World(a), World(c))));
    double tick[3];
    ruler->GetShapeData()->GetPoint(2, tick);
    EXPECT_NEAR(std::abs(tick[0] - World(c)[0]) + std::abs(tick[1] - World(c)[1]), 0.0,
                4.0 * ruler->GetScaleArray(view)->GetValue(1) + 1e-3);

    Click(b);
    EXPECT_TRUE(ruler->IsComplete());
    EXPECT_FALSE(ruler->IsPreviewActive());
    const double length = Distance(World(a), World(b));
    EXPECT_NEAR(Distance(ruler->GetPoint(0), ruler->GetPoint(1)), length, 1e-6);
    EXPECT_EQ(ruler->GetText(), Mm(length));
    EXPECT_EQ(Input(ruler->GetMainLabel(view)), Mm(length));
    // Two ticks across the ends, cones pointing inwards.
    EXPECT_EQ(ruler->GetShapeData()->GetNumberOfPoints(), 4);
    EXPECT_EQ(ruler->GetShapeData()->GetLines()->GetNumberOfCells(), 2);
    auto *direction = vtkFloatArray::SafeDownCast(ruler->GetPointsData()->GetPointData()->GetArray("Direction"));
    ASSERT_NE(direction, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(direction->GetComponent(0, k), -direction->GetComponent(1, k));
    // The props sit in the overlay layer; the leader starts at zero length on point 0.
    EXPECT_NE(view->FindRendererOfActor(ruler->GetGlyphActor(view)), view->GetMainRenderer());
    EXPECT_TRUE(ruler->GetLeaderActor(view)->GetVisibility());
    double leaderStart[3], leaderEnd[3];
    ruler->GetLeaderSource()->GetPoint1(leaderStart);
    ruler->GetLeaderSource()->GetPoint2(leaderEnd);
    EXPECT_NEAR(Distance({leaderStart[0], leaderStart[1], leaderStart[2]}, {leaderEnd[0], leaderEnd[1], leaderEnd[2]}),
                0.0, 1e-9);

    // A further press away from its points is not used by a complete ruler: it reaches the
    // slice navigation.
    const QPoint away = At(0, 140);
    Move(away);
    EXPECT_FALSE(ruler->OnLeftButtonDown(Display(away)[0], Display(away)[1], 0, view));
    ruler->OnLeftButtonUp(0, 0, 0, view);
}

TEST_F(MeasurementTest, PressesInTheMain3DViewPickTheSphereWhileThePreviewLiesOnTheSlice)
{
    x3DViewWidget *main = xViewLayout::GetMain3DView();
    ASSERT_TRUE(main && main->isVisible());
    const double centre[3] = {10, 10, 10}, radius = 6; // the volume's centre
    AddSphere(main, 1, centre, radius);
    main->SetViewOrientation(4, false); // looking down z
    main->GetMainRenderer()->ResetCamera();
    main->ForceRender();

    xMeasurementWidget *ruler = Begin(CADMeasureRuler);
    const QPoint a(main->width() / 2 + 8, main->height() / 2 + 6), b(main->width() / 2 - 10, main->height() / 2 - 4);
    const auto onSphere = [&](const std::array<double, 3> &p) {
        return std::sqrt(vtkMath::Distance2BetweenPoints(p.data(), centre));
    };
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, main->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(main, &event);
    };
    send(QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, a, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ruler->GetCount(), 1);
    EXPECT_NEAR(onSphere(ruler->GetPoint(0)), radius, 0.05);
    EXPECT_GT(ruler->GetPoint(0)[2], centre[2] + 4);
    // The preview is projected onto the slice plane through the volume's centre.
    send(QEvent::MouseMove, b, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(ruler->IsPreviewActive());
    EXPECT_NEAR(ruler->GetPoint(1)[2], centre[2], 1e-6);
    send(QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(ruler->IsComplete());
    EXPECT_NEAR(onSphere(ruler->GetPoint(1)), radius, 0.05);
    EXPECT_EQ(ruler->GetText(), Mm(Distance(ruler->GetPoint(0), ruler->GetPoint(1))));
}

TEST_F(MeasurementTest, AngleKeepsItsFirstClickAsVertexWithArcAndLabels)
{
    xMeasurementWidget *angle = Begin(CADMeasureAngle);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->GetText(), QString::fromUtf8("0\u00B0"));
    const QPoint vertex = At(-60, 60), first = At(100, 60), second = At(-60, -100);
    Click(vertex);
    Click(first);
    EXPECT_EQ(angle->GetCount(), 2);
    Click(second);
    ASSERT_TRUE(angle->IsComplete());
    EXPECT_NEAR(Distance(angle->GetPoint(1), World(vertex)), 0.0, 1e-6);
    EXPECT_NEAR(Distance(angle->GetPoint(0), World(first)), 0.0, 1e-6);
    EXPECT_NEAR(Distance(angle->GetPoint(2), World(second)), 0.0, 1e-6);
    EXPECT_EQ(angle->GetText(), QString::fromUtf8("90.0\u00B0"));
    EXPECT_EQ(Input(angle->GetMainLabel(view)), QString::fromUtf8("90.0\u00B0"));
    EXPECT_NEAR(Distance(angle->GetAnchor(), angle->GetPoint(1)), 0.0, 1e-9); // anchor at the vertex

    // One arc of 50 points, one angle label and two arm labels without a space.
    EXPECT_EQ(angle->GetShapeData()->GetNumberOfPoints(), xMeasurementWidget::kArcPoints);
    EXPECT_EQ(angle->GetAngleLabelCount(), 1);
    EXPECT_EQ(angle->GetLengthLabelCount(), 2);
    EXPECT_EQ(Input(angle->GetLengthLabel(0, view)), Mm(Distance(World(vertex), World(first)), "mm"));
    EXPECT_EQ(Input(angle->GetLengthLabel(1, view)), Mm(Distance(World(vertex), World(second)), "mm"));
    // The arc runs at one radius from the vertex and ends on the direction of the second arm.
    double start[3], end[3];
    angle->GetShapeData()->GetPoint(0, start);
    angle->GetShapeData()->GetPoint(xMeasurementWidget::kArcPoints - 1, end);
    const std::array<double, 3> v = angle->GetPoint(1);
    const double r0 = Distance({start[0], start[1], start[2]}, v), r1 = Distance({end[0], end[1], end[2]}, v);
    EXPECT_NEAR(r0, r1, 1e-6);
    const std::array<double, 3> s = World(second);
    EXPECT_NEAR((end[0] - v[0]) / r1, (s[0] - v[0]) / Distance(s, v), 1e-6);
    EXPECT_NEAR((end[1] - v[1]) / r1, (s[1] - v[1]) / Distance(s, v), 1e-6);
}

TEST_F(MeasurementTest, PolylineSumsItsSegmentsAndEndsOnTheRightButton)
{
    xMeasurementWidget *polyline = Begin(CADMeasurePolyline);
    ASSERT_NE(polyline, nullptr);
    const QPoint p0 = At(-150, 80), p1 = At(-40, 80), p2 = At(-40, -60);
    Click(p0);
    Click(p1);
    // Two points: the one segment's length, no arc and no vertex labels.
    Move(p1); // the preview sits on the last point: zero-length third segment
    Move(At(-40, 79));
    Click(p2);
    Click(p2, Qt::RightButton); // finishes with the points placed
    ASSERT_TRUE(polyline->IsComplete());
    EXPECT_EQ(polyline->GetCapacity(), 3);
    const double total = Distance(World(p0), World(p1)) + Distance(World(p1), World(p2));
    EXPECT_EQ(Input(polyline->GetMainLabel(view)), Mm(total));
    EXPECT_EQ(polyline->GetAngleLabelCount(), 1);
    EXPECT_EQ(Input(polyline->GetAngleLabel(0, view)), QString::fromUtf8("90.0\u00B0"));

    // A new polyline finished before any point is complete and shows nothing.
    xMeasurementWidget *empty = Begin(CADMeasurePolyline);
    ASSERT_NE(empty, polyline);
    EXPECT_TRUE(empty->OnRightButtonUp(0, 0, 0, view));
    EXPECT_TRUE(empty->IsComplete());
    EXPECT_EQ(empty->GetCapacity(), 0);
}

TEST_F(MeasurementTest, RectangleAndCircleDrawTheirOutlineAndShowTheirArea)
{
    struct Case {
        int type;
        int outlinePoints;
    };
    for (const Case &c : {Case{CADMeasureRectangle, 4}, Case{CADMeasureCircle, 64}}) {
        SCOPED_TRACE(c.type);
        // Apart from the earlier measurement's points, which would take the press.
        const int shift = c.type == CADMeasureRectangle ? 0 : 40;
        const QPoint a = At(-100, 70 + shift), b = At(60, -50 + shift);
        const std::array<double, 3> wa = World(a), wb = World(b);
        const double dx = std::abs(wb[0] - wa[0]), dy = std::abs(wb[1] - wa[1]); // axial view: x and y in plane
        xMeasurementWidget *area = Begin(c.type);
        ASSERT_NE(area, nullptr);
        Click(a);
        Click(b);
        ASSERT_TRUE(area->IsComplete());
        const double expected =
            c.type == CADMeasureRectangle ? dx * dy : 3.14159265358979 * (dx * dx + dy * dy);
        EXPECT_EQ(area->GetText(), Mm(expected, " mm\u00B2"));
        EXPECT_EQ(Input(area->GetMainLabel(view)), area->GetText());
        // The outline is one closed polyline in the view plane; the line between the
        // points is hidden.
        vtkPolyData *shape = area->GetShapeData();
        EXPECT_EQ(shape->GetNumberOfPoints(), c.outlinePoints);
        ASSERT_EQ(shape->GetLines()->GetNumberOfCells(), 1);
        EXPECT_EQ(shape->GetLines()->GetNumberOfConnectivityIds(), c.outlinePoints + 1);
        for (vtkIdType i = 0; i < shape->GetNumberOfPoints(); ++i)
            EXPECT_NEAR(shape->GetPoint(i)[2], wa[2], 1e-6);
        EXPECT_FALSE(area->GetLineActor(view)->GetVisibility());
        EXPECT_TRUE(area->GetShapeActor(view)->GetVisibility());
        if (c.type == CADMeasureRectangle) {
            // Its corners are the two points.
            double corner[3];
            shape->GetPoint(2, corner);
            EXPECT_NEAR(Distance({corner[0], corner[1], corner[2]}, area->GetPoint(1)), 0.0, 1e-6);
        }
    }
}

TEST_F(MeasurementTest, AnnotationAsksItsTextWhenTheSecondPressEnds)
{
    int asked = 0;
    document->Services().AskText = [&](QWidget *, const QString &, const QString &, int, const QString &, bool *ok,
                                       bool) {
        ++asked;
        *ok = true;
        return QStringLiteral("Check the canal");
    };
    xMeasurementWidget *note = Begin(CADMeasureAnnotation);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->GetText().isEmpty());
    Click(At(-80, 50));
    EXPECT_EQ(asked, 0);
    Click(At(70, -40));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Input(note->GetMainLabel(view)), QStringLiteral("Check the canal"));
    // Sphere at the first point, a cone pointing at the second.
    auto *source = note->GetPointsData()->GetPointData()->GetArray("Source");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetTuple1(0), 0);
    EXPECT_EQ(source->GetTuple1(1), 1);

    // A type without a measurement shows no text.
    xMeasurementWidget *other = Begin(0);
    Click(At(-80, -50));
    Click(At(70, 40));
    EXPECT_TRUE(other->IsComplete());
    EXPECT_TRUE(Input(other->GetMainLabel(view)).isEmpty());
    EXPECT_EQ(asked, 1);
}

TEST_F(MeasurementTest, HoverHighlightsAndDragsPointsAndTheLabel)
{
    xMeasurementWidget *ruler = Begin(CADMeasureRuler);
    const QPoint a = At(-120, 80), b = At(90, -70);
    Click(a);
    Click(b);
    ASSERT_TRUE(ruler->IsComplete());
    auto *colors = vtkUnsignedCharArray::SafeDownCast(ruler->GetPointsData()->GetPointData()->GetArray("colors"));
    ASSERT_NE(colors, nullptr);

    // Within the hover radius of point 1: highlighted green.
    Move(b + QPoint(3, 4));
    EXPECT_EQ(ruler->GetSelected(), 1);
    EXPECT_EQ(colors->GetTypedComponent(1, 1), 255);
    EXPECT_EQ(colors->GetTypedComponent(0, 1), 0);
    // Away from both: no highlight.
    Move(At(0, 140));
    EXPECT_EQ(ruler->GetSelected(), -1);
    EXPECT_EQ(colors->GetTypedComponent(1, 1), 0);

    // Drag point 1 by 40 pixels: the length follows.
    const QPoint moved = b + QPoint(40, 0);
    Move(b);
    Mouse(QEvent::MouseButtonPress, b, Qt::LeftButton, Qt::LeftButton);
    Move(b + QPoint(20, 0), Qt::LeftButton);
    Move(moved, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(Distance(ruler->GetPoint(1), World(moved)), 0.0, 1e-6);
    EXPECT_EQ(ruler->GetText(), Mm(Distance(World(a), World(moved))));

    // Drag the main label: only the label and the leader's end move.
    const QString text = ruler->GetText();
    const std::array<double, 3> point0 = ruler->GetPoint(0);
    view->ForceRender();
    vtkTextActor *label = ruler->GetMainLabel(view);
    double size[2];
    label->GetSize(view->GetMainRenderer(), size);
    ASSERT_GT(size[0], 0);
    const double ratio = view->devicePixelRatioF();
    const QPoint onLabel(int((label->GetPosition()[0] + size[0] / 2) / ratio),
                         view->height() - 1 - int((label->GetPosition()[1] + size[1] / 2) / ratio));
    Move(onLabel);
    EXPECT_TRUE(ruler->IsLabelHovered());
    Mouse(QEvent::MouseButtonPress, onLabel, Qt::LeftButton, Qt::LeftButton);
    Move(onLabel + QPoint(30, 30), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, onLabel + QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ruler->GetText(), text);
    EXPECT_EQ(ruler->GetPoint(0), point0);
    const std::array<double, 3> shift = {World(onLabel + QPoint(30, 30))[0] - World(onLabel)[0],
                                         World(onLabel + QPoint(30, 30))[1] - World(onLabel)[1], 0};
    EXPECT_NEAR(ruler->GetAnchor()[0], point0[0] + shift[0], 1e-6);
    EXPECT_NEAR(ruler->GetAnchor()[1], point0[1] + shift[1], 1e-6);
    double leaderEnd[3];
    ruler->GetLeaderSource()->GetPoint2(leaderEnd);
    EXPECT_NEAR(leaderEnd[0], ruler->GetAnchor()[0], 1e-9);
}

TEST_F(MeasurementTest, GlyphsKeepTheirScreenSizeAndModeThreeTakesTheViewAway)
{
    xMeasurementWidget *ruler = Begin(CADMeasureRuler);
    Click(At(-120, 80));
    Click(At(90, -70));
    ASSERT_TRUE(ruler->IsComplete());
    vtkFloatArray *scales = ruler->GetScaleArray(view);
    ASSERT_NE(scales, nullptr);
    EXPECT_EQ(QString::fromLatin1(scales->GetName()), QString::number(qint64(reinterpret_cast<quintptr>(view))));
    const double before = scales->GetValue(0);
    // Zoom in twice: after the camera notice the glyphs are half as large in the world.
    vtkCamera *camera = view->GetCamera();
    camera->SetParallelScale(camera->GetParallelScale() / 2);
    ruler->OnActiveCameraChanged(nullptr, view);
    EXPECT_NEAR(scales->GetValue(0), before / 2, before * 0.05);

    const std::string name = scales->GetName();
    ruler->UpdateRenderProperty(view, 3);
    EXPECT_FALSE(ruler->IsShownIn(view));
    EXPECT_EQ(ruler->GetPointsData()->GetPointData()->GetArray(name.c_str()), nullptr);
    EXPECT_FALSE(ruler->OnMouseMove(10, 10, 0, view));
    // Rendering alone never brings the props back; showing the view does.
    ruler->UpdateRenderProperty(view, 2);
    EXPECT_FALSE(ruler->IsShownIn(view));
    ruler->UpdateRenderProperty(view, 0);
    EXPECT_TRUE(ruler->IsShownIn(view));
}

TEST_F(MeasurementTest, CollectionAddsOnlyAfterCompletionAndTakesItsKeys)
{
    xMeasurementWidget *ruler = Begin(CADMeasureRuler);
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(Begin(CADMeasureAngle), ruler); // the ruler is not complete yet
    EXPECT_EQ(Collection()->GetCount(), 1);
    Click(At(-120, 80));
    Click(At(90, -70));
    xMeasurementWidget *angle = Begin(CADMeasureAngle);
    EXPECT_NE(angle, ruler);
    ASSERT_EQ(Collection()->GetCount(), 2);

    // A press on the ruler's point drags the ruler, not the new angle.
    const QPoint onRuler = At(90, -70);
    Move(onRuler);
    Mouse(QEvent::MouseButtonPress, onRuler, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, onRuler, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(angle->GetCount(), 0);

    // Escape drops the angle and starts a polyline; Return finishes it.
    Key(Qt::Key_Escape);
    ASSERT_EQ(Collection()->GetCount(), 2);
    xMeasurementWidget *polyline = Collection()->GetWidget(1);
    EXPECT_EQ(polyline->GetType(), int(CADMeasurePolyline));
    Click(At(-100, -80));
    Click(At(-20, -80));
    Key(Qt::Key_Return);
    EXPECT_TRUE(polyline->IsComplete());
    EXPECT_EQ(polyline->GetCapacity(), 2);
    // Delete drops them all and leaves room for the next one.
    Key(Qt::Key_Delete);
    ASSERT_EQ(Collection()->GetCount(), 1);
    EXPECT_EQ(Collection()->GetWidget(0)->GetCount(), 0);
    // Commands 2 to 4 clear, 5 finishes the newest.
    Collection()->AddTool(5, nullptr);
    EXPECT_TRUE(Collection()->GetWidget(0)->IsComplete());
    Collection()->AddTool(3, nullptr);
    EXPECT_EQ(Collection()->GetCount(), 0);
}

} // namespace
