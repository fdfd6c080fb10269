#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/planar/PlanarTriangulation.h"

#include <vtkCellArray.h>
#include <vtkDelaunay2D.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

void FillPolygonWithMedialPointsXY(vtkPoints *points, const float normal[3], vtkPolyData *output)
{
    if (!points || !normal || !output || points->GetNumberOfPoints() <= 2)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    vtkNew<vtkPoints> outline, tangents, sides, medial;
    for (vtkPoints *p : {outline.Get(), tangents.Get(), sides.Get(), medial.Get()}) {
        p->SetDataTypeToFloat();
        p->SetNumberOfPoints(n);
    }
    xPolyData::CopyPoints(points, outline);
    xPolyData::ComputeInPlaneTangentsAndNormals(outline, tangents, sides, normal);
    xPolyData::ComputeInscribedCircleCentres(outline, tangents, sides, medial);
    vtkNew<vtkPoints> combined;
    combined->SetDataTypeToFloat();
    xPolyData::ConcatenatePoints({outline.Get(), medial.Get()}, combined);

    vtkNew<vtkIdList> ring;
    ring->SetNumberOfIds(n);
    vtkIdType *ids = ring->GetPointer(0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            ids[i] = i;
    });
    vtkNew<vtkCellArray> polygon;
    polygon->InsertNextCell(ring);
    vtkNew<vtkPolyData> constraint;
    constraint->SetPoints(combined);
    constraint->SetPolys(polygon);
    vtkNew<vtkPolyData> input;
    input->SetPoints(combined);
    vtkNew<vtkDelaunay2D> delaunay;
    delaunay->SetInputData(input);
    delaunay->SetSourceData(constraint);
    delaunay->Update();
    CopyPolyData(delaunay->GetOutput(), output, false, false);
}
