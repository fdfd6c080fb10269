// xImagePlane: vtkImagePlaneWidget as a display-only plane. It shows the resliced image
// with a blue outline and yellow corner dots, one cursor segment with a dot at each end
// (points 4 and 5 of the cursor geometry, at the origin until moved) and no margins, and
// ignores the mouse: the plane changes only through its owner's calls.
//
// Creating one switches VTK's process-wide coincident-topology mode to "Shift Z-Buffer"
// for every mapper of the process. VTK 9.1 calls that mode legacy, but its OpenGL mappers
// still honour it: lines and points keep drawing over coplanar surfaces (the outlines of
// the planning views included).
#pragma once

#include <vtkImagePlaneWidget.h>

class xImagePlane : public vtkImagePlaneWidget
{
public:
    static xImagePlane *New();
    vtkTypeMacro(xImagePlane, vtkImagePlaneWidget);

    vtkPolyData *GetCursorPolyData() const { return this->CursorPolyData; }
    vtkPolyData *GetPlaneOutlinePolyData() const { return this->PlaneOutlinePolyData; }
    vtkActor *GetPlaneOutlineActor() const { return this->PlaneOutlineActor; }

protected:
    xImagePlane();
    ~xImagePlane() override = default;

    void OnMouseMove() override {}
    void OnLeftButtonDown() override {}
    void OnLeftButtonUp() override {}
    void OnMiddleButtonDown() override {}
    void OnMiddleButtonUp() override {}
    void OnRightButtonDown() override {}
    void OnRightButtonUp() override {}

private:
    xImagePlane(const xImagePlane &) = delete;
    void operator=(const xImagePlane &) = delete;
};
