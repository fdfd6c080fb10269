// One dab of the volume brush: the reach box of the dab, recorded as the label's dirty
// extent, then the passes of the mode over that box (xVolumeBrushSculpt.cpp and
// xVolumeBrushSlice.cpp). The dab records no undo, marks nothing modified and renders
// nothing: the brush tool does that around a stroke.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volumelabel/xVolumeBrushJob.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool IsSliceMode(int mode)
{
    return mode == 7 || mode == 8 || (mode >= 10 && mode <= 12);
}

// The CT image of the document's CAD volume, or null.
vtkImageData *DocumentCT()
{
    std::unique_ptr<xCADVolume> *ref = xDocument::GetVolumeRef();
    if (!ref || !*ref)
        return nullptr;
    vtkImageData *ct = (*ref)->GetImage();
    return ct && ct->GetNumberOfPoints() > 0 ? ct : nullptr;
}

// Reach in voxels along an axis: the ceiling of t, kept within what an int box can hold.
int ReachInVoxels(double t)
{
    if (!(t > 0))
        return 0;
    if (t > 1e9)
        return 1000000000;
    const double truncated = std::trunc(t);
    return static_cast<int>(truncated) + (t > truncated ? 1 : 0);
}

} // namespace

void xVolumeLabel::ApplyBrush(const double point[3], const double *direction, double size, double strength, int mode)
{
    xVolumeBrushJob job{};
    job.negative = size < 0;
    job.r = static_cast<float>(std::fabs(size));
    job.mode = mode;
    job.strength = strength;
    if (mode >= 10 && mode <= 12) {
        // The strength packs (L + 32768) << 16 | (U + 32768).
        const std::int64_t V = xVolumeLibrary::SaturatingTruncate<std::int64_t>(strength);
        job.lower = static_cast<int>((V >> 16) & 0xFFFF) - 32768;
        job.upper = static_cast<int>(V & 0xFFFF) - 32768;
    }
    vtkDataArray *scalars = m_volume->GetPointData()->GetScalars();
    int dims[3];
    m_volume->GetDimensions(dims);
    // One component and at least two voxels per axis: the box clamp and the one-voxel
    // margin of the work copy need them.
    if (!scalars || scalars->GetNumberOfComponents() != 1 || dims[0] < 2 || dims[1] < 2 || dims[2] < 2 ||
        !xVolumeLibrary::HoldsValues(m_volume, m_volume->GetNumberOfPoints()))
        return;
    double origin[3], spacing[3];
    m_volume->GetOrigin(origin);
    m_volume->GetSpacing(spacing);

    vtkImageData *ct = nullptr;
    if (IsSliceMode(mode)) {
        ct = DocumentCT();
        int ctIndex[3];
        if (!ct || !xVolumeLibrary::WorldToIndex(ct, point, ctIndex))
            return;
    }
    vtkTransform *inverse = GetInverseTransform();
    inverse->Update();
    double local[3];
    inverse->TransformPoint(point, local);
    int c[3];
    if (!xVolumeLibrary::WorldToIndex(m_volume, local, c))
        return;

    const float depth = mode == 9 ? static_cast<float>(strength * 0.5 * job.r) : 0.0f;
    const double reach = std::max(static_cast<double>(depth), static_cast<double>(job.r));
    for (int a = 0; a < 3; ++a) {
        const long k = ReachInVoxels(reach / spacing[a]);
        const long high = dims[a] - 2;
        job.lo[a] = static_cast<int>(std::max(1L, std::min(c[a] - k - 5, high)));
        job.hi[a] = static_cast<int>(std::max(1L, std::min(c[a] + k + 5, high)));
    }
    for (int a = 0; a < 3; ++a) {
        DirtyExtent[2 * a] = job.lo[a];
        DirtyExtent[2 * a + 1] = job.hi[a];
        DirtyBounds[2 * a] = job.lo[a] * spacing[a] + origin[a];
        DirtyBounds[2 * a + 1] = job.hi[a] * spacing[a] + origin[a];
    }
    if (mode == 4)
        return;
    UpdateWorkImage();
    if (m_work->GetNumberOfPoints() != m_volume->GetNumberOfPoints() ||
        m_work->GetScalarType() != m_volume->GetScalarType())
        return;

    for (int a = 0; a < 3; ++a) {
        job.spacing[a] = static_cast<float>(spacing[a]);
        job.spacingD[a] = spacing[a];
        job.origin[a] = static_cast<float>(origin[a]);
        job.p[a] = static_cast<float>(local[a]) - job.origin[a];
        job.n[a] = job.hi[a] - job.lo[a];
        job.worldPoint[a] = point[a];
        job.direction[a] = direction ? direction[a] : 0.0;
    }
    job.hasDirection = direction != nullptr;
    job.depth = depth;
    job.N = static_cast<vtkIdType>(job.n[0]) * job.n[1] * job.n[2];
    job.incY = dims[0];
    job.incZ = static_cast<vtkIdType>(dims[0]) * dims[1];
    job.r2 = job.r * job.r;
    job.w = static_cast<float>(2.0 * std::sqrt(spacing[0] * spacing[0] + spacing[1] * spacing[1] +
                                               spacing[2] * spacing[2]));
    job.k = m_obtainedByThreshold ? 500.0f : 1.0f;
    job.label = this;
    if (IsSliceMode(mode))
        xVolumeBrush::RunSlicePasses(job, m_volume, m_work, ct);
    else
        xVolumeBrush::RunSculptPasses(job, m_volume, m_work);
}
