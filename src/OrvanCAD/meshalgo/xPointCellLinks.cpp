#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {
namespace point_cell_links_detail {

void GrowTo(std::vector<int> &v, size_t size, size_t extra)
{
    if (v.capacity() < size)
        v.reserve(size + extra);
    v.assign(size, 0);
}

} // namespace point_cell_links_detail
} // namespace

void xPointCellLinks::Build(vtkPolyData *mesh)
{
    Ids.clear();
    Offsets.clear();
    if (!mesh)
        return;
    const long long nPoints = mesh->GetNumberOfPoints();
    xCellArrayView polys(mesh->GetPolys());
    const long long nPolys = polys.IsValid() ? polys.GetNumberOfCells() : 0;
    const long long corners =
        nPolys > 0 ? polys.GetCellIds(nPolys - 1) + polys.GetCellSize(nPolys - 1) - polys.GetCellIds(0) : 0;
    point_cell_links_detail::GrowTo(Ids, static_cast<size_t>(corners + 1), 10000);
    point_cell_links_detail::GrowTo(Offsets, static_cast<size_t>(nPoints + 1), 1000);
    Ids[static_cast<size_t>(corners)] = static_cast<int>(nPoints);
    // corners per point, counted in parallel
    std::vector<std::atomic<int>> cursor(static_cast<size_t>(nPoints));
    vtkSMPTools::For(0, nPoints, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType p = b; p < e; ++p)
            cursor[static_cast<size_t>(p)].store(0, std::memory_order_relaxed);
    });
    vtkSMPTools::For(0, nPolys, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            const vtkIdType *ids = polys.GetCellIds(c);
            for (vtkIdType k = 0; k < polys.GetCellSize(c); ++k)
                cursor[static_cast<size_t>(ids[k])].fetch_add(1, std::memory_order_relaxed);
        }
    });
    int running = 0;
    for (long long p = 0; p < nPoints; ++p) {
        Offsets[static_cast<size_t>(p)] = running;
        running += cursor[static_cast<size_t>(p)].load(std::memory_order_relaxed);
        cursor[static_cast<size_t>(p)].store(Offsets[static_cast<size_t>(p)], std::memory_order_relaxed);
    }
    Offsets[static_cast<size_t>(nPoints)] = static_cast<int>(corners);
    vtkSMPTools::For(0, nPolys, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType c = b; c < e; ++c) {
            const vtkIdType *ids = polys.GetCellIds(c);
            for (vtkIdType k = 0; k < polys.GetCellSize(c); ++k)
                Ids[static_cast<size_t>(cursor[static_cast<size_t>(ids[k])].fetch_add(1, std::memory_order_relaxed))] =
                    static_cast<int>(c);
        }
    });
    // every point's polygons in decreasing order, whatever order the threads wrote them in
    vtkSMPTools::For(0, nPoints, [&](vtkIdType b, vtkIdType e) {
        for (vtkIdType p = b; p < e; ++p)
            std::sort(Ids.begin() + Offsets[static_cast<size_t>(p)], Ids.begin() + Offsets[static_cast<size_t>(p + 1)],
                      std::greater<int>());
    });
}
