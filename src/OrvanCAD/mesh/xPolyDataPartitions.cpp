// Partitions of triangle meshes by a box, a cell mask, a point mask and a selection.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <vtkBoundingBox.h>
#include <vtkCellArray.h>
#include <vtkExtractSelection.h>
#include <vtkGeometryFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkMergePoints.h>
#include <vtkSMPTools.h>
#include <vtkSelection.h>
#include <vtkSelectionNode.h>

#include <algorithm>
#include <cstring>

namespace {
namespace partitions_detail {

vtkBoundingBox TriangleBox(const float *pts, const vtkIdType *t)
{
    vtkBoundingBox box;
    for (int k = 0; k < 3; ++k) {
        double p[3] = {pts[3 * t[k]], pts[3 * t[k] + 1], pts[3 * t[k] + 2]};
        box.AddPoint(p);
    }
    return box;
}

struct Side {
    std::vector<vtkIdType> map;
    std::vector<float> coords;
    std::vector<vtkIdType> conn;
};

void Apply(Side &side, vtkPolyData *out)
{
    if (!out)
        return;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(side.coords.size() / 3));
    if (!side.coords.empty())
        std::memcpy(points->GetVoidPointer(0), side.coords.data(), side.coords.size() * sizeof(float));
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(side.conn.size() / 3));
    if (!side.conn.empty())
        std::memcpy(xTriangleCells(cells).Data(), side.conn.data(), side.conn.size() * sizeof(vtkIdType));
    out->SetPoints(points);
    out->SetPolys(cells);
    if (!side.conn.empty())
        MergeCoincidentPoints(out);
}

} // namespace partitions_detail
} // namespace

using namespace partitions_detail;

void xPolyData::SplitByBounds(vtkPolyData *mesh, const double *bounds, vtkPolyData *inside, vtkPolyData *outside)
{
    if (!HasPolys(mesh) || !bounds)
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkBoundingBox box(bounds);
    Side sides[2];
    for (Side &s : sides)
        s.map.assign(static_cast<size_t>(mesh->GetNumberOfPoints()), -1);
    for (vtkIdType c = 0; c < tris.GetNumberOfTriangles(); ++c) {
        const vtkIdType *t = tris[c];
        Side &s = sides[box.Intersects(TriangleBox(pts, t)) ? 0 : 1];
        for (int k = 0; k < 3; ++k) {
            vtkIdType &id = s.map[static_cast<size_t>(t[k])];
            if (id < 0) {
                id = static_cast<vtkIdType>(s.coords.size() / 3);
                s.coords.insert(s.coords.end(), pts + 3 * t[k], pts + 3 * t[k] + 3);
            }
            s.conn.push_back(id);
        }
    }
    Apply(sides[0], inside);
    Apply(sides[1], outside);
}

void xPolyData::MarkCellsInBounds(vtkPolyData *mesh, const double *bounds, char *mask, int *count)
{
    if (!HasPolys(mesh) || !bounds || !mask || !count)
        return;
    *count = 0;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    const vtkBoundingBox box(bounds);
    xThreadIndexMap map;
    const vtkIdType n = tris.GetNumberOfTriangles();
    vtkSMPTools::For(0, n, std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1), [&](vtkIdType b, vtkIdType e) {
        int local = 0;
        for (vtkIdType c = b; c < e; ++c)
            if (box.Intersects(TriangleBox(pts, tris[c]))) {
                mask[c] = 1;
                ++local;
            }
        map.RunLocked(map.GetThreadIndex(), [&] { *count += local; });
    });
}

void xPolyData::SplitByCellMask(vtkPolyData *mesh, const char *mask, vtkPolyData *marked, vtkPolyData *unmarked)
{
    if (!mesh || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0 || mesh->GetNumberOfPolys() == 0 || !mask)
        return;
    xTriangleCells tris(mesh->GetPolys());
    const float *pts = GetPointsPointer(mesh);
    if (!tris.IsValid() || !pts)
        return;
    double bounds[6];
    mesh->GetPoints()->GetBounds(bounds);
    vtkSmartPointer<vtkPoints> points[2];
    vtkSmartPointer<vtkCellArray> cells[2];
    vtkSmartPointer<vtkMergePoints> locators[2];
    for (int s = 0; s < 2; ++s) {
        points[s] = vtkSmartPointer<vtkPoints>::New();
        points[s]->SetDataTypeToFloat();
        points[s]->Allocate(mesh->GetNumberOfPoints(), 1000);
        cells[s] = vtkSmartPointer<vtkCellArray>::New();
        cells[s]->AllocateExact(mesh->GetNumberOfPolys(), 3 * mesh->GetNumberOfPolys());
        locators[s] = vtkSmartPointer<vtkMergePoints>::New();
        locators[s]->SetTolerance(0.0);
        locators[s]->InitPointInsertion(points[s], bounds);
    }
    for (vtkIdType c = 0; c < tris.GetNumberOfTriangles(); ++c) {
        const int s = mask[c] ? 0 : 1;
        vtkIdType ids[3];
        for (int k = 0; k < 3; ++k) {
            const float *p = pts + 3 * tris[c][k];
            const double x[3] = {p[0], p[1], p[2]};
            locators[s]->InsertUniquePoint(x, ids[k]);
        }
        if (ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2])
            cells[s]->InsertNextCell(3, ids);
    }
    vtkPolyData *outs[2] = {marked, unmarked};
    for (int s = 0; s < 2; ++s) {
        points[s]->Squeeze();
        cells[s]->Squeeze();
        if (!outs[s])
            continue;
        outs[s]->Reset();
        outs[s]->SetPoints(points[s]);
        outs[s]->SetPolys(cells[s]);
    }
}

void xPolyData::ExtractCellsByPointMask(vtkPolyData *mesh, vtkPolyData *output, const std::vector<char> &mask,
                                        bool invert)
{
    if (!mesh || !output || mesh->GetNumberOfPolys() == 0 || mesh->GetNumberOfPoints() == 0 || mask.empty() ||
        static_cast<vtkIdType>(mask.size()) != mesh->GetNumberOfPoints())
        return;
    xTriangleCells tris(mesh->GetPolys());
    if (!tris.IsValid())
        return;
    const vtkIdType n = tris.GetNumberOfTriangles();
    // a per-triangle flag keeps the input order (the chunk-order merge would not)
    std::vector<char> keep(static_cast<size_t>(n), 0);
    vtkSMPTools::For(0, n, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            const vtkIdType *t = tris[c];
            const bool all =
                mask[static_cast<size_t>(t[0])] && mask[static_cast<size_t>(t[1])] && mask[static_cast<size_t>(t[2])];
            keep[static_cast<size_t>(c)] = invert ? !all : all;
        }
    });
    std::vector<vtkIdType> selected;
    for (vtkIdType c = 0; c < n; ++c)
        if (keep[static_cast<size_t>(c)])
            selected.push_back(c);
    CopyPolyData(mesh, output, false, false);
    if (selected.empty()) {
        ResetToEmptyMesh(output);
        return;
    }
    if (static_cast<vtkIdType>(selected.size()) == n)
        return;
    auto cells = xNewTriangleCellArray(static_cast<vtkIdType>(selected.size()));
    xTriangleCells out(cells);
    vtkSMPTools::For(0, static_cast<vtkIdType>(selected.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            std::memcpy(out[i], tris[selected[static_cast<size_t>(i)]], 3 * sizeof(vtkIdType));
    });
    output->SetPolys(cells);
    CleanPolyData(output, output, false, false, false, QStringLiteral("Mesh Clean"));
}

void xPolyData::ExtractSelection(vtkPolyData *input, vtkPolyData *output, vtkSelectionNode *node)
{
    if (!input || !output || !node)
        return;
    vtkNew<vtkSelection> selection;
    selection->AddNode(node);
    vtkNew<vtkExtractSelection> extract;
    extract->SetInputData(0, input);
    extract->SetInputData(1, selection);
    vtkNew<vtkGeometryFilter> geometry;
    geometry->SetInputConnection(extract->GetOutputPort());
    geometry->Update();
    CopyMesh(geometry->GetOutput(), output, false, false);
}
