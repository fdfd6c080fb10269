// The passes of the brush modes that act in 3D around the dab.
//
// Smoothing family (Smooth, Add, Remove, Fill): each pass blends a voxel towards half
// itself plus half its six neighbours' mean, with a cosine weight that is 1 at the dab's
// centre and 0 on its sphere, adding 7/12 of an increment at full weight; Add and Fill
// keep the larger, Remove the smaller of old and new.
// Paint and Erase: union with (or subtraction of) the sphere's scaled signed distance,
// then smoothing of the band r - w .. r + 2w around the new surface.
// Scrape: subtraction of a cylinder of radius r along the direction whose flat bottom
// lies depth o below the dab point, then smoothing inside and just outside its radius.
#include "OrvanCAD/volumelabel/xVolumeBrushJob.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace {

using xVolumeLibrary::ConvertToVoxel;

template <class T> void SmoothingFamily(const xVolumeBrushJob &job, T *volume, T *work)
{
    using A = xVolumeBrush::Accumulator<T>;
    float v = job.label->IsObtainedByThreshold() ? 5.0f : xColorScheme::Instance().GetBrushIncrement();
    double strength = job.strength;
    const int mode = job.mode;
    if (mode == 0)
        v = 0;
    else if (mode == 2)
        v = -v;
    else if (mode == 3) {
        v = 0;
        strength *= 2;
    }
    // Not greater than 0 (or not a number): nothing at all; an unbounded count would never end.
    if (!(strength > 0) || !std::isfinite(strength))
        return;
    const bool hasPass = mode >= 0 && mode <= 3;
    const float angleScale = static_cast<float>(1.5707963267948966 / static_cast<double>(job.r));
    for (double i = 0; i < strength; i += 1) {
        xVolumeBrush::CopyBoxToWorkImage(job, volume, work);
        if (!hasPass)
            continue;
        xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
            const float dx = qx - job.p[0], dy = qy - job.p[1], dz = qz - job.p[2];
            const float d2 = (dx * dx + dy * dy) + dz * dz;
            if (d2 > job.r2)
                return;
            const float s = std::sqrt(d2) * angleScale;
            const float s2 = s * s;
            const float c = (0.036791679f * s2 - 0.49558073f) * s2 + 0.99940306f;
            const T old = volume[j];
            const A sum = xVolumeBrush::StencilSum(work, j, job.incY, job.incZ);
            const A value = (sum + A(7) * A(v) * A(c)) * A(c) * A(0.083333336f) + static_cast<A>(old) * (A(1) - A(c));
            const T stored = ConvertToVoxel<T>(static_cast<double>(value));
            if (mode == 0)
                volume[j] = stored;
            else if (mode == 2)
                volume[j] = std::min(old, stored);
            else
                volume[j] = std::max(old, stored);
        });
    }
}

template <class T> void PaintErase(const xVolumeBrushJob &job, T *volume, T *work)
{
    using A = xVolumeBrush::Accumulator<T>;
    const bool paint = job.mode == 5;
    const float r = job.r, w = job.w, k = job.k;
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const float dx = qx - job.p[0], dy = qy - job.p[1], dz = qz - job.p[2];
        const float d = std::sqrt((dx * dx + dy * dy) + dz * dz);
        if (d > r + w)
            return;
        if (paint)
            volume[j] = std::max(volume[j], ConvertToVoxel<T>((r - d) * k));
        else
            volume[j] = std::min(volume[j], ConvertToVoxel<T>((d - r) * k));
    });
    xVolumeBrush::CopyBoxToWorkImage(job, volume, work);
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const float dx = qx - job.p[0], dy = qy - job.p[1], dz = qz - job.p[2];
        const float d = std::sqrt((dx * dx + dy * dy) + dz * dz);
        if (d > r + 2 * w || d < r - w)
            return;
        float u;
        if (d < r)
            u = 1 - (d - (r - w)) / w;
        else if (d < r + w)
            u = 0;
        else
            u = (d - (r + w)) / w;
        const A S = xVolumeBrush::StencilSum(work, j, job.incY, job.incZ) / A(12);
        volume[j] = ConvertToVoxel<T>(static_cast<double>((A(1) - A(u)) * S + A(u) * static_cast<A>(volume[j])));
    });
}

template <class T> void Scrape(const xVolumeBrushJob &job, const double Md[16], T *volume, T *work)
{
    using A = xVolumeBrush::Accumulator<T>;
    float Mf[16];
    for (int i = 0; i < 16; ++i)
        Mf[i] = static_cast<float>(Md[i]);
    const float r = job.r, w = job.w, k = job.k;
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const float X = Mf[0] * qx + Mf[1] * qy + Mf[2] * qz + Mf[3];
        const float Y = Mf[4] * qx + Mf[5] * qy + Mf[6] * qz + Mf[7];
        const float Z = Mf[8] * qx + Mf[9] * qy + Mf[10] * qz + Mf[11];
        const float rho = std::sqrt(X * X + Y * Y);
        if (rho > r + w || Z > 2 * w)
            return;
        const float u = std::max(Z, rho - r);
        volume[j] = std::min(volume[j], ConvertToVoxel<T>(u * k));
    });
    xVolumeBrush::CopyBoxToWorkImage(job, volume, work);
    xVolumeBrush::ForBoxVoxels(job, [&](vtkIdType j, float qx, float qy, float qz) {
        const double x = qx, y = qy, z = qz;
        const float X = static_cast<float>(Md[0] * x + Md[1] * y + Md[2] * z + Md[3]);
        const float Y = static_cast<float>(Md[4] * x + Md[5] * y + Md[6] * z + Md[7]);
        const float Z = static_cast<float>(Md[8] * x + Md[9] * y + Md[10] * z + Md[11]);
        const float rho = std::sqrt(X * X + Y * Y);
        if (rho > r + w || Z > 2 * w)
            return;
        // Between r and r + w the weight runs from -1 to -0.5: the voxel moves past the
        // stencil's half step towards the neighbours' mean.
        const float t = rho < r ? 0.0f : (rho - (r + 2 * w)) / (2 * w);
        const A S = xVolumeBrush::StencilSum(work, j, job.incY, job.incZ) / A(12);
        volume[j] = ConvertToVoxel<T>(static_cast<double>((A(1) - A(t)) * S + A(t) * static_cast<A>(volume[j])));
    });
}

// The frame of the cut: a onto +z, origin at the bottom disc's centre p + o a.
bool ScrapeFrame(const xVolumeBrushJob &job, double M[16])
{
    if (!job.hasDirection)
        return false;
    vtkTransform *inverse = job.label->GetInverseTransform();
    inverse->Update();
    double a[3];
    inverse->TransformNormal(job.direction, a);
    const double length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    for (double &c : a)
        c /= length;
    auto frame = vtkSmartPointer<vtkTransform>::New();
    const double z[3] = {0, 0, 1};
    RotateTransformFromTo(a, z, frame);
    frame->PreMultiply();
    const double o = job.depth;
    frame->Translate(-(job.p[0] + o * a[0]), -(job.p[1] + o * a[1]), -(job.p[2] + o * a[2]));
    vtkMatrix4x4::DeepCopy(M, frame->GetMatrix());
    return true;
}

} // namespace

void xVolumeBrush::RunSculptPasses(const xVolumeBrushJob &job, vtkImageData *volumeImage, vtkImageData *workImage)
{
    double M[16];
    if (job.mode == 9 && !ScrapeFrame(job, M))
        return;
    xVolumeLibrary::DispatchScalarType(volumeImage, [&](auto *volume) {
        using T = std::remove_pointer_t<decltype(volume)>;
        T *work = xVolumeLibrary::ScalarPointer<T>(workImage);
        if (!work)
            return;
        if (job.mode == 5 || job.mode == 6)
            PaintErase<T>(job, volume, work);
        else if (job.mode == 9)
            Scrape<T>(job, M, volume, work);
        else
            SmoothingFamily<T>(job, volume, work);
    });
}
