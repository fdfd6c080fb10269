// Voxel coordinates of world points and trilinear sampling of voxel arrays.
#include "OrvanCAD/volume/xVolumeLibrary.h"
#include "OrvanCAD/volume/xVoxelDispatch.h"

#include <cmath>

namespace xVolumeLibrary {
namespace {

bool InsideDimensions(const int index[3], const int dims[3])
{
    for (int a = 0; a < 3; ++a)
        if (index[a] < 0 || index[a] > dims[a] - 1)
            return false;
    return true;
}

} // namespace

bool IndexToWorld(vtkImageData *image, const int index[3], double point[3])
{
    if (!image)
        return false;
    const double *origin = image->GetOrigin();
    const double *spacing = image->GetSpacing();
    for (int a = 0; a < 3; ++a)
        point[a] = origin[a] + index[a] * spacing[a];
    return InsideDimensions(index, image->GetDimensions());
}

bool WorldToIndex(vtkImageData *image, const double point[3], int index[3])
{
    if (!image)
        return false;
    const double *origin = image->GetOrigin();
    const double *spacing = image->GetSpacing();
    const int *dims = image->GetDimensions();
    for (int a = 0; a < 3; ++a) {
        const double q = (point[a] - origin[a]) / spacing[a];
        index[a] = SaturatingTruncate<std::int32_t>(q >= 0.0 ? q + 0.5 : q - 0.5);
    }
    const bool inside = InsideDimensions(index, dims);
    for (int a = 0; a < 3; ++a)
        index[a] = std::max(0, std::min(index[a], dims[a] - 1));
    return inside;
}

bool SnapToVoxel(vtkImageData *image, double point[3])
{
    int index[3];
    if (!image)
        return false;
    const bool inside = WorldToIndex(image, point, index);
    IndexToWorld(image, index, point);
    return inside;
}

template <class T>
T InterpolateTrilinear(const double point[3], const T *values, const double spacing[3], const int dims[3],
                       double defaultValue)
{
    vtkIdType cell[3];
    double f[3];
    for (int a = 0; a < 3; ++a) {
        const double u = point[a] / spacing[a];
        // Usable when 0 <= u < d - 1 (NaN is not); then floor(u) fits an int.
        if (!(u >= 0.0 && u < static_cast<double>(dims[a]) - 1.0))
            return ConvertToVoxel<T>(defaultValue);
        cell[a] = static_cast<vtkIdType>(std::floor(u));
        f[a] = u - static_cast<double>(cell[a]);
    }
    const vtkIdType sx = 1, sy = dims[0], sz = vtkIdType(dims[0]) * dims[1];
    const T *v = values + cell[0] + cell[1] * sy + cell[2] * sz;
    double result = 0.0;
    for (int r = 0; r < 2; ++r)
        for (int q = 0; q < 2; ++q)
            for (int p = 0; p < 2; ++p) {
                const double w = (p ? f[0] : 1.0 - f[0]) * (q ? f[1] : 1.0 - f[1]) * (r ? f[2] : 1.0 - f[2]);
                result += w * static_cast<double>(v[p * sx + q * sy + r * sz]);
            }
    return ConvertToVoxel<T>(result);
}

#define VOXEL_SAMPLER_INSTANCE(T)                                                                                      \
    template T InterpolateTrilinear<T>(const double[3], const T *, const double[3], const int[3], double);
VOXEL_SAMPLER_INSTANCE(char)
VOXEL_SAMPLER_INSTANCE(signed char)
VOXEL_SAMPLER_INSTANCE(unsigned char)
VOXEL_SAMPLER_INSTANCE(short)
VOXEL_SAMPLER_INSTANCE(unsigned short)
VOXEL_SAMPLER_INSTANCE(int)
VOXEL_SAMPLER_INSTANCE(unsigned int)
VOXEL_SAMPLER_INSTANCE(long)
VOXEL_SAMPLER_INSTANCE(unsigned long)
VOXEL_SAMPLER_INSTANCE(float)
VOXEL_SAMPLER_INSTANCE(double)
#undef VOXEL_SAMPLER_INSTANCE

} // namespace xVolumeLibrary
