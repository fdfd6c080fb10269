#include "OrvanCAD/image/xImagePlane.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

vtkStandardNewMacro(xImagePlane);

xImagePlane::xImagePlane()
{
    this->SetLeftButtonAction(VTK_SLICE_MOTION_ACTION);

    // Cursor: one segment from point 4 to point 5 with a dot at each end.
    vtkPoints *cursorPoints = this->CursorPolyData->GetPoints();
    cursorPoints->SetNumberOfPoints(6);
    cursorPoints->SetPoint(4, 0, 0, 0);
    cursorPoints->SetPoint(5, 0, 0, 0);
    vtkNew<vtkCellArray> segment;
    const vtkIdType ends[2] = {4, 5};
    segment->InsertNextCell(2, ends);
    this->CursorPolyData->SetLines(segment);
    vtkNew<vtkCellArray> dots;
    dots->InsertNextCell(2, ends);
    this->CursorPolyData->SetVerts(dots);
    this->CursorProperty->SetPointSize(5);

    // Outline: blue lines with yellow corner vertices (verts come first in cell order).
    vtkNew<vtkCellArray> corners;
    for (vtkIdType c = 0; c < 4; ++c)
        corners->InsertNextCell(1, &c);
    this->PlaneOutlinePolyData->SetVerts(corners);
    vtkNew<vtkFloatArray> kinds;
    for (float v : {2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        kinds->InsertNextValue(v);
    this->PlaneOutlinePolyData->GetCellData()->SetScalars(kinds);
    vtkNew<vtkLookupTable> colours;
    colours->SetNumberOfTableValues(3);
    colours->SetTableRange(0, 2);
    colours->SetTableValue(0, 1, 1, 1, 0);
    colours->SetTableValue(1, 0, 0, 1, 1);
    colours->SetTableValue(2, 1, 1, 0, 1);
    vtkMapper *outlineMapper = this->PlaneOutlineActor->GetMapper();
    outlineMapper->SetLookupTable(colours);
    outlineMapper->SetScalarRange(0, 2);
    outlineMapper->ScalarVisibilityOn();
    outlineMapper->SetScalarModeToUseCellData();

    vtkMapper::SetResolveCoincidentTopologyToShiftZBuffer();
    this->MarginProperty->SetOpacity(0);
}
