// Voxels of a grid classified against a triangle mesh: inside by crossing parity, and
// the band of voxels that can lie near the surface.
//
// Inside: every triangle is rasterised over the rows (y, z) of its bounding window in the
// y-z plane; where a row's line hits it, the first voxel at or beyond the crossing along
// +x has its crossing parity flipped. A running parity along each row then gives inside
// or outside. The parities are kept in the output bytes themselves (flipped with atomic
// XORs while triangles run in parallel), so the pass needs no memory of its own.
//
// Band: the voxels of every triangle's bounding box, as a bit mask, dilated by the radius.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelBitMask.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/vtk/xCellArrayView.h"
#include "OrvanCAD/vtk/xPlanarTriangle.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <cstring>

namespace xVolumeLibrary {
namespace {

// The image's grid: dimensions, origin and spacing; a point's grid coordinates.
struct Grid {
    vtkIdType nx = 0, ny = 0, nz = 0;
    double origin[3] = {}, spacing[3] = {};

    explicit Grid(vtkImageData *image)
    {
        int dims[3];
        image->GetDimensions(dims);
        nx = dims[0], ny = dims[1], nz = dims[2];
        image->GetOrigin(origin);
        image->GetSpacing(spacing);
    }
    bool HasVoxels() const { return nx > 0 && ny > 0 && nz > 0; }
    vtkIdType Count() const { return nx * ny * nz; }
    void ToGrid(const double p[3], double g[3]) const
    {
        for (int a = 0; a < 3; ++a)
            g[a] = (p[a] - origin[a]) / spacing[a];
    }
};

// First and last index covered on an axis of n voxels by [lo, hi] (ceil and floor,
// clamped into the axis).
vtkIdType FirstCovered(double lo, vtkIdType n)
{
    return std::clamp<vtkIdType>(SaturatingTruncate<std::int32_t>(std::ceil(lo)), 0, n - 1);
}
vtkIdType LastCovered(double hi, vtkIdType n)
{
    return std::clamp<vtkIdType>(SaturatingTruncate<std::int32_t>(std::floor(hi)), 0, n - 1);
}

// f(g0, g1, g2) for every triangle of the mesh's polygons (larger polygons fanned) in
// grid coordinates, triangles in parallel.
template <class F> void ForEachGridTriangle(const Grid &grid, vtkPolyData *mesh, F &&f)
{
    vtkPoints *points = mesh->GetPoints();
    const float *xyz =
        points->GetDataType() == VTK_FLOAT ? static_cast<const float *>(points->GetVoidPointer(0)) : nullptr;
    auto gridPoint = [&](vtkIdType id, double g[3]) {
        double p[3];
        if (xyz)
            p[0] = xyz[3 * id], p[1] = xyz[3 * id + 1], p[2] = xyz[3 * id + 2];
        else
            points->GetPoint(id, p);
        grid.ToGrid(p, g);
    };
    const xCellArrayView polys(mesh->GetPolys());
    ParallelFor(polys.GetNumberOfCells(), [&](vtkIdType c0, vtkIdType c1) {
        for (vtkIdType c = c0; c < c1; ++c) {
            const vtkIdType size = polys.GetCellSize(c);
            const vtkIdType *ids = polys.GetCellIds(c);
            double g[3][3];
            if (size < 3)
                continue;
            gridPoint(ids[0], g[0]);
            gridPoint(ids[1], g[2]);
            for (vtkIdType k = 2; k < size; ++k) {
                std::copy(g[2], g[2] + 3, g[1]);
                gridPoint(ids[k], g[2]);
                f(g[0], g[1], g[2]);
            }
        }
    });
}

bool Usable(vtkImageData *image, vtkPolyData *mesh)
{
    return image && mesh && mesh->GetPoints() && mesh->GetNumberOfPoints() > 0 && mesh->GetNumberOfPolys() > 0;
}

} // namespace

void MarkInteriorVoxels(vtkImageData *image, vtkPolyData *mesh, unsigned char *inside)
{
    if (!inside || !Usable(image, mesh))
        return;
    const Grid grid(image);
    if (!grid.HasVoxels())
        return;
    std::memset(inside, 0, static_cast<size_t>(grid.Count()));
    ForEachGridTriangle(grid, mesh, [&](const double g0[3], const double g1[3], const double g2[3]) {
        const vtkIdType y0 = FirstCovered(std::min({g0[1], g1[1], g2[1]}), grid.ny);
        const vtkIdType y1 = LastCovered(std::max({g0[1], g1[1], g2[1]}), grid.ny);
        const vtkIdType z0 = FirstCovered(std::min({g0[2], g1[2], g2[2]}), grid.nz);
        const vtkIdType z1 = LastCovered(std::max({g0[2], g1[2], g2[2]}), grid.nz);
        const double c0[2] = {g0[1], g0[2]}, c1[2] = {g1[1], g1[2]}, c2[2] = {g2[1], g2[2]};
        for (vtkIdType z = z0; z <= z1; ++z)
            for (vtkIdType y = y0; y <= y1; ++y) {
                const double p[2] = {double(y), double(z)};
                double w0, w1, w2;
                if (!PointInTriangle2D(p, c0, c1, c2, w0, w1, w2))
                    continue;
                const double x = (w1 * g1[0] + w0 * g0[0]) + w2 * g2[0];
                if (!(x == x))
                    continue; // a triangle with NaN corners crosses nothing
                const vtkIdType l = SaturatingTruncate<std::int32_t>(std::ceil(x));
                if (l >= grid.nx)
                    continue;
                unsigned char *cell = inside + std::max<vtkIdType>(l, 0) + grid.nx * (y + grid.ny * z);
                __atomic_fetch_xor(cell, static_cast<unsigned char>(1), __ATOMIC_RELAXED);
            }
    });
    // Running parity along every row.
    ParallelFor(grid.ny * grid.nz, [&](vtkIdType r0, vtkIdType r1) {
        for (vtkIdType r = r0; r < r1; ++r) {
            unsigned char *row = inside + r * grid.nx, running = 0;
            for (vtkIdType x = 0; x < grid.nx; ++x)
                row[x] = running ^= row[x];
        }
    });
}

void MarkSurfaceBand(vtkImageData *image, vtkPolyData *mesh, double radius, unsigned char *band)
{
    if (!band || !Usable(image, mesh))
        return;
    const Grid grid(image);
    if (!grid.HasVoxels())
        return;
    const double step = std::min({grid.spacing[0], grid.spacing[1], grid.spacing[2]});
    // One voxel more than the radius covers, for the rounding of the boxes.
    const double reach = std::ceil(std::max(radius, 0.0) / step) + 1.0;
    const int r = reach < double(std::numeric_limits<int>::max()) ? int(reach) : std::numeric_limits<int>::max();
    const int dims[3] = {int(grid.nx), int(grid.ny), int(grid.nz)};
    VoxelBitMask mask(dims);
    ForEachGridTriangle(grid, mesh, [&](const double g0[3], const double g1[3], const double g2[3]) {
        vtkIdType lo[3], hi[3];
        const vtkIdType n[3] = {grid.nx, grid.ny, grid.nz};
        for (int a = 0; a < 3; ++a) {
            const double low = std::min({g0[a], g1[a], g2[a]}), high = std::max({g0[a], g1[a], g2[a]});
            // NaN corners, or a box farther outside the grid than the dilation reaches, mark
            // nothing; a box just outside marks its clamp onto the grid, which is nearer
            // to every voxel.
            if (!(low == low && high == high) || high < -reach || low > double(n[a] - 1) + reach)
                return;
            lo[a] = std::clamp<vtkIdType>(SaturatingTruncate<std::int32_t>(std::floor(low)), 0, n[a] - 1);
            hi[a] = std::clamp<vtkIdType>(SaturatingTruncate<std::int32_t>(std::ceil(high)), 0, n[a] - 1);
        }
        mask.SetBoxAtomic(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    });
    mask.Dilate(r);
    std::memset(band, 0, static_cast<size_t>(grid.Count()));
    mask.ForEachRun([band](vtkIdType first, vtkIdType count) { std::memset(band + first, 255, size_t(count)); });
}

} // namespace xVolumeLibrary
