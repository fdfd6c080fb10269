// The main window's commands as the rest of the workspace calls them: selection and change
// reactions on the interactive tool, global actions for the help, the layout switches that
// need a panoramic curve, the refresh after an image change and the thin slab on meshes.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/chrome/THelpSystem.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/tools/xActiveTool.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <vtkPlaneCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

namespace {

class MainWindowCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        layout->SetLayoutType(2, 1, true);
        ASSERT_TRUE(praxolite::test::WaitFor([&] {
            xViewWidgetBase *view = layout->GetViewWidget(3);
            return view && view->isValid() && view->width() > 50;
        }));
    }
    void TearDown() override { view_test::CloseViewer(); }
    int ToolMode() const { return form->toolManager()->GetToolMode(); }
    TItem3D *AddSphereMesh(const QString &name)
    {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetCenter(10, 10, 10);
        sphere->SetRadius(5);
        sphere->Update();
        return form->AddSurfaceObject(nullptr, sphere->GetOutput(), name, Qt::white, QString());
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{48, 48, 32, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
};

TEST_F(MainWindowCommandsTest, SelectionsAndChangesSwitchTheSelectionTool)
{
    TActiveToolManager *tools = form->toolManager();
    TImplant *implant = form->items3D()->CreateImplant(0, 0);
    ASSERT_NE(implant, nullptr);
    // A nerve: a scene object that is neither a pin nor an implant (surface objects are
    // implants of their own kind and take the selection tool like them).
    TObject3D *mesh = form->items3D()->AddObject(7, 0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(dynamic_cast<TPin *>(mesh), nullptr);

    // Nothing selected: the selection tool comes back, except while a nerve is drawn.
    form->SelectObject(nullptr, true);
    EXPECT_EQ(ToolMode(), 1);
    layout->SetLayoutType(16, 1, true);
    form->SelectObject(nullptr, true);
    EXPECT_EQ(ToolMode(), 0);
    layout->SetLayoutType(2, 1, true);

    // Another object switches the selection tool off, but leaves any other tool alone.
    form->SelectObject(implant, true);
    EXPECT_EQ(ToolMode(), 1);
    form->SelectObject(mesh, true);
    EXPECT_EQ(ToolMode(), 0);
    tools->SetActiveTool(5, nullptr);
    form->SelectObject(mesh, true);
    EXPECT_EQ(ToolMode(), 5);
    // Without the switch only the selection is recorded.
    form->SelectObject(implant, false);
    EXPECT_EQ(ToolMode(), 5);
    EXPECT_EQ(form->GetSelectedObject(), implant);

    // An edited implant takes the selection tool along; another object does not.
    form->ObjectChanged(mesh);
    EXPECT_EQ(ToolMode(), 5);
    form->ObjectChanged(implant);
    EXPECT_EQ(ToolMode(), 1);
}

TEST_F(MainWindowCommandsTest, GlobalActionsTurnTheShownHelpToTheirEntries)
{
    const struct {
        int value;
        const char *name;
    } cases[] = {{0, "VOI_TRIM_PLANE_MOVED"},
                 {9, "CPR_SETTINGS_CURVE_POINT_DELETED"},
                 {26, "MOVE_IMPLANT"},
                 {32, "SET_REFRENCE_IMPLANT"},
                 {33, "PIN_PLANNING_ADD_PIN"}};
    for (const auto &c : cases)
        EXPECT_EQ(TMainForm::GlobalActionName(c.value), QLatin1String(c.name)) << c.value;
    EXPECT_TRUE(TMainForm::GlobalActionName(34).isEmpty());
    EXPECT_TRUE(TMainForm::GlobalActionName(-1).isEmpty());

    THelpSystem *help = form->helpSystem();
    form->toggleHelpForCurrentLayout();
    ASSERT_TRUE(help->IsShown());
    QMetaObject::invokeMethod(form, "emitGlobalAction", Q_ARG(int, 26));
    EXPECT_EQ(help->LastActionKey(), QStringLiteral("MOVE_IMPLANT"));
    // A value outside the table changes nothing.
    form->emitGlobalAction(40);
    EXPECT_EQ(help->LastActionKey(), QStringLiteral("MOVE_IMPLANT"));
    form->toggleHelpForCurrentLayout();
    EXPECT_FALSE(help->IsShown());
}

TEST_F(MainWindowCommandsTest, PanoramicLayoutsAskForTheirCurve)
{
    form->setImplantLayout();
    EXPECT_EQ(layout->layoutType(), 2);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Implant Layout requires Panoramic curve.")));
    // Without an airway curve the airway drawing step opens; with one, the airway layout,
    // and asking again changes nothing.
    form->setAirwaysLayout();
    EXPECT_EQ(layout->layoutType(), 7);
    ASSERT_NE(form->items3D()->AddObject(kCPRCurveObject, TCPRCurve::kAirwayCurve), nullptr);
    form->setAirwaysLayout();
    EXPECT_EQ(layout->layoutType(), 6);
    const int draws = layout->drawCount();
    form->setAirwaysLayout();
    EXPECT_EQ(layout->drawCount(), draws);
    ASSERT_NE(form->items3D()->AddObject(kCPRCurveObject, TCPRCurve::kDentalCurve), nullptr);
    form->setImplantLayout();
    EXPECT_EQ(layout->layoutType(), 8);
}

TEST_F(MainWindowCommandsTest, AnImageChangeRebuildsTheVolumeUnlessKept)
{
    xVolumeVTK *volume = form->GetVolume();
    ASSERT_NE(volume, nullptr);
    const double low[3] = {2, 2, 2}, high[3] = {8, 8, 8};
    volume->SetClippingBox(1, low, high);
    form->rawData()->stateWord = 0;
    // Kept: the box and the unchanged state stay.
    form->RefreshVolume(1);
    double minimum[3], maximum[3];
    volume->GetClippingBox(minimum, maximum);
    EXPECT_DOUBLE_EQ(maximum[0], 8);
    EXPECT_EQ(form->rawData()->stateWord, 0);
    // Not kept: the volume counts as changed and the mapper starts with a fresh box.
    form->RefreshVolume(0);
    EXPECT_EQ(form->rawData()->stateWord, 1);
    volume->GetClippingBox(minimum, maximum);
    EXPECT_NE(maximum[0], 8);
}

TEST_F(MainWindowCommandsTest, TheThinSlabClipsShownMeshesAndOffShowsEveryMeshWhole)
{
    TItem3D *shown = AddSphereMesh(QStringLiteral("Shown"));
    TItem3D *hidden = AddSphereMesh(QStringLiteral("Hidden"));
    ASSERT_TRUE(shown && hidden);
    hidden->SetVisible(0);
    xVolumeVTK *volume = form->GetVolume();
    const double centre[3] = {10, 10, 10}, normal[3] = {0, 0, 1}, up[3] = {0, 1, 0};
    volume->SetThinSlab(1, centre, normal, up, 2.0);
    TPolyObjectVTK *shownMesh = shown->GetRepresentation();
    EXPECT_TRUE(shownMesh->IsSlabClipped());
    EXPECT_FALSE(hidden->GetRepresentation()->IsSlabClipped());
    vtkPlaneCollection *planes = shownMesh->GetMapper()->GetClippingPlanes();
    ASSERT_NE(planes, nullptr);
    ASSERT_EQ(planes->GetNumberOfItems(), 2);
    // The two planes face into the slab around its centre.
    double n0[3], o0[3], n1[3], o1[3];
    planes->GetItem(0)->GetNormal(n0);
    planes->GetItem(0)->GetOrigin(o0);
    planes->GetItem(1)->GetNormal(n1);
    planes->GetItem(1)->GetOrigin(o1);
    EXPECT_DOUBLE_EQ(n0[2], -n1[2]);
    EXPECT_GT(planes->GetItem(0)->EvaluateFunction(const_cast<double *>(centre)), 0.0);
    EXPECT_GT(planes->GetItem(1)->EvaluateFunction(const_cast<double *>(centre)), 0.0);

    // A mesh hidden while clipped is whole again when the slab goes off.
    hidden->SetVisible(1);
    volume->SetThinSlab(1, centre, normal, up, 2.0);
    hidden->SetVisible(0);
    ASSERT_TRUE(hidden->GetRepresentation()->IsSlabClipped());
    volume->SetThinSlab(0);
    EXPECT_FALSE(shownMesh->IsSlabClipped());
    EXPECT_FALSE(hidden->GetRepresentation()->IsSlabClipped());
    EXPECT_EQ(shownMesh->GetMapper()->GetClippingPlanes() ? shownMesh->GetMapper()->GetClippingPlanes()->GetNumberOfItems()
                                                           : 0,
              0);
}

TEST_F(MainWindowCommandsTest, ProbeAndPathTracerSwitches)
{
    // The viewer entry made the probe sphere; the probe tool shows it on the axial view.
    TObject3D *probe = form->items3D()->FindByType(kProbeSphereObject);
    ASSERT_NE(probe, nullptr);
    QMetaObject::invokeMethod(form, "ShowProbeTool", Q_ARG(bool, true));
    EXPECT_EQ(probe->IsEnabled(), 1);
    EXPECT_TRUE(probe->GetOwners().contains(layout->GetPresenterWindow(0, true)));
    form->ShowProbeTool(false);
    EXPECT_EQ(probe->IsEnabled(), 0);

    // The path tracer resumes only with the GPU renderer switched on.
    WriteIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 0);
    form->SetCUDAPaused(true);
    form->SetCUDAPaused(false);
    EXPECT_TRUE(form->IsCUDAPaused());
    WriteIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 1);
    form->SetCUDAPaused(false);
    EXPECT_FALSE(form->IsCUDAPaused());
    WriteIntSetting(QStringLiteral("CUDA"), QStringLiteral("Enabled"), 0);
}

} // namespace
