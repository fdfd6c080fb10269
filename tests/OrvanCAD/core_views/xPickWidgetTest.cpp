#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/core/xVisualObjectUndo.h"
#include "OrvanCAD/core/xWidget.h"

#include "support/TestSupport.h"

#include <QMenu>
#include <QSurfaceFormat>
#include <QWidget>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

namespace {

using praxolite::test::WaitFor;

std::shared_ptr<xMeshLabel> SphereObject(int id, double z, double radius)
{
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetCenter(0, 0, z);
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(24);
    sphere->SetPhiResolution(24);
    sphere->Update();
    auto object = std::make_shared<xMeshLabel>(QStringLiteral("Sphere"), 0, id);
    vtkSmartPointer<vtkPolyData> mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(sphere->GetOutput());
    object->SwapMesh(mesh);
    return object;
}

// A 20^3 image of constant intensity, opaque everywhere, centred at (0, 0, centreZ).
vtkSmartPointer<vtkVolume> MakeVolume(double centreZ)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(20, 20, 20);
    image->SetSpacing(0.5, 0.5, 0.5);
    image->SetOrigin(-4.75, -4.75, centreZ - 4.75);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    std::fill_n(static_cast<unsigned char *>(image->GetScalarPointer()), 8000, 200);
    auto mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(image);
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    opacity->AddPoint(0, 0);
    opacity->AddPoint(255, 1);
    auto property = vtkSmartPointer<vtkVolumeProperty>::New();
    property->SetScalarOpacity(opacity);
    auto volume = vtkSmartPointer<vtkVolume>::New();
    volume->SetMapper(mapper);
    volume->SetProperty(property);
    return volume;
}

class xPickWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        document->CreateCADEnvironment(0);
        // A main-kind view of the test's own, shown at a known size.
        ownView = std::make_unique<x3DViewWidget>(0, nullptr, Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
        ownView->resize(400, 300);
        ownView->show();
        view = ownView.get();
        ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->isValid(); }));
        pick = dynamic_cast<xPickWidget *>(xInputMode::Get()->GetPickWidgetRef().get());
        ASSERT_NE(pick, nullptr);
        back = SphereObject(1, 0, 5);
        front = SphereObject(2, 10, 2);
        for (const auto &object : {back, front}) {
            document->AddVisualObject(object, false);
            view->AddActor(object->GetActor(), false, 0);
        }
        view->SetViewOrientation(4, false); // camera on +z looking down
        view->GetMainRenderer()->ResetCamera();
        view->ForceRender();
        cx = view->width() / 2;
        cy = view->height() / 2;
    }
    void TearDown() override
    {
        ownView.reset();
        document->DestroyCADEnvironment();
        document.reset();
    }
    void SetOpacity(xVisualObject *object, double opacity)
    {
        xVisualObjectOpacityUndo record(object, opacity); // applied when built
        view->ForceRender();
    }
    QWidget window;
    std::unique_ptr<xDocument> document;
    std::unique_ptr<x3DViewWidget> ownView;
    x3DViewWidget *view = nullptr;
    xPickWidget *pick = nullptr;
    std::shared_ptr<xMeshLabel> back, front;
    int cx = 0, cy = 0;
};

TEST_F(xPickWidgetTest, ActorsFollowTheOpacityThreshold)
{
    pick->PickAt(cx, cy, view);
    EXPECT_EQ(pick->GetPickedActor(), front->GetActor());
    EXPECT_NEAR(pick->GetPickPosition()[2], 12.0, 0.3); // the front sphere's top
    int index = -1;
    EXPECT_EQ(pick->GetPickedMeshLabel(index), front.get());
    EXPECT_EQ(index, 1);

    SetOpacity(front.get(), 0.7);
    EXPECT_FALSE(pick->IsInPickList(front->GetActor()));
    pick->PickAt(cx, cy, view);
    EXPECT_EQ(pick->GetPickedActor(), back->GetActor());
    SetOpacity(front.get(), 0.8);
    pick->PickAt(cx, cy, view);
    EXPECT_EQ(pick->GetPickedActor(), front->GetActor());

    // Off every object: nothing picked.
    pick->PickAt(5, 5, view);
    EXPECT_EQ(pick->GetPickedActor(), nullptr);
    EXPECT_EQ(pick->PickActorAt(cx, cy, view), front->GetActor());
}

TEST_F(xPickWidgetTest, TheNearerOfActorAndVolumeWins)
{
    vtkSmartPointer<vtkVolume> volume = MakeVolume(30); // in front of both spheres
    view->SetVolumeProp(volume);
    view->AddProp(volume, false);
    view->ForceRender();
    pick->PickAt(cx, cy, view);
    EXPECT_EQ(pick->GetPickedProp(), volume.Get());
    EXPECT_EQ(pick->GetPickedVolume(), volume.Get());
    EXPECT_NEAR(pick->GetPickPosition()[2], 34.75, 0.6);

    xPickWidget behind;
    vtkSmartPointer<vtkVolume> hidden = MakeVolume(-30);
    view->RemoveProp(volume);
    view->AddProp(hidden, false);
    view->SetVolumeProp(hidden);
    view->ForceRender();
    behind.RebuildPickList();
    behind.PickAt(cx, cy, view);
    EXPECT_EQ(behind.GetPickedProp(), front->GetActor());
    EXPECT_EQ(behind.GetPickedVolume(), nullptr);

    double world[3];
    behind.PickWorldPoint(cx, cy, world, view);
    EXPECT_NEAR(world[2], 12.0, 0.3);
    view->SetVolumeProp(nullptr);
}

TEST_F(xPickWidgetTest, MiddleClickShortcutsAreUndoableSteps)
{
    xInputMode::Get()->SetReconstructionFlag(1);
    xUndoManager *undo = xUndoManager::Get();
    const std::size_t before = undo->GetHistory().size();

    pick->OnKeyPress(QStringLiteral("F2"));
    EXPECT_TRUE(pick->OnMiddleButtonDown(cx, cy, 0, view));
    EXPECT_EQ(front->GetOpacity(), 0.5);
    EXPECT_EQ(undo->GetLastOperationName(), "Opacity");
    EXPECT_TRUE(pick->OnMiddleButtonDown(cx, cy, 0, view));
    EXPECT_EQ(front->GetOpacity(), 1.0);

    pick->OnKeyPress(QStringLiteral("F1"));
    EXPECT_TRUE(pick->OnMiddleButtonDown(cx, cy, 0, view));
    EXPECT_FALSE(front->IsVisible());
    EXPECT_EQ(undo->GetLastOperationName(), "Visible");
    const std::size_t withHide = undo->GetHistory().size();
    EXPECT_EQ(withHide, before + 3);

    pick->OnKeyPress(QStringLiteral("F3"));
    EXPECT_TRUE(pick->OnMiddleButtonDown(cx, cy, 0, view));
    EXPECT_TRUE(front->IsVisible());
    EXPECT_EQ(undo->GetHistory().size(), withHide - 1);
    EXPECT_FALSE(pick->OnMiddleButtonDown(cx, cy, 0, view)); // nothing left to bring back

    pick->OnKeyRelease(QStringLiteral("F3"));
    EXPECT_FALSE(pick->OnMiddleButtonDown(cx, cy, 0, view)); // no key held
    xInputMode::Get()->SetReconstructionFlag(0);
    pick->OnKeyPress(QStringLiteral("F1"));
    EXPECT_FALSE(pick->OnMiddleButtonDown(cx, cy, 0, view)); // not a design document
    EXPECT_TRUE(front->IsVisible());
}

TEST_F(xPickWidgetTest, ContextMenuByDocumentTypeAndModifiers)
{
    document->SetCADType(4);
    pick->OnModeChanged(nullptr);
    EXPECT_EQ(pick->GetContextMenu(), nullptr);
    document->SetCADType(3);
    pick->OnModeChanged(nullptr);
    ASSERT_NE(pick->GetContextMenu(), nullptr);
    QStringList texts;
    for (QAction *action : pick->GetContextMenu()->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, QStringList({"Toggle Transparency", "Toggle Visibility", "Transparency", "Representation",
                                  "Change Color", "Export To STL"}));
    EXPECT_FALSE(pick->OnRightButtonUp(cx, cy, 3, view)); // Ctrl held
    EXPECT_FALSE(pick->GetContextMenu()->isVisible());
    EXPECT_FALSE(pick->OnRightButtonUp(cx, cy, 0, view)); // opens the menu, answers false
    EXPECT_EQ(xDocumentState::Get()->GetPendingObjectIndex(), front->GetListIndex());
    pick->GetContextMenu()->hide();
    document->SetCADType(7);
    pick->OnModeChanged(nullptr);
    ASSERT_NE(pick->GetContextMenu(), nullptr);
    EXPECT_EQ(pick->GetContextMenu()->actions().size(), 3);
}

} // namespace
