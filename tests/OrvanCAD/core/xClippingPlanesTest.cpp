// Clipping planes on a renderer without a window: how many, where they lie, how they turn
// and follow the camera, and which mappers they clip.
#include "OrvanCAD/core/xClippingPlanes.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkImageActor.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

namespace {

class xClippingPlanesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The only visible mesh spans x from 0 to 100; the camera looks along +x.
        auto cube = vtkSmartPointer<vtkCubeSource>::New();
        cube->SetBounds(0, 100, -5, 5, -5, 5);
        mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputConnection(cube->GetOutputPort());
        mesh = vtkSmartPointer<vtkActor>::New();
        mesh->SetMapper(mapper);
        renderer->AddActor(mesh);
        vtkCamera *camera = renderer->GetActiveCamera();
        camera->SetPosition(-500, 0, 0);
        camera->SetFocalPoint(50, 0, 0);
        camera->SetViewUp(0, 0, 1);
        planes.AddCallback(this, std::function<void(xClippingPlanes *)>([this](xClippingPlanes *) { ++setNotices; }));
        planes.AddCallback(this, std::function<void(xClippingPlanes *, xClippingPlane *)>(
                                     [this](xClippingPlanes *, xClippingPlane *) { ++planeNotices; }));
    }
    int ClippingPlaneCount() const
    {
        return mapper->GetClippingPlanes() ? mapper->GetClippingPlanes()->GetNumberOfItems() : 0;
    }
    vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
    vtkSmartPointer<vtkPolyDataMapper> mapper;
    vtkSmartPointer<vtkActor> mesh;
    xClippingPlanes planes{renderer};
    int setNotices = 0, planeNotices = 0;
};

TEST_F(xClippingPlanesTest, AtMostSixPlanesAndNoneWithoutARenderer)
{
    xClippingPlanes alone;
    EXPECT_EQ(alone.AddPlane(), nullptr);
    EXPECT_EQ(alone.GetCount(), 0);

    for (int i = 0; i < 6; ++i)
        ASSERT_NE(planes.AddPlane(), nullptr);
    EXPECT_FALSE(planes.CanAddPlane());
    EXPECT_EQ(planes.AddPlane(), nullptr);
    EXPECT_EQ(planes.GetCount(), 6);
    EXPECT_EQ(setNotices, 6);

    xClippingPlane *third = planes.GetPlane(2), *fourth = planes.GetPlane(3);
    planes.RemovePlane(third);
    EXPECT_EQ(planes.GetPlane(2), fourth); // the order of the rest is kept
    EXPECT_TRUE(planes.CanAddPlane());
    EXPECT_NE(planes.AddPlane(), nullptr);
    planes.Clear();
    EXPECT_EQ(planes.GetCount(), 0);
    EXPECT_EQ(setNotices, 9);
}

TEST_F(xClippingPlanesTest, NewPlaneLiesAcrossTheMiddleAndMovesAlongTheScene)
{
    xClippingPlane *plane = planes.AddPlane();
    ASSERT_NE(plane, nullptr);
    const double *origin = plane->GetPlane()->GetOrigin();
    const double *normal = plane->GetPlane()->GetNormal();
    EXPECT_NEAR(origin[0], 50, 1e-9);
    EXPECT_NEAR(normal[0], 1, 1e-9);
    EXPECT_DOUBLE_EQ(plane->GetPosition(), 0.5);

    const int before = planeNotices;
    plane->SetPosition(0);
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 0, 1e-9);
    plane->SetPosition(1);
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 100, 1e-9);
    EXPECT_EQ(planeNotices, before + 2); // each move tells the set's listeners once

    // Flipping keeps the plane where it is and turns its normal.
    plane->SetPosition(0.25);
    plane->Flip();
    EXPECT_TRUE(plane->IsFlipped());
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 25, 1e-9);
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[0], -1, 1e-9);
    EXPECT_NEAR(plane->GetPosition(), 0.75, 1e-9);
}

TEST_F(xClippingPlanesTest, FollowsTheCameraOnlyWhenAsked)
{
    xClippingPlane *plane = planes.AddPlane();
    std::vector<double> heard;
    plane->AddCallback(this, std::function<void(double)>([&](double position) { heard.push_back(position); }));
    plane->SetPosition(0.2);
    vtkCamera *camera = renderer->GetActiveCamera();
    camera->SetPosition(50, -500, 0); // now looking along +y
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[0], 1, 1e-9);

    plane->SetFollowCamera(true);
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[1], 1, 1e-9);
    camera->SetPosition(50, 0, 500); // along -z
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[2], -1, 1e-9);
    EXPECT_FALSE(heard.empty()); // the position along the new direction was announced

    plane->SetFollowCamera(false);
    plane->ResetNormal();
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[0], 1, 1e-9);
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 50, 1e-9);
    EXPECT_DOUBLE_EQ(plane->GetPosition(), 0.5);
}

TEST_F(xClippingPlanesTest, MeshesAreClippedByEnabledPlanesOnly)
{
    xClippingPlane *first = planes.AddPlane();
    xClippingPlane *second = planes.AddPlane();
    renderer->AddActor(vtkSmartPointer<vtkImageActor>::New()); // image slices are not clipped
    planes.ApplyToProps(renderer->GetViewProps(), nullptr);
    EXPECT_EQ(ClippingPlaneCount(), 2);

    second->SetEnabled(false);
    planes.ApplyToProps(renderer->GetViewProps(), second);
    EXPECT_EQ(ClippingPlaneCount(), 1);
    EXPECT_EQ(planes.GetCount(), 2); // a disabled plane stays in the set
    planes.ApplyToProps(renderer->GetViewProps(), nullptr);
    ASSERT_EQ(ClippingPlaneCount(), 1);
    EXPECT_EQ(mapper->GetClippingPlanes()->GetItem(0), first->GetPlane());

    planes.RemovePlane(first);
    planes.ApplyToProps(renderer->GetViewProps(), nullptr);
    EXPECT_EQ(ClippingPlaneCount(), 0);
}

TEST_F(xClippingPlanesTest, EmptySceneIsMeasuredAroundTheFocalPoint)
{
    renderer->RemoveAllViewProps();
    xClippingPlane *plane = planes.AddPlane();
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 50, 1e-9);
    plane->SetPosition(0);
    EXPECT_NEAR(plane->GetPlane()->GetOrigin()[0], 40, 1e-9);
}

TEST_F(xClippingPlanesTest, PlaneWhoseCameraIsGoneIgnoresItUntilGivenARenderer)
{
    xClippingPlane *plane = planes.AddPlane();
    plane->SetFollowCamera(true);
    auto other = vtkSmartPointer<vtkRenderer>::New();
    other->GetActiveCamera()->SetPosition(0, 0, 500);
    planes.SetRenderer(other);
    other->GetActiveCamera()->SetFocalPoint(0, 0, 1);
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[2], -1, 1e-9);
    renderer->GetActiveCamera()->SetPosition(50, -500, 0); // the old camera no longer steers it
    EXPECT_NEAR(plane->GetPlane()->GetNormal()[2], -1, 1e-9);
    // Losing the camera detaches the plane; nothing is left observing a dead camera.
    other->SetActiveCamera(nullptr);
    EXPECT_NO_FATAL_FAILURE(planes.Clear());
}

} // namespace
