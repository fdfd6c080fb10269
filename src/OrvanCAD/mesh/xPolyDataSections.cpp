// Plane sections of meshes, chaining of two-point segments near a point and trimming of
// lines to the neighbourhood of a surface.
#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"
#include "OrvanCAD/vtk/OrvanStaticCleanPolyData.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"

#include <vtkCompositeDataGeometryFilter.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cstring>

void xPolyData::CutWithPlane(vtkPolyData *mesh, vtkPolyData *target, const ConstPointRef &origin,
                             const ConstPointRef &normal)
{
    double o[3], n[3];
    if (!mesh || !target || !point_ref::Read(origin, o) || !point_ref::Read(normal, n))
        return;
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(o);
    plane->SetNormal(n);
    vtkNew<orvan::vtkPlaneCutter> cutter;
    cutter->SetInputData(mesh);
    cutter->BuildHierarchyOff();
    cutter->GeneratePolygonsOn();
    cutter->SetPlane(plane);
    cutter->Update();
    vtkNew<vtkCompositeDataGeometryFilter> geometry;
    geometry->SetInputConnection(cutter->GetOutputPort(0));
    geometry->Update();
    vtkPolyData *cut = geometry->GetOutput();
    if (!cut || cut->GetNumberOfLines() == 0)
        return;
    CleanPolyData(cut, target, true, false, false, QString());
    if (HasLines(target)) {
        StripLines(target, target);
        CleanPolyData(target, target, true, false, false, QString());
    }
}

bool xPolyData::ChainSegmentsNearPoint(vtkPolyData *segments, vtkPolyData *target, const float *point)
{
    if (!segments || !target || !point)
        return false;
    vtkNew<xPolyData> temp;
    vtkNew<orvan::vtkStaticCleanPolyData> clean;
    clean->SetInputData(segments);
    clean->SetTolerance(0.0);
    clean->SetAbsoluteTolerance(0.0);
    clean->SetOutput(temp);
    clean->Update();
    const vtkIdType start = ClosestSegmentToPoint(temp, point, nullptr);
    xCellArrayView lines(temp->GetLines());
    if (!lines.IsValid() || lines.GetNumberOfCells() < 2 || start < 0) {
        ResetToEmptyMesh(target);
        return false;
    }
    std::vector<std::pair<int, int>> pool;
    for (vtkIdType c = 0; c < lines.GetNumberOfCells(); ++c) {
        if (c == start || lines.GetCellSize(c) < 2)
            continue;
        const vtkIdType *ids = lines.GetCellIds(c);
        pool.emplace_back(static_cast<int>(std::min(ids[0], ids[1])), static_cast<int>(std::max(ids[0], ids[1])));
    }
    const vtkIdType *s = lines.GetCellIds(start);
    const int a = static_cast<int>(std::min(s[0], s[1])), b = static_cast<int>(std::max(s[0], s[1]));
    auto take = [&](int x, int &other) {
        for (auto it = pool.begin(); it != pool.end(); ++it)
            if (it->first == x || it->second == x) {
                other = it->first == x ? it->second : it->first;
                pool.erase(it);
                return true;
            }
        return false;
    };
    std::vector<std::pair<int, int>> forward{{a, b}}, backward{{a, b}};
    int other = 0;
    while (take(forward.back().second, other))
        forward.emplace_back(forward.back().second, other);
    while (take(backward.back().first, other))
        backward.emplace_back(other, backward.back().first);
    std::reverse(backward.begin(), backward.end());
    backward.pop_back();
    std::vector<std::pair<int, int>> chain = backward;
    chain.insert(chain.end(), forward.begin(), forward.end());
    ResetToEmptyMesh(target);
    const size_t k = chain.size();
    const bool closed = k >= 2 && chain.back().second == chain.front().first;
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(static_cast<vtkIdType>(closed ? k : k + 1));
    for (size_t i = 0; i < k; ++i)
        points->SetPoint(static_cast<vtkIdType>(i), temp->GetPoint(chain[i].first));
    if (!closed)
        points->SetPoint(static_cast<vtkIdType>(k), temp->GetPoint(chain.back().second));
    target->SetPoints(points);
    MakePolylineFromPoints(target, closed);
    return closed;
}

void xPolyData::TrimLinesToSurfaceWithLocator(vtkPolyData *lines, vtkCellLocator2 *locator, vtkPolyData *target,
                                              double maxDistance)
{
    if (!lines || !locator || !target)
        return;
    std::vector<std::unique_ptr<xPolyData, vtkDeleter<xPolyData>>> parts;
    SplitLines(lines, parts);
    if (!parts.empty()) {
        xThreadIndexMap map;
        for (auto &part : parts) {
            if (!HasLines(part.get()))
                continue;
            const vtkIdType n = part->GetNumberOfPoints();
            std::vector<char> mask(static_cast<size_t>(n), 0);
            const float *p = GetPointsPointer(part.get());
            const vtkIdType grain = std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1);
            vtkSMPTools::For(0, n, grain, [&](vtkIdType b, vtkIdType e) {
                const int slot = static_cast<int>(map.GetThreadIndex());
                for (vtkIdType i = b; i < e; ++i) {
                    const double x[3] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
                    double c[3], d2;
                    vtkIdType cell;
                    int sub, inside;
                    mask[static_cast<size_t>(i)] =
                        locator->FindClosestPointWithinRadius(x, maxDistance, c, nullptr, cell, sub, d2, inside, slot)
                            ? 1
                            : 0;
                }
            });
            xCellArrayView view(part->GetLines());
            const vtkIdType count = view.GetCellSize(0);
            const vtkIdType *ids = view.GetCellIds(0);
            const bool closed = count > 1 && ids[count - 1] == ids[0];
            std::vector<float> kept;
            for (vtkIdType i = 0; i < count - (closed ? 1 : 0); ++i)
                if (mask[static_cast<size_t>(ids[i])])
                    kept.insert(kept.end(), p + 3 * ids[i], p + 3 * ids[i] + 3);
            const bool firstNear = count > 0 && mask[static_cast<size_t>(ids[0])];
            ResetToEmptyMesh(part.get());
            if (!kept.empty()) {
                part->GetPoints()->SetNumberOfPoints(static_cast<vtkIdType>(kept.size() / 3));
                std::memcpy(part->GetPoints()->GetVoidPointer(0), kept.data(), kept.size() * sizeof(float));
                MakePolylineFromPoints(part.get(), closed && firstNear);
            }
        }
    }
    std::vector<xPolyData *> remaining;
    for (auto &part : parts)
        if (part && HasLines(part.get()))
            remaining.push_back(part.get());
    ResetToEmptyMesh(target);
    AppendMeshes(remaining, target, true, false, false, false);
}

void xPolyData::TrimLinesToSurface(vtkPolyData *lines, vtkPolyData *mesh, vtkPolyData *target, double maxDistance)
{
    if (!HasPolys(mesh))
        return;
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(mesh);
    locator->SetCacheCellBounds(1);
    locator->BuildLocator();
    TrimLinesToSurfaceWithLocator(lines, locator, target, maxDistance);
}
