#include "OrvanCAD/meshops/MeshIntersectionCurve.h"

#include "OrvanCAD/mesh/xOrientedBox.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshOverlapCull.h"

#include <QtGlobal>

#include <vtkCleanPolyData.h>
#include <vtkIntersectionPolyDataFilter.h>
#include <vtkNew.h>
#include <vtkStripper.h>
#include <vtkTransform.h>

#include <algorithm>
#include <limits>
#include <vector>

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
    vtkNew<xPolyData> moved;
    CopyPolyData(second, moved, false, false);
    xPolyData::TransformPolyData(moved, frame, false);
    // The triangles whose boxes meet the grown box, over all of the second mesh's points
    // (the points no kept triangle uses do not matter to the intersection).
    xTriangleCells tris(moved->GetPolys());
    if (!tris.IsValid()) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }
    std::vector<char> mask(static_cast<size_t>(tris.GetNumberOfTriangles()), 0);
    int nearCount = 0;
    xPolyData::MarkCellsInBounds(moved, bounds, mask.data(), &nearCount);
    if (nearCount < 1) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }
    auto nearCells = xNewTriangleCellArray(nearCount);
    xTriangleCells kept(nearCells);
    vtkIdType next = 0;
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t)
        if (mask[static_cast<size_t>(t)])
            std::copy(tris[t], tris[t] + 3, kept[next++]);
    vtkNew<xPolyData> nearPart;
    nearPart->SetPoints(moved->GetPoints());
    nearPart->SetPolys(nearCells);
    xPolyData::TransformPolyData(nearPart, frame, true);

    // Both meshes cut down to the triangles that may touch the other one (the intersection
    // filter's cost grows with its inputs, not with the curve), then the first mesh welded
    // at exactly coincident points (what a clean at tolerance 0 merges). Cutting before
    // the weld gives the same triangles and coordinates as welding the whole mesh first.
    vtkSmartPointer<vtkPolyData> source = first;
    if (!xPolyData::GetPointsPointer(first)) {
        source = vtkSmartPointer<xPolyData>::New();
        CopyPolyData(first, source, false, false);
    }
    vtkNew<xPolyData> welded, nearTouching;
    vtkPolyData *touching = nearPart;
    if (CullToTouchingTriangles(source, nearPart, welded, nearTouching)) {
        touching = nearTouching;
    } else {
        // Not plain triangles with valid ids: the whole meshes go to the filter.
        CopyPolyData(first, welded, false, false);
    }
    MergeCoincidentPointsInPlace(welded);
    if (!xPolyData::HasPolys(welded) || !xPolyData::HasPolys(touching)) {
        xPolyData::ResetToEmptyMesh(output);
        return;
    }

    vtkNew<vtkIntersectionPolyDataFilter> intersect;
    intersect->SplitFirstOutputOff();
    intersect->SplitSecondOutputOff();
    intersect->SetInputData(0, welded);
    intersect->SetInputData(1, touching);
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
