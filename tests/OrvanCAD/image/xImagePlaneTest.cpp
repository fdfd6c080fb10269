#include "OrvanCAD/image/xImagePlane.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace {

TEST(xImagePlaneTest, ShowsNoMarginsIgnoresTheMouseAndShiftsTheDepth)
{
    const int modeBefore = vtkMapper::GetResolveCoincidentTopology();
    vtkNew<vtkImageData> image;
    image->SetDimensions(32, 32, 8);
    image->AllocateScalars(VTK_SHORT, 1);
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    window->SetSize(200, 200);
    window->AddRenderer(renderer);
    vtkNew<vtkRenderWindowInteractor> interactor;
    interactor->SetRenderWindow(window);

    vtkNew<xImagePlane> plane;
    EXPECT_EQ(vtkMapper::GetResolveCoincidentTopology(), VTK_RESOLVE_SHIFT_ZBUFFER);
    plane->SetInteractor(interactor);
    plane->SetInputData(image);
    plane->SetPlaneOrientationToZAxes();
    plane->SetSliceIndex(3);
    plane->On();
    window->Render();

    EXPECT_EQ(plane->GetMarginProperty()->GetOpacity(), 0.0);
    EXPECT_EQ(plane->GetLeftButtonAction(), 1);
    EXPECT_EQ(plane->GetCursorProperty()->GetPointSize(), 5.0f);
    EXPECT_EQ(plane->GetCursorPolyData()->GetNumberOfLines(), 1);
    EXPECT_EQ(plane->GetCursorPolyData()->GetNumberOfVerts(), 1);
    vtkPolyData *outline = plane->GetPlaneOutlinePolyData();
    EXPECT_EQ(outline->GetNumberOfVerts(), 4);
    ASSERT_NE(outline->GetCellData()->GetScalars(), nullptr);
    EXPECT_EQ(outline->GetCellData()->GetScalars()->GetComponent(0, 0), 2.0); // yellow corners
    EXPECT_EQ(outline->GetCellData()->GetScalars()->GetComponent(4, 0), 1.0); // blue lines

    // Mouse presses and moves over the plane leave it, and window and level, as they were.
    const double before = plane->GetSlicePosition();
    const double window0 = plane->GetWindow(), level0 = plane->GetLevel();
    for (int button : {0, 1, 2}) {
        interactor->SetEventInformation(100, 100);
        const unsigned long down[3] = {vtkCommand::LeftButtonPressEvent, vtkCommand::MiddleButtonPressEvent,
                                       vtkCommand::RightButtonPressEvent};
        const unsigned long up[3] = {vtkCommand::LeftButtonReleaseEvent, vtkCommand::MiddleButtonReleaseEvent,
                                     vtkCommand::RightButtonReleaseEvent};
        interactor->InvokeEvent(down[button]);
        interactor->SetEventInformation(150, 40);
        interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
        interactor->InvokeEvent(up[button]);
    }
    EXPECT_EQ(plane->GetSlicePosition(), before);
    EXPECT_EQ(plane->GetWindow(), window0);
    EXPECT_EQ(plane->GetLevel(), level0);
    plane->Off();
    vtkMapper::SetResolveCoincidentTopology(modeBefore);
}

} // namespace
