#include "OrvanCAD/volume/xVolumeLibrary.h"

#include "OrvanCAD/core/xColorScheme.h"

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
namespace volume_library_detail {

// Edge function of (a, b) at p in the (y, z) plane with the top-left tie rule: a point on
// the edge counts for exactly one of the two triangles that share it.
inline bool InsideEdge(double ay, double az, double by, double bz, double py, double pz, double orientation)
{
    const double e = ((by - ay) * (pz - az) - (bz - az) * (py - ay)) * orientation;
    if (e != 0.0)
        return e > 0.0;
    const double dy = (by - ay) * orientation, dz = (bz - az) * orientation;
    return dz < 0.0 || (dz == 0.0 && dy > 0.0);
}

} // namespace volume_library_detail
} // namespace

namespace xVolumeLibrary {

void AllocateLikeTyped(vtkImageData *source, vtkImageData *target, int scalarType, int components)
{
    if (!source || !target)
        return;
    target->SetDimensions(source->GetDimensions());
    target->SetOrigin(source->GetOrigin());
    target->SetSpacing(source->GetSpacing());
    target->AllocateScalars(scalarType, components);
}

void AllocateLike(vtkImageData *source, vtkImageData *target)
{
    if (source)
        AllocateLikeTyped(source, target, source->GetScalarType(), source->GetNumberOfScalarComponents());
}

int ComputeSampleCount(vtkDataSet *data, double voxelSize)
{
    if (!data)
        return 0;
    const double *b = data->GetBounds();
    const double side = std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
    const double q = side / voxelSize;
    const int n = SaturatingTruncate<std::int32_t>(q >= 0.0 ? q + 0.5 : q - 0.5);
    return std::min(n, xColorScheme::Instance().GetMaxSampleCount());
}

double GetMaxSpacing(vtkImageData *image)
{
    if (!image)
        return 0.0;
    const double *s = image->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

double GetMinSpacing(vtkImageData *image)
{
    if (!image)
        return 0.0;
    const double *s = image->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

void MarkInsideVoxels(vtkImageData *image, vtkPolyData *mesh, unsigned char *inside)
{
    using namespace volume_library_detail;
    if (!image || !mesh || !inside || mesh->GetNumberOfPoints() < 1 || !mesh->GetPolys() ||
        mesh->GetPolys()->GetNumberOfCells() < 1)
        return;
    int dims[3];
    double origin[3], spacing[3];
    image->GetDimensions(dims);
    image->GetOrigin(origin);
    image->GetSpacing(spacing);
    const vtkIdType nx = dims[0], ny = dims[1], nz = dims[2];
    if (nx < 1 || ny < 1 || nz < 1)
        return;
    vtkPoints *pts = mesh->GetPoints();

    // Crossings of every row (j, k) with the triangles (polygons are fanned).
    std::vector<std::vector<double>> rows(static_cast<size_t>(ny * nz));
    std::vector<std::mutex> locks(64);
    vtkCellArray *polys = mesh->GetPolys();
    const vtkIdType numCells = polys->GetNumberOfCells();
    vtkSMPTools::For(0, numCells, [&](vtkIdType c0, vtkIdType c1) {
        vtkNew<vtkIdList> ids;
        for (vtkIdType c = c0; c < c1; ++c) {
            polys->GetCellAtId(c, ids);
            for (vtkIdType f = 1; f + 1 < ids->GetNumberOfIds(); ++f) {
                double p[3][3];
                pts->GetPoint(ids->GetId(0), p[0]);
                pts->GetPoint(ids->GetId(f), p[1]);
                pts->GetPoint(ids->GetId(f + 1), p[2]);
                const double area =
                    (p[1][1] - p[0][1]) * (p[2][2] - p[0][2]) - (p[1][2] - p[0][2]) * (p[2][1] - p[0][1]);
                if (area == 0.0)
                    continue; // parallel to the rows
                const double orientation = area > 0.0 ? 1.0 : -1.0;
                const double ylo = std::min({p[0][1], p[1][1], p[2][1]}), yhi = std::max({p[0][1], p[1][1], p[2][1]});
                const double zlo = std::min({p[0][2], p[1][2], p[2][2]}), zhi = std::max({p[0][2], p[1][2], p[2][2]});
                const vtkIdType j0 =
                    std::max<vtkIdType>(0, static_cast<vtkIdType>(std::ceil((ylo - origin[1]) / spacing[1])));
                const vtkIdType j1 =
                    std::min<vtkIdType>(ny - 1, static_cast<vtkIdType>(std::floor((yhi - origin[1]) / spacing[1])));
                const vtkIdType k0 =
                    std::max<vtkIdType>(0, static_cast<vtkIdType>(std::ceil((zlo - origin[2]) / spacing[2])));
                const vtkIdType k1 =
                    std::min<vtkIdType>(nz - 1, static_cast<vtkIdType>(std::floor((zhi - origin[2]) / spacing[2])));
                for (vtkIdType k = k0; k <= k1; ++k)
                    for (vtkIdType j = j0; j <= j1; ++j) {
                        const double y = origin[1] + j * spacing[1], z = origin[2] + k * spacing[2];
                        if (!InsideEdge(p[0][1], p[0][2], p[1][1], p[1][2], y, z, orientation) ||
                            !InsideEdge(p[1][1], p[1][2], p[2][1], p[2][2], y, z, orientation) ||
                            !InsideEdge(p[2][1], p[2][2], p[0][1], p[0][2], y, z, orientation))
                            continue;
                        // x of the plane at (y, z), from barycentric weights.
                        const double w1 =
                            ((y - p[0][1]) * (p[2][2] - p[0][2]) - (z - p[0][2]) * (p[2][1] - p[0][1])) / area;
                        const double w2 =
                            ((p[1][1] - p[0][1]) * (z - p[0][2]) - (p[1][2] - p[0][2]) * (y - p[0][1])) / area;
                        const double x = p[0][0] + w1 * (p[1][0] - p[0][0]) + w2 * (p[2][0] - p[0][0]);
                        const size_t row = static_cast<size_t>(j + ny * k);
                        std::lock_guard<std::mutex> lock(locks[row % locks.size()]);
                        rows[row].push_back(x);
                    }
            }
        }
    });

    vtkSMPTools::For(0, ny * nz, [&](vtkIdType r0, vtkIdType r1) {
        for (vtkIdType r = r0; r < r1; ++r) {
            auto &xs = rows[static_cast<size_t>(r)];
            std::sort(xs.begin(), xs.end());
            unsigned char *out = inside + r * nx;
            size_t crossed = 0;
            for (vtkIdType i = 0; i < nx; ++i) {
                const double x = origin[0] + i * spacing[0];
                while (crossed < xs.size() && xs[crossed] <= x)
                    ++crossed;
                out[i] = static_cast<unsigned char>(crossed & 1u);
            }
        }
    });
}

} // namespace xVolumeLibrary
