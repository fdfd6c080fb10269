#include "HeadPhantom.h"
#include "ImplantBoxes.h"
#include "ViewTestSupport.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/panels/TObjectsTreeListWidget.h"
#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/chrome/T3DToolbarCAD.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/ImplantRecordFields.h"
#include "OrvanView/objects/TImplant.h"
#include "OrvanView/objects/TObject3D.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/panels/THintWidget.h"
#include "OrvanView/volume/TRawData.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

// Records the module notices and, when the module stops, whether the facade was still
// registered with the framework's sources (the environment still exists then).
struct ModuleListener : IxOrvanCADModulEvent, IxOrvanCADLayoutChangedEvent {
    QStringList events;
    bool environmentAtStop = false;
    int registrationsAtStop = -1;
    std::vector<int> layouts;

    void OnCADModuleStarted(IxOrvanCADModulEvent *) override { events << QStringLiteral("started"); }
    void OnCADModuleStopping(IxOrvanCADModulEvent *) override
    {
        events << QStringLiteral("stopping");
        xInputMode *input = xInputMode::Get();
        xDocumentState *state = xDocumentState::Get();
        environmentAtStop = input && state && xViewLayout::Get();
        if (environmentAtStop)
            registrationsAtStop = Registrations();
    }
    void OnCADLayoutChanged(IxOrvanCADLayoutChangedEvent *, int layoutType) override { layouts.push_back(layoutType); }

    static int Registrations()
    {
        xOrvanCAD *cad = xOrvanCAD::Instance();
        xInputMode *input = xInputMode::Get();
        xDocumentState *state = xDocumentState::Get();
        return int(input->xUndoManagerEventSource::RegistrationCount(cad) +
                   input->xToolChangeEventSource::RegistrationCount(cad) +
                   input->xViewLayoutChangeSource::RegistrationCount(cad) +
                   state->xObjectsChangeEventSource::RegistrationCount(cad));
    }
};

class FacadeModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        layout = form->layoutManager();
        cad = xOrvanCAD::Instance();
    }
    void TearDown() override
    {
        WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0);
        view_test::CloseViewer();
        EXPECT_FALSE(cad->IsCADActive());
    }
    // A planning mesh object (a sphere at centre, in planning units) of the given type.
    TItem3D *PlanningMesh(const QString &name, int objectType, double x = 10)
    {
        vtkNew<vtkSphereSource> sphere;
        sphere->SetCenter(x, 20, 15);
        sphere->SetRadius(3);
        sphere->Update();
        TItem3D *item = form->AddSurfaceObject(nullptr, sphere->GetOutput(), name, Qt::white, QStringLiteral("Text ") + name);
        EXPECT_NE(item, nullptr);
        if (item && objectType != kImplantObject)
            item->SetObjectType(objectType);
        return item;
    }
    std::vector<xVisualObject *> ObjectsOfType(int type) const
    {
        std::vector<xVisualObject *> found;
        for (const auto &object : cad->GetDocument()->GetVisualObjects())
            if (object->GetType() == type)
                found.push_back(object.get());
        return found;
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{48, 48, 32, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    TLayoutManager *layout = nullptr;
    xOrvanCAD *cad = nullptr;
};

TEST_F(FacadeModule, EnteringTwiceBuildsOneEnvironmentAndLeavingRemovesEveryRegistration)
{
    ModuleListener listener;
    cad->xOrvanCADModulEventSource::Add(&listener);
    cad->xOrvanCADLayoutChangedSource::Add(&listener);

    layout->SetLayoutType(38, 1, true); // bone segmentation
    ASSERT_TRUE(cad->IsCADActive());
    EXPECT_EQ(cad->GetCADType(), xOrvanCAD::CAD_BONE_SEGMENTATION);
    EXPECT_EQ(cad->GetLayoutType(), 38);
    xViewLayout *views = xViewLayout::Get();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(ModuleListener::Registrations(), 4);
    // The CT went over in millimetres.
    xCADVolume *volume = xDocument::GetVolumeRef()->get();
    ASSERT_NE(volume, nullptr);
    EXPECT_DOUBLE_EQ(volume->GetMinSpacing(), 0.4);

    layout->SetLayoutType(38, 1, true); // the same type again
    EXPECT_EQ(cad->StartCADModule(form, 0, nullptr), views);
    EXPECT_EQ(xViewLayout::Get(), views);
    EXPECT_EQ(ModuleListener::Registrations(), 4);
    EXPECT_EQ(listener.events, QStringList{QStringLiteral("started")});
    EXPECT_EQ(listener.layouts, (std::vector<int>{38, 38}));
    ASSERT_NE(cad->GetHintPanel(), nullptr);
    EXPECT_TRUE(cad->GetHintPanel()->isVisible());
    EXPECT_EQ(cad->GetHintPanel()->parentWidget(), views->GetParent());
    auto *objects = qobject_cast<TObjectsTreeListWidget *>(cad->GetObjectsPanel());
    ASSERT_NE(objects, nullptr); // bone segmentation lists its objects
    EXPECT_TRUE(objects->GetCADFlag());
    EXPECT_TRUE(objects->isVisible());
    // A tool change reaches the facade: the hint names the tool.
    cad->GetHintPanel()->SetHint(QString());
    EXPECT_TRUE(cad->StartTool(1));
    QStringList names;
    ASSERT_TRUE(cad->AppendCurrentToolName(names));
    EXPECT_EQ(cad->GetHintPanel()->Hint(), names.isEmpty() ? QStringLiteral("Active Tool: None") : names.first());
    EXPECT_FALSE(cad->GetHintPanel()->Hint().isEmpty());

    layout->SetLayoutType(2, 1, true);
    EXPECT_FALSE(cad->IsCADActive());
    EXPECT_EQ(listener.events, (QStringList{QStringLiteral("started"), QStringLiteral("stopping")}));
    EXPECT_TRUE(listener.environmentAtStop);
    EXPECT_EQ(listener.registrationsAtStop, 0);
    EXPECT_EQ(cad->GetHintPanel(), nullptr);
    EXPECT_EQ(cad->GetCADType(), 0);
    EXPECT_EQ(cad->GetLayoutType(), 2); // the main window stays known

    cad->xOrvanCADModulEventSource::Remove(&listener);
    cad->xOrvanCADLayoutChangedSource::Remove(&listener);
}

TEST_F(FacadeModule, AWorkerUndoNoticeRefreshesTheWindowOnceTheProgressDialogCloses)
{
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    QToolButton *undo = form->upperToolbar()->undoButton();
    xInputMode *input = xInputMode::Get();

    undo->setToolTip(QStringLiteral("stale"));
    std::thread worker([input] {
        input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoOperationEnded);
        input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoHistoryChanged, 0);
    });
    worker.join();
    EXPECT_EQ(undo->toolTip(), QStringLiteral("stale")); // nothing touched from the worker
    EXPECT_EQ(cad->GetPendingBits(), xOrvanCAD::PendingUndo);

    input->NotifyCallbacks(ProgressBarStarting); // the dialog opens: bits go, no refresh
    EXPECT_EQ(undo->toolTip(), QStringLiteral("stale"));
    EXPECT_EQ(cad->GetPendingBits(), 0);

    std::thread again([input] {
        input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoOperationEnded);
    });
    again.join();
    input->NotifyCallbacks(ProgressBarFinished);
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Nothing to Undo"));
    EXPECT_EQ(cad->GetPendingBits(), 0);

    // On the GUI thread the refresh is immediate.
    undo->setToolTip(QStringLiteral("stale"));
    input->xUndoManagerEventSource::Notify(nullptr, &IxUndoManagerEvent::OnUndoOperationEnded);
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Nothing to Undo"));
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, CADSettingsAreSeededUnderTheCADTypeOnFirstRead)
{
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    xDocumentHostServices &services = cad->GetDocument()->Services();
    const QString group = QStringLiteral("CAD_BONE_SEGMENTATION");

    // The project's override wins over the tool's default; later edits win over both.
    EXPECT_EQ(services.GetCADIntSetting(QStringLiteral("Volume"), QStringLiteral("Smooth_ToolSize"), 99), 5);
    EXPECT_EQ(ReadIntSetting(group, QStringLiteral("Volume_Smooth_ToolSize"), -1), 5);
    WriteIntSetting(group, QStringLiteral("Volume_Smooth_ToolSize"), 8);
    EXPECT_EQ(services.GetCADIntSetting(QStringLiteral("Volume"), QStringLiteral("Smooth_ToolSize"), 99), 8);
    // Without an override the default is written.
    EXPECT_FLOAT_EQ(services.GetCADFloatSetting(QStringLiteral("Tool"), QStringLiteral("Width"), 2.5f), 2.5f);
    EXPECT_DOUBLE_EQ(ReadDoubleSetting(group, QStringLiteral("Tool_Width"), -1), 2.5);
    EXPECT_EQ(services.GetCADStringSetting(QStringLiteral("Tool"), QStringLiteral("Name"), QStringLiteral("a")),
              QStringLiteral("a"));
    EXPECT_TRUE(HasSetting(group, QStringLiteral("Tool_Name")));

    // The document default and the plain services never write anything.
    EXPECT_FLOAT_EQ(services.GetCADSettingDefault(QStringLiteral("Volume"), QStringLiteral("Add_ToolSize"), 1), 5);
    EXPECT_FALSE(HasSetting(group, QStringLiteral("Volume_Add_ToolSize")));
    EXPECT_EQ(services.GetIntSetting(QStringLiteral("Plain"), QStringLiteral("Key"), 3), 3);
    EXPECT_FLOAT_EQ(services.GetFloatSetting(QStringLiteral("Plain"), QStringLiteral("Real"), 1.5f), 1.5f);
    EXPECT_FALSE(HasSetting(QStringLiteral("Plain"), QStringLiteral("Key")));
    EXPECT_FALSE(HasSetting(QStringLiteral("Plain"), QStringLiteral("Real")));

    // Workers reading a new setting at once all see the one seeded value.
    std::vector<int> seen(8, -1);
    std::vector<std::thread> readers;
    std::atomic<bool> go{false};
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&, i] {
            while (!go.load()) {
            }
            seen[i] = services.GetCADIntSetting(QStringLiteral("Race"), QStringLiteral("Key"), 100 + i);
        });
    go = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(ReadIntSetting(group, QStringLiteral("Race_Key"), -1), seen[0]);

    // US numbering follows "MainSettings"/"UseUSToothMap".
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0);
    EXPECT_FALSE(services.GetUseUSToothMap());
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 1);
    EXPECT_TRUE(services.GetUseUSToothMap());
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, ProgressStartedTwiceLeavesOneOverlayAndOneSplash)
{
    layout->SetLayoutType(38, 1, true);
    xDocumentHostServices &services = cad->GetDocument()->Services();
    const auto overlays = [this] {
        int count = 0;
        for (QWidget *child : form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            count += child->styleSheet() == QStringLiteral("background-color: rgba(0, 0, 0, 0%)");
        return count;
    };
    services.ShowProgressSplash(QStringLiteral("First"));
    services.ShowProgressSplash(QStringLiteral("Second"));
    EXPECT_EQ(overlays(), 1);
    services.SetProgressSplash(50);
    services.HideProgressSplash();
    services.HideProgressSplash(); // nothing running: nothing happens
    services.SetProgressSplash(10);
    EXPECT_EQ(overlays(), 0);
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, CommandsFollowTheirTables)
{
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    cad->SetCADViewArrangement(5);
    EXPECT_EQ(cad->GetCADDesktopView(), 3);
    cad->SetCADDesktopView(9); // no arrangement: only reset and zoom
    EXPECT_EQ(cad->GetCADDesktopView(), 3);
    cad->SetCADDesktopView(7);
    EXPECT_EQ(xViewLayout::Get()->GetLayoutType(), 1);

    // Planning mode: the type rule, then the override both ways, then the rule again.
    EXPECT_TRUE(cad->IsPlanningModeAllowed());
    cad->SetPlanningModeOverride(false);
    EXPECT_FALSE(cad->IsPlanningModeAllowed());
    EXPECT_FALSE(form->upperToolbar()->layoutButton()->isEnabled());
    cad->SetPlanningModeOverride(std::nullopt);
    EXPECT_TRUE(cad->IsPlanningModeAllowed());
    EXPECT_TRUE(form->upperToolbar()->layoutButton()->isEnabled());

    // One visible object among hidden ones of the listed types: all are hidden.
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<xMeshLabel>(QStringLiteral("m"), i == 2 ? 48 : 47,
                                                  cad->GetDocument()->NewObjectId());
        label->SetVisible(i == 0);
        cad->GetDocument()->AppendVisualObject(label);
    }
    cad->ToggleObjectsVisibility({47, 48});
    for (const auto &object : cad->GetDocument()->GetVisualObjects())
        EXPECT_FALSE(object->IsVisible());
    cad->ToggleTypeVisibility(47);
    EXPECT_EQ(ObjectsOfType(47).size(), 2u);
    for (xVisualObject *object : ObjectsOfType(47))
        EXPECT_TRUE(object->IsVisible());
    EXPECT_FALSE(ObjectsOfType(48).front()->IsVisible());
    EXPECT_TRUE(cad->HasObjectOfType(48));
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, ImplantsComeInAsLabelsInMillimetresOnceAndOneUndoRemovesThem)
{
    WriteIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 1);
    TItem3D *first = PlanningMesh(QStringLiteral("3"), kImplantObject, 10);
    PlanningMesh(QStringLiteral("30"), kImplantObject, 30);
    TItem3D *gone = PlanningMesh(QStringLiteral("20"), kImplantObject, 20);
    gone->SetDeleted(1);
    // A planned implant with an abutment and both scan abutments: the secondary one wins.
    QTemporaryDir parts;
    ASSERT_TRUE(parts.isValid());
    auto *planned = dynamic_cast<TImplant *>(form->items3D()->AddObject(kImplantObject, 0));
    ASSERT_NE(planned, nullptr);
    planned->SetName(QStringLiteral("Implant"));
    planned->SetModelFile(WritePartBox(parts.filePath(QStringLiteral("m.stl")), 10));
    const double point[3] = {24, 24, 16}, axis[3] = {0, 0, 1}, viewUp[3] = {1, 0, 0};
    planned->InitVtkHandle(point, axis, viewUp);
    planned->FinishCreation();
    TPartModelInfo part;
    part.FILE_NAME = WritePartBox(parts.filePath(QStringLiteral("a.stl")), 3).toStdString();
    part.GUID = "a";
    ASSERT_TRUE(planned->SetAbutment(&part));
    planned->SetScanAbutment(&part);
    planned->SetSecondaryScanAbutment(&part);
    ASSERT_TRUE(planned->GetRepresentation() && planned->GetAbutmentVTK() && planned->GetPrimaryScanAbutmentVTK() &&
                planned->GetSecondaryScanAbutmentVTK());
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    xDocument *document = cad->GetDocument();
    const std::size_t before = document->GetVisualObjects().size();

    cad->ImportImplants(true);
    const std::vector<xVisualObject *> implants = ObjectsOfType(51);
    ASSERT_EQ(implants.size(), 3u);
    EXPECT_EQ(implants[0]->GetName(), QStringLiteral("16")); // US numbers become FDI names
    EXPECT_EQ(implants[1]->GetName(), QStringLiteral("46"));
    EXPECT_EQ(implants[2]->GetName(), QStringLiteral("19")); // not a number: counts as 0
    EXPECT_EQ(implants[0]->GetDisplayText(), QStringLiteral("Text 3"));
    ASSERT_EQ(ObjectsOfType(52).size(), 1u);
    ASSERT_EQ(ObjectsOfType(78).size(), 1u);
    EXPECT_TRUE(ObjectsOfType(79).empty());
    EXPECT_EQ(ObjectsOfType(52)[0]->GetName(), QStringLiteral("19"));
    // Every new label is selected, after what was selected, in creation order.
    ASSERT_EQ(document->GetSelection().size(), 5u);
    EXPECT_EQ(document->GetSelection()[1], implants[1]);
    EXPECT_EQ(document->GetSelection()[4], ObjectsOfType(78)[0]);
    // Planning units to millimetres: scaled by the smallest spacing, moved to the origin.
    TRawData *raw = form->rawData();
    const double s = raw->GetMinSpacing();
    vtkMatrix4x4 *planning = first->GetRepresentation()->GetActor()->GetMatrix();
    vtkMatrix4x4 *placed = implants[0]->GetTransform()->GetMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(placed->GetElement(i, j), planning->GetElement(i, j) * s, 1e-9);
        EXPECT_NEAR(placed->GetElement(i, 3), planning->GetElement(i, 3) * s + raw->origin[i], 1e-9);
    }
    EXPECT_EQ(cad->GetUndoText(), QStringLiteral("Import Implants"));

    cad->ImportImplants(true); // refused, nothing changes
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Implants have already been imported!")));
    EXPECT_EQ(ObjectsOfType(51).size(), 3u);

    cad->Undo();
    EXPECT_TRUE(ObjectsOfType(51).empty());
    EXPECT_TRUE(ObjectsOfType(78).empty());
    EXPECT_EQ(document->GetVisualObjects().size(), before);
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, PlannedTeethBecomeOneWaxupNamedAfterTheFirstAndLastTooth)
{
    PlanningMesh(QStringLiteral("11"), kWaxupToothObject, 10);
    PlanningMesh(QStringLiteral("12"), kWaxupToothObject, 15);
    PlanningMesh(QStringLiteral("13"), kWaxupToothObject, 20);
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    cad->ImportTeethAsWaxup(true);
    const std::vector<xVisualObject *> waxups = ObjectsOfType(75);
    ASSERT_EQ(waxups.size(), 1u);
    EXPECT_EQ(waxups[0]->GetName(), QStringLiteral("11 - 13 - Waxup"));
    EXPECT_EQ(cad->GetUndoText(), QStringLiteral("Import Teeth As Waxup"));
    // The wax-up lies where the teeth lie (spheres of radius 3 at x 10 to 20, y 20, z 15
    // planning units), in millimetres: scaled by the smallest spacing 0.4.
    auto *label = dynamic_cast<xMeshLabel *>(waxups[0]);
    ASSERT_NE(label, nullptr);
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    vtkPolyData *mesh = label->GetMesh();
    ASSERT_GT(mesh->GetNumberOfPoints(), 0);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double point[3];
        label->GetTransform()->TransformPoint(mesh->GetPoint(i), point);
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], point[k]);
            high[k] = std::max(high[k], point[k]);
        }
    }
    const double expectedLow[3] = {7 * 0.4, 17 * 0.4, 12 * 0.4}, expectedHigh[3] = {23 * 0.4, 23 * 0.4, 18 * 0.4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(low[k], expectedLow[k], 0.05) << k;
        EXPECT_NEAR(high[k], expectedHigh[k], 0.05) << k;
    }
    cad->Undo();
    EXPECT_TRUE(ObjectsOfType(75).empty());
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, AnSTLFileIsAddedAloneSelectedAndABadOneIsNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("jaw.stl"));
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkSTLWriter> writer;
    writer->SetInputConnection(sphere->GetOutputPort());
    writer->SetFileName(QFile::encodeName(good).constData());
    writer->Write();
    const QString bad = folder.filePath(QStringLiteral("broken.stl"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("solid nothing here");
    file.close();

    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    EXPECT_TRUE(cad->AddMeshFromFile(good));
    const std::vector<xVisualObject *> models = ObjectsOfType(0);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->GetName(), QStringLiteral("STL"));
    ASSERT_EQ(cad->GetDocument()->GetSelection().size(), 1u);
    EXPECT_EQ(cad->GetDocument()->GetSelection()[0], models[0]);
    EXPECT_FALSE(cad->CanUndo()); // appended without an undo record
    // The objects panel heard of it; unticking its row hides the object.
    auto *objects = qobject_cast<TObjectsTreeListWidget *>(cad->GetObjectsPanel());
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetTree()->topLevelItemCount(), int(cad->GetDocument()->GetVisualObjects().size()));
    QTreeWidgetItem *row = objects->GetTree()->topLevelItem(objects->GetTree()->topLevelItemCount() - 1);
    row->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(models[0]->IsVisible());

    EXPECT_FALSE(cad->AddMeshFromFile(bad));
    EXPECT_TRUE(recorder.Contains(QDir::toNativeSeparators(bad)));
    EXPECT_EQ(ObjectsOfType(0).size(), 1u);

    const xCADMeshCopy none = cad->GetCADMesh(nullptr);
    ASSERT_NE(none.transform, nullptr);
    EXPECT_TRUE(none.transform->GetMatrix()->IsIdentity());
    EXPECT_EQ(none.mesh->GetNumberOfPoints(), 0);
    EXPECT_EQ(none.hash, 0u);
    none.transform->Delete();
    none.mesh->Delete();
    layout->SetLayoutType(2, 1, true);
}

TEST_F(FacadeModule, ViewFramesGetTheirDecorationsFromTheHostServices)
{
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    xViewLayout *views = xViewLayout::Get();
    xFrameWidget *main = views->FindView(0);
    xFrameWidget *curve = views->FindView(5);
    xFrameWidget *slice = views->FindView(1);
    ASSERT_TRUE(main && curve && slice);
    const auto toolbar = [](xFrameWidget *frame) { return frame->findChild<T3DToolbarCAD *>(); };
    const auto cube = [](xFrameWidget *frame) { return frame->findChild<TCubeIndicator *>(); };
    ASSERT_NE(toolbar(main), nullptr);
    EXPECT_NE(cube(main), nullptr);
    EXPECT_NE(toolbar(curve), nullptr); // kind 5: a toolbar only
    EXPECT_EQ(cube(curve), nullptr);
    EXPECT_NE(cube(slice), nullptr);
    EXPECT_EQ(toolbar(main)->GetCADType(), xOrvanCAD::CAD_BONE_SEGMENTATION);

    // The orientation menu turns the frame's view; the maximize button toggles the frame.
    ASSERT_NE(toolbar(main)->GetOrientationMenu(), nullptr);
    std::vector<int> turned;
    QObject::connect(toolbar(main), &T3DToolbarCAD::NotifyViewOrientation,
                     [&turned](TViewOrientation orientation) { turned.push_back(orientation); });
    toolbar(main)->GetOrientationMenu()->actions().at(4)->trigger(); // "Top"
    EXPECT_EQ(turned, std::vector<int>{ViewOrientationTop});
    auto *maximize = toolbar(main)->findChild<QToolButton *>(QStringLiteral("maximizeButton"));
    ASSERT_NE(maximize, nullptr);
    maximize->click();
    EXPECT_EQ(views->GetMaximizedFrame(), main);
    maximize->click();
    EXPECT_EQ(views->GetMaximizedFrame(), nullptr);
    EXPECT_TRUE(toolbar(main)->GetProsthesisButton()->isHidden());
    layout->SetLayoutType(2, 1, true);
}

// Quitting the application stops an active module (its listeners hear it while the
// environment exists) and releases the facade while Qt still runs; a later call makes a
// new, inactive one.
TEST_F(FacadeModule, QuittingStopsTheModuleAndReleasesTheFacade)
{
    layout->SetLayoutType(38, 1, true);
    ASSERT_TRUE(cad->IsCADActive());
    ModuleListener listener;
    cad->xOrvanCADModulEventSource::Add(&listener);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    EXPECT_EQ(listener.events, QStringList{QStringLiteral("stopping")});
    EXPECT_TRUE(listener.environmentAtStop);
    cad = xOrvanCAD::Instance();
    EXPECT_FALSE(cad->IsCADActive());
    EXPECT_NE(cad->GetDocument(), nullptr);
    EXPECT_EQ(xDocument::Instance(), cad->GetDocument());
}
