// Impressions (windows) cut into a volume label whose voxels are signed distances in
// millimetres, positive inside the solid, and the voxel box a brush of a given radius
// covers.
//
// The shape is rasterised a little smaller than asked (radius - 1.75 spacings, depth - 4
// spacings, never below one spacing) because the later smoothing of the seam widens it.
// Within a band of four spacings around the shape each voxel is lowered to the shape's
// signed distance where that is smaller; voxels of the old solid just inside its surface
// are marked, the marks widened by one voxel and those voxels replaced by the 3^3 mean of
// the volume as it stood after the cut.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

struct ImpressionGeometry {
    double origin[3], spacing[3];
    double centre[3], axis[3], reference[3];
    double R, halfH, band, blend;
    int lo[3], n[3];
    vtkIdType incY, incZ;
    bool slot;
};

template <class T> void CutImpression(const ImpressionGeometry &g, T *volume, unsigned char *marks)
{
    const vtkIdType nx = g.n[0], ny = g.n[1];
    const vtkIdType count = nx * ny * g.n[2];
    const double axisLength2 = vtkMath::Dot(g.axis, g.axis);
    xVolumeLibrary::ParallelFor(count, [&](vtkIdType begin, vtkIdType end) {
        xVolumeLibrary::ForRowSegments(begin, end, nx, ny, [&](vtkIdType, vtkIdType x0, vtkIdType y, vtkIdType z,
                                                                vtkIdType run) {
            const vtkIdType j = g.lo[1] + y, k = g.lo[2] + z;
            for (vtkIdType c = 0; c < run; ++c) {
                const vtkIdType i = g.lo[0] + x0 + c;
                const vtkIdType index = i + j * g.incY + k * g.incZ;
                double P[3] = {g.origin[0] + i * g.spacing[0] - g.centre[0], g.origin[1] + j * g.spacing[1] - g.centre[1],
                               g.origin[2] + k * g.spacing[2] - g.centre[2]};
                double q[3] = {0, 0, 0};
                if (axisLength2 != 0) {
                    const double f = vtkMath::Dot(P, g.axis) / axisLength2;
                    for (int a = 0; a < 3; ++a)
                        q[a] = f * g.axis[a];
                }
                const double w = std::sqrt(vtkMath::Dot(q, q));
                if (!(w <= g.halfH + g.band))
                    continue;
                double u[3] = {P[0] - q[0], P[1] - q[1], P[2] - q[2]};
                double rho = std::sqrt(vtkMath::Dot(u, u));
                if (g.slot) {
                    const double theta = AngleBetween(u, g.reference);
                    const double sine = std::sin(theta);
                    rho = rho * 2.0 * std::sqrt(0.75 * sine * sine + 0.25);
                }
                if (!(rho <= g.R + g.band))
                    continue;
                const double v = static_cast<double>(volume[index]);
                if (v >= 0 && v < g.blend)
                    marks[index] = 1;
                const double a = g.R - rho, b = g.halfH - w;
                const double s = -(a < b ? a : b); // a NaN operand gives the second one
                const T value = xVolumeLibrary::ConvertToVoxel<T>(s);
                if (value < volume[index])
                    volume[index] = value;
            }
        });
    });
}

// The clamp of the impression box: [3, d - 3], or 3 when d - 3 is below 3.
inline int ClampInner(int v, int d)
{
    return std::max(3, std::min(v, std::max(3, d - 3)));
}

} // namespace

void xVolumeLabel::AddImpression(vtkTransform *pose, double radius, double depth, bool slot, bool smooth)
{
    if (!pose || !m_volume->GetPointData()->GetScalars())
        return;
    const vtkIdType total = m_volume->GetNumberOfPoints();
    // Voxel addresses of this kernel are 32-bit.
    if (total <= 0 || total >= (vtkIdType(1) << 31) || !xVolumeLibrary::HoldsValues(m_volume, total))
        return;
    ImpressionGeometry g;
    g.slot = slot;
    m_volume->GetOrigin(g.origin);
    m_volume->GetSpacing(g.spacing);
    int dims[3];
    m_volume->GetDimensions(dims);
    g.incY = dims[0];
    g.incZ = static_cast<vtkIdType>(dims[0]) * dims[1];

    pose->Update();
    const double zero[3] = {0, 0, 0}, unitZ[3] = {0, 0, 1}, unitX[3] = {1, 0, 0};
    double centre[3], axis[3], reference[3];
    pose->TransformPoint(zero, centre);
    pose->TransformNormal(unitZ, axis);
    pose->TransformNormal(unitX, reference);
    vtkTransform *inverse = GetInverseTransform();
    inverse->Update();
    inverse->TransformPoint(centre, g.centre);
    inverse->TransformNormal(axis, g.axis);
    inverse->TransformNormal(reference, g.reference);

    const double m = std::max({g.spacing[0], g.spacing[1], g.spacing[2]});
    g.R = std::max(m, radius - 1.75 * m);
    const double H = std::max(m, depth - 4.0 * m);
    g.halfH = H / 2;
    g.band = 4.0 * m;
    g.blend = static_cast<double>(xColorScheme::Instance().GetImpressionBlendWidth()) * m;
    const double F = std::sqrt(g.R * g.R + g.halfH * g.halfH) + g.blend + g.band;

    int centreIndex[3];
    if (!xVolumeLibrary::WorldToIndex(m_volume, g.centre, centreIndex))
        return;
    const double low[3] = {g.centre[0] - F, g.centre[1] - F, g.centre[2] - F};
    const double high[3] = {g.centre[0] + F, g.centre[1] + F, g.centre[2] + F};
    int lo[3], hi[3];
    xVolumeLibrary::WorldToIndex(m_volume, low, lo);
    xVolumeLibrary::WorldToIndex(m_volume, high, hi);
    for (int a = 0; a < 3; ++a) {
        g.lo[a] = ClampInner(lo[a], dims[a]);
        g.n[a] = std::max(0, ClampInner(hi[a], dims[a]) - g.lo[a]);
    }

    auto marks = vtkSmartPointer<vtkImageData>::New();
    xVolumeLibrary::AllocateLikeTyped(m_volume, marks, VTK_UNSIGNED_CHAR, 1);
    xVolumeLibrary::Fill(marks, 0.0);
    auto *markValues = xVolumeLibrary::ScalarPointer<unsigned char>(marks);
    if (!markValues)
        return;
    const bool known = xVolumeLibrary::DispatchScalarType(m_volume, [&](auto *volume) {
        using T = std::remove_pointer_t<decltype(volume)>;
        CutImpression<T>(g, volume, markValues);
    });
    if (!known || !smooth)
        return;
    xVolumeLibrary::MarkNeighbourhood(marks, 1);
    UpdateWorkImage();
    if (m_work->GetNumberOfPoints() == 0)
        return;
    xVolumeLibrary::CopyVoxels(m_volume, m_work, false);
    xVolumeLibrary::MeanFilterMasked(m_volume, m_work, marks, 1);
}

bool xVolumeLabel::GetBrushExtent(const double point[3], double radius, int extent[6]) const
{
    vtkTransform *inverse = GetInverseTransform();
    inverse->Update();
    double local[3];
    inverse->TransformPoint(point, local);
    int index[3];
    if (m_volume->GetNumberOfPoints() == 0 || !xVolumeLibrary::WorldToIndex(m_volume, local, index))
        return false;
    double spacing[3];
    int dims[3];
    m_volume->GetSpacing(spacing);
    m_volume->GetDimensions(dims);
    for (int a = 0; a < 3; ++a) {
        const double t = radius / spacing[a];
        // Radii beyond the grid reach at most the whole grid.
        const double bounded = std::isfinite(t) ? std::min(std::max(t, 0.0), 1e9) : (t > 0 ? 1e9 : 0.0);
        const long e = static_cast<long>(std::ceil(bounded));
        extent[2 * a] = static_cast<int>(std::clamp<long>(index[a] - e, 0, dims[a] - 1));
        extent[2 * a + 1] = static_cast<int>(std::clamp<long>(index[a] + e, 0, dims[a] - 1));
    }
    return true;
}
