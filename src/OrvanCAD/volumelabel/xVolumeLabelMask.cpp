// The mask of a volume label: made from the volume shifted by a threshold, applied as a
// bound on the volume near and beyond its zero level.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>

void xVolumeLabel::ShiftIntoMask(vtkImageData *volume, vtkImageData *mask, double value)
{
    if (!volume || !mask)
        return;
    const vtkIdType n = volume->GetNumberOfPoints();
    if (n == 0 || mask->GetScalarType() != volume->GetScalarType() || !xVolumeLibrary::HoldsValues(mask, n) ||
        !xVolumeLibrary::HoldsValues(volume, n))
        return;
    xVolumeLibrary::DispatchScalarType(volume, [&](auto *source) {
        using T = std::remove_pointer_t<decltype(source)>;
        T *target = xVolumeLibrary::ScalarPointer<T>(mask);
        xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i)
                target[i] = xVolumeLibrary::ConvertToVoxel<T>(static_cast<double>(source[i]) - value);
        });
    });
}

void xVolumeLabel::CreateThresholdImage(double value)
{
    m_mask = vtkSmartPointer<vtkImageData>::New();
    if (m_volume->GetPointData()->GetScalars())
        xVolumeLibrary::AllocateLike(m_volume, m_mask);
    else
        m_mask->SetDimensions(m_volume->GetDimensions());
    ShiftIntoMask(m_volume, m_mask, value);
    UpdateWorkImage();
}

void xVolumeLabel::MaskVoxels(vtkImageData *volume, vtkImageData *mask, double sign, double range)
{
    if (!volume || !mask)
        return;
    const vtkIdType n = volume->GetNumberOfPoints();
    // The mask is read with the volume's type at the volume's indices: a mask of another
    // type or with fewer voxels (a damaged or foreign project) is not applied.
    if (n == 0 || mask->GetScalarType() != volume->GetScalarType() || !xVolumeLibrary::HoldsValues(volume, n) ||
        !xVolumeLibrary::HoldsValues(mask, n))
        return;
    xVolumeLibrary::DispatchScalarType(volume, [&](auto *values) {
        using T = std::remove_pointer_t<decltype(values)>;
        const T *bound = xVolumeLibrary::ScalarPointer<T>(mask);
        xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
            for (vtkIdType i = begin; i < end; ++i) {
                const double m = sign * static_cast<double>(bound[i]);
                if (!(m < range))
                    continue;
                const double a = sign * static_cast<double>(values[i]);
                // Only a strictly lower volume value is kept: ties and NaN take the mask's.
                values[i] = a < m ? values[i] : bound[i];
            }
        });
    });
}

void xVolumeLabel::ApplyMask()
{
    if (!m_enableVolumeMask)
        return;
    MaskVoxels(m_volume, m_mask, m_flipIntensities ? -1.0 : 1.0, 2.0 * GetMaxSpacing());
}
