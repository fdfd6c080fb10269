#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xWidget.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QSurfaceFormat>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

namespace {

using praxolite::test::WaitFor;

struct CameraListener : IxActiveCameraEvent, IxViewEnterEvent {
    int cameraNotices = 0, enterNotices = 0;
    void OnActiveCameraChanged(IxActiveCameraEvent *, xViewWidget *) override { ++cameraNotices; }
    void OnViewEnter(IxViewEnterEvent *) override { ++enterNotices; }
};

struct CountingTool : xWidget {
    std::vector<int> modes;
    void UpdateRenderProperty(xViewWidget *, int mode) override { modes.push_back(mode); }
};

vtkSmartPointer<vtkActor> SphereActor(double x, double y, double z, double radius)
{
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetCenter(x, y, z);
    sphere->SetRadius(radius);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(sphere->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    return actor;
}

class xViewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        xInputMode::Get()->xActiveCameraEventSource::Add(&listener);
        xInputMode::Get()->xViewEnterSource::Add(&listener);
        auto tool = std::make_unique<CountingTool>();
        this->tool = tool.get();
        xInputMode::Get()->GetCurrentToolRef() = std::move(tool);
    }
    void TearDown() override
    {
        xInputMode::Get()->GetCurrentToolRef().reset();
        xInputMode::Instance()->reset();
    }
    std::unique_ptr<x3DViewWidget> MakeView(int kind)
    {
        auto view = std::make_unique<x3DViewWidget>(kind, nullptr, Qt::WindowFlags(), QSurfaceFormat::defaultFormat());
        view->resize(300, 200);
        view->show();
        EXPECT_TRUE(WaitFor([&] { return view->isVisible() && view->isValid(); }));
        return view;
    }
    CameraListener listener;
    CountingTool *tool = nullptr;
};

TEST_F(xViewWidgetTest, StandaloneKindSendsNothingAndAsksNobody)
{
    {
        auto preview = MakeView(8);
        EXPECT_TRUE(preview->IsStandalone());
        preview->GetCamera()->Zoom(1.3);
        preview->Update(true);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(preview.get(), &key);
        preview->SetViewOrientation(0, true); // applied at once, never animated
        double direction[3];
        preview->GetCamera()->GetDirectionOfProjection(direction);
        EXPECT_NEAR(direction[1], 1.0, 1e-9);
        EXPECT_EQ(listener.cameraNotices, 0);
        EXPECT_EQ(listener.enterNotices, 0);
        EXPECT_TRUE(tool->modes.empty());
    }
    auto view = MakeView(3);
    EXPECT_FALSE(view->IsStandalone());
    EXPECT_EQ(tool->modes.front(), 0); // shown
    const int before = listener.cameraNotices;
    view->GetCamera()->Zoom(1.3);
    EXPECT_GT(listener.cameraNotices, before);
    view->Update(false);
    EXPECT_EQ(tool->modes.back(), 2);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &key);
    EXPECT_EQ(listener.enterNotices, 1);
    view->hide();
    EXPECT_EQ(tool->modes.back(), 1);
}

TEST_F(xViewWidgetTest, ClippingRangeCoversOverlayPropsOnly)
{
    auto view = MakeView(3);
    view->AddActor(SphereActor(0, 0, 0, 5), false, 0);
    view->SetViewOrientation(4, false); // looking down -z
    view->GetMainRenderer()->ResetCamera();
    view->ResetClippingRange();
    double plain[2];
    view->GetCamera()->GetClippingRange(plain);
    view->ResetClippingRange(); // an empty overlay (its hidden helpers aside) changes nothing
    double again[2];
    view->GetCamera()->GetClippingRange(again);
    EXPECT_DOUBLE_EQ(plain[0], again[0]);
    EXPECT_DOUBLE_EQ(plain[1], again[1]);

    // An overlay prop far behind the main props widens the far plane.
    view->AddActor(SphereActor(0, 0, -200, 1), true, 0);
    view->ResetClippingRange();
    double widened[2];
    view->GetCamera()->GetClippingRange(widened);
    const double farDepth = view->GetCamera()->GetDistance() + 200;
    EXPECT_GT(widened[1], farDepth);
    EXPECT_LT(plain[1], farDepth);
}

TEST_F(xViewWidgetTest, OrientationsScalesAndProps)
{
    auto view = MakeView(0);
    struct Case {
        int code;
        double direction[3], up[3];
    };
    for (const Case &c : {Case{0, {0, 1, 0}, {0, 0, 1}}, Case{3, {1, 0, 0}, {0, 0, 1}}, Case{4, {0, 0, -1}, {0, 1, 0}},
                          Case{9, {0, 0, 1}, {0, -1, 0}}}) {
        SCOPED_TRACE(c.code);
        view->SetViewOrientation(c.code, false);
        double direction[3], up[3];
        view->GetCamera()->GetDirectionOfProjection(direction);
        view->GetCamera()->GetViewUp(up);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(direction[k], c.direction[k], 1e-9);
            EXPECT_NEAR(up[k], c.up[k], 1e-9);
        }
    }
    auto actor = SphereActor(0, 0, 0, 4);
    EXPECT_TRUE(view->AddActor(actor, false, 2));
    EXPECT_FALSE(view->AddActor(actor, false, 0));
    EXPECT_FALSE(view->AddProp(actor, false));
    EXPECT_FALSE(view->AddProp(nullptr, true));
    EXPECT_EQ(view->GetPropCount(false), 1);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetSpecular(), 1.0);
    view->GetCamera()->SetParallelScale(50);
    view->SetViewOrientation(6, false); // reset to the props
    EXPECT_LT(view->GetCamera()->GetParallelScale(), 50);

    const double point[3] = {0, 0, 0};
    const double pixels = view->GetProjectedPixelLength(point, 2.0);
    ASSERT_GT(pixels, 1.0);
    EXPECT_EQ(view->ComputeWorldScale(point, 2.0, 2 * pixels + 0.2, 0.5), 1.0);
    EXPECT_NEAR(view->ComputeWorldScale(point, 2.0, 4 * pixels, 0.5), 2.0, 0.05);

    EXPECT_TRUE(view->RemoveProp(actor));
    EXPECT_FALSE(view->RemoveProp(actor));
    QImage shot;
    view->RenderToImage(shot, 600, 400);
    EXPECT_EQ(shot.size(), QSize(600, 400));
}

TEST_F(xViewWidgetTest, ZoomClampsAndGlidesToTheAnchor)
{
    auto view = MakeView(3);
    view->AddActor(SphereActor(0, 0, 0, 5), false, 0);
    view->SetViewOrientation(4, false);
    view->GetMainRenderer()->ResetCamera();
    view->Render();
    view->GetCamera()->SetParallelScale(30);
    view->BeginZoom(250, 150);
    const double anchor[3] = {view->GetZoomAnchor()[0], view->GetZoomAnchor()[1], view->GetZoomAnchor()[2]};
    view->Zoom(0, 100);
    EXPECT_TRUE(view->IsZoomCrosshairVisible());
    double focal[3];
    view->GetCamera()->GetFocalPoint(focal);
    EXPECT_GT(std::abs(focal[0] - anchor[0]), 1e-6); // partway
    for (int i = 0; i < 50; ++i)
        view->Zoom(0, 400);
    EXPECT_DOUBLE_EQ(view->GetCamera()->GetParallelScale(), 1.0);
    view->GetCamera()->GetFocalPoint(focal);
    EXPECT_NEAR(focal[0], anchor[0], 1e-9);
    EXPECT_NEAR(focal[1], anchor[1], 1e-9);
    for (int i = 0; i < 200; ++i)
        view->Zoom(0, -450);
    EXPECT_DOUBLE_EQ(view->GetCamera()->GetParallelScale(), 10.0 * view->width());
    view->EndZoom();
    EXPECT_FALSE(view->IsZoomCrosshairVisible());
}

} // namespace
