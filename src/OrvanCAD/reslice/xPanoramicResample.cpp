// Panoramic resampling: every panoramic voxel takes the volume's value at the CAD point
// the panoramic mapping gives it, trilinear or from the nearest voxel. One kernel instance
// per pair of panoramic and volume type (six each).
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/vtk/xCallbackCommand.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cmath>

namespace {
namespace panoramic_detail {

// What a kernel reads: the curve, the panoramic geometry, the volume's grid.
struct Mapping {
    const float *points = nullptr, *normals = nullptr;
    int dims[3] = {};
    vtkIdType increments[3] = {};
    float halfAcross = 0, acrossStep = 0, upStep[3] = {}, upStart[3] = {};
    double volumeOrigin[3] = {}, volumeSpacing[3] = {};
    int volumeDims[3] = {};
    double outside = 0; // the volume's scalar minimum
};

// A volume value converted to the panoramic type: integers keep their low bits, floating
// values reach integer types by truncation.
template <class TP, class TV> TP Converted(TV value)
{
    if constexpr (std::is_floating_point_v<TV>)
        return xVolumeLibrary::ConvertToVoxel<TP>(static_cast<double>(value));
    else
        return static_cast<TP>(value);
}

template <class TP, class TV>
void Resample(TP *out, const TV *volume, const Mapping &m, const int extent[6], bool interpolate)
{
    const vtkIdType dv0 = m.volumeDims[0], dv01 = vtkIdType(m.volumeDims[0]) * m.volumeDims[1];
    xVolumeLibrary::ParallelFor(extent[5] - extent[4], [&](vtkIdType k0, vtkIdType k1) {
        for (vtkIdType k = extent[4] + k0; k < extent[4] + k1; ++k)
            for (vtkIdType j = extent[2]; j < extent[3]; ++j)
                for (vtkIdType t = extent[0]; t < extent[1]; ++t) {
                    const float dj = static_cast<float>(j) - m.halfAcross;
                    float x[3];
                    for (int c = 0; c < 3; ++c) {
                        const float across = dj * m.normals[3 * t + c] * m.acrossStep;
                        const float up = static_cast<float>(k) * m.upStep[c];
                        const double p = static_cast<double>(across) +
                                         (static_cast<double>(m.points[3 * t + c]) - m.volumeOrigin[c]) +
                                         static_cast<double>(m.upStart[c]) + static_cast<double>(up);
                        x[c] = static_cast<float>(static_cast<double>(static_cast<float>(p)) / m.volumeSpacing[c]);
                    }
                    TP value;
                    if (interpolate) {
                        int i[3];
                        bool inside = true;
                        for (int c = 0; c < 3 && inside; ++c) {
                            const float f = std::floor(x[c]);
                            inside = f >= 0.0f && f + 1.0f < static_cast<float>(m.volumeDims[c]);
                            i[c] = inside ? static_cast<int>(f) : 0;
                        }
                        if (inside) {
                            const float f[3] = {x[0] - i[0], x[1] - i[1], x[2] - i[2]};
                            const TV *v = volume + i[0] + i[1] * dv0 + i[2] * dv01;
                            float sum = 0.0f;
                            // Neighbour offsets (0,0,0), (1,0,0), (0,1,0), (1,1,0), (0,0,1), ...
                            for (int n = 0; n < 8; ++n) {
                                const int a = n & 1, b = (n >> 1) & 1, c = n >> 2;
                                const float w =
                                    (a ? f[0] : 1.0f - f[0]) * (b ? f[1] : 1.0f - f[1]) * (c ? f[2] : 1.0f - f[2]);
                                const TV sample = v[a + b * dv0 + c * dv01];
                                if constexpr (std::is_same_v<TV, double>)
                                    sum = static_cast<float>(sum + static_cast<double>(w) * sample);
                                else
                                    sum += w * static_cast<float>(sample);
                            }
                            value = xVolumeLibrary::ConvertToVoxel<TP>(static_cast<double>(sum));
                        } else {
                            value =
                                xVolumeLibrary::ConvertToVoxel<TP>(static_cast<double>(static_cast<float>(m.outside)));
                        }
                    } else {
                        int r[3];
                        bool inside = true;
                        for (int c = 0; c < 3 && inside; ++c) {
                            const float rounded = std::round(x[c]);
                            inside = rounded >= 0.0f && rounded < static_cast<float>(m.volumeDims[c]);
                            r[c] = inside ? static_cast<int>(rounded) : 0;
                        }
                        value = inside ? Converted<TP>(volume[r[0] + r[1] * dv0 + r[2] * dv01]) : TP(0);
                    }
                    out[t * m.increments[0] + j * m.increments[1] + k * m.increments[2]] = value;
                }
    });
}

} // namespace panoramic_detail
} // namespace

using namespace panoramic_detail;

namespace {
// Runs the kernel over extent (already inside the panoramic dimensions); false when it
// could not (a missing curve frame, unsupported types or missing scalars).
bool RunResample(vtkImageData *volume, vtkImageData *panoramic, const int extent[6], bool interpolate,
                 const float *points, const float *normals, const double up[3], const std::array<int, 3> &dims,
                 const std::array<double, 3> &spacing)
{
    if (!volume || !panoramic || !points || !normals || volume->GetNumberOfScalarComponents() != 1 ||
        !xVolumeLibrary::HoldsValues(volume, volume->GetNumberOfPoints()) ||
        !xVolumeLibrary::HoldsValues(panoramic, vtkIdType(dims[0]) * dims[1] * dims[2]))
        return false;
    Mapping m;
    m.points = points;
    m.normals = normals;
    std::copy(dims.begin(), dims.end(), m.dims);
    vtkIdType *increments = panoramic->GetIncrements();
    std::copy(increments, increments + 3, m.increments);
    m.halfAcross = 0.5f * static_cast<float>(dims[1]);
    m.acrossStep = static_cast<float>(spacing[1]);
    for (int c = 0; c < 3; ++c) {
        m.upStep[c] = static_cast<float>(up[c] * spacing[2]);
        m.upStart[c] = static_cast<float>(-0.5 * dims[2] * up[c] * spacing[2]);
    }
    volume->GetOrigin(m.volumeOrigin);
    volume->GetSpacing(m.volumeSpacing);
    volume->GetDimensions(m.volumeDims);
    m.outside = volume->GetScalarRange()[0];
    if (extent[0] >= extent[1] || extent[2] >= extent[3] || extent[4] >= extent[5])
        return true;
    bool ran = false;
    xVolumeLibrary::DispatchSixTypes(panoramic, [&](auto *out) {
        xVolumeLibrary::DispatchSixTypes(volume, [&](auto *in) {
            Resample(out, in, m, extent, interpolate);
            ran = true;
        });
    });
    return ran;
}
} // namespace

void xDentalCurveReslice::ResampleVolume(vtkImageData *volume, vtkImageData *panoramic, int interpolate)
{
    if (!volume || !panoramic)
        return;
    auto extentOf = [](double height, double step) {
        const double count = step > 0.0 ? std::ceil(height / step) : 0.0;
        return count >= 0.0 && count < 1e7 ? static_cast<int>(count) : 0;
    };
    const int across = extentOf(m_height, m_spacing[1]), up = extentOf(m_height, m_spacing[2]);
    panoramic->SetDimensions(static_cast<int>(m_baseCurve->GetNumberOfPoints()), across, up);
    panoramic->SetSpacing(m_spacing.data());
    panoramic->SetOrigin(0.0, 0.0, 0.0);
    const int type = volume->GetPointData()->GetScalars() ? volume->GetScalarType() : VTK_DOUBLE;
    panoramic->AllocateScalars(type, 1);
    panoramic->GetDimensions(m_dimensions.data());
    const int extent[6] = {0, m_dimensions[0], 0, m_dimensions[1], 0, m_dimensions[2]};
    if (!RunResample(volume, panoramic, extent, interpolate != 0, m_basePoints, m_baseNormals, m_up, m_dimensions,
                     m_spacing)) {
        // Freshly allocated values nothing wrote: zeros rather than whatever they held.
        if (vtkDataArray *scalars = panoramic->GetPointData()->GetScalars())
            if (scalars->GetNumberOfValues() > 0)
                scalars->Fill(0.0);
    }
    panoramic->Modified();
}

void xDentalCurveReslice::ResampleVolumeRegion(vtkImageData *volume, vtkImageData *panoramic, int extent[6],
                                               int interpolate)
{
    for (int i = 0; i < 6; ++i)
        extent[i] = std::clamp(extent[i], 0, m_dimensions[i / 2]);
    if (!panoramic)
        return;
    const int *dims = panoramic->GetDimensions();
    if (dims[0] != m_dimensions[0] || dims[1] != m_dimensions[1] || dims[2] != m_dimensions[2])
        return; // the region is addressed in the reslice's dimensions
    RunResample(volume, panoramic, extent, interpolate != 0, m_basePoints, m_baseNormals, m_up, m_dimensions,
                m_spacing);
    panoramic->Modified();
}

void xDentalCurveReslice::UpdateImage()
{
    xCADVolume *record = xDocument::GetVolumeRef()->get();
    vtkImageData *image = record ? record->GetImage() : nullptr;
    if (!image)
        return;
    if (!m_volumeObserver) {
        m_volumeObserver = vtkSmartPointer<xCallbackCommand>::New();
        m_volumeObserver->SetFunction([this, image](vtkObject *, unsigned long) {
            // An image between reallocation and refill is left alone.
            vtkDataArray *scalars = image->GetPointData()->GetScalars();
            if (scalars && scalars->GetNumberOfTuples() == image->GetNumberOfPoints())
                UpdateImage();
        });
        image->AddObserver(vtkCommand::ModifiedEvent, m_volumeObserver, 0.0f);
    }
    ResampleVolume(image, m_panoramic, 1);
}
