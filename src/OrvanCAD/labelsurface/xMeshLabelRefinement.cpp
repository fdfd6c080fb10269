// Local refinement of a mesh label around chosen triangles, and points inserted into the
// label's surface as vertices.
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshMaskedRemesh.h"
#include "OrvanCAD/meshops/MeshPointInsertion.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>

#include <vector>

void xMeshLabel::RefineCells(vtkPolyData *out, const TriangleHits &selection, bool keepBoundary, float edgeLength,
                             bool withRings)
{
    if (!out)
        return;
    vtkPolyData *mesh = GetMesh();
    CopyPolyData(mesh, out, false, false);
    if (selection.empty() || GetNumberOfPoints() == 0)
        return;
    const vtkIdType pointCount = GetNumberOfPoints(), cellCount = mesh->GetNumberOfCells();
    std::vector<unsigned char> mask(static_cast<size_t>(pointCount), 1);
    vtkNew<vtkIdList> corners, ring;
    for (const auto &entry : selection) {
        const vtkIdType triangle = entry.first;
        if (triangle < 0 || triangle >= cellCount)
            continue; // a selection left from another mesh
        mesh->GetCellPoints(triangle, corners);
        for (vtkIdType k = 0; k < corners->GetNumberOfIds(); ++k) {
            const vtkIdType vertex = corners->GetId(k);
            if (!withRings) {
                mask[static_cast<size_t>(vertex)] = 0;
                continue;
            }
            GetVertexNeighbors(vertex, ring);
            for (vtkIdType r = 0; r < ring->GetNumberOfIds(); ++r)
                mask[static_cast<size_t>(ring->GetId(r))] = 0;
        }
    }
    if (keepBoundary) {
        vtkNew<vtkPolyData> loops;
        ExtractBoundaryLoops(mesh, loops);
        if (loops->GetNumberOfPoints() > 0) {
            vtkStaticPointLocator2 *locator = GetPointLocator();
            locator->SetDataSet(mesh);
            locator->BuildLocator();
            vtkPoints *points = loops->GetPoints();
            vtkSMPTools::For(0, points->GetNumberOfPoints(), [&](vtkIdType begin, vtkIdType end) {
                double p[3];
                for (vtkIdType i = begin; i < end; ++i) {
                    points->GetPoint(i, p);
                    const vtkIdType vertex = locator->FindClosestPoint(p);
                    if (vertex >= 0 && vertex < pointCount)
                        mask[static_cast<size_t>(vertex)] = 1;
                }
            });
        }
    }
    RefineMeshMasked(out, mask, nullptr, edgeLength, 3);
}

void xMeshLabel::InsertPointsAsVertices(vtkIdList *out, vtkPolyData *pointSet, bool world)
{
    if (!out)
        return;
    out->Reset();
    if (!pointSet || pointSet->GetNumberOfPoints() == 0 || GetNumberOfPoints() == 0)
        return;
    vtkNew<vtkPolyData> copy;
    vtkNew<vtkPoints> points;
    points->DeepCopy(pointSet->GetPoints());
    copy->SetPoints(points);
    if (!world)
        TransformMesh(copy, GetTransform(), false);
    // The copy becomes local surface points; the triangles holding one strictly inside
    // take it as a vertex.
    TriangleHits hits;
    ProjectPointsOntoSurface(copy, hits, false);
    vtkNew<vtkPolyData> inserted;
    InsertPointsIntoTriangles(GetMesh(), inserted, hits, copy->GetPoints());
    if (inserted->GetNumberOfPoints() > 0 && inserted->GetNumberOfPolys() > 0)
        SetPolyData(inserted, false);
    for (vtkIdType i = 0; i < pointSet->GetNumberOfPoints(); ++i) {
        double p[3];
        pointSet->GetPoint(i, p);
        out->InsertNextId(FindClosestPointIdD(p, world));
    }
}
