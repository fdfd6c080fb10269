// Polyline and ring operations: a polyline through all points, chaining loose line
// cells, bands between rings, ordering a mesh pair by extent, the nearest segment.
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/ParallelReduce.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>

void MakePolylineFromPoints(vtkPolyData *mesh, bool closed)
{
    if (!mesh || mesh->GetNumberOfPoints() < 2)
        return;
    const vtkIdType n = mesh->GetNumberOfPoints();
    std::vector<vtkIdType> ids(static_cast<size_t>(closed ? n + 1 : n));
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            ids[static_cast<size_t>(i)] = i;
    });
    if (closed)
        ids.back() = 0;
    const vtkIdType size = static_cast<vtkIdType>(ids.size());
    mesh->SetLines(xNewCellArray({0, size}, std::move(ids)));
    mesh->Modified();
}

void ChainLineCells(vtkPolyData *mesh)
{
    if (!mesh || mesh->GetNumberOfPoints() == 0 || mesh->GetNumberOfLines() < 2)
        return;
    xCellArrayView lines(mesh->GetLines());
    struct Record {
        bool Reversed;
        vtkIdType Cell, Last, First;
    };
    std::deque<Record> records;
    for (vtkIdType c = 0; c < lines.GetNumberOfCells(); ++c) {
        const vtkIdType size = lines.GetCellSize(c);
        if (size == 0)
            continue;
        const vtkIdType *ids = lines.GetCellIds(c);
        const Record r{false, c, ids[size - 1], ids[0]};
        if (r.First == 0)
            records.push_front(r);
        else
            records.push_back(r);
    }
    if (records.empty())
        return;
    std::vector<Record> chain{records.front()};
    records.pop_front();
    while (!records.empty()) {
        const Record &end = chain.back();
        const vtkIdType free = end.Reversed ? end.First : end.Last;
        vtkIdType best = std::numeric_limits<vtkIdType>::max();
        size_t chosen = 0;
        bool found = false, reversed = false;
        for (size_t i = 0; i < records.size(); ++i) {
            const vtkIdType t = std::llabs(free - records[i].First), o = std::llabs(free - records[i].Last);
            if (t < o && t < best) {
                best = t;
                chosen = i;
                reversed = false;
                found = true;
            } else if (o < t && o < best) {
                best = o;
                chosen = i;
                reversed = true;
                found = true;
            }
        }
        if (!found) {
            chosen = 0;
            reversed = false;
        }
        Record next = records[chosen];
        next.Reversed = reversed;
        chain.push_back(next);
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    std::vector<vtkIdType> offsets{0}, connectivity;
    for (const Record &r : chain) {
        const vtkIdType *ids = lines.GetCellIds(r.Cell);
        const vtkIdType size = lines.GetCellSize(r.Cell);
        for (vtkIdType k = 0; k < size; ++k)
            connectivity.push_back(r.Reversed ? ids[size - 1 - k] : ids[k]);
        offsets.push_back(static_cast<vtkIdType>(connectivity.size()));
    }
    mesh->SetLines(xNewCellArray(std::move(offsets), std::move(connectivity)));
    mesh->Modified();
}

void TrianglesBetweenRings(vtkPolyData *mesh, vtkIdType n)
{
    if (!mesh || n <= 0)
        return;
    vtkSmartPointer<vtkCellArray> cells = xNewTriangleCellArray(2 * n);
    xTriangleCells triangles(cells);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            const vtkIdType pb = i == 0 ? 2 * n - 1 : n + i - 1, pa = i == 0 ? n - 1 : i - 1;
            vtkIdType *first = triangles[2 * i], *second = triangles[2 * i + 1];
            first[0] = i;
            first[1] = n + i;
            first[2] = pb;
            second[0] = i;
            second[1] = pb;
            second[2] = pa;
        }
    });
    mesh->SetPolys(cells);
    mesh->Modified();
}

void OrderMeshPairByExtent(vtkPolyData *a, vtkPolyData *b, int axis, bool byMaximum)
{
    if (!a || !b || a == b || axis < 0 || axis > 2 || !a->GetPoints() || !b->GetPoints() ||
        a->GetNumberOfPoints() == 0 || b->GetNumberOfPoints() == 0)
        return;
    auto extent = [&](vtkPolyData *m) {
        double value = byMaximum ? -1e38 : 1e38;
        for (vtkIdType i = 0; i < m->GetNumberOfPoints(); ++i) {
            const double c = static_cast<float>(m->GetPoint(i)[axis]);
            value = byMaximum ? std::max(value, c) : std::min(value, c);
        }
        return value;
    };
    const double ea = extent(a), eb = extent(b);
    if (byMaximum ? !(ea < eb) : !(ea > eb))
        return;
    mesh_targets::ResetAttributes(a);
    mesh_targets::ResetAttributes(b);
    mesh_targets::SwapPointCoordinates(a->GetPoints(), b->GetPoints());
    vtkSmartPointer<vtkCellArray> ta = mesh_targets::TriangleCopy(a->GetPolys());
    vtkSmartPointer<vtkCellArray> tb = mesh_targets::TriangleCopy(b->GetPolys());
    a->SetPolys(tb);
    b->SetPolys(ta);
    a->Modified();
    b->Modified();
}

vtkIdType ClosestSegmentToPoint(vtkPolyData *segments, const float point[3], float *distance)
{
    if (!mesh_targets::HasLines(segments) || !point)
        return -1;
    vtkSmartPointer<vtkPoints> points = mesh_targets::FloatCopy(segments->GetPoints());
    const float *xyz = static_cast<const float *>(points->GetVoidPointer(0));
    xCellArrayView lines(segments->GetLines());
    auto length = [&](const float *p) {
        const float dx = p[0] - point[0], dy = p[1] - point[1], dz = p[2] - point[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const parallel_reduce::ArgBest best = parallel_reduce::ParallelArgMin(lines.GetNumberOfCells(), [&](vtkIdType c) {
        if (lines.GetCellSize(c) < 2)
            return std::numeric_limits<float>::quiet_NaN();
        const vtkIdType *ids = lines.GetCellIds(c);
        return (length(xyz + 3 * ids[0]) + length(xyz + 3 * ids[1])) / 2.0f;
    });
    if (best.Index >= 0 && distance)
        *distance = best.Value;
    return best.Index;
}
