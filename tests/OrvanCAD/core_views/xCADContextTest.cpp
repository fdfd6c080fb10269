#include "OrvanCAD/core/CADPropertyTable.h"
#include "OrvanCAD/core/xAnimator.h"
#include "OrvanCAD/core/xCADEnvironmentObjects.h"
#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xClippingPlanes.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xLambdaExecuteTimer.h"
#include "OrvanCAD/core/xThreadCounts.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/core/xWidget.h"

#include <vtkTransform.h>

#include "support/TestSupport.h"

#include <QThread>
#include <QFile>
#include <QLabel>
#include <QWidget>
#include <vtkCamera.h>

#include <gtest/gtest.h>

namespace {

struct JawListener : IxActiveJawEvent {
    int notices = 0;
    void OnActiveJawChanged(IxActiveJawEvent *) override { ++notices; }
};

class xCADContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
    }
    void TearDown() override
    {
        if (xViewLayout::Get())
            document->DestroyCADEnvironment();
        document.reset();
    }
    QWidget window;
    std::unique_ptr<xDocument> document;
};

TEST(xThreadCountsTest, CappedAt64)
{
    EXPECT_EQ(CADThreadCount(96), 64);
    EXPECT_EQ(CADThreadCount(8), 8);
    EXPECT_EQ(CADThreadCount(0), 1);
}

TEST_F(xCADContextTest, BuildAndTearDown)
{
    document->SetActiveJaw(1);
    xViewLayout *layout = document->CreateCADEnvironment(6);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(xViewLayout::Get(), layout);
    for (bool built : {xDocumentState::Get() != nullptr, xInputMode::Get() != nullptr, xUndoManager::Get() != nullptr,
                       CADPropertyTable::Instance() != nullptr, xLambdaExecuteTimer::Instance()->get() != nullptr,
                       xComputeContact::Instance()->get() != nullptr, xAnimator::Instance()->get() != nullptr,
                       xQt::detail::callback_dispatcher_internal::Get() != nullptr,
                       TeethLibraryCatalog::Instance()->get() != nullptr})
        EXPECT_TRUE(built);
    EXPECT_NE(xInputMode::Get()->GetPickWidgetRef(), nullptr);
    EXPECT_NE(xInputMode::Get()->GetCursorWidgetRef(), nullptr);
    EXPECT_TRUE(xInputMode::Get()->xViewLayoutChangeSource::IsRegistered(document.get()));
    EXPECT_EQ(xClippingPlanes::Instance()->get()->GetRenderer(), xViewLayout::GetMain3DView()->GetMainRenderer());
    EXPECT_EQ(document->GetActiveJaw(), 0);
    EXPECT_EQ(xUndoManager::Get()->GetMinimumOperations(), 2);

    bool posted = false;
    EXPECT_TRUE(xQt::PostToGuiThread([&] { posted = true; }));
    EXPECT_TRUE(praxolite::test::WaitFor([&] { return posted; }));

    auto mesh = std::make_shared<xMeshLabel>();
    mesh->SetId(document->NewObjectId());
    document->AddVisualObject(mesh, true);
    CADPropertyTable::Instance()->FindAs<xRangeProperty<float>>(4)->SetValue(9.0f);

    document->DestroyCADEnvironment();
    EXPECT_EQ(xViewLayout::Get(), nullptr);
    EXPECT_EQ(xDocumentState::Get(), nullptr);
    EXPECT_EQ(xInputMode::Get(), nullptr);
    EXPECT_EQ(xUndoManager::Get(), nullptr);
    EXPECT_EQ(CADPropertyTable::Instance(), nullptr);
    EXPECT_EQ(xLambdaExecuteTimer::Instance()->get(), nullptr);
    EXPECT_EQ(xQt::detail::callback_dispatcher_internal::Get(), nullptr);
    EXPECT_FALSE(xQt::PostToGuiThread([] {}));
    EXPECT_EQ(xDocument::Instance(), document.get());
    EXPECT_TRUE(document->GetVisualObjects().empty());
    EXPECT_FALSE(document->SetPropertyRange(4, 1, 0, 2, 1));

    // A second visit starts afresh.
    JawListener jaw;
    document->CreateCADEnvironment(0);
    xDocumentState::Get()->xActiveJawEventSource::Add(&jaw);
    EXPECT_EQ(document->NewObjectId(), 1);
    EXPECT_EQ(CADPropertyTable::Instance()->FindAs<xRangeProperty<float>>(4)->GetValue(), 5.0f);
    document->CreateCADEnvironment(0); // entering with jaw 0: no notice (the listener went with the old state)
    EXPECT_EQ(jaw.notices, 0);

    QFile log(praxolite::test::HomeFolder() + "/logCAD.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("xDocument::xDocument"));
    EXPECT_TRUE(text.contains(QString("NumberOfThreads::%1").arg(CADThreadCount(QThread::idealThreadCount()))));
    EXPECT_TRUE(text.contains("] Create"));
}

TEST_F(xCADContextTest, BoneSegmentationKeepsOneUndoOperation)
{
    document->SetCADType(CAD_BONE_SEGMENTATION);
    document->CreateCADEnvironment(0);
    EXPECT_EQ(xUndoManager::Get()->GetMinimumOperations(), 1);
}

TEST_F(xCADContextTest, FramesTakeDecorationsFromHostServices)
{
    int toolbars = 0;
    document->Services().CreateViewToolbar = [&](QWidget *frame) -> QWidget * {
        ++toolbars;
        return new QLabel("toolbar", frame);
    };
    document->Services().CreateViewProgressIndicator = [](QWidget *frame) -> QWidget * {
        return new xSpinningProgressIndicator(frame);
    };
    document->Services().CreateViewOrientationCube = [](QWidget *) -> QWidget * { return nullptr; };
    xViewLayout *layout = document->CreateCADEnvironment(0);
    EXPECT_EQ(toolbars, 5);
    xFrameWidget *frame = layout->FindView(0);
    EXPECT_NE(frame->GetToolbar(), nullptr);
    EXPECT_EQ(frame->GetOrientationCube(), nullptr);
    ASSERT_NE(layout->GetBusyIndicator(0), nullptr);
    EXPECT_FALSE(layout->GetBusyIndicator(0)->isVisible());
    layout->SetAccessoryVisible(0, true); // no cube: nothing
}

TEST_F(xCADContextTest, LayoutChangePlacesTheVolumeCrossSection)
{
    auto *volume = new xCADVolume;
    volume->SetImageCenter(1, 2, 3);
    document->SetVolume(volume);
    auto *reslice = new xCADReslice;
    reslice->SetCurve({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                      {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    reslice->SetExtent(4, 10);
    reslice->SetSpacing(1.0, 0.5, 2.0);
    reslice->SetUpDirection(0, 0, 1);
    reslice->SetCursorPosition(1, 1, 10); // index (1, 2, 5): on curve sample 1
    document->SetReslice(reslice);
    xViewLayout *layout = document->CreateCADEnvironment(0);

    layout->SetLayoutType(7, false, nullptr); // a dental-curve layout
    const std::array<double, 9> expected = {10, 0, 0, 0, 0, 1, -1, 0, 0};
    EXPECT_EQ(volume->GetCrossSection(), expected);

    layout->SetLayoutType(6, false, nullptr);
    const std::array<double, 9> centred = {1, 2, 3, 0, 0, 1, 0, 1, 0};
    EXPECT_EQ(volume->GetCrossSection(), centred);

    reslice->SetCursorPosition(30, 1, 10); // outside the reslice: nothing changes
    layout->SetLayoutType(7, false, nullptr);
    EXPECT_EQ(volume->GetCrossSection(), centred);

    document->DestroyCADEnvironment();
    EXPECT_EQ(xDocument::GetVolumeRef()->get(), nullptr);
    EXPECT_EQ(xDocument::GetResliceRef()->get(), nullptr);
}

TEST_F(xCADContextTest, ToggleSelectedSwitchesSelectionAndCursor)
{
    document->CreateCADEnvironment(0);
    auto mesh = std::make_shared<xMeshLabel>();
    document->AddVisualObject(mesh, false);
    x3DViewWidget *view = xViewLayout::GetMain3DView();
    xDocumentState::Get()->SetPendingObjectIndex(0);
    xDocumentState::Get()->OnToggleSelected();
    EXPECT_TRUE(document->GetSelection().Contains(mesh.get()));
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(xUndoManager::Get()->GetLastOperationName(), "Selection");
    xDocumentState::Get()->SetPendingObjectIndex(0);
    xDocumentState::Get()->OnToggleSelected();
    EXPECT_TRUE(document->GetSelection().empty());
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(xDocumentState::Get()->GetPendingObjectIndex(), -1);
}

TEST_F(xCADContextTest, MainCameraAndViewXmlRoundTrip)
{
    document->CreateCADEnvironment(0);
    xViewLayout::Get()->SetArea(0, 0, 600, 400, true);
    vtkNew<vtkCamera> camera;
    camera->SetFocalPoint(1, 2, 3);
    camera->SetPosition(1, 2, 13);
    camera->SetParallelScale(4);
    vtkNew<vtkTransform> shift;
    shift->Translate(10, 0, 0);
    EXPECT_TRUE(document->SetMainCamera(camera, shift));
    vtkCamera *main = xViewLayout::GetMain3DView()->GetCamera();
    EXPECT_DOUBLE_EQ(main->GetFocalPoint()[0], 11.0);
    EXPECT_NEAR(main->GetParallelScale(), 4.0, 1e-9);

    const QByteArray xml = document->WriteXml(nullptr);
    EXPECT_TRUE(xml.contains("<View3D>"));
    main->SetFocalPoint(0, 0, 0);
    ASSERT_TRUE(document->ReadXml(xml, nullptr));
    EXPECT_DOUBLE_EQ(main->GetFocalPoint()[0], 11.0);
    EXPECT_TRUE(document->ResetMainCamera(nullptr));
}

} // namespace
