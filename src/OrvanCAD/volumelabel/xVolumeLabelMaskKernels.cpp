// The per-voxel rules of the mask, written once over the voxel type. Kept apart from the
// label's other code: they need the voxel dispatch alone.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>

#include <type_traits>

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
