// The mask of a volume label: made from the volume shifted by a threshold, applied as a
// bound on the volume near and beyond its zero level.
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>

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

void xVolumeLabel::ApplyMask()
{
    if (!m_enableVolumeMask)
        return;
    MaskVoxels(m_volume, m_mask, m_flipIntensities ? -1.0 : 1.0, 2.0 * GetMaxSpacing());
}
