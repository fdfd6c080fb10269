// Cylinder strokes on a volume label whose voxels are signed distances in millimetres,
// positive inside the solid.
//
// Carve mode lowers each voxel to the signed distance of a cylinder reaching back from the
// axis point (negative inside it): its edge at the axis point is rounded with radius W, it
// widens by tan(angle) per millimetre after depth W (at most 2 mm), and by a fillet of
// width W where it crosses the old surface. Build mode raises each voxel to the distance
// of a cylinder of height H along the axis, both ends rounded alike; each column of
// samples stops at the existing solid (volume stop) or near the mask's zero level.
//
// The stroke samples a grid in its own frame (half the smallest spacing apart) instead of
// testing every voxel of a box. It reads only the work copy of the volume taken at its
// start, so the value stored in a voxel depends on the voxel alone: samples of different
// columns that meet in one voxel store the same value, which they do with relaxed atomic
// stores, and the result does not depend on the thread count.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/mesh/xGeometry.h"
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Several samples may store the same value into one voxel at once.
template <class T> inline void StoreRelaxed(T *slot, T value)
{
    __atomic_store(slot, &value, __ATOMIC_RELAXED);
}

struct StrokeGeometry {
    double spacing[3];
    int dims[3];
    vtkIdType increments[3];
    double m, W, R, E, h, H, tanAngle, I;
    double P[3], D[3], C[3];
    double A1, A2, A3;
    double frame[16]; // stroke frame to volume coordinates relative to the origin
    bool carve, volumeStop;
};

inline double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Radial decomposition of V = X - P about the axis: its length rho and unit direction.
inline void Radial(const double V[3], const double D[3], double &along, double rhat[3], double &rho)
{
    along = Dot(V, D);
    double r[3] = {V[0] - along * D[0], V[1] - along * D[1], V[2] - along * D[2]};
    rho = std::sqrt(Dot(r, r));
    for (int i = 0; i < 3; ++i)
        rhat[i] = rho > 0 ? r[i] / rho : 0.0;
}

// The widened radius at depth g: R + tan(angle) * min(I, g - W).
inline double Radius(const StrokeGeometry &s, double g)
{
    const double m1 = s.I > g - s.W ? g - s.W : s.I;
    return s.R + s.tanAngle * m1;
}

template <class T>
void RunStroke(const StrokeGeometry &s, T *volume, const T *work, const T *mask, unsigned char *seams)
{
    const vtkIdType lateral = static_cast<vtkIdType>(std::trunc(4.0 * s.A1 * s.A1));
    if (lateral <= 0)
        return;
    const double twoM = 2.0 * s.m;
    const double *F = s.frame;
    const double t0 = std::trunc(-s.A2);
    const double tEnd = s.carve ? s.A3 - s.A2 : s.A2 + s.A3;
    xVolumeLibrary::ParallelFor(lateral, [&](vtkIdType begin, vtkIdType end) {
        for (vtkIdType a = begin; a < end; ++a) {
            const double row = std::trunc(static_cast<double>(a) / (2.0 * s.A1));
            const double col = std::trunc(static_cast<double>(a) - (2.0 * row) * s.A1);
            const double u = (row - s.A1) * s.h, v = (col - s.A1) * s.h;
            for (double t = t0; t < tEnd; t += 1.0) {
                const double w = s.carve ? -t * s.h : t * s.h;
                const double p[3] = {F[0] * u + F[1] * v + F[2] * w + F[3], F[4] * u + F[5] * v + F[6] * w + F[7],
                                     F[8] * u + F[9] * v + F[10] * w + F[11]};
                const double fi = std::trunc(p[0] / s.spacing[0]), fj = std::trunc(p[1] / s.spacing[1]),
                             fk = std::trunc(p[2] / s.spacing[2]);
                if (!(fi >= 0 && fj >= 0 && fk >= 0 && fi < s.dims[0] && fj < s.dims[1] && fk < s.dims[2]))
                    continue;
                const int i = static_cast<int>(fi), j = static_cast<int>(fj), k = static_cast<int>(fk);
                const vtkIdType index = i * s.increments[0] + j * s.increments[1] + k * s.increments[2];
                double X[3] = {i * s.spacing[0], j * s.spacing[1], k * s.spacing[2]};
                double V[3] = {X[0] - s.P[0], X[1] - s.P[1], X[2] - s.P[2]};
                double along, rhat[3], rho;
                Radial(V, s.D, along, rhat, rho);
                const double o = static_cast<double>(work[index]);
                if (s.carve) {
                    const double g = -along;
                    if (g < -s.E)
                        continue;
                    const double radius = Radius(s, g);
                    double fillet = radius;
                    if (o >= 0 && o < s.W)
                        fillet = radius + s.W - std::sqrt(s.W * s.W - (s.W - o) * (s.W - o));
                    else if (o < 0)
                        fillet = radius + s.W;
                    if (rho > s.E + fillet)
                        continue;
                    if (o >= 0 && o < s.W && (!s.volumeStop || rho >= s.R))
                        StoreRelaxed<unsigned char>(seams + index, 1);
                    double d;
                    if (g <= s.W && rho >= fillet - s.W) {
                        double ring[3];
                        for (int c = 0; c < 3; ++c)
                            ring[c] = X[c] - (s.P[c] - s.W * s.D[c] + (fillet - s.W) * rhat[c]);
                        d = std::sqrt(Dot(ring, ring)) - s.W;
                    } else {
                        d = std::max(-g, rho - fillet);
                    }
                    const T value = xVolumeLibrary::ConvertToVoxel<T>(d);
                    StoreRelaxed(volume + index, value < work[index] ? value : work[index]);
                } else {
                    const bool stop = s.volumeStop ? o > twoM : (mask && twoM > static_cast<double>(mask[index]));
                    if (stop) {
                        StoreRelaxed<unsigned char>(seams + index, 1);
                        break;
                    }
                    double g = along;
                    const double radius = Radius(s, g);
                    if (rho > radius + s.E)
                        continue;
                    if (g > s.H / 2) {
                        // The far half mirrors the near one across the mid plane.
                        const double offset = 2.0 * (Dot(X, s.D) - Dot(s.C, s.D));
                        for (int c = 0; c < 3; ++c)
                            X[c] -= offset * s.D[c];
                        g = s.H - g;
                    }
                    double d;
                    if (g <= s.W && rho >= radius - s.W) {
                        double ring[3];
                        for (int c = 0; c < 3; ++c)
                            ring[c] = X[c] - (s.P[c] + s.W * s.D[c] + (radius - s.W) * rhat[c]);
                        d = s.W - std::sqrt(Dot(ring, ring));
                    } else {
                        d = std::min(g, radius - rho);
                    }
                    const T value = xVolumeLibrary::ConvertToVoxel<T>(d);
                    StoreRelaxed(volume + index, value > work[index] ? value : work[index]);
                }
            }
        }
    });
}

bool UsableGrid(vtkImageData *image)
{
    const double *spacing = image->GetSpacing();
    const int *dims = image->GetDimensions();
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(spacing[i]) && spacing[i] > 0) || dims[i] < 1)
            return false;
    return image->GetNumberOfScalarComponents() == 1 &&
           xVolumeLibrary::HoldsValues(image, image->GetNumberOfPoints());
}

bool Matches(vtkImageData *image, vtkImageData *volume)
{
    return image && image->GetScalarType() == volume->GetScalarType() &&
           image->GetNumberOfPoints() == volume->GetNumberOfPoints() &&
           xVolumeLibrary::HoldsValues(image, volume->GetNumberOfPoints());
}

} // namespace

void xVolumeLabel::ResetSeamMarks()
{
    m_seamMarks = vtkSmartPointer<vtkImageData>::New();
    xVolumeLibrary::AllocateLikeTyped(m_volume, m_seamMarks, VTK_UNSIGNED_CHAR, 1);
    xVolumeLibrary::Fill(m_seamMarks, 0.0);
}

void xVolumeLabel::ApplyCylinder(const double position[3], const double direction[3], double diameter, double height,
                                 double angle, bool carve, bool volumeStop)
{
    if (!UsableGrid(m_volume))
        return;
    StrokeGeometry s{};
    m_volume->GetSpacing(s.spacing);
    m_volume->GetDimensions(s.dims);
    s.increments[0] = 1;
    s.increments[1] = s.dims[0];
    s.increments[2] = static_cast<vtkIdType>(s.dims[0]) * s.dims[1];
    s.m = std::max({s.spacing[0], s.spacing[1], s.spacing[2]});
    const double n = std::min({s.spacing[0], s.spacing[1], s.spacing[2]});
    s.W = static_cast<double>(xColorScheme::Instance().GetCylinderBlendWidth()) * s.m;
    s.R = diameter / 2;
    s.E = 4 * s.m;
    s.h = n / 2;
    s.H = height;
    s.carve = carve;
    s.volumeStop = volumeStop;
    s.tanAngle = std::tan(angle);
    s.I = angle < 2.220446049250313e-16 ? 0.0 : 2.0 / s.tanAngle;

    vtkTransform *inverse = GetInverseTransform();
    inverse->Update();
    double local[3];
    inverse->TransformPoint(position, local);
    const double *origin = m_volume->GetOrigin();
    for (int i = 0; i < 3; ++i)
        s.P[i] = local[i] - origin[i];
    inverse->TransformNormal(direction, s.D);
    const double length = std::sqrt(Dot(s.D, s.D));
    if (!(length > 0) || !std::isfinite(length))
        return;
    for (int i = 0; i < 3; ++i) {
        s.D[i] /= length;
        s.C[i] = s.P[i] + (s.H / 2) * s.D[i];
    }
    s.A1 = (3 * s.R + s.E + s.W) / s.h;
    s.A2 = s.E / s.h;
    s.A3 = (2 * s.E + s.H) / s.h;
    // Diameters, heights or positions that are not numbers give no sample grid at all.
    if (!std::isfinite(s.A1) || !std::isfinite(s.A2) || !std::isfinite(s.A3) || !std::isfinite(Dot(s.P, s.P)) ||
        s.A1 > 1e6 || s.A3 > 1e9)
        return;

    auto frame = vtkSmartPointer<vtkTransform>::New();
    frame->PostMultiply();
    const double z[3] = {0, 0, 1};
    RotateTransformFromTo(z, s.D, frame);
    frame->Translate(s.P);
    vtkMatrix4x4::DeepCopy(s.frame, frame->GetMatrix());

    if (!m_seamMarks || m_seamMarks->GetNumberOfPoints() != m_volume->GetNumberOfPoints())
        ResetSeamMarks();
    UpdateWorkImage();
    const vtkIdType count = m_volume->GetNumberOfPoints();
    if (!Matches(m_work, m_volume) || !xVolumeLibrary::HoldsValues(m_seamMarks, count))
        return;
    const bool maskUsable = Matches(m_mask, m_volume);
    auto *seams = xVolumeLibrary::ScalarPointer<unsigned char>(m_seamMarks);
    xVolumeLibrary::DispatchScalarType(m_volume, [&](auto *volume) {
        using T = std::remove_pointer_t<decltype(volume)>;
        T *work = xVolumeLibrary::ScalarPointer<T>(m_work);
        xVolumeLibrary::ParallelFor(count, [&](vtkIdType begin, vtkIdType end) {
            std::copy(volume + begin, volume + end, work + begin);
        });
        // Without a mask of the volume's layout there is no mask level to stop at.
        const T *mask = maskUsable ? xVolumeLibrary::ScalarPointer<T>(m_mask) : nullptr;
        RunStroke<T>(s, volume, work, mask, seams);
    });
}

void xVolumeLabel::SmoothSeams(int smoothingRadius, int growthRadius)
{
    if (!m_seamMarks)
        return;
    xVolumeLibrary::MarkNeighbourhood(m_seamMarks, growthRadius);
    UpdateWorkImage();
    xVolumeLibrary::CopyVoxels(m_volume, m_work, false);
    xVolumeLibrary::MeanFilterMasked(m_volume, m_work, m_seamMarks, smoothingRadius);
    m_seamMarks = nullptr;
}
