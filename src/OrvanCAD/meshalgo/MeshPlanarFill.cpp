// Filling planar outlines by ear clipping.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/xEarcut.h"

#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

void FillPolygonXY(vtkPoints *points, vtkPolyData *output)
{
    if (!points || !output || points->GetNumberOfPoints() < 3)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    std::vector<xEarcutRing> rings(1, xEarcutRing(static_cast<size_t>(n)));
    xEarcutRing &ring = rings[0];
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            points->GetPoint(i, p);
            ring[static_cast<size_t>(i)] = {p[0], p[1]};
        }
    });
    const std::vector<std::int64_t> triangles = Earcut(rings);
    mesh_targets::BuildFromTriangleIndices(points, triangles.data(), static_cast<vtkIdType>(triangles.size() / 3), output);
}

void mesh_targets::BuildFromTriangleIndices(vtkPoints *points, const std::int64_t *indices, vtkIdType count,
                                            vtkPolyData *target)
{
    if (!points || !indices || !target || count < 1)
        return;
    vtkNew<vtkIdTypeArray> ids;
    ids->SetNumberOfComponents(4);
    ids->SetNumberOfTuples(count);
    vtkIdType *out = ids->GetPointer(0);
    vtkSMPTools::For(0, count, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t) {
            out[4 * t] = 3;
            for (int k = 0; k < 3; ++k)
                out[4 * t + 1 + k] = static_cast<vtkIdType>(indices[3 * t + k]);
        }
    });
    BuildPolyDataFromIds(points, ids, target);
}
