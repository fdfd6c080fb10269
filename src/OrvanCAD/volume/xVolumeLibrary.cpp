#include "OrvanCAD/volume/xVolumeLibrary.h"

#include "OrvanCAD/core/xColorScheme.h"

#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <vtkDataSet.h>
#include <vtkImageData.h>

#include <algorithm>

namespace xVolumeLibrary {

void AllocateLikeTyped(vtkImageData *source, vtkImageData *target, int scalarType, int components)
{
    if (!source || !target)
        return;
    target->SetDimensions(source->GetDimensions());
    target->SetOrigin(source->GetOrigin());
    target->SetSpacing(source->GetSpacing());
    target->AllocateScalars(scalarType, components);
}

void AllocateLike(vtkImageData *source, vtkImageData *target)
{
    if (source)
        AllocateLikeTyped(source, target, source->GetScalarType(), source->GetNumberOfScalarComponents());
}

int ComputeSampleCount(vtkDataSet *data, double voxelSize)
{
    if (!data)
        return 0;
    const double *b = data->GetBounds();
    const double side = std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
    const double q = side / voxelSize;
    const int n = SaturatingTruncate<std::int32_t>(q >= 0.0 ? q + 0.5 : q - 0.5);
    return std::min(n, xColorScheme::Instance().GetMaxSampleCount());
}

double GetMaxSpacing(vtkImageData *image)
{
    if (!image)
        return 0.0;
    const double *s = image->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

double GetMinSpacing(vtkImageData *image)
{
    if (!image)
        return 0.0;
    const double *s = image->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

} // namespace xVolumeLibrary
