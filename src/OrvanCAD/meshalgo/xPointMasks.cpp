#include "OrvanCAD/meshalgo/xPointMasks.h"

#include "OrvanCAD/core/xThreadIndexMap.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/MeshTargets.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <atomic>

namespace {
namespace point_mask_detail {

// A byte store that other workers may make to the same entry at the same time.
inline void Store(xPointMask &mask, vtkIdType i, unsigned char value)
{
    if (i < 0 || static_cast<size_t>(i) >= mask.size())
        return;
    __atomic_store_n(mask.data() + i, value, __ATOMIC_RELAXED); // the caller's byte vector, stored atomically
}

void FitToPoints(vtkPolyData *mesh, xPointMask &mask)
{
    const size_t n = static_cast<size_t>(mesh->GetNumberOfPoints());
    if (mask.size() != n)
        mask.resize(n, 0);
}

} // namespace point_mask_detail
} // namespace

using namespace point_mask_detail;

void InvertMask(xPointMask &mask)
{
    vtkSMPTools::For(0, static_cast<vtkIdType>(mask.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            mask[static_cast<size_t>(i)] = mask[static_cast<size_t>(i)] ? 0 : 1;
    });
}

int CountMarkedPoints(const xPointMask &mask)
{
    std::atomic<int> count{0};
    vtkSMPTools::For(0, static_cast<vtkIdType>(mask.size()), [&](vtkIdType b, vtkIdType e) {
        int part = 0;
        for (vtkIdType i = b; i < e; ++i)
            part += mask[static_cast<size_t>(i)] != 0;
        count.fetch_add(part, std::memory_order_relaxed);
    });
    return count.load();
}

void CombineMasks(const std::vector<const xPointMask *> &masks, xPointMask &output)
{
    if (masks.empty() || !masks[0])
        return;
    const xPointMask copy = *masks[0];
    output = copy;
    if (masks.size() < 2 || output.empty())
        return;
    for (const xPointMask *mask : masks)
        if (!mask || mask->size() != output.size())
            return;
    for (size_t m = 1; m < masks.size(); ++m) {
        const xPointMask &other = *masks[m];
        vtkSMPTools::For(0, static_cast<vtkIdType>(output.size()), [&](vtkIdType b, vtkIdType e) {
            for (vtkIdType i = b; i < e; ++i)
                output[static_cast<size_t>(i)] = std::max(output[static_cast<size_t>(i)], other[static_cast<size_t>(i)]);
        });
    }
}

void GrowMask(vtkPolyData *mesh, xPointMask &mask, int rings)
{
    if (!mesh_targets::HasPolys(mesh) || mask.size() != static_cast<size_t>(mesh->GetNumberOfPoints()))
        return;
    xPointCellLinks links;
    links.Build(mesh);
    std::vector<std::vector<vtkIdType>> lists;
    xResizeToPointCount(lists, mesh);
    ComputePointRings(lists, mesh, &links, std::max(rings, 1));
    const xPointMask before = mask;
    vtkSMPTools::For(0, static_cast<vtkIdType>(before.size()), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i)
            if (before[static_cast<size_t>(i)])
                for (vtkIdType j : lists[static_cast<size_t>(i)])
                    Store(mask, j, 1);
    });
}

void MarkBoundaryPoints(vtkPolyData *mesh, xPointMask &mask, const std::function<vtkIdType(const float[3])> &nearest)
{
    if (!mesh || !nearest)
        return;
    vtkNew<vtkPolyData> loops;
    ExtractBoundaryLoops(mesh, loops);
    FitToPoints(mesh, mask);
    vtkPoints *points = loops->GetPoints();
    if (!points || points->GetNumberOfPoints() == 0)
        return;
    vtkSMPTools::For(0, points->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            points->GetPoint(i, p);
            const float q[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
            Store(mask, nearest(q), 1);
        }
    });
}

void MarkBoundaryPoints(vtkPolyData *mesh, xPointMask &mask)
{
    if (!mesh_targets::HasPolys(mesh))
        return;
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    MarkBoundaryPoints(mesh, mask, [&](const float q[3]) {
        const double x[3] = {q[0], q[1], q[2]};
        return locator->FindClosestPoint(x);
    });
}

void MarkPointsNearSurface(vtkPolyData *mesh, vtkPolyData *surface, xPointMask &mask, double radius)
{
    if (!mesh_targets::HasPolys(mesh) || !mesh_targets::HasPolys(surface))
        return;
    vtkNew<vtkCellLocator2> locator;
    locator->SetDataSet(surface);
    locator->BuildLocator();
    FitToPoints(mesh, mask);
    xThreadIndexMap slots;
    const vtkIdType n = mesh->GetNumberOfPoints();
    const vtkIdType grain = std::max<vtkIdType>(1, n / slots.GetNumberOfThreads() + 1);
    vtkSMPTools::For(0, n, grain, [&](vtkIdType b, vtkIdType e) {
        const int slot = static_cast<int>(slots.GetThreadIndex());
        vtkNew<vtkTriangle> scratch;
        for (vtkIdType i = b; i < e; ++i) {
            double p[3], closest[3], dist2 = 0;
            mesh->GetPoint(i, p);
            vtkIdType cell = -1;
            int sub = 0, inside = 0;
            if (locator->FindClosestPointWithinRadius(p, radius, closest, scratch, cell, sub, dist2, inside, slot) >
                0)
                mask[static_cast<size_t>(i)] = 1;
        }
    });
}

void MarkNearestPoints(vtkPolyData *mesh, vtkPoints *points, xPointMask &mask, bool unmark)
{
    if (!mesh_targets::HasPolys(mesh) || !points || points->GetNumberOfPoints() == 0)
        return;
    FitToPoints(mesh, mask);
    vtkNew<vtkStaticPointLocator2> locator;
    locator->SetDataSet(mesh);
    locator->BuildLocator();
    const unsigned char value = unmark ? 0 : 1;
    vtkSMPTools::For(0, points->GetNumberOfPoints(), [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType i = b; i < e; ++i) {
            double p[3];
            points->GetPoint(i, p);
            Store(mask, locator->FindClosestPoint(p), value);
        }
    });
}
