// Closest-vertex queries: one static point locator per call, queried in parallel.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"

#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

namespace {
namespace closest_vertices_detail {

bool Usable(vtkPolyData *mesh, vtkPoints *queries)
{
    return mesh_targets::HasPolys(mesh) && queries && queries->GetNumberOfPoints() > 0;
}

} // namespace closest_vertices_detail
} // namespace

using namespace closest_vertices_detail;

void FindClosestVertexIdsToBuffer(vtkPolyData *mesh, vtkPoints *queries, vtkIdType *ids)
{
    if (!Usable(mesh, queries) || !ids)
        return;
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    const vtkIdType n = queries->GetNumberOfPoints();
    if (queries->GetDataType() == VTK_FLOAT) {
        const float *xyz = static_cast<const float *>(queries->GetVoidPointer(0));
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                const double q[3] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
                ids[i] = locator->FindClosestPoint(q);
            }
        });
    } else {
        vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i) {
                double q[3];
                queries->GetPoint(i, q);
                ids[i] = locator->FindClosestPoint(q);
            }
        });
    }
}

void FindClosestVertexIds(vtkPolyData *mesh, vtkPoints *queries, vtkIdList *ids)
{
    if (!Usable(mesh, queries) || !ids)
        return;
    ids->SetNumberOfIds(queries->GetNumberOfPoints());
    FindClosestVertexIdsToBuffer(mesh, queries, ids->GetPointer(0));
}

void FindClosestVertexIdsVector(vtkPolyData *mesh, vtkPoints *queries, std::vector<vtkIdType> &ids)
{
    if (!Usable(mesh, queries))
        return;
    if (ids.size() != static_cast<size_t>(queries->GetNumberOfPoints()))
        ids.resize(static_cast<size_t>(queries->GetNumberOfPoints()));
    FindClosestVertexIdsToBuffer(mesh, queries, ids.data());
}
