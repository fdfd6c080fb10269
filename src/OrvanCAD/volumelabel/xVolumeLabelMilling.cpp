// Milling anticipation on a blockout label (solid where the values are negative): the
// volume is negated, the tool shapes are merged into it along the surface's concave
// creases, the changed voxels are smoothed, and the sign is restored. On the label's own
// values the milling acts as value = max(value, -tool distance): the tool is cut out of
// the solid.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"
#include "OrvanCAD/volumelabel/xCrestMilling.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <cmath>
#include <type_traits>

void xVolumeLabel::AnticipateMilling(float diameter, float roundness, float offset, bool flatTool, int fillPasses,
                                     vtkPolyData *surface, float clearance, vtkPolyData *extraLines,
                                     vtkDataArray *pointMask)
{
    const vtkIdType n = m_volume->GetNumberOfPoints();
    if (n == 0 || !xVolumeLibrary::HoldsValues(m_volume, n))
        return;
    xVolumeLibrary::DispatchScalarType(m_volume, [&](auto *volume) {
        using T = std::remove_pointer_t<decltype(volume)>;
        xVolumeLibrary::Negate(m_volume);
        UpdateWorkImage();
        T *work = xVolumeLibrary::ScalarPointer<T>(m_work);
        if (work && m_work->GetNumberOfPoints() == n)
            xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
                std::copy(volume + begin, volume + end, work + begin);
            });
        MillAlongCrestLines(diameter, roundness, offset, flatTool, surface, m_volume, GetTransform(), m_capValue,
                            clearance, extraLines, pointMask);
        // The volume's buffer stays in place: the milling writes its values back into it.
        T *milled = xVolumeLibrary::ScalarPointer<T>(m_volume);
        auto changes = vtkSmartPointer<vtkImageData>::New();
        xVolumeLibrary::AllocateLikeTyped(m_volume, changes, VTK_UNSIGNED_CHAR, 1);
        auto *mask = xVolumeLibrary::ScalarPointer<unsigned char>(changes);
        if (milled && mask && work) {
            xVolumeLibrary::ParallelFor(n, [&](vtkIdType begin, vtkIdType end) {
                for (vtkIdType i = begin; i < end; ++i)
                    mask[i] = std::fabs(static_cast<double>(milled[i]) - static_cast<double>(work[i])) > 1e-5;
            });
            int dims[3];
            m_volume->GetDimensions(dims);
            SmoothMaskedVolume(m_volume, mask, dims, fillPasses, fillPasses);
        }
        xVolumeLibrary::Negate(m_volume);
    });
}
