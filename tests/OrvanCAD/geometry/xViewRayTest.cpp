#include "OrvanCAD/geometry/xViewRay.h"

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

struct View {
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    explicit View(bool parallel)
    {
        window->SetSize(400, 300);
        window->AddRenderer(renderer);
        vtkCamera *camera = renderer->GetActiveCamera();
        camera->SetPosition(2, 3, 20);
        camera->SetFocalPoint(0, 0, 0);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelProjection(parallel);
        camera->SetParallelScale(5);
    }
    void ToDisplay(const double p[3], double out[3])
    {
        renderer->SetWorldPoint(p[0], p[1], p[2], 1);
        renderer->WorldToDisplay();
        renderer->GetDisplayPoint(out);
    }
};

} // namespace

TEST(xViewRay, PicksThePointUnderTheMouse)
{
    for (bool parallel : {false, true}) {
        View view(parallel);
        vtkNew<vtkPoints> points;
        points->InsertNextPoint(1, 1, 1);
        points->InsertNextPoint(-2, 0.5, 3);
        points->InsertNextPoint(0, -1, -2);
        double display[3];
        view.ToDisplay(points->GetPoint(1), display);
        double distance = -1;
        const int x = static_cast<int>(std::lround(display[0])), y = static_cast<int>(std::lround(display[1]));
        EXPECT_EQ(FindPointNearestViewRay(view.renderer, points, x, y, distance), 1) << parallel;
        EXPECT_LT(distance, 0.05);
    }
}

TEST(xViewRay, LaterPointOnTheSameLineOfSightWins)
{
    View view(true);
    vtkCamera *camera = view.renderer->GetActiveCamera();
    camera->SetPosition(0, 0, 20); // looking straight down -z
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(1, 1, 1);
    points->InsertNextPoint(1, 1, -3);
    points->InsertNextPoint(3, 0, 0);
    double display[3];
    view.ToDisplay(points->GetPoint(0), display);
    double distance = -1;
    EXPECT_EQ(FindPointNearestViewRay(view.renderer, points, static_cast<int>(display[0]), static_cast<int>(display[1]),
                                      distance),
              1);
    EXPECT_LT(distance, 0.05);
}

TEST(xViewRay, ParallelRaysDoNotDependOnDepth)
{
    View view(true);
    float d1[3], o1[3], d2[3], o2[3];
    const float near[3] = {0, 0, 5}, far[3] = {0, 0, -5};
    ASSERT_TRUE(ComputeViewRay(view.renderer, 120, 80, near, d1, o1));
    ASSERT_TRUE(ComputeViewRay(view.renderer, 120, 80, far, d2, o2));
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(d1[k], d2[k]);
        EXPECT_FLOAT_EQ(o1[k], o2[k]);
    }
}

TEST(xViewRay, EmptySetsAndMissingCameras)
{
    View view(false);
    vtkNew<vtkPoints> none;
    double distance = 0;
    EXPECT_EQ(FindPointNearestViewRay(view.renderer, none, 10, 10, distance), -1);
    EXPECT_NEAR(distance, 1.34078e154, 1e150);

    vtkNew<vtkRenderer> bare; // never asked for its camera: none exists
    vtkNew<vtkPoints> one;
    one->InsertNextPoint(0, 0, 0);
    float direction[3] = {7, 7, 7}, origin[3];
    const float q[3] = {0, 0, 0};
    EXPECT_FALSE(ComputeViewRay(bare, 1, 1, q, direction, origin));
    EXPECT_EQ(direction[0], 7.0f);
    EXPECT_EQ(FindPointNearestViewRay(bare, one, 1, 1, distance), -1);
}
