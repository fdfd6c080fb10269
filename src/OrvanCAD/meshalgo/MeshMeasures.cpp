// Mesh measures: average edge length, surface area and triangle centroids. Sums run over fixed blocks added
// in block order, so results do not depend on the thread count or the SMP back end.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <utility>

namespace {
namespace mesh_measures_detail {

float EdgeLength(const float *a, const float *b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct UndirectedEdge {
    vtkIdType Low, High;
    bool operator==(const UndirectedEdge &o) const { return Low == o.Low && High == o.High; }
};

} // namespace mesh_measures_detail
} // namespace

using namespace mesh_measures_detail;

float AverageEdgeLength(vtkPolyData *mesh, bool uniqueEdges)
{
    if (!mesh_targets::HasPolys(mesh))
        return 0.0f;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = mesh_targets::FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return 0.0f;
    const vtkIdType n = tris.GetNumberOfTriangles();
    if (!uniqueEdges) {
        const double sum = parallel_reduce::BlockedSum(
            n, 0.0,
            [&](vtkIdType b, vtkIdType e) {
                double s = 0.0;
                for (vtkIdType c = b; c < e; ++c) {
                    const vtkIdType *t = tris[c];
                    const float *p0 = pts + 3 * t[0], *p1 = pts + 3 * t[1], *p2 = pts + 3 * t[2];
                    s += static_cast<double>(EdgeLength(p0, p1)) + EdgeLength(p1, p2) + EdgeLength(p2, p0);
                }
                return s;
            },
            [](double &a, double b) { a += b; });
        return static_cast<float>(sum / 3.0 / static_cast<double>(n));
    }
    // each undirected edge once, summed in the order the triangles first meet it
    FlatHashMap<UndirectedEdge, char> edges;
    edges.reserve(static_cast<size_t>(3 * n / 2 + 1));
    double sum = 0.0;
    for (vtkIdType c = 0; c < n; ++c) {
        const vtkIdType *t = tris[c];
        for (int k = 0; k < 3; ++k) {
            vtkIdType a = t[k], b = t[(k + 1) % 3];
            if (a > b)
                std::swap(a, b);
            if (edges.emplace(UndirectedEdge{a, b}, 1).second)
                sum += EdgeLength(pts + 3 * a, pts + 3 * b);
        }
    }
    return edges.size() ? static_cast<float>(sum / static_cast<double>(edges.size())) : 0.0f;
}

double ComputeSurfaceArea(vtkPolyData *mesh)
{
    if (!mesh_targets::HasPolys(mesh))
        return 0.0;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = mesh_targets::FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return 0.0;
    return parallel_reduce::BlockedSum(
        tris.GetNumberOfTriangles(), 0.0,
        [&](vtkIdType b, vtkIdType e) {
            double s = 0.0;
            for (vtkIdType c = b; c < e; ++c) {
                const vtkIdType *t = tris[c];
                const float *p0 = pts + 3 * t[0], *p1 = pts + 3 * t[1], *p2 = pts + 3 * t[2];
                const double u[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
                const double v[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1], double(p2[2]) - p0[2]};
                const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2],
                             z = u[0] * v[1] - u[1] * v[0];
                s += 0.5 * std::sqrt(x * x + y * y + z * z);
            }
            return s;
        },
        [](double &a, double b) { a += b; });
}

void ComputeTriangleCentroids(vtkPolyData *mesh, vtkPoints *output)
{
    if (!output || !mesh_targets::HasPolys(mesh))
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = mesh_targets::FloatPoints(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType n = tris.GetNumberOfTriangles();
    output->SetDataTypeToFloat();
    output->SetNumberOfPoints(n);
    float *out = static_cast<float *>(output->GetVoidPointer(0));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            const vtkIdType *t = tris[c];
            for (int k = 0; k < 3; ++k)
                out[3 * c + k] = ((pts[3 * t[0] + k] + pts[3 * t[1] + k]) + pts[3 * t[2] + k]) * 0.33333334f;
        }
    });
    output->Modified();
}
