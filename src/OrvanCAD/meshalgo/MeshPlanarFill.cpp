// Filling planar outlines by ear clipping.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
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
    const vtkIdType m = static_cast<vtkIdType>(triangles.size() / 3);
    if (m == 0)
        return;
    vtkNew<vtkIdTypeArray> ids;
    ids->SetNumberOfComponents(4);
    ids->SetNumberOfTuples(m);
    vtkIdType *out = ids->GetPointer(0);
    vtkSMPTools::For(0, m, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t) {
            out[4 * t] = 3;
            for (int k = 0; k < 3; ++k)
                out[4 * t + 1 + k] = static_cast<vtkIdType>(triangles[static_cast<size_t>(3 * t + k)]);
        }
    });
    BuildPolyDataFromIds(points, ids, output);
}
