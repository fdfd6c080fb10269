#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/xEarcut.h"
#include "OrvanCAD/planar/ConcaveHull2D.h"
#include "OrvanCAD/planar/PlanarTriangulation.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

void ConcaveHullMeshXY(vtkPoints *points, vtkPolyData *output, double lengthThreshold, double concavity)
{
    if (!points || !output || points->GetNumberOfPoints() <= 2)
        return;
    TriangulatePointsXY(points, output);
    if (!xPolyData::HasPolys(output))
        return;
    // The triangulation's border is the convex hull; its vertex ids are input indices.
    const std::vector<std::vector<vtkIdType>> loops = FindBoundaryVertexLoops(output);
    if (loops.empty())
        return;
    std::vector<std::uint64_t> hull(loops.front().begin(), loops.front().end());
    if (hull.size() > 1 && hull.front() == hull.back())
        hull.pop_back();
    if (hull.size() <= 2)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    std::vector<xPoint2D> planar(static_cast<size_t>(n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            points->GetPoint(i, p);
            planar[static_cast<size_t>(i)] = {static_cast<double>(static_cast<float>(p[0])),
                                              static_cast<double>(static_cast<float>(p[1]))};
        }
    });
    const std::vector<xPoint2D> outline = ConcaveHull2D(planar, hull, concavity, lengthThreshold);
    if (outline.empty())
        return;
    const std::vector<std::int64_t> triangles = Earcut({xEarcutRing(outline.begin(), outline.end())});
    const vtkIdType m = static_cast<vtkIdType>(triangles.size() / 3);
    if (m < 1)
        return;
    vtkNew<vtkPoints> flat;
    flat->SetDataTypeToFloat();
    flat->SetNumberOfPoints(static_cast<vtkIdType>(outline.size()));
    float *xyz = static_cast<float *>(flat->GetVoidPointer(0));
    vtkSMPTools::For(0, static_cast<vtkIdType>(outline.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            xyz[3 * i] = static_cast<float>(outline[static_cast<size_t>(i)][0]);
            xyz[3 * i + 1] = static_cast<float>(outline[static_cast<size_t>(i)][1]);
            xyz[3 * i + 2] = 0.0f;
        }
    });
    mesh_targets::BuildFromTriangleIndices(flat, triangles.data(), m, output);
}
