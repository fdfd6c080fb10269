#include "OrvanCAD/geometry/xTriMesh.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <vector>

void PolyDataToTriMesh(vtkPolyData *mesh, xTriMesh &triMesh)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        return;
    const vtkIdType n = mesh->GetNumberOfPoints(), f = triangles.GetNumberOfTriangles();
    triMesh.reserve(static_cast<size_t>(n), static_cast<size_t>(3 * n), static_cast<size_t>(f));
    std::vector<xTriMesh::VertexHandle> handles(static_cast<size_t>(n));
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        handles[static_cast<size_t>(i)] = triMesh.add_vertex(xTriMesh::Point(p[0], p[1], p[2]));
    }
    for (vtkIdType c = 0; c < f; ++c) {
        const vtkIdType *ids = triangles[c];
        triMesh.add_face(handles[static_cast<size_t>(ids[0])], handles[static_cast<size_t>(ids[1])],
                         handles[static_cast<size_t>(ids[2])]);
    }
}

void TriMeshToPolyData(const xTriMesh &triMesh, vtkPolyData *mesh)
{
    if (!mesh)
        return;
    if (triMesh.n_vertices() == 0 || triMesh.n_faces() == 0) {
        xPolyData::ResetToEmptyMesh(mesh);
        return;
    }
    const vtkIdType n = static_cast<vtkIdType>(triMesh.n_vertices());
    const vtkIdType f = static_cast<vtkIdType>(triMesh.n_faces());
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(n);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    for (vtkIdType i = 0; i < n; ++i) {
        const xTriMesh::Point &p = triMesh.point(xTriMesh::VertexHandle(static_cast<int>(i)));
        for (int k = 0; k < 3; ++k)
            xyz[3 * i + k] = static_cast<float>(p[k]);
    }
    vtkSmartPointer<vtkCellArray> polys = xNewTriangleCellArray(f);
    xTriangleCells cells(polys);
    for (vtkIdType c = 0; c < f; ++c) {
        const xTriMesh::HalfedgeHandle first = triMesh.halfedge_handle(xTriMesh::FaceHandle(static_cast<int>(c)));
        xTriMesh::HalfedgeHandle h = first;
        vtkIdType *ids = cells[c];
        int k = 0;
        do {
            if (k < 3)
                ids[k] = triMesh.to_vertex_handle(h).idx();
            ++k;
            h = triMesh.next_halfedge_handle(h);
        } while (h != first && k < 3);
    }
    for (vtkCellArray *old : {mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips()})
        if (old)
            old->Reset();
    mesh->DeleteCells();
    // the attribute arrays stay attached, emptied
    for (vtkFieldData *data : {static_cast<vtkFieldData *>(mesh->GetPointData()),
                               static_cast<vtkFieldData *>(mesh->GetCellData())})
        for (int a = 0; a < data->GetNumberOfArrays(); ++a)
            if (vtkAbstractArray *array = data->GetAbstractArray(a))
                array->SetNumberOfTuples(0);
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    mesh->Modified();
}
