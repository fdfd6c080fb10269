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
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TFlyCamera.h"
#include "OrvanView/objects/TThinSlab.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/tools/xImplantPinSelectionTool.h"
#include "OrvanView/tools/xThinslabTool.h"
#include "browser/kit/TButton.h"
#include "browser/kit/VectorMath.h"
#include "common/CXml.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <vtkCamera.h>
#include <vtkRenderWindowInteractor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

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
    bool OnMouseMove(int, int, int, int, int, xViewWidgetBase *, xToolPickInfo *) override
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

// A parameter object naming a target by its address, as the callers of the tool switch
// build it.
std::unique_ptr<QObject> Parameters(const char *property, const void *target)
{
    auto parameters = std::make_unique<QObject>();
    parameters->setProperty(property, QVariant::fromValue(qint64(reinterpret_cast<quintptr>(target))));
    return parameters;
}

TEST_F(WorkspaceTest, ToolSwitchCreatesTheToolOfTheModeOnlyForItsTarget)
{
    TActiveToolManager *tools = form->toolManager();
    tools->SetActiveTool(0, nullptr);
    std::unique_ptr<QObject> none = std::make_unique<QObject>();
    // The curve tool needs its curve: without one the mode falls back to 0.
    EXPECT_FALSE(tools->SetActiveTool(2, &none));
    EXPECT_EQ(tools->GetToolMode(), 0);
    // An address that is not one of the main window's objects counts as none.
    int stranger = 0;
    std::unique_ptr<QObject> foreign = Parameters("Curve", &stranger);
    EXPECT_FALSE(tools->SetActiveTool(2, &foreign));
    EXPECT_EQ(tools->GetModeTool(), nullptr);
    // The fly camera and slab modes stay without a tool.
    EXPECT_TRUE(tools->SetActiveTool(6, &none));
    EXPECT_EQ(tools->GetToolMode(), 6);
    EXPECT_EQ(tools->GetModeTool(), nullptr);
    EXPECT_FALSE(tools->SetActiveTool(6, &none)); // already active
    for (int mode : {4, 5}) {
        EXPECT_TRUE(tools->SetActiveTool(mode, &none)) << mode;
        EXPECT_EQ(tools->GetModeTool(), nullptr) << mode;
    }
    EXPECT_FALSE(tools->SetActiveTool(8, &none));
    EXPECT_EQ(tools->GetToolMode(), 0);

    TObject3D *slab = form->items3D()->AddObject(kThinSlabObject, 0);
    ASSERT_NE(dynamic_cast<TThinSlab *>(slab), nullptr);
    std::unique_ptr<QObject> slabParameters = Parameters("Thinslab", slab);
    EXPECT_TRUE(tools->SetActiveTool(7, &slabParameters));
    xActiveTool *slabTool = tools->GetModeTool();
    EXPECT_NE(dynamic_cast<xThinslabTool *>(slabTool), nullptr);
    EXPECT_FALSE(tools->SetActiveTool(7, &slabParameters));
    EXPECT_EQ(tools->GetModeTool(), slabTool); // the running tool stays
    EXPECT_TRUE(tools->SetActiveTool(1, nullptr));
    EXPECT_NE(dynamic_cast<xImplantPinSelectionTool *>(tools->GetModeTool()), nullptr);
    EXPECT_TRUE(tools->SetActiveTool(0, nullptr));
    EXPECT_EQ(tools->GetModeTool(), nullptr);
}

// Display position of a world point in a view.
QPoint DisplayOf(xViewWidgetBase *view, const std::array<double, 3> &point)
{
    double display[3];
    view->WorldToDisplay(point.data(), display);
    return Local(view, display[0], display[1]);
}

TEST_F(WorkspaceTest, PanoramicCurveDrawnOnTheAxialSliceFeedsThePanoramicViewAndReloadsEqual)
{
    layout->SetLayoutType(15, 1, true);
    ASSERT_TRUE(praxolite::test::WaitFor([&] {
        return View(0) && View(0)->isValid() && View(4) && View(4)->isValid() && View(0)->isVisible();
    }));
    layout->UpdateVisiblePresenters();
    xViewWidgetBase *axial = View(0);
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(View(4));
    ASSERT_NE(panoramic, nullptr);
    auto *curve = dynamic_cast<TCPRCurve *>(form->items3D()->AddObject(kCPRCurveObject, 25));
    ASSERT_NE(curve, nullptr);
    curve->SetVisible(1);
    curve->SetPanoramicView(panoramic);
    TActiveToolManager *tools = form->toolManager();
    std::unique_ptr<QObject> parameters = Parameters("Curve", curve);
    ASSERT_TRUE(tools->SetActiveTool(2, &parameters));

    // Five clicks along the dental arch of the phantom's axial slice.
    const int w = axial->width(), h = axial->height();
    const QPoint clicks[] = {{w * 25 / 100, h * 60 / 100}, {w * 33 / 100, h * 38 / 100}, {w / 2, h * 32 / 100},
                             {w * 67 / 100, h * 38 / 100}, {w * 75 / 100, h * 60 / 100}};
    for (int i = 0; i < 5; ++i) {
        Click(axial, Qt::LeftButton, clicks[i], clicks[i]);
        EXPECT_EQ(curve->ShapePointCount(), i + 1);
        EXPECT_EQ(panoramic->HasImage(), i >= 1) << i;
    }
    EXPECT_TRUE(curve->HasOwnerPlane()); // drawn in the panoramic drawing step
    EXPECT_EQ(form->items3D()->GetCPRCurveSource(), panoramic->GetCurveSource()); // the cross-sections' curve
    EXPECT_EQ(curve->GetSectionIndex(), curve->GetSectionCopy()->GetNumberOfPoints() / 2);
    QImage picture = Grab(panoramic);
    Keep(picture, QStringLiteral("panoramic_curve_drawn"));
    EXPECT_GT(GreySpread(picture), 8.0);

    // Dragging point 2 moves it by the pointer's world difference; undo puts it back.
    const std::array<double, 3> before = curve->ShapePoint(2);
    const QPoint from = DisplayOf(axial, before), to = from + QPoint(0, 12);
    Mouse(axial, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    Mouse(axial, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    Mouse(axial, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    EXPECT_EQ(curve->ShapePointCount(), 5);
    EXPECT_GT(std::fabs(curve->ShapePoint(2)[1] - before[1]), 1.0);
    form->Undo();
    EXPECT_NEAR(curve->ShapePoint(2)[1], before[1], 1e-9);

    // A right click on a point deletes it and opens no menu.
    Click(axial, Qt::RightButton, DisplayOf(axial, curve->ShapePoint(4)), DisplayOf(axial, curve->ShapePoint(4)));
    EXPECT_EQ(curve->ShapePointCount(), 4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Click(axial, Qt::LeftButton, clicks[4], clicks[4]);
    ASSERT_EQ(curve->ShapePointCount(), 5);

    // Exports: three cross-sections, the owner plane's slice, the coordinates.
    CXml report;
    const int viewSize[2] = {120, 100};
    curve->ExportCrossSections(report, QStringLiteral("X::"), QStringLiteral("CS"), 10, 40, 10, viewSize, nullptr, 1);
    int images = 0;
    report.GetInt("X::IMAGE_COUNT", images);
    EXPECT_EQ(images, 3);
    curve->ExportOwnerView(report, QStringLiteral("O::"), QStringLiteral("Owner"));
    images = 0;
    report.GetInt("O::IMAGE_COUNT", images);
    EXPECT_EQ(images, 1);
    QTemporaryDir folder;
    const QString coordinates = folder.filePath(QStringLiteral("curve.txt"));
    ASSERT_TRUE(curve->ExportCPRCoordinates(coordinates));
    QFile text(coordinates);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = text.readAll().split('\n');
    EXPECT_EQ(lines.first(), "Number of Points " + QByteArray::number(curve->GetResliceSampleCount()) + "\r");
    EXPECT_EQ(lines.size(), curve->GetResliceSampleCount() + 2); // the last line ends the file

    // Saved and loaded into a fresh curve: the same panoramic image.
    int size[2];
    panoramic->GetCurveSource()->GetImageSize(size);
    std::vector<int16_t> image(panoramic->GetCurveSource()->GetImage(),
                               panoramic->GetCurveSource()->GetImage() + std::size_t(size[0]) * size[1]);
    CXml document;
    curve->SaveToXml(document, QStringLiteral("P::"));
    tools->SetActiveTool(0, nullptr);
    form->items3D()->DeleteItem(curve, true);
    EXPECT_FALSE(panoramic->HasImage()); // the curve took its image with it
    auto *loaded = dynamic_cast<TCPRCurve *>(form->items3D()->AddObject(kCPRCurveObject, 25));
    ASSERT_NE(loaded, nullptr);
    loaded->LoadFromXml(document, QStringLiteral("P::"));
    loaded->SetVisible(1);
    loaded->SetPanoramicView(panoramic);
    loaded->CalculateCPR(0);
    loaded->UpdateCopies();
    int sizeAfter[2];
    panoramic->GetCurveSource()->GetImageSize(sizeAfter);
    ASSERT_EQ(sizeAfter[0], size[0]);
    ASSERT_EQ(sizeAfter[1], size[1]);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), panoramic->GetCurveSource()->GetImage()));
    const QImage reloaded = Grab(panoramic);
    Keep(reloaded, QStringLiteral("panoramic_curve_reloaded"));
    EXPECT_EQ(reloaded.size(), picture.size());

    // A curve of 500 points takes no further point.
    CXml full;
    full.SetInt("F::SHAPE_POINTS", 500);
    for (int i = 0; i < 500; ++i) {
        const double point[3] = {10.0 + i * 0.1, 40, 30};
        full.SetDoubleArray(QStringLiteral("F::POINT_%1::").arg(i).toLatin1().constData(), point, 3);
    }
    loaded->LoadFromXml(full, QStringLiteral("F::"));
    ASSERT_EQ(loaded->ShapePointCount(), 500);
    std::unique_ptr<QObject> again = Parameters("Curve", loaded);
    ASSERT_TRUE(tools->SetActiveTool(3, &again));
    Click(axial, Qt::LeftButton, QPoint(3, 3), QPoint(3, 3));
    EXPECT_EQ(loaded->ShapePointCount(), 500);
    // The finish button ends the drawing: no curve tool, the curve no longer in creation.
    loaded->StartCreation();
    form->FinishCPRCurve();
    EXPECT_EQ(tools->GetToolMode(), 0);
    EXPECT_EQ(loaded->IsInCreation(), 0);
}

TEST_F(WorkspaceTest, CPRSettingsTabStartsTheCurveToolAndTheFinishButtonEndsIt)
{
    QToolButton *step = form->sideTabs() ? form->sideTabs()->TabButton(5) : nullptr;
    ASSERT_NE(step, nullptr);
    step->click();
    EXPECT_EQ(layout->layoutType(), 15);
    ASSERT_TRUE(praxolite::test::WaitFor([&] {
        return View(0) && View(0)->isValid() && View(0)->isVisible() && View(4) && View(4)->isValid();
    }));
    layout->UpdateVisiblePresenters();
    auto *curve = dynamic_cast<TCPRCurve *>(form->items3D()->GetCPRCurve());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName(), QStringLiteral("Maxilla_CPR"));
    EXPECT_EQ(curve->GetMaxillaMandible(), 1);
    EXPECT_EQ(form->items3D()->IsCPRCurveMaxilla(), 1);
    TActiveToolManager *tools = form->toolManager();
    EXPECT_EQ(tools->GetToolMode(), 2);
    TPresenterWindow *axialPresenter = layout->GetPresenterWindow(0, false);
    ASSERT_NE(axialPresenter, nullptr);
    ASSERT_NE(axialPresenter->GetFinishToolbar(), nullptr);
    EXPECT_TRUE(axialPresenter->GetFinishToolbar()->isVisible());

    // The user clicks the arch on the axial slice: points go to the new curve.
    xViewWidgetBase *axial = View(0);
    const int w = axial->width(), h = axial->height();
    const QPoint clicks[] = {{w * 25 / 100, h * 60 / 100}, {w / 2, h * 32 / 100}, {w * 75 / 100, h * 60 / 100}};
    for (const QPoint &click : clicks)
        Click(axial, Qt::LeftButton, click, click);
    EXPECT_EQ(curve->ShapePointCount(), 3);
    auto *panoramic = qobject_cast<xViewWidgetCPR *>(View(4));
    ASSERT_NE(panoramic, nullptr);
    EXPECT_TRUE(panoramic->HasImage());

    // "Finish Curve" ends the drawing: no tool, further clicks add nothing.
    axialPresenter->GetFinishToolbar()->GetFinishButton()->click();
    EXPECT_EQ(tools->GetToolMode(), 0);
    EXPECT_EQ(curve->IsInCreation(), 0);
    Click(axial, Qt::LeftButton, QPoint(w / 2, h / 2), QPoint(w / 2, h / 2));
    EXPECT_EQ(curve->ShapePointCount(), 3);

    // Choosing the step again edits the same curve; leaving the step stops the tool.
    step->click();
    EXPECT_EQ(form->items3D()->GetCPRCurve(), curve);
    EXPECT_EQ(form->items3D()->CountItemsOfType(kCPRCurveObject), 1);
    EXPECT_EQ(tools->GetToolMode(), 2);
    layout->SetLayoutType(2, 1, true);
    EXPECT_EQ(tools->GetToolMode(), 0);
}

TEST_F(WorkspaceTest, ThinSlabPartsMoveTurnAndResizeTheVolumesSlab)
{
    auto *slab = dynamic_cast<TThinSlab *>(form->items3D()->AddObject(kThinSlabObject, 0));
    ASSERT_NE(slab, nullptr);
    slab->AssignOwners();
    double a[3], b[3];
    EXPECT_EQ(slab->GetPartLine(a, b, View(0), TThinSlab::kFacesPart), 0); // no slab yet
    // Placed from the axial presenter: normal = minus the view's vertical axis.
    slab->PlaceThinSlab(layout->GetPresenterWindow(0, 0), nullptr);
    xVolumeVTK *volume = slab->GetVolume();
    ASSERT_NE(volume, nullptr);
    ASSERT_TRUE(volume->IsThinSlabOn());
    double c[3], n[3], t = 0, y[3];
    ASSERT_TRUE(slab->GetSlab(c, n, t));
    View(0)->GetYAxis(y);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(n[i], -y[i], 1e-9);
    EXPECT_EQ(slab->GetPartLine(a, b, View(0), TThinSlab::kFacesPart), 2);
    EXPECT_NEAR(Norm(a, b), 2 * t, 1e-9);

    // Resizing in the axial view: pointer at c + s n gives max(2, s); a pointer whose foot
    // is the centre changes nothing.
    double x[3];
    View(0)->GetXAxis(x);
    const struct {
        double along, across, expected;
    } cases[] = {{1.0, 0.0, 2.0}, {5.0, 0.0, 5.0}, {12.0, 3.0, 12.0}, {0.0, 7.0, 12.0}};
    for (const auto &entry : cases) {
        double pointer[3];
        for (int i = 0; i < 3; ++i)
            pointer[i] = c[i] + entry.along * n[i] + entry.across * x[i];
        slab->Resize(pointer, View(0));
        EXPECT_NEAR(volume->GetSlabHalfThickness(), entry.expected, 1e-9) << entry.along << " " << entry.across;
    }
    // Turning by the handle keeps the normal a unit vector in the view's plane.
    double pointer[3];
    for (int i = 0; i < 3; ++i)
        pointer[i] = c[i] + 50 * x[i] + 50 * n[i];
    slab->Rotate(pointer, View(0));
    double turned[3], centre[3];
    ASSERT_TRUE(slab->GetSlab(centre, turned, t));
    EXPECT_NEAR(Norm(turned), 1.0, 1e-9);
    EXPECT_GT(std::fabs(Dot(turned, x)), 0.1);
    // Switched off, the slab's parts still answer from its last planes.
    slab->SetEnabled(0);
    EXPECT_FALSE(volume->IsThinSlabOn());
    EXPECT_EQ(slab->GetPartLine(a, b, View(0), TThinSlab::kCentrePart), 1);
    EXPECT_NEAR(a[0], centre[0], 1e-9);
    slab->SetEnabled(1);
    EXPECT_TRUE(volume->IsThinSlabOn());
    // From the panoramic presenter the slab is 20 thick on each side and of subtype 34.
    layout->SetDesktopView(15, true);
    ASSERT_NE(layout->GetPresenterWindow(4, 0), nullptr);
    slab->PlaceThinSlab(layout->GetPresenterWindow(4, 0), nullptr);
    EXPECT_EQ(volume->GetSlabHalfThickness(), 20.0);
    EXPECT_EQ(slab->GetObjectSubType(), TThinSlab::kPanoramicSlab);
    slab->SetEnabled(0);
}

TEST_F(WorkspaceTest, FlyCameraDrivesThe3DCameraInPerspectiveAndFollowsAtItsDistance)
{
    auto *camera = dynamic_cast<TFlyCamera *>(form->items3D()->AddObject(kFlyCameraObject, 0));
    ASSERT_NE(camera, nullptr);
    camera->AssignOwners();
    xViewWidget3D *view3D = camera->View3D();
    ASSERT_NE(view3D, nullptr);
    const double target[3] = {50, 50, 30}, position[3] = {50, 10, 30};
    camera->Place(target, position);
    EXPECT_TRUE(view3D->IsFlyMode());
    EXPECT_FALSE(view3D->GetCamera()->GetParallelProjection());
    double focal[3];
    view3D->GetCamera()->GetFocalPoint(focal);
    EXPECT_NEAR(Norm(focal, target), 0.0, 1e-9);

    const double point[3] = {20, 20, 20}, direction[3] = {0, 0, 1};
    camera->Follow(point, direction);
    EXPECT_NEAR(camera->ShapePoint(0)[2], 60.0, 1e-9); // 40 above the new target
    double first[3], second[3];
    EXPECT_EQ(camera->GetPartLine(first, second, View(0), TFlyCamera::kTargetPart), 1);
    EXPECT_NEAR(first[0], 20.0, 1e-9);
    // Moving the target in the axial view keeps it on its plane through the old target.
    const double moved[3] = {25, 22, 99};
    camera->MoveTarget(moved, View(0));
    EXPECT_NEAR(camera->ShapePoint(1)[2], 20.0, 1e-9);
    camera->SetEnabled(0);
    EXPECT_TRUE(view3D->GetCamera()->GetParallelProjection());
    EXPECT_FALSE(view3D->IsFlyMode());
}

} // namespace
