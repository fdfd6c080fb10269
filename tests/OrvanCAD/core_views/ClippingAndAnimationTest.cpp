// Through the CAD context: clipping planes reach the meshes of every view, and a standard
// orientation asked with animation glides there with the views disabled.
#include "OrvanCAD/core/xAnimator.h"
#include "OrvanCAD/core/xClippingPlanes.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include "support/TestSupport.h"

#include <QWidget>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyDataMapper.h>

#include <gtest/gtest.h>

namespace {

class ClippingAndAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1200, 800);
        window.show();
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), &window);
        document->CreateCADEnvironment(6);
    }
    void TearDown() override
    {
        document->DestroyCADEnvironment();
        document.reset();
    }
    static vtkSmartPointer<vtkActor> Mesh()
    {
        auto cube = vtkSmartPointer<vtkCubeSource>::New();
        cube->SetBounds(0, 100, -5, 5, -5, 5);
        auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputConnection(cube->GetOutputPort());
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        return actor;
    }
    static int Clipping(vtkActor *actor)
    {
        vtkPlaneCollection *planes = actor->GetMapper()->GetClippingPlanes();
        return planes ? planes->GetNumberOfItems() : 0;
    }
    QWidget window;
    std::unique_ptr<xDocument> document;
};

TEST_F(ClippingAndAnimationTest, PlanesClipTheMeshesOfEveryView)
{
    x3DViewWidget *main = xViewLayout::GetMain3DView();
    xViewWidget *slice = xViewLayout::Get()->GetView(1);
    ASSERT_TRUE(main && slice);
    auto inMain = Mesh(), inOverlay = Mesh(), inSlice = Mesh();
    main->AddActor(inMain, false, 0);
    main->AddActor(inOverlay, true, 0);
    slice->AddActor(inSlice, false, 0);

    xClippingPlanes *planes = xClippingPlanes::Get();
    xClippingPlane *first = planes->AddPlane();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 6; ++i)
        planes->AddPlane(); // the seventh is ignored
    EXPECT_EQ(planes->GetCount(), 6);
    for (vtkActor *actor : {inMain.Get(), inOverlay.Get(), inSlice.Get()})
        EXPECT_EQ(Clipping(actor), 6);

    first->SetEnabled(false); // told through the plane's own change
    EXPECT_EQ(Clipping(inSlice), 5);
    planes->Clear();
    EXPECT_EQ(Clipping(inMain), 0);
}

TEST_F(ClippingAndAnimationTest, AnimatedOrientationDisablesTheViewsUntilItEndsOnTheTarget)
{
    x3DViewWidget *main = xViewLayout::GetMain3DView();
    ASSERT_NE(main, nullptr);
    vtkCamera *camera = main->GetCamera();
    camera->SetFocalPoint(1, 2, 3);
    camera->SetPosition(1, 2, 103);
    camera->SetViewUp(0, 1, 0);
    double viewUp[3], direction[3];
    GetStandardOrientationVectors(2, viewUp, direction);

    main->SetViewOrientation(2, true);
    xAnimator *animator = xAnimator::Get();
    ASSERT_EQ(animator->GetCount(), 1);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(xViewLayout::Get()->GetView(1)->isEnabled());
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return animator->GetCount() == 0; }, 60000));
    EXPECT_TRUE(main->isEnabled());
    const double *focal = camera->GetFocalPoint();
    EXPECT_NEAR(focal[0], 1, 1e-9);
    EXPECT_NEAR(focal[1], 2, 1e-9);
    EXPECT_NEAR(focal[2], 3, 1e-9);
    double now[3];
    camera->GetDirectionOfProjection(now);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(now[i], direction[i], 1e-9);
        EXPECT_NEAR(camera->GetViewUp()[i], viewUp[i], 1e-9);
    }
    EXPECT_NEAR(camera->GetDistance(), 100, 1e-9);

    // Without animation the camera is there at once.
    main->SetViewOrientation(0, false);
    EXPECT_EQ(animator->GetCount(), 0);
    GetStandardOrientationVectors(0, viewUp, direction);
    camera->GetDirectionOfProjection(now);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(now[i], direction[i], 1e-9);
}

} // namespace
