#include "OrvanCAD/meshops/MeshBorders.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/halfedge/HalfEdgeOperations.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/meshalgo/xPseudoNormals.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {
namespace borders_detail {

// The points of the first line cell, in order, without a repeated closing point.
vtkSmartPointer<vtkPoints> FirstLinePoints(vtkPolyData *lines)
{
    auto out = vtkSmartPointer<vtkPoints>::New();
    out->SetDataTypeToFloat();
    if (!lines || lines->GetNumberOfLines() < 1)
        return out;
    vtkNew<vtkIdList> ids;
    lines->GetLines()->InitTraversal();
    lines->GetLines()->GetNextCell(ids);
    vtkIdType n = ids->GetNumberOfIds();
    if (n > 1 && ids->GetId(0) == ids->GetId(n - 1))
        --n;
    out->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i)
        out->SetPoint(i, lines->GetPoint(ids->GetId(i)));
    return out;
}

} // namespace borders_detail
} // namespace

using namespace borders_detail;

void CapClosedPolyline(vtkPoints *points, vtkPolyData *target, unsigned rings)
{
    if (!points || !target || points->GetNumberOfPoints() < 1)
        return;
    const vtkIdType n = points->GetNumberOfPoints();
    const vtkIdType N = std::max<unsigned>(rings, 1u);
    vtkNew<vtkPoints> cap;
    cap->SetDataTypeToFloat();
    cap->SetNumberOfPoints(n * N + 1);
    float *xyz = static_cast<float *>(cap->GetVoidPointer(0));
    float centre[3] = {0, 0, 0};
    xPolyData::ComputeCentroid(points, centre);
    std::copy(centre, centre + 3, xyz);
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (vtkIdType j = 0; j < N; ++j) {
            float *r = xyz + 3 * (1 + i * N + j);
            for (int k = 0; k < 3; ++k)
                r[k] = j == 0 ? static_cast<float>(p[k])
                              : static_cast<float>(p[k] + (centre[k] - p[k]) * static_cast<double>(j) / N);
        }
    }
    auto cells = xNewTriangleCellArray(n * (2 * N - 1));
    xTriangleCells tris(cells);
    vtkIdType t = 0;
    const auto R = [N](vtkIdType i, vtkIdType j) { return 1 + i * N + j; };
    for (vtkIdType i = 0; i < n; ++i) {
        const vtkIdType previous = i == 0 ? n - 1 : i - 1;
        for (vtkIdType j = 0; j < N; ++j) {
            if (j < N - 1) {
                const vtkIdType a[3] = {R(i, j + 1), R(i, j), R(previous, j)};
                const vtkIdType b[3] = {R(previous, j + 1), R(i, j + 1), R(previous, j)};
                std::copy(a, a + 3, tris[t++]);
                std::copy(b, b + 3, tris[t++]);
            } else {
                const vtkIdType c[3] = {0, R(i, N - 1), R(previous, N - 1)};
                std::copy(c, c + 3, tris[t++]);
            }
        }
    }
    xPolyData::ResetToEmptyMesh(target);
    target->SetPoints(cap);
    target->SetPolys(cells);
    target->Modified();
}

void RemoveTrianglesAtLoop(vtkPolyData *mesh, vtkPoints *loop)
{
    if (!xPolyData::HasPolys(mesh) || !loop || loop->GetNumberOfPoints() < 1)
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    std::vector<vtkIdType> ids(static_cast<size_t>(loop->GetNumberOfPoints()), -1);
    xPointCellLinks links;
    tbb::parallel_invoke([&] { FindClosestVertexIdsToBuffer(mesh, loop, ids.data()); }, [&] { links.Build(mesh); });
    // Mark first, then zero each marked triangle once: tasks never write the same ids.
    const vtkIdType T = tris.GetNumberOfTriangles();
    std::vector<std::atomic<char>> marked(static_cast<size_t>(T));
    vtkSMPTools::For(0, static_cast<vtkIdType>(ids.size()), 1, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const vtkIdType v = ids[static_cast<size_t>(i)];
            if (v < 0 || v >= links.GetNumberOfPoints())
                continue;
            const int *cells = links.GetCells(v);
            for (int c = 0; c < links.GetNumberOfCells(v); ++c)
                marked[static_cast<size_t>(cells[c])].store(1, std::memory_order_relaxed);
        }
    });
    vtkSMPTools::For(0, T, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType t = b; t < e; ++t)
            if (marked[static_cast<size_t>(t)].load(std::memory_order_relaxed))
                std::fill(tris[t], tris[t] + 3, 0);
    });
    mesh->GetPolys()->Modified();
    mesh->Modified();
    vtkNew<vtkPolyData> cleaned;
    CleanPolyData(mesh, cleaned, false, false, false, QString());
    CopyPolyData(cleaned, mesh, false, false);
    // The collapsed triangles leave their point 0 behind as a vertex cell: drop it too.
    RemoveUnusedPoints(mesh);
}

void TrimLongestBoundary(vtkPolyData *mesh)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    if (loops->GetNumberOfPoints() < 1)
        return;
    xPolyData::KeepLongestLine(loops, false);
    RemoveTrianglesAtLoop(mesh, FirstLinePoints(loops));
}

void ExtrudeBoundaryLoop(vtkPolyData *mesh, vtkPoints *loop, float distance, const float direction[3], bool reverse,
                         int rows)
{
    if (!loop || loop->GetNumberOfPoints() < 1 || !direction || !xPolyData::HasPolys(mesh))
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = xPolyData::GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkIdType n = loop->GetNumberOfPoints(), m = mesh->GetNumberOfPoints();
    const vtkIdType R = std::max(rows, 0);
    std::vector<vtkIdType> M(static_cast<size_t>(n), 0);
    FindClosestVertexIdsToBuffer(mesh, loop, M.data());
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(m + n * R);
    float *xyz = static_cast<float *>(points->GetVoidPointer(0));
    std::memcpy(xyz, pts, static_cast<size_t>(3 * m) * sizeof(float));
    const float sign = reverse ? -1.0f : 1.0f;
    for (vtkIdType i = 0; i < n; ++i) {
        const float *base = pts + 3 * M[static_cast<size_t>(i)];
        for (vtkIdType j = 0; j < R; ++j) {
            const float f = static_cast<float>(j + 1) * distance / static_cast<float>(R);
            float *out = xyz + 3 * (m + i * R + j);
            for (int k = 0; k < 3; ++k)
                out[k] = base[k] + sign * f * direction[k];
        }
    }
    const vtkIdType T = tris.GetNumberOfTriangles();
    auto cells = xNewTriangleCellArray(T + 2 * n * R);
    xTriangleCells out(cells);
    std::memcpy(out.Data(), tris.Data(), static_cast<size_t>(3 * T) * sizeof(vtkIdType));
    vtkIdType t = T;
    const auto row = [&](vtkIdType i, vtkIdType j) { return j < 0 ? M[static_cast<size_t>(i)] : m + i * R + j; };
    for (vtkIdType i = 0; i < n; ++i) {
        const vtkIdType d = i == 0 ? n - 1 : i - 1;
        for (vtkIdType j = 0; j < R; ++j) {
            const vtkIdType Ad = row(d, j - 1), Ai = row(i, j - 1), Bd = row(d, j), Bi = row(i, j);
            const vtkIdType first[3] = {Ad, Bd, Ai}, second[3] = {Bd, Bi, Ai};
            std::copy(first, first + 3, out[t++]);
            std::copy(second, second + 3, out[t++]);
        }
    }
    // Attribute arrays keep their names without tuples; normals go.
    mesh->Reset();
    for (vtkDataSetAttributes *data : {static_cast<vtkDataSetAttributes *>(mesh->GetPointData()),
                                       static_cast<vtkDataSetAttributes *>(mesh->GetCellData())}) {
        data->SetNormals(nullptr);
        for (int a = 0; a < data->GetNumberOfArrays(); ++a)
            if (vtkAbstractArray *array = data->GetAbstractArray(a))
                array->Reset();
    }
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    mesh->Modified();
}

void ExtrudeLongestBoundary(vtkPolyData *mesh, float distance, const float direction[3], bool reverse, bool shortest,
                            int rows)
{
    if (!xPolyData::HasPolys(mesh))
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    if (loops->GetNumberOfLines() < 1)
        return;
    xPolyData::KeepLongestLine(loops, shortest);
    ExtrudeBoundaryLoop(mesh, FirstLinePoints(loops), distance, direction, reverse, rows);
    OrientMeshTriangles(mesh, mesh, false);
    xPolyData::RemoveNormals(mesh);
}

bool RunsWithMesh(vtkPolyData *mesh, vtkIdList *vertices, const xPointCellLinks &links)
{
    if (!xPolyData::HasPolys(mesh) || !vertices || vertices->GetNumberOfIds() < 2)
        return false;
    xTriangleCells tris(mesh->GetPolys());
    const vtkIdType a = vertices->GetId(0), b = vertices->GetId(1);
    if (!tris.IsValid() || a < 0 || b < 0 || a >= links.GetNumberOfPoints() || b >= links.GetNumberOfPoints())
        return false;
    std::vector<vtkIdType> shared;
    xMergeNeighborLists(a, b, shared, links);
    if (shared.empty())
        return false;
    const vtkIdType *t = tris[shared.front()];
    for (int k = 0; k < 3; ++k)
        if (t[k] == a && t[(k + 1) % 3] == b)
            return true;
    return false;
}

bool OrientPolylineOnMesh(vtkPolyData *mesh, vtkPoints *polyline, bool wantWithMesh)
{
    if (!xPolyData::HasPolys(mesh) || !polyline || polyline->GetNumberOfPoints() < 2)
        return false;
    vtkNew<vtkIdList> vertices;
    FindClosestVertexIds(mesh, polyline, vertices);
    xPointCellLinks links;
    links.Build(mesh);
    const bool runs = RunsWithMesh(mesh, vertices, links);
    if (runs == wantWithMesh)
        return false;
    xPolyData::ReversePolyline(polyline, true);
    return true;
}

void CapBoundaryLoopOnMesh(vtkPoints *loop, vtkPolyData *mesh, unsigned rings, unsigned smoothIterations)
{
    if (!loop || loop->GetNumberOfPoints() < 1)
        return;
    const bool usable = xPolyData::HasPolys(mesh);
    if (usable && loop->GetNumberOfPoints() > 1)
        OrientPolylineOnMesh(mesh, loop, true);
    vtkNew<xPolyData> cap;
    CapClosedPolyline(loop, cap, rings);
    if (!usable)
        return;
    // Remesh the cap to the mesh's triangle size, its border (the loop) held in place.
    const vtkIdType n = loop->GetNumberOfPoints();
    std::vector<unsigned char> mask(static_cast<size_t>(cap->GetNumberOfPoints()), 0);
    const unsigned N = std::max(rings, 1u);
    for (vtkIdType i = 0; i < n; ++i)
        mask[static_cast<size_t>(1 + i * N)] = 1;
    RemeshAndSmoothMasked(cap, AverageEdgeLength(mesh, false), mask, cap, false, false,
                          static_cast<int>(smoothIterations), true);
    AppendMeshes(std::vector<vtkPolyData *>{mesh, cap.Get()}, mesh, false, false, false, false);
}
