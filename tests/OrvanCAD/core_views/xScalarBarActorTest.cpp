#include "OrvanCAD/core/xOpenGLRenderer.h"
#include "OrvanCAD/core/xScalarBarActor.h"

#include <vtkCoordinate.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkScalarBarActor.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Right edge of the scalar bar's frame in display pixels after a render of the window.
struct Scene {
    Scene(int width, int height)
    {
        window->SetOffScreenRendering(1);
        window->SetSize(width, height);
        window->AddRenderer(renderer);
        table->SetTableRange(0, 1);
        table->Build();
    }
    vtkNew<vtkRenderWindow> window;
    vtkNew<xOpenGLRenderer> renderer;
    vtkNew<vtkLookupTable> table;
};

TEST(xOpenGLRenderer, IsTheOpenGLRendererWithItsOwnName)
{
    vtkNew<xOpenGLRenderer> renderer;
    EXPECT_STREQ(renderer->GetClassName(), "xOpenGLRenderer");
    EXPECT_TRUE(renderer->IsA("vtkOpenGLRenderer"));
    EXPECT_TRUE(renderer->IsA("vtkViewport"));
}

TEST(xScalarBarActor, WithoutAnchorItLaysOutAsTheBaseActor)
{
    Scene scene(400, 300);
    vtkNew<xScalarBarActor> ours;
    vtkNew<vtkScalarBarActor> base;
    for (vtkScalarBarActor *bar : {static_cast<vtkScalarBarActor *>(ours), static_cast<vtkScalarBarActor *>(base)}) {
        bar->SetLookupTable(scene.table);
        bar->SetPosition(0.1, 0.1);
        bar->SetWidth(0.2);
        bar->SetHeight(0.7);
        scene.renderer->AddViewProp(bar);
    }
    scene.window->Render();
    const int *a = ours->GetPositionCoordinate()->GetComputedViewportValue(scene.renderer);
    const int *b = base->GetPositionCoordinate()->GetComputedViewportValue(scene.renderer);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(ours->GetAnchorAtRight(), 0);
}

TEST(xScalarBarActor, AnchoredBarKeepsItsMarginFromTheRightEdge)
{
    for (int width : {400, 800}) {
        Scene scene(width, 400);
        vtkNew<xScalarBarActor> bar;
        bar->SetLookupTable(scene.table);
        bar->SetOrientationToVertical();
        bar->SetWidth(0.05);
        bar->SetHeight(0.7);
        bar->AnchorAtRightOn();
        bar->SetPosition(0.005, 0.15);
        scene.renderer->AddViewProp(bar);
        scene.window->Render();
        const double *requested = bar->GetRequestedPositionCoordinate()->GetValue();
        EXPECT_DOUBLE_EQ(requested[0], 0.005);
        const double x = bar->GetPositionCoordinate()->GetValue()[0];
        EXPECT_LT(x, 1.0);
        EXPECT_GT(x, 0.5); // near the right edge, whatever the window width
        EXPECT_DOUBLE_EQ(bar->GetPositionCoordinate()->GetValue()[1], 0.15);
    }
}

} // namespace
