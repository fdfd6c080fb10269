// The view controls of the running main window: the control collection's table of
// controls, the MPR coordinate system driven through real wheel events and its operations
// (drag of a plane line, rotation, the NaN check), the window and level control and the
// stack of the export indicator.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/collections/TControl3DCollection.h"
#include "OrvanView/objects/TDentalCoordinate.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TNerve.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace view_test;

void ControlsWheel(xViewWidgetBase *view, int delta)
{
    const QPoint at(view->width() / 2, view->height() / 2);
    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

double ControlsDistance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class ViewControlsTest : public ::testing::Test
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
        controls = form->controls();
        system = controls->GetCoordinateSystem();
    }
    void TearDown() override { CloseViewer(); }
    xViewWidgetBase *View(int type) const { return layout->GetViewWidget(type); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{96, 96, 60, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    TControl3DCollection *controls = nullptr;
    TCoordinateSystem *system = nullptr;
};

TEST_F(ViewControlsTest, CollectionMakesTheControlsByTypeWithFixedNames)
{
    const char *names[] = {"CursorCross1",         "CursorCross2",
                           "WizardControl3",       "DentalControl4",
                           "ContrastControl5",     "MPRMIPIndicator6",
                           "CPRMIPIndicator7",     "CrossSectionIndicator8",
                           "ExportCrossSectionIndicator9", "CPRCrossSectionIndicator10"};
    ASSERT_EQ(controls->GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(controls->GetItem(i)->GetName(), QLatin1String(names[i])) << i;
    EXPECT_EQ(controls->GetItem(1)->GetObjectSubType(), 28);
    EXPECT_EQ(controls->GetItem(3)->GetObjectType(), kDentalCoordinateObject);

    // A fresh collection: only a coordinate system takes the subtype; unknown types make
    // nothing; the wizard control drives the views when the MPR system is off.
    TControl3DCollection fresh;
    TObject3D *cross = fresh.AddObject(kCoordinateSystemObject, 28);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->GetObjectSubType(), 28);
    EXPECT_EQ(cross->IsEnabled(), 0);
    TObject3D *contrast = fresh.AddObject(kContrastControlObject, 28);
    ASSERT_NE(contrast, nullptr);
    EXPECT_EQ(contrast->GetObjectSubType(), 0);
    EXPECT_EQ(contrast->GetName(), QStringLiteral("ContrastControl2"));
    EXPECT_EQ(fresh.AddObject(kImplantObject, 0), nullptr);
    EXPECT_EQ(fresh.GetCount(), 2);
    EXPECT_EQ(fresh.GetActiveCoordinateSystem(), nullptr);
    TObject3D *wizard = fresh.AddObject(kWizardControlObject, 0);
    wizard->SetEnabled(1);
    EXPECT_EQ(fresh.GetActiveCoordinateSystem(), wizard);
    cross->SetEnabled(1);
    EXPECT_EQ(fresh.GetActiveCoordinateSystem(), cross);
    fresh.SetMode(4);
    EXPECT_EQ(fresh.GetMode(), 4);

    // In the running MPR layout the MPR system drives the slice views and never the 3D view.
    EXPECT_EQ(controls->GetActiveCoordinateSystem(), system);
    EXPECT_EQ(system->IsShownInView(View(0)), 1);
    EXPECT_EQ(system->IsShownInView(View(3)), 0);
    EXPECT_EQ(system->GetDisplayMode(), 0); // the cursor tool's normal cross-hair
}

TEST_F(ViewControlsTest, WheelMovesThePlanesTogetherAndTheTimerEndsTheInteractivePhase)
{
    auto *view3D = qobject_cast<xViewWidget3D *>(View(3));
    ASSERT_NE(view3D, nullptr);
    view3D->SetScoutMode(2); // a scout in 3D: the full render waits for the timer
    double before[3], after[3], coronal[3], sagittal[3];
    View(0)->GetOrigin(before);
    ControlsWheel(View(0), 120);
    View(0)->GetOrigin(after);
    EXPECT_NEAR(after[2] - before[2], 0.5 / 0.4, 1e-9); // one voxel along the normal
    View(1)->GetOrigin(coronal);
    View(2)->GetOrigin(sagittal);
    EXPECT_NEAR(coronal[2], after[2], 1e-9); // the other planes pass through the new point
    EXPECT_NEAR(sagittal[2], after[2], 1e-9);
    EXPECT_EQ(system->IsMoving(), 1);
    EXPECT_TRUE(system->IsTimerActive());

    // A second step restarts the 500 ms; the phase ends in the event loop after it.
    QElapsedTimer clock;
    clock.start();
    ControlsWheel(View(0), 120);
    EXPECT_TRUE(system->IsTimerActive());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return !system->IsTimerActive(); }, 5000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(system->IsMoving(), 0);

    // Without a scout or slab the phase ends at once.
    view3D->SetScoutMode(0);
    ControlsWheel(View(0), -120);
    EXPECT_FALSE(system->IsTimerActive());
    EXPECT_EQ(system->IsMoving(), 0);
}

TEST_F(ViewControlsTest, ScrollStepIsOneVoxelAlongAnObliqueNormal)
{
    // Turn the planes about the axial normal: the coronal normal leaves its axis.
    system->RotatePlanes(0.5, View(0));
    double n[3];
    View(1)->GetNormal(n);
    EXPECT_NEAR(n[2], 0.0, 1e-9);
    EXPECT_GT(std::fabs(n[0]), 0.3);
    double before[3], after[3];
    View(1)->GetOrigin(before);
    system->ScrollSlices(1, View(1));
    View(1)->GetOrigin(after);
    const double step = (std::fabs(n[0]) * 0.4 + std::fabs(n[1]) * 0.4) / 0.4;
    EXPECT_NEAR(ControlsDistance(before, after), step, 1e-6);
    // A wheel delta of 0 moves nothing.
    system->ScrollSlices(0, View(1));
    double still[3];
    View(1)->GetOrigin(still);
    EXPECT_NEAR(ControlsDistance(after, still), 0.0, 1e-12);
}

TEST_F(ViewControlsTest, DraggingAPlaneLineMovesOnlyAcrossTheLine)
{
    xViewWidgetBase *axial = View(0);
    double origin[3], display[3];
    axial->GetOrigin(origin);
    axial->WorldToDisplay(origin, display);
    // Line 1 of the axial view is the coronal plane: the drag direction runs across it.
    const double atCentre[2] = {display[0], display[1]};
    system->DragPlaneLine(atCentre, axial, 1);
    double direction[2];
    system->GetDragDirection(direction);
    EXPECT_NEAR(std::hypot(direction[0], direction[1]), 1.0, 1e-9);
    // Along the line: the crossing point stays.
    const double along[2] = {display[0] - 30.0 * direction[1], display[1] + 30.0 * direction[0]};
    system->DragPlaneLine(along, axial, 1);
    double moved[3];
    View(1)->GetOrigin(moved);
    EXPECT_NEAR(ControlsDistance(moved, origin), 0.0, 1e-6);
    // Across it: the coronal plane follows the pointer.
    const double sideways[2] = {display[0] + 30.0 * direction[0], display[1] + 30.0 * direction[1]};
    system->DragPlaneLine(sideways, axial, 1);
    View(1)->GetOrigin(moved);
    double n[3];
    View(1)->GetNormal(n);
    const double across = (moved[0] - origin[0]) * n[0] + (moved[1] - origin[1]) * n[1] + (moved[2] - origin[2]) * n[2];
    EXPECT_GT(std::fabs(across), 1.0);
}

TEST_F(ViewControlsTest, NaNPlaneShowsItsDialogAndIsNotUsed)
{
    double origins[3][3], normals[3][3], verticals[3][3];
    ASSERT_TRUE(system->GetOriginAndOrientation(origins, normals, verticals));
    EXPECT_NEAR(normals[0][2], 1.0, 1e-9);
    EXPECT_NEAR(normals[1][1], 1.0, 1e-9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double saved[3];
    View(0)->GetOrigin(saved);
    const double broken[3] = {nan, saved[1], saved[2]};
    View(0)->SetPlaneOrigin(broken);
    EXPECT_FALSE(system->GetOriginAndOrientation(origins, normals, verticals));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("NAN TCoordinateSystem::GetOriginAndOrientation o_axial[0]")));
    View(0)->SetPlaneOrigin(saved);
}

TEST_F(ViewControlsTest, CentringOnANerveMovesEveryPlaneToItsActivePoint)
{
    auto *nerve = dynamic_cast<TNerve *>(form->items3D()->AddObject(kNerveObject, 22));
    ASSERT_NE(nerve, nullptr);
    double before[3];
    View(0)->GetOrigin(before);
    system->CenterOnObject(nerve, View(3)); // no point yet: nothing moves
    double now[3];
    View(0)->GetOrigin(now);
    EXPECT_NEAR(ControlsDistance(before, now), 0.0, 1e-12);
    ASSERT_TRUE(nerve->AddPoint({30.0, 40.0, 20.0}));
    ASSERT_TRUE(nerve->AddPoint({35.0, 42.0, 22.0}));
    system->CenterOnObject(nerve, View(3));
    const double last[3] = {35.0, 42.0, 22.0};
    View(0)->GetOrigin(now);
    EXPECT_NEAR(now[2], last[2], 1e-9); // the last point without a selection
    View(1)->GetOrigin(now);
    EXPECT_NEAR(now[1], last[1], 1e-9);
    View(2)->GetOrigin(now);
    EXPECT_NEAR(now[0], last[0], 1e-9);
}

TEST_F(ViewControlsTest, CentringOnAnImplantWithoutBoneDensityOnlyMovesTheCrossingPoint)
{
    TImplant *implant = form->items3D()->CreateImplant(0, 0);
    ASSERT_NE(implant, nullptr);
    const double place[3] = {40.0, 45.0, 30.0};
    implant->SetPosition(place);
    double at[3];
    implant->GetOrigin(at);
    system->CenterOnObject(implant, View(3));
    for (int type : {0, 1, 2}) {
        double origin[3], normal[3], expected[3], vertical[3], horizontal[3];
        View(type)->GetOrigin(origin);
        View(type)->GetNormal(normal);
        system->GetDefaultPlaneAxes(expected, vertical, horizontal, type);
        const double offset[3] = {origin[0] - at[0], origin[1] - at[1], origin[2] - at[2]};
        EXPECT_NEAR(offset[0] * normal[0] + offset[1] * normal[1] + offset[2] * normal[2], 0.0, 1e-9) << type;
        EXPECT_NEAR(std::fabs(normal[0] * expected[0] + normal[1] * expected[1] + normal[2] * expected[2]), 1.0, 1e-9)
            << type; // the planes kept their orientation
    }
}

TEST_F(ViewControlsTest, ContrastChangesEverySlicePresenterOrOnlyTheVolume)
{
    TContrastControl *contrast = controls->GetContrastControl();
    ASSERT_NE(contrast, nullptr);
    double windows[3][2];
    for (int type : {0, 1, 2})
        View(type)->GetWindowLevel(windows[type]);
    contrast->ChangeWindowLevel(30.0, -12.0, View(3)); // the 3D volume only
    for (int type : {0, 1, 2}) {
        double now[2];
        View(type)->GetWindowLevel(now);
        EXPECT_DOUBLE_EQ(now[0], windows[type][0]) << type;
    }
    contrast->ChangeWindowLevel(30.0, -12.0, View(1));
    for (int type : {0, 1, 2}) {
        double now[2];
        View(type)->GetWindowLevel(now);
        EXPECT_DOUBLE_EQ(now[0], windows[type][0] + 2 * 30.0) << type; // both window ends move
        EXPECT_DOUBLE_EQ(now[1], windows[type][1] - 12.0) << type;
    }
    controls->SetWindowLevel(900.0, 300.0);
    double now[2];
    View(2)->GetWindowLevel(now);
    EXPECT_DOUBLE_EQ(now[0], 900.0);
    EXPECT_DOUBLE_EQ(now[1], 300.0);
}

TEST_F(ViewControlsTest, ExportStackCoversTheShareOfTheVolumeAroundTheSlice)
{
    TExportCrossIndicator *stack = controls->GetExportCrossIndicator();
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(stack->SetStackParameters(2.0, 50.0, 0.0)); // no view yet
    stack->SetView(View(0));
    const double extent = 60 * 0.5 / 0.4; // isotropic units along the axial normal
    struct Case {
        double spacing, percentage, full;
        double length;
        int images;
    };
    const Case cases[] = {
        {3.0, 20.0, 1.0, extent, int(std::ceil(extent / 3.0))},         // full range whatever the share
        {3.0, 50.0, 0.0, extent / 2, int(std::ceil(extent / 2 / 3.0))},  // half
        {3.0, 100.0 * 10.0 / extent, 0.0, 10.0, 4},                      // 10 units by 3: 4 images
        {200.0, 30.0, 0.0, extent * 0.3, 1},                             // spacing past the length
    };
    double o[3];
    View(0)->GetOrigin(o);
    for (const Case &c : cases) {
        ASSERT_TRUE(stack->SetStackParameters(c.spacing, c.percentage, c.full));
        EXPECT_NEAR(stack->GetStackLength(), c.length, 1e-9) << c.percentage;
        EXPECT_EQ(stack->GetImageCount(), c.images) << c.percentage;
        double start[3];
        stack->GetStackStart(start);
        EXPECT_NEAR(o[2] - start[2], c.spacing * (c.images / 2), 1e-9) << c.percentage;
    }
    // Spacings and shares that make no stack change nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[][2] = {{0.0, 50.0}, {-1.0, 50.0}, {1e-9, 50.0}, {3.0, nan}};
    for (const auto &entry : bad) {
        EXPECT_FALSE(stack->SetStackParameters(entry[0], entry[1], 0.0)) << entry[0];
        EXPECT_EQ(stack->GetImageCount(), 1); // the last stack (spacing 200) stays
    }
    ASSERT_TRUE(stack->SetStackParameters(3.0, 100.0 * 10.0 / extent, 0.0));
    CXml report;
    EXPECT_EQ(stack->ExportStack(report, QStringLiteral("S::"), QString(), nullptr, 1), 4);
    int images = 0;
    report.GetInt("S::IMAGE_COUNT", images);
    EXPECT_EQ(images, 4);
}

} // namespace
