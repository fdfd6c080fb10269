#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkSMPTools.h>

namespace xVolumeLibrary {

vtkIdType ScalarValueCount(vtkImageData *image)
{
    vtkDataArray *scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    if (!scalars || scalars->GetNumberOfComponents() < 1 || scalars->GetNumberOfTuples() < 1)
        return 0;
    return scalars->GetNumberOfValues();
}

bool IsWholeSingleComponent(vtkImageData *image)
{
    return image && image->GetNumberOfScalarComponents() == 1 && HoldsValues(image, image->GetNumberOfPoints());
}

void RunParallel(vtkIdType n, RangeFunction fn, void *context)
{
    if (n <= 0)
        return;
    vtkSMPTools::For(0, n, [fn, context](vtkIdType begin, vtkIdType end) { fn(context, begin, end); });
}

} // namespace xVolumeLibrary
