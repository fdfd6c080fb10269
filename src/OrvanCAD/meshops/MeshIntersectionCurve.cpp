#include "OrvanCAD/meshops/MeshIntersectionCurve.h"

#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <QtGlobal>

#include <vtkCleanPolyData.h>
#include <vtkIntersectionPolyDataFilter.h>
#include <vtkNew.h>
#include <vtkStripper.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <limits>

void ComputeIntersectionCurve(vtkPolyData *first, vtkPolyData *second, vtkPolyData *output)
{
    if (!output)
        return;
    if (!first || !second || first->GetNumberOfPoints() < 1 || !xPolyData::HasPolys(second)) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }
    // The second mesh near the first one's box, found in that box's frame.
    vtkNew<vtkTransform> frame;
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    OrientedBoxTransform(first, frame, bounds, 1.0, false);
    vtkNew<vtkTransformPolyDataFilter> toBox;
    toBox->SetInputData(second);
    toBox->SetTransform(frame);
    toBox->Update();
    vtkNew<xPolyData> nearPart;
    xPolyData::SplitByBounds(toBox->GetOutput(), bounds, nearPart, nullptr);
    if (nearPart->GetNumberOfPoints() < 1) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }
    frame->Inverse();
    vtkNew<vtkTransformPolyDataFilter> back;
    back->SetInputData(nearPart);
    back->SetTransform(frame);
    back->Update();

    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(first);
    clean->Update();
    vtkNew<xPolyData> welded;
    CopyPolyData(clean->GetOutput(), welded, false, false);
    MergeCoincidentPointsInPlace(welded);
    if (!xPolyData::HasPolys(welded)) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }

    vtkNew<vtkIntersectionPolyDataFilter> intersect;
    intersect->SplitFirstOutputOff();
    intersect->SplitSecondOutputOff();
    intersect->SetInputData(0, welded);
    intersect->SetInputData(1, back->GetOutput());
    intersect->Update();
    vtkPolyData *segments = intersect->GetOutput(0);
    if (!segments || segments->GetNumberOfPoints() < 1) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }
    vtkNew<vtkCleanPolyData> cleanSegments;
    cleanSegments->SetInputData(segments);
    vtkNew<vtkStripper> stripper;
    stripper->SetInputConnection(cleanSegments->GetOutputPort());
    stripper->SetMaximumLength(std::numeric_limits<int>::max()); // clamped to the stripper's 100000
    stripper->Update();
    CopyPolyData(stripper->GetOutput(), output, true, false);
    qDebug("IntersectionCurve %i", static_cast<int>(output->GetNumberOfLines()));
}
