#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkPolyData.h>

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
    long long corners = 0;
    for (long long c = 0; c < nPolys; ++c)
        corners += polys.GetCellSize(c);
    point_cell_links_detail::GrowTo(Ids, static_cast<size_t>(corners + 1), 10000);
    point_cell_links_detail::GrowTo(Offsets, static_cast<size_t>(nPoints + 1), 1000);
    Ids[static_cast<size_t>(corners)] = static_cast<int>(nPoints);
    for (long long c = 0; c < nPolys; ++c) {
        const vtkIdType *ids = polys.GetCellIds(c);
        for (vtkIdType k = 0; k < polys.GetCellSize(c); ++k)
            ++Offsets[static_cast<size_t>(ids[k])];
    }
    // prefix sum: Offsets[p] becomes the end of p's range; filling from the back then
    // leaves it at the start and writes decreasing polygon ids.
    int running = 0;
    for (long long p = 0; p < nPoints; ++p) {
        running += Offsets[static_cast<size_t>(p)];
        Offsets[static_cast<size_t>(p)] = running;
    }
    Offsets[static_cast<size_t>(nPoints)] = static_cast<int>(corners);
    for (long long c = 0; c < nPolys; ++c) {
        const vtkIdType *ids = polys.GetCellIds(c);
        for (vtkIdType k = 0; k < polys.GetCellSize(c); ++k) {
            int &slot = Offsets[static_cast<size_t>(ids[k])];
            Ids[static_cast<size_t>(--slot)] = static_cast<int>(c);
        }
    }
}
