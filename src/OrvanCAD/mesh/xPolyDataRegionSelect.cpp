// Selection of one region (largest, nearest a point, topmost) and of the lowest closed
// line of a polydata.
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <QtDebug>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <limits>

void xPolyData::SplitLargestRegion(vtkPolyData *mesh, vtkPolyData *largest, vtkPolyData *rest)
{
    if (!HasPolys(mesh))
        return;
    std::vector<vtkIdType> ids(static_cast<size_t>(mesh->GetNumberOfPolys()), -1);
    std::vector<std::pair<int, float>> regions;
    LabelConnectedRegions(mesh, ids.data(), &regions, nullptr);
    if (regions.size() >= 2) {
        ExtractRegions(mesh, ids.data(), {regions[0].first}, largest, nullptr, false);
        if (rest) {
            std::vector<int> others;
            for (size_t i = 1; i < regions.size(); ++i)
                others.push_back(regions[i].first);
            ExtractRegions(mesh, ids.data(), others, rest, nullptr, false);
        }
        return;
    }
    CopyPolyData(mesh, largest, false, false);
}

void xPolyData::SplitRegionClosestToPoint(vtkPolyData *mesh, vtkPolyData *nearest, const float *point,
                                          vtkPolyData *rest)
{
    if (!HasPolys(mesh) || !point)
        return;
    std::vector<vtkIdType> ids(static_cast<size_t>(mesh->GetNumberOfPolys()), -1);
    std::vector<std::pair<int, float>> regions;
    const int r = LabelConnectedRegions(mesh, ids.data(), &regions, point);
    if (r < 0) {
        CopyPolyData(mesh, nearest, false, false);
        return;
    }
    if (nearest)
        ExtractRegions(mesh, ids.data(), {r}, nearest, nullptr, false);
    if (rest && regions.size() > 1) {
        std::vector<int> others;
        for (const auto &region : regions)
            if (region.first != r)
                others.push_back(region.first);
        ExtractRegions(mesh, ids.data(), others, rest, nullptr, false);
    }
}

void xPolyData::KeepTopmostRegion(vtkPolyData *mesh, vtkPolyData *topmost, const float *direction, bool opposite,
                                  vtkPolyData *rest)
{
    if (!HasPolys(mesh) || !direction)
        return;
    std::vector<vtkSmartPointer<xPolyData>> parts;
    SplitConnectedRegionsToList(mesh, parts, false);
    if (parts.size() < 2) {
        CopyPolyData(mesh, topmost, false, false);
        return;
    }
    vtkNew<vtkTransform> t;
    t->PostMultiply();
    const float target[3] = {0, 0, opposite ? -1.0f : 1.0f};
    RotateTransformFromToF(direction, target, t);
    t->PreMultiply();
    double c[3];
    mesh->GetCenter(c);
    t->Translate(-c[0], -c[1], -c[2]);
    double best = -std::numeric_limits<double>::max();
    size_t chosen = parts.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        TransformMesh(parts[i], t, false);
        double b[6];
        parts[i]->GetBounds(b);
        if (b[5] > best) {
            best = b[5];
            chosen = i;
        }
    }
    t->Inverse();
    for (auto &part : parts)
        TransformMesh(part, t, false);
    if (chosen < parts.size())
        CopyPolyData(parts[chosen], topmost, false, false);
    if (rest) {
        if (chosen < parts.size())
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(chosen));
        std::vector<xPolyData *> remaining;
        for (auto &part : parts)
            remaining.push_back(part);
        AppendMeshes(remaining, rest, false, false, false, false);
    }
}

void xPolyData::KeepLowestClosedLine(vtkPolyData *lines, vtkTransform *frame, bool highest)
{
    if (!lines || lines->GetNumberOfPoints() == 0 || !lines->GetLines() || lines->GetLines()->GetNumberOfCells() == 0)
        return;
    vtkSmartPointer<vtkTransform> own;
    if (!frame) {
        own = vtkSmartPointer<vtkTransform>::New();
        frame = own;
    }
    xCellArrayView view(lines->GetLines());
    qDebug("All Segments: %i", static_cast<int>(view.GetNumberOfCells()));
    frame->Inverse();
    float best = 1e38f;
    vtkIdType chosen = 0;
    for (vtkIdType c = 0; c < view.GetNumberOfCells(); ++c) {
        const vtkIdType *ids = view.GetCellIds(c);
        for (vtkIdType j = 0; j < view.GetCellSize(c); ++j) {
            double p[3], q[3];
            lines->GetPoint(ids[j], p);
            frame->TransformPoint(p, q);
            const float z = static_cast<float>(highest ? -q[2] : q[2]);
            if (z < best) {
                best = z;
                chosen = c;
            }
        }
    }
    frame->Inverse();
    const vtkIdType n = view.GetCellSize(chosen);
    if (n < 1)
        return;
    const vtkIdType *ids = view.GetCellIds(chosen);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(std::max<vtkIdType>(n - 1, 0));
    std::vector<vtkIdType> conn;
    for (vtkIdType j = 0; j + 1 < n; ++j) {
        points->SetPoint(j, lines->GetPoint(ids[j]));
        conn.push_back(j);
    }
    conn.push_back(0);
    lines->SetPoints(points);
    const vtkIdType size = static_cast<vtkIdType>(conn.size());
    lines->SetLines(xNewCellArray({0, size}, std::move(conn)));
}
