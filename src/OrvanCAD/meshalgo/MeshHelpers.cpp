// Helpers of the mesh library: box meshes, exact welding of coincident points, vertex and
// triangle neighbourhoods and polyline tangents.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCubeSource.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace mesh_helpers_detail {

struct CoordKey {
    float x, y, z;
    bool operator==(const CoordKey &o) const { return x == o.x && y == o.y && z == o.z; }
};

} // namespace mesh_helpers_detail
} // namespace

using namespace mesh_helpers_detail;

void MakeBoxMesh(vtkPolyData *mesh, const double bounds[6])
{
    if (!mesh)
        return;
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    CopyPolyData(triangles->GetOutput(), mesh, false, false);
}

void MakeBoxMesh(vtkPolyData *mesh, const float bounds[6])
{
    const double widened[6] = {bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]};
    MakeBoxMesh(mesh, widened);
}

void MergeCoincidentPoints(vtkPolyData *source, vtkPolyData *target)
{
    if (!target || !mesh_targets::HasPolys(source))
        return;
    xTriangleCells tris(source->GetPolys());
    const float *pts = mesh_targets::FloatPoints(source);
    if (!tris.IsValid() || !pts)
        return;
    // Representatives numbered in order of first appearance; exact coordinates only.
    const vtkIdType nPts = source->GetNumberOfPoints();
    FlatHashMap<CoordKey, vtkIdType> unique;
    unique.reserve(static_cast<size_t>(nPts));
    std::vector<vtkIdType> map(static_cast<size_t>(nPts));
    std::vector<float> coords;
    coords.reserve(static_cast<size_t>(3 * nPts));
    for (vtkIdType i = 0; i < nPts; ++i) {
        CoordKey key{pts[3 * i] + 0.0f, pts[3 * i + 1] + 0.0f, pts[3 * i + 2] + 0.0f}; // -0 becomes +0
        auto r = unique.emplace(key, static_cast<vtkIdType>(coords.size() / 3));
        if (r.second)
            coords.insert(coords.end(), pts + 3 * i, pts + 3 * i + 3);
        map[static_cast<size_t>(i)] = r.first->second;
    }
    std::vector<vtkIdType> conn;
    conn.reserve(static_cast<size_t>(3 * tris.GetNumberOfTriangles()));
    for (vtkIdType c = 0; c < tris.GetNumberOfTriangles(); ++c) {
        const vtkIdType a = map[static_cast<size_t>(tris[c][0])], b = map[static_cast<size_t>(tris[c][1])],
                        d = map[static_cast<size_t>(tris[c][2])];
        if (a != b && b != d && a != d)
            conn.insert(conn.end(), {a, b, d});
    }
    if (conn.empty()) {
        // Nothing but degenerate triangles: the source as it is.
        CopyPolyData(source, target, false, false);
        return;
    }
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(coords.size() / 3));
    if (!coords.empty())
        std::memcpy(points->GetVoidPointer(0), coords.data(), coords.size() * sizeof(float));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(conn.size() / 3));
    xTriangleCells out(cells);
    std::memcpy(out.Data(), conn.data(), conn.size() * sizeof(vtkIdType));
    // Every read of the source is done: the target may be the source.
    target->Initialize();
    target->GetPointData()->Initialize();
    target->GetCellData()->Initialize();
    target->SetPoints(points);
    target->SetPolys(cells);
    target->Modified();
}

void MergeCoincidentPointsInPlace(vtkPolyData *mesh)
{
    MergeCoincidentPoints(mesh, mesh);
}

void MergeCoincidentPoints(vtkPolyData *mesh)
{
    MergeCoincidentPoints(mesh, mesh);
}

void xResizeToPointCount(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh)
{
    lists.resize(mesh ? static_cast<size_t>(mesh->GetNumberOfPoints()) : 0);
}

void GetVertexNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType vertex, std::vector<vtkIdType> &list)
{
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    list.reserve(50);
    const int n = links->GetNumberOfCells(vertex);
    const int *cells = links->GetCells(vertex);
    for (int i = 0; i < n; ++i) {
        const vtkIdType *t = tris[cells[i]];
        for (int k = 0; k < 3; ++k)
            if (t[k] != vertex && std::find(list.begin(), list.end(), t[k]) == list.end())
                list.push_back(t[k]);
    }
}

void ComputePointRings(std::vector<std::vector<vtkIdType>> &lists, vtkPolyData *mesh, const xPointCellLinks *links,
                       int rings)
{
    if (!mesh_targets::HasPolys(mesh) || !links || links->GetNumberOfPoints() != mesh->GetNumberOfPoints())
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    lists.resize(static_cast<size_t>(mesh->GetNumberOfPoints()));
    const size_t reserve = static_cast<size_t>(std::lround(std::max(rings, 1) * 50.0));
    vtkSMPTools::For(0, mesh->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType p = b; p < e; ++p) {
            std::vector<vtkIdType> &list = lists[static_cast<size_t>(p)];
            list.clear();
            list.reserve(reserve);
            size_t ringStart = 0;
            std::vector<vtkIdType> frontier{p};
            for (int r = 0; r < std::max(rings, 1); ++r) { // 0 rings count as 1
                ringStart = list.size();
                for (vtkIdType v : frontier) {
                    const int n = links->GetNumberOfCells(v);
                    const int *cells = links->GetCells(v);
                    for (int i = 0; i < n; ++i) {
                        const vtkIdType *t = tris[cells[i]];
                        for (int k = 0; k < 3; ++k)
                            if (t[k] != p && std::find(list.begin(), list.end(), t[k]) == list.end())
                                list.push_back(t[k]);
                    }
                }
                frontier.assign(list.begin() + static_cast<std::ptrdiff_t>(ringStart), list.end());
                if (frontier.empty())
                    break;
            }
        }
    });
}

void GetTriangleNeighbors(vtkPolyData *mesh, const xPointCellLinks *links, vtkIdType triangle,
                          std::vector<vtkIdType> &list)
{
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    const vtkIdType *t = tris[triangle];
    for (int k = 0; k < 3; ++k) {
        const int n = links->GetNumberOfCells(t[k]);
        const int *cells = links->GetCells(t[k]);
        for (int i = 0; i < n; ++i)
            if (cells[i] != triangle && std::find(list.begin(), list.end(), cells[i]) == list.end())
                list.push_back(cells[i]);
    }
}

float PolylineTangent(const float previous[3], const float current[3], const float next[3], float tangent[3])
{
    for (int k = 0; k < 3; ++k)
        tangent[k] = (current[k] - previous[k]) + (next[k] - current[k]);
    const float len = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
    if (len != 0.0f)
        for (int k = 0; k < 3; ++k)
            tangent[k] /= len;
    return len;
}
