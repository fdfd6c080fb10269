// The passes of the brush modes that act in the plane of a 2D view: a disc around the
// line through the dab centre along the view normal, inside a slab of about one voxel
// around the slice plane through the dab point.
//
// Paint2D and Erase2D raise (lower) voxels towards a profile that is k up to 0.8 r from
// the line and falls to 0 at r. The threshold modes write k times a window measure of the
// CT voxel under each label voxel: positive inside [L, U], negative outside, saturating
// 300 value units from the nearer limit. The CT voxels are 16-bit signed: a CT of any
// other voxel type leaves the threshold modes without effect.
#include "OrvanCAD/volumelabel/xVolumeBrushJob.h"

#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {

using xVolumeLibrary::ConvertToVoxel;

struct Slab {
    double M[16];
    float Mf[16];
    float n[3];    // the view normal in the label frame
    double nw[3];  // the view normal in the world (single-precision values)
    double P[3];   // the world point (single-precision values)
    double limit;  // h f
};

bool MakeSlab(const xVolumeBrushJob &job, vtkImageData *ct, Slab &slab)
{
    if (!job.hasDirection)
        return false;
    vtkTransform *transform = job.label->GetTransform();
    vtkTransform *inverse = job.label->GetInverseTransform();
    transform->Update();
    inverse->Update();
    vtkMatrix4x4::DeepCopy(slab.M, transform->GetMatrix());
    for (int i = 0; i < 16; ++i)
        slab.Mf[i] = static_cast<float>(slab.M[i]);
    double n[3];
    inverse->TransformNormal(job.direction, n);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    const double *d = job.direction;
    double dAbs[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
    const double dLength = std::sqrt(dAbs[0] * dAbs[0] + dAbs[1] * dAbs[1] + dAbs[2] * dAbs[2]);
    if (!(dLength > 0))
        return false;
    double nAbs[3];
    for (int a = 0; a < 3; ++a) {
        slab.n[a] = static_cast<float>(n[a] / length);
        nAbs[a] = std::fabs(n[a]) / length;
        dAbs[a] /= dLength;
        slab.nw[a] = static_cast<float>(d[a]);
        slab.P[a] = static_cast<float>(job.worldPoint[a]);
    }
    const double *ctSpacing = ct->GetSpacing();
    const double h = static_cast<float>(std::max(
        nAbs[0] * job.spacingD[0] + nAbs[1] * job.spacingD[1] + nAbs[2] * job.spacingD[2],
        dAbs[0] * ctSpacing[0] + dAbs[1] * ctSpacing[1] + dAbs[2] * ctSpacing[2]));
    const double trace = (slab.M[0] + slab.M[5] + slab.M[10]) / 3;
    const double f = std::fabs(1 - (d[0] + d[1] + d[2])) < 0.01 && std::fabs(1 - trace) < 0.01 ? 0.5 : 0.7;
    slab.limit = h * f;
    return true;
}

// Distance of q from the line through p along n.
inline float LineDistance(const xVolumeBrushJob &job, const Slab &slab, float qx, float qy, float qz)
{
    const float e[3] = {qx - job.p[0], qy - job.p[1], qz - job.p[2]};
    const float a = slab.n[0] * e[0] + slab.n[1] * e[1] + slab.n[2] * e[2];
    const float u[3] = {e[0] - a * slab.n[0], e[1] - a * slab.n[1], e[2] - a * slab.n[2]};
    return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
}

inline bool OutsideSlab(const Slab &slab, const double g[3])
{
    const double s = (g[0] - slab.P[0]) * slab.nw[0] + (g[1] - slab.P[1]) * slab.nw[1] + (g[2] - slab.P[2]) * slab.nw[2];
    return std::fabs(s) > slab.limit;
}

template <class T> void PaintPass(const xVolumeBrushJob &job, const Slab &slab, T *volume)
{
    const bool paint = job.mode == 7;
    const float r = job.r, w = job.w, k = job.k;
    const float *M = slab.Mf;
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const float rho = LineDistance(job, slab, qx, qy, qz);
        if (rho > r + w)
            return;
        const float x = qx + job.origin[0], y = qy + job.origin[1], z = qz + job.origin[2];
        const double g[3] = {M[0] * x + M[1] * y + M[2] * z + M[3], M[4] * x + M[5] * y + M[6] * z + M[7],
                             M[8] * x + M[9] * y + M[10] * z + M[11]};
        if (OutsideSlab(slab, g))
            return;
        const float m = std::min(1.0f, 5 * (r - rho) / r);
        if (paint)
            volume[j] = std::max(volume[j], ConvertToVoxel<T>(k * m));
        else
            volume[j] = std::min(volume[j], ConvertToVoxel<T>(-k * m));
    });
}

template <class T> void ThresholdPass(const xVolumeBrushJob &job, const Slab &slab, vtkImageData *ct, T *volume)
{
    const short *ctValues = xVolumeLibrary::ScalarPointer<short>(ct);
    if (!ctValues)
        return;
    const vtkIdType ctPoints = std::min(ct->GetNumberOfPoints(), xVolumeLibrary::ScalarValueCount(ct));
    float ctOrigin[3], ctSpacing[3];
    int ctDims[3], ctExtent[6];
    ct->GetDimensions(ctDims);
    ct->GetExtent(ctExtent);
    vtkIdType inc[3];
    ct->GetIncrements(inc);
    for (int a = 0; a < 3; ++a) {
        ctOrigin[a] = static_cast<float>(ct->GetOrigin()[a]);
        ctSpacing[a] = static_cast<float>(ct->GetSpacing()[a]);
    }
    const int ctMax = static_cast<int>(ct->GetScalarRange()[1]);
    const int L = job.lower, U = job.upper, mode = job.mode;
    const bool s = job.negative;
    const float r = job.r, k = job.k;
    const double *M = slab.M;
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const float rho = LineDistance(job, slab, qx, qy, qz);
        if (rho > r)
            return;
        const double x = qx + job.origin[0], y = qy + job.origin[1], z = qz + job.origin[2];
        const float gf[3] = {static_cast<float>(M[0] * x + M[1] * y + M[2] * z + M[3]),
                             static_cast<float>(M[4] * x + M[5] * y + M[6] * z + M[7]),
                             static_cast<float>(M[8] * x + M[9] * y + M[10] * z + M[11])};
        long index[3];
        for (int a = 0; a < 3; ++a) {
            const float t = std::round((gf[a] - ctOrigin[a]) / ctSpacing[a]);
            if (!(t >= 0 && t <= static_cast<float>(ctDims[a] - 1)))
                return;
            index[a] = static_cast<long>(t);
        }
        const double g[3] = {gf[0], gf[1], gf[2]};
        if (OutsideSlab(slab, g))
            return;
        const long offset = (index[2] - ctExtent[4]) * inc[2] + (index[1] - ctExtent[2]) * inc[1] +
                            (index[0] - ctExtent[0]) * inc[0];
        if (offset < 0 || offset >= ctPoints)
            return;
        const int X = ctValues[offset];
        const int difference = U == ctMax ? X - L : std::min(U - X, X - L);
        float Y = static_cast<float>(difference) / 300.0f;
        Y = std::min(1.0f, std::max(-1.0f, Y));
        if (mode == 11 || mode == 12) {
            if (!s) {
                if (Y < 0)
                    return;
                Y = static_cast<float>(Y + 1e-10);
            } else if (Y >= 0) {
                return;
            }
        } else if (!s) {
            Y = static_cast<float>(Y + 1e-10);
        }
        if ((mode == 12 && !s) || (mode != 12 && s))
            Y = -Y;
        volume[j] = ConvertToVoxel<T>(Y * k);
    });
}

} // namespace

void xVolumeBrush::RunSlicePasses(const xVolumeBrushJob &job, vtkImageData *volumeImage, vtkImageData *workImage,
                                  vtkImageData *ct)
{
    Slab slab;
    if (!ct || !MakeSlab(job, ct, slab))
        return;
    const bool threshold = job.mode >= 10;
    if (threshold && (ct->GetScalarType() != VTK_SHORT || ct->GetNumberOfScalarComponents() != 1))
        return;
    xVolumeLibrary::DispatchScalarType(volumeImage, [&](auto *volume) {
        using T = std::remove_pointer_t<decltype(volume)>;
        T *work = xVolumeLibrary::ScalarPointer<T>(workImage);
        if (!work)
            return;
        if (!threshold) {
            PaintPass<T>(job, slab, volume);
            return;
        }
        ThresholdPass<T>(job, slab, ct, volume);
        xVolumeBrush::CopyBoxToWorkImage(job, volume, work);
    });
}
